#include "platform/word/document/rich_text.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/text/items.h"
#include "platform/word/text/story.h"

namespace word {

namespace {

template <typename Run>
void appendRun(std::vector<Run>& runs, std::int64_t length, std::uint32_t format) {
  if (length <= 0) return;
  if (!runs.empty() && runs.back().format == format) {
    runs.back().length += length;
  } else {
    runs.push_back({length, format});
  }
}

// The piece's index of a document's format, each format taken over once.
template <typename Format>
std::uint32_t indexOf(std::unordered_map<std::uint32_t, std::uint32_t>& seen,
                      std::vector<Format>& formats, std::uint32_t id, const Format& format) {
  auto [it, added] = seen.try_emplace(id, static_cast<std::uint32_t>(formats.size()));
  if (added) formats.push_back(format);
  return it->second;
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
  return r;
}

void RichText::append(std::u16string_view more, const CharacterFormat& format) {
  auto it = std::find(charFormats.begin(), charFormats.end(), format);
  if (it == charFormats.end()) it = charFormats.insert(charFormats.end(), format);
  text += more;
  appendRun(charRuns, static_cast<std::int64_t>(more.size()),
            static_cast<std::uint32_t>(it - charFormats.begin()));
}

RichText copyRich(const Range& range) {
  Document& doc = range.document();
  Story& s = range.storyRef();
  RichText r;
  std::unordered_map<std::uint32_t, std::uint32_t> charsSeen, parasSeen;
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
    const std::uint32_t charId = s.charFormatAt(pos);
    const CharacterFormat& f = doc.charFormats().get(charId);
    std::uint32_t local = 0;
    if (f.revision.type == 0) {
      local = indexOf(charsSeen, r.charFormats, charId, f);
    } else {
      CharacterFormat plain = f;
      plain.revision = RevisionMark{};
      local = indexOf(charsSeen, r.charFormats, charId, plain);
    }
    appendRun(r.charRuns, 1, local);
    const std::uint32_t paraId = s.paraFormatAt(pos);
    appendRun(r.paraRuns, 1,
              indexOf(parasSeen, r.paraFormats, paraId, doc.paraFormats().get(paraId)));
  }
  std::vector<std::u16string> styles;
  for (const auto& format : r.paraFormats) {
    if (!format.style.empty()) styles.push_back(format.style);
  }
  for (const auto& format : r.charFormats) {
    if (!format.style.empty()) styles.push_back(format.style);
  }
  r.styles = doc.styleSheet().withBases(styles);
  for (const auto& format : r.paraFormats) {
    const ListDefinition* def =
        doc.lists().find(static_cast<std::int32_t>(format.get(ParaProp::listId)));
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
  start = pos;  // a deletion that met a field took all of it
  if (!formatted) {
    std::u16string text = rich.text;
    std::erase(text, ch::pictureAnchor);
    pos = doc.replaceText(s, pos, pos, text);
    range.setRange(start, pos);
    return;
  }
  // The text goes in at once, then the pictures, then the formats in one step each: the
  // cost follows the piece's size, not its runs times the story's.
  std::u16string body;
  body.reserve(rich.text.size());
  std::vector<std::int64_t> picturesAt;  // offsets in the piece as inserted
  std::vector<RunList::Run> chars;
  chars.reserve(rich.charRuns.size());
  std::vector<std::uint32_t> charIds;
  for (const CharacterFormat& f : rich.charFormats) charIds.push_back(doc.charFormats().intern(f));
  // Takes the text up to `end` into the body; returns how many characters go in (a picture
  // without its picture does not).
  std::size_t at = 0;
  auto take = [&](std::size_t end) {
    std::int64_t taken = 0;
    while (at < end) {
      const auto from = rich.text.begin() + static_cast<std::ptrdiff_t>(at);
      const std::size_t next = static_cast<std::size_t>(
          std::find(from, rich.text.begin() + static_cast<std::ptrdiff_t>(end), ch::pictureAnchor) -
          rich.text.begin());
      body.append(rich.text, at, next - at);
      taken += static_cast<std::int64_t>(next - at);
      at = next;
      if (at == end) break;
      if (picturesAt.size() < rich.pictures.size()) {
        picturesAt.push_back(static_cast<std::int64_t>(body.size() + picturesAt.size()));
        ++taken;
      }
      ++at;
    }
    return taken;
  };
  for (const auto& run : rich.charRuns) {
    const std::uint32_t id = charIds.at(run.format);
    const std::int64_t n =
        take(std::min(rich.text.size(), at + static_cast<std::size_t>(run.length)));
    if (n == 0) continue;
    if (!chars.empty() && chars.back().id == id) {
      chars.back().length += n;
    } else {
      chars.push_back({n, id});
    }
  }
  // Text beyond the runs has no formatting of its own: it takes what it finds there.
  take(rich.text.size());
  pos = doc.replaceText(s, pos, pos, body);
  for (std::size_t k = 0; k < picturesAt.size(); ++k) {
    const RichPicture& p = rich.pictures[k];
    auto sh = doc.insertInlineShape(s, start + picturesAt[k], p.type, p.source);
    sh->width = p.width;
    sh->height = p.height;
    sh->naturalWidth = p.naturalWidth;
    sh->naturalHeight = p.naturalHeight;
    sh->lockAspectRatio = p.lockAspectRatio;
    ++pos;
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
  // A paragraph of no formatting of its own keeps the one it lands in.
  std::vector<std::optional<std::uint32_t>> paraIds;
  for (ParagraphFormatValues format : rich.paraFormats) {
    if (format == ParagraphFormatValues{}) {
      paraIds.emplace_back();
      continue;
    }
    for (auto [from, to] : listIds) {
      if (format.get(ParaProp::listId) == from) format.set(ParaProp::listId, to);
    }
    paraIds.emplace_back(doc.paraFormats().intern(format));
  }
  std::vector<RunList::Run> paras;
  std::int64_t paraPos = start;
  for (const auto& run : rich.paraRuns) {
    const std::int64_t end = std::min(limit, paraPos + run.length);
    if (end <= paraPos) break;
    if (const auto& id = paraIds.at(run.format)) {
      paras.push_back({end - paraPos, *id});
    } else {
      for (const RunList::Run& r : s.paraRuns().slice(paraPos, end - paraPos)) paras.push_back(r);
    }
    paraPos = end;
  }
  doc.setRuns(s, start, std::move(chars), std::move(paras), actionName);
  range.setRange(start, pos);
}

}  // namespace word
