#include "wordtools/framework/placement.h"

#include <algorithm>
#include <exception>

#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "platform/forms/scroll_bar.h"
#include "platform/word/application/application.h"
#include "platform/word/document/font.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/window.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/error.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools {

namespace {

PixelRect toPixels(const word::ScreenRect& r) {
  return {static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.width),
          static_cast<double>(r.height)};
}

// Closed intervals that meet, or one spanning the other.
bool overlaps(double from, double length, double otherFrom, double otherLength) {
  return otherFrom <= from + length && otherFrom + otherLength >= from;
}

// The rectangle the dialog must keep off: the first shape for shapes, the character before an
// insertion point two font sizes wide, else the selection's first or last character.
PixelRect endRectangle(ToolContext& ctx, bool whole) {
  word::Window& window = ctx.word.activeWindow();
  word::Selection& sel = window.selection();
  switch (sel.type()) {
    case word::SelectionType::inlineShape:
      return toPixels(window.getPoint(sel.inlineShapes().item(1).range()));
    case word::SelectionType::shape:
      return toPixels(window.getPoint(sel.shapeRange().item(1)));
    case word::SelectionType::insertionPoint: {
      word::Range r = sel.range();
      const std::int64_t at = r.start();
      const float size = r.font().size();
      r.setRange(at > 0 ? at - 1 : at, at);
      PixelRect rect = toPixels(window.getPoint(r));
      rect.width = ctx.word.pointsToPixels(2 * size, true);
      return rect;
    }
    default:
      break;
  }
  word::Range r = sel.range();
  if (!whole) {
    if (ctx.state.selectionattop) {
      r.setRange(r.start(), std::min(r.start() + 1, r.end()));
    } else {
      r.setRange(std::max(r.end() - 1, r.start()), r.end());
    }
  }
  return toPixels(window.getPoint(r));
}

void scrollSelectionIntoView(ToolContext& ctx, bool start) {
  word::Window& window = ctx.word.activeWindow();
  window.scrollIntoView(window.activePane().selectionRange(), start);
}

forms::ScrollBar* bar(forms::Form& dialog, std::u16string_view name) {
  return dialog.find<forms::ScrollBar>(name);
}

}  // namespace

double WordUnits::twipsofpoints(double points, bool vertical) {
  const double perPixel = vertical ? host_.twipsPerPixelY() : host_.twipsPerPixelX();
  return word_.pointsToPixels(static_cast<float>(points), vertical) * perPixel;
}

double WordUnits::pointsoftwips(double twips, bool vertical) {
  const double perPixel = vertical ? host_.twipsPerPixelY() : host_.twipsPerPixelX();
  return word_.pixelsToPoints(static_cast<float>(twips / perPixel), vertical);
}

double pointstoformunits(ToolContext& ctx, double value, bool vertical) {
  return ctx.units.twipsofpoints(value, vertical);
}

double formunitstopoints(ToolContext& ctx, double value, bool vertical) {
  return ctx.units.pointsoftwips(value, vertical);
}

void rememberformsize(const forms::Form& dialog, float& height, float& width) {
  if (height == 0) height = dialog.height();
  if (width == 0) width = dialog.width();
}

void centreonword(ToolContext& ctx, forms::Form& dialog) {
  const double height = formunitstopoints(ctx, dialog.height(), true);
  const double width = formunitstopoints(ctx, dialog.width());
  // From Word's own corner: Word's window need not stand at the screen's.
  if (height < ctx.word.height()) {
    dialog.setTop(static_cast<float>(
        pointstoformunits(ctx, ctx.word.top() + (ctx.word.height() - height) / 2, true)));
  }
  if (width < ctx.word.width()) {
    dialog.setLeft(static_cast<float>(
        pointstoformunits(ctx, ctx.word.left() + (ctx.word.width() - width) / 2)));
  }
}

void revealselection(ToolContext& ctx, forms::Form& dialog) {
  ctx.state.selectionattop = true;
  scrollSelectionIntoView(ctx, true);
  placebesideselection(ctx, true, dialog);
  refreshselection(ctx, false);
}

void followselection(ToolContext& ctx, std::int32_t oldVertical, std::int32_t oldHorizontal,
                     forms::Form& dialog) {
  scrollSelectionIntoView(ctx, false);
  std::int32_t vertical = 0;
  std::int32_t horizontal = 0;
  getscrollpercent(ctx, vertical, horizontal);
  if (vertical != oldVertical || horizontal != oldHorizontal) {
    ctx.state.selectionattop = false;
    syncscrollbars(ctx, dialog);
  } else {
    refreshselection(ctx, false);
  }
  placebesideselection(ctx, false, dialog);
}

void getscrollpercent(ToolContext& ctx, std::int32_t& vertical, std::int32_t& horizontal) {
  word::Pane pane = ctx.word.activeWindow().activePane();
  vertical = pane.verticalPercentScrolled();
  horizontal = pane.horizontalPercentScrolled();
}

void syncscrollbars(ToolContext& ctx, forms::Form& dialog) {
  forms::ScrollBar* vertical = bar(dialog, u"ScrollBar1");
  forms::ScrollBar* horizontal = bar(dialog, u"ScrollBar2");
  if (vertical == nullptr || horizontal == nullptr || !vertical->visible() ||
      !horizontal->visible())
    return;
  word::Window& window = ctx.word.activeWindow();
  word::Selection& sel = window.selection();
  window.scrollIntoView(sel.range(), ctx.state.selectionattop);
  word::Pane pane = window.activePane();
  if (vertical->enabled()) vertical->setValue(pane.verticalPercentScrolled());
  if (horizontal->enabled()) horizontal->setValue(pane.horizontalPercentScrolled());
  if (sel.type() == word::SelectionType::shape) {
    window.scrollIntoView(sel.shapeRange().item(1), ctx.state.selectionattop);
  } else {
    window.scrollIntoView(sel.range(), ctx.state.selectionattop);
  }
  refreshselection(ctx, false);
}

void scrollpanewithbars(ToolContext& ctx, forms::ScrollBar& vertical,
                        forms::ScrollBar& horizontal) {
  auto bind = [&ctx](forms::ScrollBar& bar, bool isvertical) {
    bar.onChange = [&ctx, &bar, isvertical] {
      try {
        word::Pane pane = ctx.word.activeWindow().activePane();
        if (isvertical) {
          pane.setVerticalPercentScrolled(bar.value());
        } else {
          pane.setHorizontalPercentScrolled(bar.value());
        }
      } catch (const word::Error&) {
      }
    };
  };
  bind(vertical, true);
  bind(horizontal, false);
}

void setupscrollbars(ToolContext& ctx, forms::Form& dialog) {
  word::Window& window = ctx.word.activeWindow();
  if (!window.displayHorizontalScrollBar()) window.setDisplayHorizontalScrollBar(true);
  if (!window.displayVerticalScrollBar()) window.setDisplayVerticalScrollBar(true);
  word::Pane pane = window.activePane();
  const std::int32_t noted[2] = {pane.verticalPercentScrolled(), pane.horizontalPercentScrolled()};
  for (int i = 0; i < 2; ++i) {
    const bool vertical = i == 0;
    forms::ScrollBar* scroll = bar(dialog, vertical ? u"ScrollBar1" : u"ScrollBar2");
    if (scroll == nullptr) continue;
    auto percent = [&] {
      return vertical ? pane.verticalPercentScrolled() : pane.horizontalPercentScrolled();
    };
    auto setPercent = [&](std::int32_t value) {
      if (vertical) {
        pane.setVerticalPercentScrolled(value);
      } else {
        pane.setHorizontalPercentScrolled(value);
      }
    };
    try {
      setPercent(100);
      scroll->setMin(0);
      const std::int32_t max = percent();
      scroll->setMax(max);
      scroll->setLargeChange(std::max(1, max / 10));
      scroll->setSmallChange(std::max(1, max / 100));
      scroll->setEnabled(max != 0);
      scroll->setValue(noted[i]);
      // The bar's Change handler does not run when its Value was already the noted one, and
      // a dialog may have none: the pane goes back itself.
      setPercent(noted[i]);
    } catch (const std::exception&) {
      scroll->setEnabled(false);
    }
  }
}

void altscrollkey(ToolContext& ctx, forms::Form& dialog) {
  const std::int16_t key = ctx.state.lastkeycode;
  if (key == 36 || key == 35) {
    ctx.state.selectionattop = key == 36;
    syncscrollbars(ctx, dialog);
    placebesideselection(ctx, true, dialog);
    ctx.state.lastkeycode = 0;
    return;
  }
  std::u16string_view name;
  if (key == 52 || key == 100) name = u"ScrollBar2";
  if (key == 56 || key == 104) name = u"ScrollBar1";
  if (name.empty()) return;
  forms::ScrollBar* scroll = bar(dialog, name);
  if (scroll == nullptr || !scroll->visible()) return;
  scroll->setFocus();  // errors ignored: the key is taken either way
  ctx.state.lastkeycode = 0;
}

namespace {

PixelRect placeinwindow(const PlacementInput& in) {
  const double ww = in.windowWidth;
  const double wh = in.windowHeight;
  const double dw = in.dialog.width;
  const double dh = in.dialog.height;
  double dl = in.dialog.left;
  double dt = in.dialog.top;
  PixelRect r = in.selectionEnd;
  PixelRect s;
  bool haveS = false;
  if (in.scrolled && in.wholeSelection) {
    s = r;
    r = *in.wholeSelection;
    haveS = true;
  }

  // Keeps the dialog inside Word's window, whichever way it was placed.
  auto clampInside = [&] {
    dl = std::max(0.0, std::min(dl, ww - dw));
    dt = std::max(0.0, std::min(dt, wh - dh));
  };
  auto verticalFinish = [&] {
    if (r.top > dh + 16 && dt + dh > r.top - 16) dt = r.top - dh - in.gap;
    clampInside();
  };
  auto done = [&] { return PixelRect{dl, dt, dw, dh}; };

  const bool outside = dt < 0 || dl < 0 || dl > ww - dw || dt > wh - dh;
  const bool covers = overlaps(dl, dw, r.left, r.width) && overlaps(dt, dh, r.top, r.height);
  if (!outside && !covers) {
    if (!in.scrolled) {
      if (dl <= ww / 2 && r.left < ww / 2 && r.left + dw <= ww) {
        dl = ww - dw;
      } else if (dl + dw >= ww / 2 && r.left > ww / 2 && r.left > dw) {
        dl = 0;
      }
    }
    verticalFinish();
    return done();
  }

  if (in.scrolled) {
    if (haveS) {
      if (r.left + r.width <= ww - dw) {
        dl = r.left + r.width + s.width <= ww - dw ? r.left + r.width + s.width : r.left + r.width;
        verticalFinish();
        return done();
      }
      if (r.top >= dh) {
        dt = r.top - s.height >= dh ? r.top - s.height - dh : r.top - dh;
        clampInside();
        return done();
      }
      if (r.top + r.height <= wh - dh) {
        dt =
            r.top + r.height + s.height <= wh - dh ? r.top + r.height + s.height : r.top + r.height;
        clampInside();
        return done();
      }
      if (r.left >= dw) {
        dl = r.left - s.width >= dw ? r.left - s.width - dw : r.left - dw;
        verticalFinish();
        return done();
      }
      const PixelRect whole = r;
      r = s;
      s = PixelRect{whole.left, whole.top, whole.width, whole.height};
    }
    const double sHeight = haveS ? s.height : 0;
    if (in.selectionattop) {
      if (r.top >= dh) {
        dt = r.top - r.height >= dh ? r.top - r.height - dh : r.top - dh;
      } else if (r.height < sHeight && r.top + sHeight <= wh - dh) {
        dt = r.top + r.height + sHeight <= wh - dh ? r.top + r.height + sHeight : r.top + r.height;
      } else if (r.top >= in.insideHeight) {
        dt = r.top - dh;
      } else {
        dt = r.top + r.height;
      }
    } else {
      // Below the selection when the window has room there, measured against the window's
      // height; else above it.
      if (r.top + r.height <= wh - dh) {
        dt = r.top + 2 * r.height <= wh - dh ? r.top + 2 * r.height : r.top + r.height;
      } else if (r.top >= dh) {
        dt = r.top - dh;
      } else {
        dt = r.top + r.height;
      }
    }
    dl = r.left < ww / 2 ? ww - dw : 0;
    clampInside();
    return done();
  }

  if (r.top >= dh) {
    dt = 0;
    clampInside();
  } else if (r.left >= dw) {
    dl = 0;
    verticalFinish();
  } else if (r.left + r.width <= ww - dw) {
    dl = ww - dw;
    verticalFinish();
  } else if (r.top + r.height > wh - dh) {
    // No side has room: the dialog cannot keep off the selection, but stays in the window.
    clampInside();
  } else {
    dt = wh - dh;
    clampInside();
  }
  return done();
}

}  // namespace

PixelRect placeoffselection(const PlacementInput& screen) {
  // The rules read the window's halves and edges from its own top left corner.
  PlacementInput in = screen;
  auto intoWindow = [&](PixelRect& r) {
    r.left -= screen.windowLeft;
    r.top -= screen.windowTop;
  };
  intoWindow(in.dialog);
  intoWindow(in.selectionEnd);
  if (in.wholeSelection) intoWindow(*in.wholeSelection);
  PixelRect placed = placeinwindow(in);
  placed.left += screen.windowLeft;
  placed.top += screen.windowTop;
  return placed;
}

void placebesideselection(ToolContext& ctx, bool scrolled, forms::Form& dialog) {
  PlacementInput in;
  in.scrolled = scrolled;
  in.selectionattop = ctx.state.selectionattop;
  try {
    in.selectionEnd = endRectangle(ctx, false);
  } catch (const std::exception&) {
    return;
  }
  if (scrolled) {
    try {
      word::Selection& sel = ctx.word.activeWindow().selection();
      const bool shapeLike = sel.type() == word::SelectionType::insertionPoint ||
                             sel.type() == word::SelectionType::inlineShape ||
                             sel.type() == word::SelectionType::shape;
      in.wholeSelection = endRectangle(ctx, !shapeLike);
    } catch (const std::exception&) {
      in.wholeSelection.reset();
    }
  }
  try {
    auto pixels = [&](double twips, bool vertical) {
      return static_cast<double>(ctx.word.pointsToPixels(
          static_cast<float>(formunitstopoints(ctx, twips, vertical)), vertical));
    };
    in.dialog = {pixels(dialog.left(), false), pixels(dialog.top(), true),
                 pixels(dialog.width(), false), pixels(dialog.height(), true)};
    in.windowLeft = ctx.word.pointsToPixels(ctx.word.left());
    in.windowTop = ctx.word.pointsToPixels(ctx.word.top(), true);
    in.windowWidth = ctx.word.pointsToPixels(ctx.word.width());
    in.windowHeight = ctx.word.pointsToPixels(ctx.word.height(), true);
    in.insideHeight = ctx.word.pointsToPixels(dialog.insideHeight(), true);
    in.gap = ctx.word.pointsToPixels(12, true);
    const PixelRect placed = placeoffselection(in);
    if (placed.left != in.dialog.left) {
      dialog.setLeft(static_cast<float>(placed.left * ctx.host.twipsPerPixelX()));
    }
    if (placed.top != in.dialog.top) {
      dialog.setTop(static_cast<float>(placed.top * ctx.host.twipsPerPixelY()));
    }
  } catch (const std::exception&) {
  }
}

}  // namespace wordtools
