/*
 * PictureFormat reads values through one closure and writes them through another. InlineShape and
 * Shape bind the write to recordPictureChange, which turns each change into an undoable "Format
 * Picture" swap step. InlineShape is a picture occupying one character in a story. InlineShapes
 * collects these from the document's list, which is kept in story order, for a range. Shape is a
 * floating object anchored at a story position. Shapes holds the shapes anchored in a story range,
 * or an explicit list, and passes selection to the document's Selection. Every handle goes through
 * live(), which first checks that the document is open and then that the object has not been
 * deleted.
 */
#include "platform/word/document/shapes.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_files.h"
#include "platform/word/document/document_services.h"
#include "platform/word/document/selection.h"
#include "platform/word/text/error.h"

namespace word {

void PictureFormat::setBrightness(float v) {
  // The current values are read before the range check, so an error from a deleted shape takes
  // precedence over a bad value.
  Values now = get_();
  // Brightness accepts 0 to 1 inclusive; anything else is refused before any change is made.
  if (v < 0 || v > 1) Error::valueOutOfRange();
  now.brightness = v;
  set_(now);
}

void PictureFormat::setContrast(float v) {
  Values now = get_();
  if (v < 0 || v > 1) Error::valueOutOfRange();
  now.contrast = v;
  set_(now);
}

void PictureFormat::setColorType(PictureColorType v) {
  Values now = get_();
  now.colorType = v;
  // Choosing automatic colour also resets brightness and contrast to their midpoint of 0.5.
  if (v == PictureColorType::automatic) now.brightness = now.contrast = 0.5f;
  set_(now);
}

namespace {

// The change as a step of the document's undo history; the step holds the shape's record,
// not its handle, which would keep the document alive.
template <typename Data>
void recordPictureChange(Document& doc, const std::shared_ptr<Data>& data,
                         const PictureFormat::Values& to) {
  // This is checked at compile time. When Data has no colorType, the colour type in to is neither
  // compared nor stored.
  constexpr bool hasColorType = requires { data->colorType; };
  bool same = data->brightness == to.brightness && data->contrast == to.contrast;
  if constexpr (hasColorType) same = same && data->colorType == to.colorType;
  // An unchanged format records no step, so undo history gets no empty "Format Picture".
  if (same) return;
  // The lambda exchanges the record's values with kept, so calling it a second time restores the
  // earlier values. The same function can therefore both apply and undo the change.
  auto swap = [d = data](PictureFormat::Values& kept) {
    std::swap(d->brightness, kept.brightness);
    std::swap(d->contrast, kept.contrast);
    if constexpr (hasColorType) std::swap(d->colorType, kept.colorType);
    // A picture in the text is drawn anew; nothing moves.
    if constexpr (requires { d->at; }) {
      // Only the picture's single character is marked for redrawing, and only when the picture has
      // a story and an anchor.
      if (d->story && d->at) d->story->touch(d->at->position(), d->at->position() + 1, false);
    }
  };
  Document::Action act(doc, u"Format Picture");
  doc.recordStep(swapStep(to, swap).apply(), u"Format Picture");
}

}  // namespace

InlineShape::InlineShape(std::shared_ptr<Document> doc, std::shared_ptr<InlineShapeData> data)
    : doc_(std::move(doc)), data_(std::move(data)) {}

InlineShapeData& InlineShape::live() const {
  doc_->checkOpen();
  if (data_->deleted) Error::objectDeleted();
  return *data_;
}

InlineShapeType InlineShape::type() const { return live().type; }

Range InlineShape::range() const {
  auto& s = live();
  std::int64_t p = s.at->position();
  return Range(doc_, s.story->type(), p, p + 1);
}

float InlineShape::width() const { return live().width; }
float InlineShape::height() const { return live().height; }

void InlineShape::setWidth(float v) {
  auto& s = live();
  // With the ratio locked, height follows the width: 200x100 set to width 100 becomes 100x50. A
  // zero width leaves the height unchanged.
  resize(v, s.lockAspectRatio && s.width > 0 ? s.height * v / s.width : s.height);
}

void InlineShape::setHeight(float v) {
  auto& s = live();
  resize(s.lockAspectRatio && s.height > 0 ? s.width * v / s.height : s.width, v);
}

float InlineShape::scaleWidth() const {
  auto& s = live();
  // The scale is a percentage of the natural size, and reads 100 when the natural width is unknown
  // (0).
  return s.naturalWidth > 0 ? s.width / s.naturalWidth * 100 : 100;
}

float InlineShape::scaleHeight() const {
  auto& s = live();
  return s.naturalHeight > 0 ? s.height / s.naturalHeight * 100 : 100;
}

// This goes through setWidth, so a locked ratio scales the height too.
void InlineShape::setScaleWidth(float percent) { setWidth(live().naturalWidth * percent / 100); }
void InlineShape::setScaleHeight(float percent) { setHeight(live().naturalHeight * percent / 100); }

bool InlineShape::lockAspectRatio() const { return live().lockAspectRatio; }

void InlineShape::setLockAspectRatio(bool on) {
  auto& s = live();
  // An unchanged lock records no undo step.
  if (s.lockAspectRatio == on) return;
  Document::Action act(*doc_, u"Format Picture");
  doc_->recordStep(
      swapStep(on, [d = data_](bool& kept) { std::swap(d->lockAspectRatio, kept); }).apply(),
      u"Format Picture");
}

void InlineShape::resize(float width, float height) {
  constexpr float kLargest = 1584;  // points: 22 inches
  // Both sides must lie between 1 and 1584 points; this is checked before any action is opened.
  if (width < 1 || height < 1 || width > kLargest || height > kLargest) Error::valueOutOfRange();
  auto size = [d = data_](std::pair<float, float>& kept) {
    std::swap(d->width, kept.first);
    std::swap(d->height, kept.second);
    d->story->touch();  // the lines around the picture are laid out again
  };
  Document::Action act(*doc_, u"Format Picture");
  doc_->recordStep(swapStep(std::pair{width, height}, size).apply(), u"Format Picture");
}

PictureFormat InlineShape::pictureFormat() {
  // Calling live() here makes a deleted shape fail now; the closures hold a copy of the handle and
  // check live() again on every call.
  live();
  return PictureFormat(
      [shape = *this] {
        auto& s = shape.live();
        return PictureFormat::Values{s.brightness, s.contrast, s.colorType};
      },
      [shape = *this](const PictureFormat::Values& to) {
        shape.live();
        recordPictureChange(*shape.doc_, shape.data_, to);
      });
}

void InlineShape::delete_() {
  Range r = range();
  Document::Action act(*doc_, u"Clear");
  // The picture's one character is removed as a "Clear" action.
  doc_->replaceText(r.storyRef(), r.start(), r.end(), u"");
}

InlineShapes::InlineShapes(std::shared_ptr<Document> doc, StoryType story, std::int64_t start,
                           std::int64_t end)
    : doc_(std::move(doc)) {
  // The list is in story order.
  auto& list = doc_->inlineShapeList();
  Story& s = doc_->story(story);
  // A collapsed range also takes a shape anchored exactly at it: 5..5 looks up to 6 and finds a
  // picture at 5.
  std::int64_t until = start == end ? start + 1 : end;
  for (auto it = firstAtOrAfter(list, s, start, [](const auto& x) { return x.at; });
       it != list.end() && (*it)->story == &s && (*it)->at->position() < until; ++it) {
    items_.push_back(*it);
  }
}

InlineShape InlineShapes::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return InlineShape(doc_, items_[static_cast<std::size_t>(index - 1)]);
}

InlineShape InlineShapes::add(InlineShapeType type, const Range& where) {
  // Repeating inserts a picture of the same type at the range the repeat is given.
  Document::Action act(*doc_, u"Insert Picture", [type](Range& r) {
    afterInserted(r, r.document().inlineShapes().add(type, r).range());
  });
  // The range's text is cleared first, and the picture goes at the position clearFor returns.
  const std::int64_t pos = doc_->clearFor(where.storyRef(), where.start(), where.end());
  PictureValues picture;
  picture.type = type;
  return InlineShape(doc_, doc_->insertInlineShape(where.storyRef(), pos, picture));
}

InlineShape InlineShapes::addPicture(const std::u16string& fileName, const Range& where) {
  PictureValues picture;
  picture.source = fileName;
  // Read now: a file removed or replaced afterwards changes nothing, and one that is no
  // picture is refused here rather than left out of the next save.
  if (DocumentServices* services = doc_->services()) {
    if (DocumentFiles* files = services->documentFiles()) {
      // Without services or a files provider, the picture keeps only its source name and no image.
      picture.image = files->readPicture(files->fullNameOf(fileName));
    }
  }
  Document::Action act(*doc_, u"Insert Picture", [fileName](Range& r) {
    afterInserted(r, r.document().inlineShapes().addPicture(fileName, r).range());
  });
  const std::int64_t pos = doc_->clearFor(where.storyRef(), where.start(), where.end());
  return InlineShape(doc_, doc_->insertInlineShape(where.storyRef(), pos, picture));
}

Shape::Shape(std::shared_ptr<Document> doc, std::shared_ptr<ShapeData> data)
    : doc_(std::move(doc)), data_(std::move(data)) {}

ShapeData& Shape::live() const {
  doc_->checkOpen();
  if (data_->deleted) Error::objectDeleted();
  return *data_;
}

std::u16string Shape::name() const { return live().name; }
// Renaming writes straight to the record without an undo step.
void Shape::setName(const std::u16string& name) { live().name = name; }
ShapeType Shape::type() const { return live().type; }
bool Shape::visible() const { return live().visible; }
void Shape::setVisible(bool on) {
  auto& s = live();
  if (s.visible == on) return;
  Document::Action act(*doc_, u"Format Object");
  // Visibility, unlike the name or position, is recorded as an undoable "Format Object" step.
  doc_->recordStep(swapStep(on, [d = data_](bool& kept) { std::swap(d->visible, kept); }).apply(),
                   u"Format Object");
}
float Shape::left() const { return live().left; }
float Shape::top() const { return live().top; }
float Shape::width() const { return live().width; }
float Shape::height() const { return live().height; }

Range Shape::anchor() const {
  auto& s = live();
  std::int64_t p = s.anchor->position();
  return Range(doc_, s.story->type(), p, p);
}

void Shape::select(bool replace) {
  live();
  doc_->selection().selectShapes({data_}, replace);
}

// Position changes are written directly, with no undo step.
void Shape::setLeft(float v) { live().left = v; }
void Shape::setTop(float v) { live().top = v; }

Range Shape::textFrameRange() const {
  auto& s = live();
  // Only shapes with text carry textStart; any other shape raises notAvailable.
  if (!s.textStart) Error::notAvailable();
  return Range(doc_, StoryType::textFrame, s.textStart->position(), s.textEnd->position());
}

PictureFormat Shape::pictureFormat() {
  auto& s = live();
  // Only picture shapes have a picture format; their colour type always reads as automatic.
  if (s.type != ShapeType::picture) Error::notAvailable();
  return PictureFormat(
      [shape = *this] {
        auto& s = shape.live();
        return PictureFormat::Values{s.brightness, s.contrast, PictureColorType::automatic};
      },
      [shape = *this](const PictureFormat::Values& to) {
        shape.live();
        recordPictureChange(*shape.doc_, shape.data_, to);
      });
}

void Shape::delete_() {
  auto& s = live();
  // Marking the record as deleted makes every handle to it fail in live(). The anchor is then
  // removed from its story and the shape from the document's list, and no undo step is recorded.
  s.deleted = true;
  s.story->anchors().remove(s.anchor);
  s.anchor = nullptr;
  auto& list = doc_->shapeList();
  list.erase(std::remove(list.begin(), list.end(), data_), list.end());
  doc_->shapesChanged();
}

namespace {

bool anchoredWithin(const ShapeData& s, const Story* story, std::int64_t start, std::int64_t end) {
  if (s.story != story || s.deleted) return false;
  // A negative end means the whole story.
  if (end < 0) return true;
  std::int64_t p = s.anchor->position();
  // The range's end is exclusive, but a collapsed range takes an anchor at its own position: 5..8
  // takes 5 to 7, and 5..5 takes 5.
  return p >= start && (p < end || p == start);
}

}  // namespace

Shapes::Shapes(std::shared_ptr<Document> doc)
    : doc_(std::move(doc)), story_(&doc_->mainStory()), end_(-1) {
  for (auto& s : doc_->shapeList()) {
    if (anchoredWithin(*s, story_, start_, end_)) items_.push_back(s);
  }
}

Shapes::Shapes(std::shared_ptr<Document> doc, Story* story, std::int64_t start, std::int64_t end)
    : doc_(std::move(doc)),
      story_(story),
      start_(start),
      end_(end),
      items_(doc_->shapesAnchoredIn(*story, start, end)) {}

Shapes::Shapes(std::shared_ptr<Document> doc, std::vector<std::shared_ptr<ShapeData>> items)
    : doc_(std::move(doc)), items_(std::move(items)) {}

void Shapes::select(bool replace) {
  doc_->checkOpen();
  for (auto& s : items_) {
    // Every shape is checked before any is selected, so a deleted one stops the whole selection.
    if (s->deleted) Error::objectDeleted();
  }
  if (!items_.empty()) doc_->selection().selectShapes(items_, replace);
}

Shape Shapes::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return Shape(doc_, items_[static_cast<std::size_t>(index - 1)]);
}

Shape Shapes::item(const std::u16string& name) const {
  for (auto& s : items_) {
    // Names are compared without regard to case, and the first match wins.
    if (base::equalsNoCase(s->name, name)) return Shape(doc_, s);
  }
  Error::noSuchMember();
}

Shape Shapes::addShape(ShapeType type, float left, float top, float width, float height,
                       const Range* anchor) {
  // An anchor from another document is refused. Without an anchor, the shape goes at the start of
  // the main text.
  if (anchor && &anchor->document() != doc_.get()) Error::badParameter();
  std::int64_t at = anchor ? anchor->start() : 0;
  Story& story = anchor ? anchor->storyRef() : doc_->mainStory();
  auto s = doc_->addShape(type, left, top, width, height, story, at);
  // The new shape joins this collection only when the collection has no story, or when the shape's
  // anchor falls within the collection's story range.
  if (story_ == nullptr || anchoredWithin(*s, story_, start_, end_)) items_.push_back(s);
  return Shape(doc_, s);
}

Shape Shapes::addTextbox(float left, float top, float width, float height, const Range* anchor) {
  return addShape(ShapeType::textBox, left, top, width, height, anchor);
}

Shape Shapes::addPicture(const std::u16string&, float left, float top, float width, float height,
                         const Range* anchor) {
  return addShape(ShapeType::picture, left, top, width, height, anchor);
}

}  // namespace word
