#include "platform/word/application/browser.h"

#include <utility>

#include "platform/word/application/application.h"
#include "platform/word/document/find.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/units.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Find Next: from the selection's far end, wrapping around the story; the Find keeps its
// own direction and wrap afterwards.
void browseFind(Selection& sel, bool forward) {
  Find& find = sel.find();
  std::int64_t start = sel.start(), end = sel.end();
  bool wasForward = find.forward();
  FindWrap wasWrap = find.wrap();
  sel.collapse(forward ? Collapse::end : Collapse::start);
  bool found = find.execute({.forward = forward, .wrap = FindWrap::cont});
  find.setForward(wasForward);
  find.setWrap(wasWrap);
  if (!found) sel.setRange(start, end);
}

// The start of the next (previous) paragraph with an outline level, in the selection's story.
void browseHeading(Selection& sel, bool forward) {
  Range story(sel.documentPtr(), sel.storyType(), 0, sel.storyLength());
  Paragraphs paragraphs = story.paragraphs();
  std::int32_t n = paragraphs.count();
  std::optional<std::int64_t> target;
  for (std::int32_t i = 1; i <= n; ++i) {
    Paragraph p = paragraphs.item(i);
    if (p.outlineLevel() > 9) continue;
    std::int64_t at = p.range().start();
    if (forward && at > sel.start()) {
      target = at;
      break;
    }
    if (!forward && at < sel.start()) target = at;
  }
  if (target) sel.setRange(*target, *target);
}

}  // namespace

void Browser::setTarget(BrowseTarget target) {
  auto n = static_cast<std::int32_t>(target);
  if (n < 1 || n > 12) Error::valueOutOfRange();
  // Browsing by Find needs a search to repeat: text or formatting to look for.
  if (target == BrowseTarget::find && target_ != BrowseTarget::find &&
      (app_.documentList().empty() || !app_.selection().find().hasSearch())) {
    Error::notAvailable();
  }
  target_ = target;
}

void Browser::browse(bool forward) {
  Selection& sel = app_.selection();
  if (target_ == BrowseTarget::find) return browseFind(sel, forward);
  if (target_ == BrowseTarget::heading) return browseHeading(sel, forward);
  // The rest go to items; this Word keeps no edit trail and no last GoTo to repeat.
  static constexpr std::pair<BrowseTarget, GoToItem> kItems[] = {
      {BrowseTarget::page, GoToItem::page},       {BrowseTarget::section, GoToItem::section},
      {BrowseTarget::comment, GoToItem::comment}, {BrowseTarget::footnote, GoToItem::footnote},
      {BrowseTarget::endnote, GoToItem::endnote}, {BrowseTarget::field, GoToItem::field},
      {BrowseTarget::table, GoToItem::table},     {BrowseTarget::graphic, GoToItem::graphic},
  };
  for (const auto& [target, item] : kItems) {
    if (target == target_) sel.goTo(item, forward ? GoToDirection::next : GoToDirection::previous);
  }
}

}  // namespace word
