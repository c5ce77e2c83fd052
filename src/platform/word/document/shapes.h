// Pictures in the text (inline shapes, one picture-anchor character each) and floating
// shapes anchored to a paragraph of a story (the main text, a header, ...).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/document/range.h"
#include "platform/word/text/items.h"

namespace word {

// A picture's brightness, contrast and colour type (Office's PictureFormat). It holds its
// shape: once the shape is deleted (or its document closed) every call raises, as the
// shape's own handle does. Each change is an undoable step.
class PictureFormat {
 public:
  struct Values {
    float brightness = 0.5f;
    float contrast = 0.5f;
    PictureColorType colorType = PictureColorType::automatic;  // kept only where the shape has one
  };
  // `get` gives the shape's values, or raises once the shape is gone; `set` changes them.
  PictureFormat(std::function<Values()> get, std::function<void(const Values&)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  float brightness() const { return get_().brightness; }
  void setBrightness(float v);
  float contrast() const { return get_().contrast; }
  void setContrast(float v);
  PictureColorType colorType() const { return get_().colorType; }
  // Automatic puts brightness and contrast back to a half each.
  void setColorType(PictureColorType v);

 private:
  std::function<Values()> get_;
  std::function<void(const Values&)> set_;
};

class InlineShape {
 public:
  InlineShape(std::shared_ptr<Document> doc, std::shared_ptr<InlineShapeData> data);
  InlineShapeType type() const;
  Range range() const;
  // Sizes in points; while the aspect ratio is locked, setting one scales the other with it.
  // Each change is an undoable step. Sizes below 1 point or above 22 inches raise 4608.
  float width() const;
  void setWidth(float v);
  float height() const;
  void setHeight(float v);
  // Percent of the size the picture came with.
  float scaleWidth() const;
  void setScaleWidth(float percent);
  float scaleHeight() const;
  void setScaleHeight(float percent);
  bool lockAspectRatio() const;
  void setLockAspectRatio(bool on);
  PictureFormat pictureFormat();
  void select() const { range().select(); }
  void delete_();

 private:
  InlineShapeData& live() const;
  void resize(float width, float height);
  std::shared_ptr<Document> doc_;
  std::shared_ptr<InlineShapeData> data_;
};

class InlineShapes {
 public:
  InlineShapes(std::shared_ptr<Document> doc, StoryType story, std::int64_t start,
               std::int64_t end);
  std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
  InlineShape item(std::int32_t index) const;
  // Word's InlineShapes.AddPicture at the range (which it replaces).
  InlineShape addPicture(const std::u16string& fileName, const Range& where);
  InlineShape add(InlineShapeType type, const Range& where);

 private:
  std::shared_ptr<Document> doc_;
  std::vector<std::shared_ptr<InlineShapeData>> items_;
};

class Shape {
 public:
  Shape(std::shared_ptr<Document> doc, std::shared_ptr<ShapeData> data);
  std::u16string name() const;
  void setName(const std::u16string& name);
  ShapeType type() const;
  bool visible() const;
  void setVisible(bool on);  // an undoable step
  float left() const;
  void setLeft(float v);
  float top() const;
  void setTop(float v);
  float width() const;
  float height() const;
  // The start of the paragraph the shape is anchored to, in its story.
  Range anchor() const;
  // Makes the shape the selection (Selection.Type 8), or adds it to the shapes selected in
  // its story when replace is false.
  void select(bool replace = true);
  // The text of a text box (in the text frame story); raises for other shapes.
  Range textFrameRange() const;
  PictureFormat pictureFormat();
  void delete_();

 private:
  ShapeData& live() const;
  std::shared_ptr<Document> doc_;
  std::shared_ptr<ShapeData> data_;
};

class Shapes {
 public:
  // The document's shapes: those of the main text, as Word's Document.Shapes (a header's
  // shapes are reached through its range).
  explicit Shapes(std::shared_ptr<Document> doc);
  // Those anchored within start..end of the story.
  Shapes(std::shared_ptr<Document> doc, Story* story, std::int64_t start, std::int64_t end);
  // These shapes (the selection's).
  Shapes(std::shared_ptr<Document> doc, std::vector<std::shared_ptr<ShapeData>> items);
  std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
  Shape item(std::int32_t index) const;
  Shape item(const std::u16string& name) const;
  // Word's ShapeRange.Select: selects these shapes (added to the selected ones when replace
  // is false); nothing happens for none.
  void select(bool replace = true);
  // Anchored at the anchor's paragraph (the document's first paragraph without one).
  Shape addShape(ShapeType type, float left, float top, float width, float height,
                 const Range* anchor = nullptr);
  Shape addTextbox(float left, float top, float width, float height, const Range* anchor = nullptr);
  Shape addPicture(const std::u16string& fileName, float left, float top, float width, float height,
                   const Range* anchor = nullptr);

 private:
  std::shared_ptr<Document> doc_;
  Story* story_ = nullptr;  // the story whose shapes are listed (null: these shapes only)
  std::int64_t start_ = 0, end_ = 0;
  std::vector<std::shared_ptr<ShapeData>> items_;
};

using ShapeRange = Shapes;

}  // namespace word
