// Where a tool dialog stands: beside the selection it works on, or in the middle of Word's
// window; the dialog's two scroll bars that scroll the document; the conversions between a
// dialog's twips and Word's points, which go through Word's own screen measures.
#pragma once

#include <cstdint>
#include <optional>

#include "common/units.h"
#include "wordtools/framework/tool_context.h"

namespace forms {
class ScrollBar;
class Form;
}  // namespace forms

namespace wordtools {

// Dialog measures converted through Word's points-to-pixels and the screen's twips per pixel.
class WordUnits : public common::UnitConversion {
 public:
  WordUnits(word::Application& word, forms::Host& host) : word_(word), host_(host) {}
  double twipsofpoints(double points, bool vertical = false) override;
  double pointsoftwips(double twips, bool vertical = false) override;

 private:
  word::Application& word_;
  forms::Host& host_;
};

double pointstoformunits(ToolContext& ctx, double value, bool vertical = false);
double formunitstopoints(ToolContext& ctx, double value, bool vertical = false);

// Notes the dialog's designed size once: a stored value that is not 0 is kept.
void rememberformsize(const forms::Form& dialog, float& height, float& width);

void centreonword(ToolContext& ctx, forms::Form& dialog);
// Scrolls the selection to the top of the window and places the dialog beside it.
void revealselection(ToolContext& ctx, forms::Form& dialog);
// After a dialog moved the selection: brings it into view and moves the dialog off it.
void followselection(ToolContext& ctx, std::int32_t oldVertical, std::int32_t oldHorizontal,
                     forms::Form& dialog);
void getscrollpercent(ToolContext& ctx, std::int32_t& vertical, std::int32_t& horizontal);
// The dialog's ScrollBar1 (vertical) and ScrollBar2 (horizontal) mirror the active pane.
void setupscrollbars(ToolContext& ctx, forms::Form& dialog);
// Moving either bar scrolls Word's active pane to that percent; a refusal is ignored.
void scrollpanewithbars(ToolContext& ctx, forms::ScrollBar& vertical, forms::ScrollBar& horizontal);
void syncscrollbars(ToolContext& ctx, forms::Form& dialog);
// The Alt keys that scroll the document from a dialog, acting on the state's last key code.
void altscrollkey(ToolContext& ctx, forms::Form& dialog);

// Moves the dialog off the selection. `scrolled`: the selection was just scrolled to an edge
// of the window.
void placebesideselection(ToolContext& ctx, bool scrolled, forms::Form& dialog);

// The arithmetic of placebesideselection, in pixels of the screen.
struct PixelRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};
struct PlacementInput {
  PixelRect dialog;
  double windowLeft = 0;  // Word's window, on the screen like the rest
  double windowTop = 0;
  double windowWidth = 0;
  double windowHeight = 0;
  // The character at the selection's end (its start while the selection is at the top), or
  // the shape; an insertion point is two font sizes wide.
  PixelRect selectionEnd;
  // Only when scrolled: the whole selection; nothing when it could not be had.
  std::optional<PixelRect> wholeSelection;
  bool scrolled = false;
  bool selectionattop = false;
  double insideHeight = 0;  // the dialog's InsideHeight
  double gap = 0;           // 12 points
};
// The dialog's new left and top; always inside Word's window, wherever it stands on the
// screen, when the dialog fits in it.
PixelRect placeoffselection(const PlacementInput& in);

}  // namespace wordtools
