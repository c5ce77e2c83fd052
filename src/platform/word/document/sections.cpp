/*
 * Sections of a document's main text and their page setups: each section is a shared record held
 * in the document's ordered section list, tied to the break character that ends it by an anchor in
 * the main story. Section, PageSetup and Sections are handles onto those records that check the
 * document is open and the record not deleted before use. Each change goes through the document as
 * an undoable step and invalidates layout, so pages are worked out again. Breaking a section in
 * and out alternates detach and reattach steps that keep the record itself, so handles stay valid
 * across undo and redo.
 */
#include "platform/word/document/sections.h"

#include <algorithm>

#include "platform/word/document/document.h"
#include "platform/word/document/document_files.h"
#include "platform/word/document/layout.h"
#include "platform/word/text/error.h"

namespace word {

// Walks back from the section holding mainPos to the nearest one that restarts numbering. For
// example, a position on layout page 7, in section 2 which starts on page 5 and restarts at 1,
// gives 7 - 5 + 1 = 3; with no restart anywhere the layout page stands.
std::int32_t adjustedPageNumber(Document& doc, std::int64_t mainPos) {
  Layout& layout = doc.layout();
  int page = layout.lineAt(mainPos).page;
  for (int k = doc.sectionAt(mainPos); k >= 1; --k) {
    const PageSetupValues& p = doc.pageSetup(k);
    if (!p.restartNumbering) continue;
    int first = layout.lineAt(doc.sectionRange(k).first).page;
    return page - first + p.startingNumber;
  }
  return page;
}

Section::Section(std::shared_ptr<Document> doc, std::shared_ptr<SectionData> data)
    : doc_(std::move(doc)), data_(std::move(data)) {}

const SectionData& Section::live() const {
  doc_->checkOpen();
  if (data_->deleted) Error::objectDeleted();
  return *data_;
}

std::int32_t Section::index() const {
  live();
  auto& list = doc_->sectionList();
  // One-based position of this record in the document's section list.
  return static_cast<std::int32_t>(std::find(list.begin(), list.end(), data_) - list.begin()) + 1;
}

Range Section::range() const {
  auto r = doc_->sectionRange(index());
  return Range(doc_, StoryType::mainText, r.first, r.second);
}

PageSetup Section::pageSetup() {
  live();
  return PageSetup(doc_, data_);
}

// ---- PageSetup ------------------------------------------------------------------------------

void Document::changePageSetup(const std::shared_ptr<SectionData>& section,
                               const std::function<void(PageSetupValues&)>& edit) {
  checkOpen();
  // The edit works on a copy, so an edit that changes nothing records no undo step.
  PageSetupValues v = section->setup;
  edit(v);
  if (v == section->setup) return;
  // Swapping the kept values with the record's means running the same swap again restores what was
  // there before.
  auto swap = [this, section](PageSetupValues& kept) {
    std::swap(section->setup, kept);
    layout().invalidate();
  };
  recordStep(swapStep(std::move(v), swap).apply(), u"Page Setup");
}

namespace {

void attachSection(Document& doc, const std::shared_ptr<SectionData>& sec, std::int64_t pos) {
  sec->deleted = false;
  sec->breakChar = doc.mainStory().anchors().add(pos, true);
  auto& list = doc.sectionList();
  // Keeps the list in break order: the record goes before the first section whose break lies past
  // pos, or before one with no break, which stays at the end.
  auto after = std::find_if(list.begin(), list.end(), [pos](const auto& other) {
    return !other->breakChar || other->breakChar->position() > pos;
  });
  list.insert(after, sec);
  doc.layout().invalidate();
}

// Takes the section's record off its break; undoing puts it back.
UndoStep detachSection(Document& doc, std::shared_ptr<SectionData> sec) {
  return UndoStep{[&doc, sec]() {
    const std::int64_t pos = sec->breakChar->position();
    doc.mainStory().anchors().remove(sec->breakChar);
    sec->breakChar = nullptr;
    sec->deleted = true;
    auto& list = doc.sectionList();
    list.erase(std::remove(list.begin(), list.end(), sec), list.end());
    doc.layout().invalidate();
    // The undo step re-anchors the same record at its old position and hands back a fresh detach
    // step, so undo and redo can alternate any number of times.
    return UndoStep{[&doc, sec, pos]() {
      attachSection(doc, sec, pos);
      return detachSection(doc, sec);
    }};
  }};
}

}  // namespace

void Document::markSectionBreak(std::int64_t pos, const PageSetupValues& setup,
                                std::shared_ptr<const SectionFileLook> look) {
  checkOpen();
  auto sec = std::make_shared<SectionData>();
  sec->setup = setup;
  sec->fileLook = std::move(look);
  // Attaches at once; the recorded step is the detach that undoes it.
  attachSection(*this, sec, pos);
  recordStep(detachSection(*this, sec), u"Insert Break");
}

void Document::takeSectionSetup(const std::shared_ptr<SectionData>& section,
                                const PageSetupValues& setup,
                                std::shared_ptr<const SectionFileLook> look) {
  checkOpen();
  // The look is compared by pointer, so an equal look held in another object still counts as a
  // change.
  if (section->setup == setup && section->fileLook == look) return;
  auto swap = [this, section](auto& kept) {
    std::swap(section->setup, kept.first);
    std::swap(section->fileLook, kept.second);
    layout().invalidate();
  };
  recordStep(swapStep(std::make_pair(setup, std::move(look)), swap).apply(), u"Page Setup");
}

std::shared_ptr<const SectionFileLook> Document::sectionLook(const SectionData& section) {
  // A file origin, when there is one, decides the look; otherwise the record's own stands.
  return origin_ ? origin_->sectionLook(*this, section) : section.fileLook;
}

bool FileOrigin::showsOwnStory(Document& doc, const SectionData& section, StoryType type) {
  (void)type;
  // Without a file origin's say, only the document's first section shows its own stories, whatever
  // the story type.
  return &section == doc.sectionList().front().get();
}

bool Document::showsOwnStory(const SectionData& section, StoryType type) {
  return origin_ ? origin_->showsOwnStory(*this, section, type)
                 : &section == sectionList().front().get();
}

PageSetup::PageSetup(std::shared_ptr<Document> doc, std::shared_ptr<SectionData> data)
    : doc_(std::move(doc)), data_(std::move(data)) {}

const PageSetupValues& PageSetup::values() const {
  doc_->checkOpen();
  if (data_->deleted) Error::objectDeleted();
  return data_->setup;
}

void PageSetup::change(const std::function<void(PageSetupValues&)>& edit) {
  // Called for its open and deleted checks only.
  values();
  doc_->changePageSetup(data_, edit);
}

void PageSetup::setPoints(float PageSetupValues::*member, float v) {
  change([&](PageSetupValues& p) { p.*member = v; });
}

void PageSetup::setOrientation(Orientation o) {
  change([&](PageSetupValues& p) {
    // Width and height swap only on a real change: portrait 612 by 792 becomes landscape 792 by
    // 612, while setting the same orientation leaves the values equal and records nothing.
    if (p.orientation == o) return;
    p.orientation = o;
    std::swap(p.pageWidth, p.pageHeight);
  });
}

void PageSetup::setSectionStart(SectionStart start) {
  change([&](PageSetupValues& p) { p.sectionStart = start; });
}

void PageSetup::setTextColumnsCount(std::int32_t n) {
  // Out-of-range counts fail before any change is made.
  if (n < 1 || n > 45) Error::valueOutOfRange();
  change([&](PageSetupValues& p) { p.textColumns = n; });
}

void PageSetup::setRestartNumbering(bool on) {
  change([&](PageSetupValues& p) { p.restartNumbering = on; });
}

void PageSetup::setStartingNumber(std::int32_t n) {
  change([&](PageSetupValues& p) { p.startingNumber = n; });
}

namespace {

Range headerFooter(const std::shared_ptr<Document>& doc, bool header, HeaderFooterIndex index) {
  StoryType t;
  switch (index) {
    case HeaderFooterIndex::firstPage:
      t = header ? StoryType::firstPageHeader : StoryType::firstPageFooter;
      break;
    case HeaderFooterIndex::evenPages:
      t = header ? StoryType::evenPagesHeader : StoryType::evenPagesFooter;
      break;
    default:
      t = header ? StoryType::primaryHeader : StoryType::primaryFooter;
  }
  Story& s = doc->story(t);
  // An empty story first gets a lone paragraph mark, so the range returned always covers at least
  // one character.
  if (s.length() == 0) s.insert(0, u"\r", 0, 0);
  return Range(doc, t, 0, s.length());
}

}  // namespace

Range Section::header(HeaderFooterIndex index) {
  live();
  return headerFooter(doc_, true, index);
}

Range Section::footer(HeaderFooterIndex index) {
  live();
  return headerFooter(doc_, false, index);
}

Sections::Sections(std::shared_ptr<Document> doc, std::int64_t start, std::int64_t end)
    : doc_(std::move(doc)) {
  first_ = doc_->sectionAt(start);
  // Using end - 1 keeps a section whose first character is the range's end out of the span; an
  // empty range spans only the section it sits in.
  last_ = end > start ? doc_->sectionAt(end - 1) : first_;
}

Section Sections::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  // Both first_ and index count from one: with first_ 3, item 1 is list entry 2, the document's
  // third section.
  return Section(doc_, doc_->sectionList()[static_cast<std::size_t>(first_ + index - 2)]);
}

Section Sections::add(const Range& where, SectionStart start) {
  if (where.storyType() != StoryType::mainText) Error::notAvailable();
  // A table holds no section break.
  if (doc_->tableAt(where.storyRef(), where.start())) Error::notAvailable();
  // The action's lambda inserts another break at a given range's start, then collapses that range
  // just past the one-character break.
  Document::Action act(*doc_, u"Insert Break", [start](Range& r) {
    std::int64_t at = r.start();
    r.document().sections().add(r, start);
    r.setRange(at + 1, at + 1);
  });
  auto sec = doc_->insertSectionBreak(where.start(), start);
  return Section(doc_, sec);
}

}  // namespace word
