// Word's own window on the screen: its state, position and size in points, the room it
// leaves for documents, the screen it stands on and the fonts installed there. A maximised
// window fills the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/word/text/measures.h"

namespace word {

// WdWindowState.
enum class WindowState : std::int32_t { normal = 0, maximize = 1, minimize = 2 };

class AppWindow {
 public:
  // Title, menu, toolbars and ruler above the documents; the status bar below them.
  static constexpr float kBarsAbove = 96;
  static constexpr float kBarsBelow = 18;

  WindowState windowState() const { return state_; }
  void setWindowState(WindowState state);
  float left() const;
  float top() const;
  float width() const;
  float height() const;
  // Moving or sizing needs a normal window: a maximised or minimised one raises 4605.
  void setLeft(float points);
  void setTop(float points);
  void setWidth(float points);
  void setHeight(float points);
  // The room for documents, in points (0 while minimised).
  float usableWidth() const;
  float usableHeight() const;

  ScreenMetrics& screen() { return screen_; }
  const ScreenMetrics& screen() const { return screen_; }

 private:
  void checkNormal() const;
  WindowState state_ = WindowState::normal;
  float left_ = 0, top_ = 0, width_ = 760, height_ = 540;
  ScreenMetrics screen_;
};

// The fonts installed, in the order Word lists them.
std::vector<std::u16string> defaultFontNames();

}  // namespace word
