#include "platform/word/document/rich_text.h"

#include <algorithm>

#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/text/items.h"
#include "platform/word/text/story.h"

namespace word {

namespace {

template <typename Run, typename Format>
void appendRun(std::vector<Run>& runs, std::int64_t length, const Format& format) {
  if (length <= 0) return;
  if (!runs.empty() && runs.back().format == format) {
    runs.back().length += length;
  } else {
    runs.push_back({length, format});
  }
}

const InlineShapeData* pictureAt(Document& doc, const Story& s, std::int64_t pos) {
  for (const auto& sh : doc.inlineShapeList()) {
    if (sh->story == &s && sh->at && sh->at->position() == pos) return sh.get();
  }
  return nullptr;
}

}  // namespace

RichText RichText::plain(std::u16string_view text) {
  RichText r;
  r.text = text;
  appendRun(r.charRuns, static_cast<std::int64_t>(text.size()), CharacterFormat{});
  appendRun(r.paraRuns, static_cast<std::int64_t>(text.size()), ParagraphFormatValues{});
  return r;
}

RichText copyRich(const Range& range) {
  Document& doc = range.document();
  Story& s = range.storyRef();
  RichText r;
  // true for a field whose code is being read, false once past its separator
  std::vector<bool> fieldInCode;
  for (std::int64_t pos = range.start(); pos < range.end(); ++pos) {
    char16_t c = s.at(pos);
    switch (c) {
      case ch::fieldBegin:
        fieldInCode.push_back(true);
        continue;
      case ch::fieldSeparator:
        if (!fieldInCode.empty()) fieldInCode.back() = false;
        continue;
      case ch::fieldEnd:
        if (!fieldInCode.empty()) fieldInCode.pop_back();
        continue;
      case ch::noteReference:
      case ch::commentMark:
        continue;
      default:
        break;
    }
    if (std::find(fieldInCode.begin(), fieldInCode.end(), true) != fieldInCode.end()) continue;
    if (c == ch::cellEnd) c = ch::paragraph;
    if (c == ch::pictureAnchor) {
      const InlineShapeData* pic = pictureAt(doc, s, pos);
      if (!pic) continue;
      r.pictures.push_back({pic->type, pic->width, pic->height, pic->source, pic->naturalWidth,
                            pic->naturalHeight, pic->lockAspectRatio});
    }
    r.text.push_back(c);
    // A copy takes the text without its tracked change, as plain text.
    const CharacterFormat& f = doc.charFormats().get(s.charFormatAt(pos));
    if (f.revision.type == 0) {
      appendRun(r.charRuns, 1, f);
    } else {
      CharacterFormat plain = f;
      plain.revision = RevisionMark{};
      appendRun(r.charRuns, 1, plain);
    }
    appendRun(r.paraRuns, 1, doc.paraFormats().get(s.paraFormatAt(pos)));
  }
  std::vector<std::u16string> styles;
  for (const auto& run : r.paraRuns) {
    if (!run.format.style.empty()) styles.push_back(run.format.style);
  }
  for (const auto& run : r.charRuns) {
    if (!run.format.style.empty()) styles.push_back(run.format.style);
  }
  r.styles = doc.styleSheet().withBases(styles);
  for (const auto& run : r.paraRuns) {
    const ListDefinition* def =
        doc.lists().find(static_cast<std::int32_t>(run.format.get(ParaProp::listId)));
    if (def && std::find(r.lists.begin(), r.lists.end(), *def) == r.lists.end()) {
      r.lists.push_back(*def);
    }
  }
  return r;
}

void insertRich(Range& range, const RichText& rich, bool formatted,
                const std::u16string& actionName) {
  Document& doc = range.document();
  Story& s = range.storyRef();
  Document::Action act(doc, actionName);
  std::int64_t start = range.start();
  std::int64_t pos = doc.replaceText(s, start, range.end(), u"");
  if (!formatted) {
    std::u16string text = rich.text;
    std::erase(text, ch::pictureAnchor);
    pos = doc.replaceText(s, pos, pos, text);
    range.setRange(start, pos);
    return;
  }
  // Piece by piece: each stretch of one character format, with the pictures made as items.
  std::size_t at = 0;
  std::size_t picture = 0;
  for (const auto& run : rich.charRuns) {
    std::uint32_t id = doc.charFormats().intern(run.format);
    std::size_t runEnd = std::min(rich.text.size(), at + static_cast<std::size_t>(run.length));
    while (at < runEnd) {
      if (rich.text[at] == ch::pictureAnchor) {
        if (picture < rich.pictures.size()) {
          const RichPicture& p = rich.pictures[picture++];
          auto sh = doc.insertInlineShape(s, pos, p.type, p.source);
          sh->width = p.width;
          sh->height = p.height;
          sh->naturalWidth = p.naturalWidth;
          sh->naturalHeight = p.naturalHeight;
          sh->lockAspectRatio = p.lockAspectRatio;
          doc.changeCharFormat(s, pos, pos + 1, [&](CharacterFormat& f) { f = run.format; });
          ++pos;
        }
        ++at;
        continue;
      }
      std::size_t next = rich.text.find(ch::pictureAnchor, at);
      if (next == std::u16string::npos || next > runEnd) next = runEnd;
      pos = doc.replaceText(s, pos, pos, std::u16string_view(rich.text).substr(at, next - at), id);
      at = next;
    }
  }
  // Paragraph formats come only with whole paragraphs: a text without a paragraph mark takes
  // the paragraph it goes into as it is.
  std::int64_t limit = start;
  for (std::int64_t p = pos; p > start; --p) {
    if (s.at(p - 1) == ch::paragraph) {
      limit = p;
      break;
    }
  }
  // Styles this document lacks come along; those it has keep their own definitions.
  doc.styleSheet().addMissing(rich.styles);
  // Lists come along: into the same list where this document has it, else as new ones.
  std::vector<std::pair<std::int32_t, std::int32_t>> listIds;
  for (const ListDefinition& def : rich.lists) {
    const ListDefinition* here = doc.lists().find(def.id);
    if (here && here->levels == def.levels) {
      listIds.emplace_back(def.id, def.id);
      continue;
    }
    ListDefinition copy = def;
    copy.basedOn = 0;
    listIds.emplace_back(def.id, doc.lists().add(std::move(copy)));
  }
  std::int64_t paraPos = start;
  for (const auto& run : rich.paraRuns) {
    std::int64_t end = std::min(limit, paraPos + run.length);
    if (end > paraPos && !(run.format == ParagraphFormatValues{})) {
      ParagraphFormatValues format = run.format;
      for (auto [from, to] : listIds) {
        if (format.get(ParaProp::listId) == from) format.set(ParaProp::listId, to);
      }
      doc.changeParaFormat(s, paraPos, end, [&](ParagraphFormatValues& f) { f = format; });
    }
    paraPos = end;
  }
  range.setRange(start, pos);
}

}  // namespace word
