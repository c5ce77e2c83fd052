#include "platform/word/application/app_window.h"

#include <algorithm>

#include "platform/word/text/error.h"

namespace word {

void AppWindow::setWindowState(WindowState state) {
  if (state != WindowState::normal && state != WindowState::maximize &&
      state != WindowState::minimize)
    Error::badParameter();
  state_ = state;
}

float AppWindow::left() const { return state_ == WindowState::maximize ? 0 : left_; }
float AppWindow::top() const { return state_ == WindowState::maximize ? 0 : top_; }

float AppWindow::width() const {
  return state_ == WindowState::maximize
             ? screen_.pixelsToPoints(static_cast<float>(screen_.widthPixels), false)
             : width_;
}

float AppWindow::height() const {
  return state_ == WindowState::maximize
             ? screen_.pixelsToPoints(static_cast<float>(screen_.heightPixels), true)
             : height_;
}

void AppWindow::checkNormal() const {
  if (state_ != WindowState::normal) Error::notAvailable();
}

void AppWindow::setLeft(float points) {
  checkNormal();
  left_ = points;
}

void AppWindow::setTop(float points) {
  checkNormal();
  top_ = points;
}

void AppWindow::setWidth(float points) {
  checkNormal();
  if (points <= 0) Error::valueOutOfRange();
  width_ = points;
}

void AppWindow::setHeight(float points) {
  checkNormal();
  if (points <= 0) Error::valueOutOfRange();
  height_ = points;
}

float AppWindow::usableWidth() const { return state_ == WindowState::minimize ? 0 : width(); }

float AppWindow::usableHeight() const {
  if (state_ == WindowState::minimize) return 0;
  return std::max(0.0f, height() - kBarsAbove - kBarsBelow);
}

std::vector<std::u16string> defaultFontNames() {
  return {u"Arial",           u"Arial Black",   u"Book Antiqua", u"Bookman Old Style",
          u"Century Gothic",  u"Comic Sans MS", u"Courier New",  u"Garamond",
          u"Georgia",         u"Impact",        u"Symbol",       u"Tahoma",
          u"Times New Roman", u"Trebuchet MS",  u"Verdana",      u"Wingdings"};
}

}  // namespace word
