#include "keystroke/engine/stop_window.h"

#include <cmath>

#include "base/number.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/desktop/desktop.h"
#include "platform/forms/buttons.h"
#include "platform/forms/host.h"
#include "platform/forms/label.h"

namespace keystroke {

namespace {

constexpr float kTwipsPerPoint = 20.0f;
constexpr std::int16_t kDeleteKey = 46;
constexpr std::int16_t kCtrlAlt = 6;
// The Stop button's place on the window, in twips.
constexpr float kButtonLeft = 1446.0f;
constexpr float kButtonSize = 495.0f;

}  // namespace

Form1::Form1(forms::Host& host, desktop::Desktop& desktop, SetupState& state)
    : forms::Form(host, u"Form1"), desktop_(desktop), state_(state) {
  setBorderStyle(forms::BorderStyle::none);
  setShowInTaskbar(false);
  // The window manager would hand it the focus (on showing it, or when the target loses it)
  // while the run types into the target, and those keys would be lost.
  setTakesFocus(false);
  setWidth(1950);
  setHeight(495);

  Label2 = &add<forms::Label>(u"Label2");
  // From the left edge up to Stop: the caption takes all of that room in the fonts here.
  Label2->setGeometry(0, 0, (kButtonLeft - 6) / kTwipsPerPoint, 210 / kTwipsPerPoint);
  Label2->setCaption(u"Cycles Performed :");
  Label2->setFont({u"Arial", 8.25f});

  Label1 = &add<forms::Label>(u"Label1");
  Label1->setGeometry(40 / kTwipsPerPoint, 240 / kTwipsPerPoint, 1380 / kTwipsPerPoint,
                      255 / kTwipsPerPoint);
  Label1->setCaption(u"0");
  Label1->setTextAlign(forms::TextAlign::center);
  Label1->setFont({u"Arial", 9.75f, true});

  Command2 = &add<forms::CommandButton>(u"Command2");
  Command2->setGeometry(kButtonLeft / kTwipsPerPoint, 0, kButtonSize / kTwipsPerPoint,
                        kButtonSize / kTwipsPerPoint);
  Command2->setPicture(u"stop");
  Command2->setControlTipText(u"Stop");

  onLoad = [this] { Form_Load(); };
  onActivate = [this] { Form_Activate(); };
  onKeyDown = swallowKey;
  Command2->onKeyDown = swallowKey;
  Command2->onClick = [this] { Command2_Click(); };
}

void Form1::showCycle(std::int64_t cycle) { Label1->setCaption(base::cstr(cycle)); }

void Form1::Form_Load() {
  setAlwaysOnTop(true);
  move(0, 0, width(), height());
}

void Form1::Form_Activate() {
  forms::Host& h = host();
  setLeft(h.screenWidth() - width());
  setTop(0);
  repaint();
  // The cursor waits on Stop; the screen's own twips per pixel place it.
  const float perPixelX = h.twipsPerPixelX() > 0 ? h.twipsPerPixelX() : 15.0f;
  const float perPixelY = h.twipsPerPixelY() > 0 ? h.twipsPerPixelY() : 15.0f;
  const float x = left() + kButtonLeft + kButtonSize / 2;
  const float y = top() + kButtonSize / 2;
  desktop_.setCursorPosition(static_cast<std::int32_t>(std::lround(x / perPixelX)),
                             static_cast<std::int32_t>(std::lround(y / perPixelY)));
  h.doEvents();
}

void Form1::Command2_Click() { state_.runState = RunState::Stop; }

void Form1::swallowKey(std::int16_t& keyCode, std::int16_t shift) {
  if (keyCode != kDeleteKey && shift != kCtrlAlt) keyCode = 0;
}

}  // namespace keystroke
