#include "common/about_box.h"

#include <algorithm>
#include <cmath>

#include "common/units.h"
#include "platform/forms/host.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"

namespace common {

namespace {

constexpr float kWidestPicture = 440.0f;  // picture width + 84 beyond it is too wide
constexpr float kNarrowedPicture = 356.0f;
constexpr float kSmallestSize = 8.0f;

// The next smaller of 16, 14, 12, 10 and 8 points.
float smallerSize(float size) {
  for (float band : {16.0f, 14.0f, 12.0f, 10.0f}) {
    if (size > band) return band;
  }
  return kSmallestSize;
}

// The name as one line: whatever follows a line break is cut off.
std::u16string firstLine(std::u16string_view name) {
  return std::u16string(name.substr(0, std::min(name.find(u'\r'), name.find(u'\n'))));
}

}  // namespace

UserForm8::UserForm8(forms::Host& host, UnitConversion& units)
    : forms::Form(host, u"UserForm8"), units_(units) {
  setCaption(u"About");
  setWidth(7680);
  setHeight(4080);
  Image1 = &add<forms::Image>(u"Image1");
  Image1->setGeometry(42, 30, 300, 120);
  Image1->setPicture(u"about");
  Label1 = &add<forms::Label>(u"Label1");
  Label1->setGeometry(0, 0, 100, 22);
  Label1->setFont(forms::Font{u"Arial", 18.0f, true});
  Label1->setForeColor(forms::rgb(0, 0, 255));
  Label1->setWordWrap(true);
  Label2 = &add<forms::Label>(u"Label2");
  Label2->setGeometry(42, 156, 300, 24);
  Label2->setCaption(u"Quillmate \u00B7 Tapster \u00B7 Shiftwell \u00B7 Vaultine");
  Label2->setTextAlign(forms::TextAlign::center);
  Label3 = &add<forms::Label>(u"Label3");
  Label3->setGeometry(0, 30, 42, 144);
  Label4 = &add<forms::Label>(u"Label4");
  Label4->setGeometry(342, 30, 42, 144);

  onActivate = [this] { UserForm_Activate(); };
  onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
    UserForm_QueryClose(cancel, mode);
  };
  auto closes = [this] { closedByUser_ = true; };
  onClick = closes;
  Image1->onClick = closes;
  Label1->onClick = closes;
  Label2->onClick = closes;
  Label3->onClick = closes;
  Label4->onClick = closes;
}

void UserForm8::prepare(std::u16string_view name) {
  if (Image1->width() + 84 > kWidestPicture) {
    Image1->setWidth(kNarrowedPicture);
    Image1->setPictureSizeMode(forms::PictureSizeMode::stretch);
  }
  setWidth(static_cast<float>(units_.twipsofpoints(Image1->width() + 88)));
  const float boxWidth = static_cast<float>(units_.pointsoftwips(width()));
  Label1->setCaption(firstLine(name));
  fitName(boxWidth - 4);

  const float w = static_cast<float>(units_.pointsoftwips(width()));
  const float imageWidth = Image1->width();
  const float imageHeight = Image1->height();
  Image1->setLeft(w > imageWidth ? (w - (imageWidth - 4)) / 2 : 42);
  Image1->setTop(30);
  const float imageLeft = Image1->left();
  Label1->setLeft(w - 4);
  Label1->setTop(0);
  Label2->setGeometry(imageLeft, 30 + imageHeight + 6, imageWidth, 24);
  Label3->setGeometry(0, 30, imageLeft, imageHeight + 24);
  Label4->setGeometry(imageLeft + imageWidth, 30, imageLeft, imageHeight + 24);
  // Label2's bottom measures the inside; the title bar and frame come on top of it.
  const float inside = static_cast<float>(units_.twipsofpoints(Label2->top() + 24, true));
  setHeight(inside);
  setHeight(inside + height() - insideHeight() * forms::kTwipsPerPoint);
}

// The name goes on one line, in a smaller font while it is wider than the room. A name still
// too wide at 8 points stays whole: it scrolls through all the same.
void UserForm8::fitName(float room) {
  Label1->setWordWrap(false);
  Label1->setAutoSize(true);
  while (Label1->width() > room && Label1->font().size > kSmallestSize) {
    Label1->setFontSize(smallerSize(Label1->font().size));
  }
}

void UserForm8::UserForm_Activate() {
  forms::Host& h = host();
  sys::Clock& clock = h.clock();
  const std::int64_t start = clock.monotonicMs();
  const float boxWidth = static_cast<float>(units_.pointsoftwips(width()));
  Label1->setAutoSize(false);
  const float startX = Label1->left();
  float x = startX;
  std::int64_t last = start;
  while (!closedByUser_) {
    const std::int64_t now = clock.monotonicMs();
    if (now - start >= kShownMs) break;
    x -= static_cast<float>(kScrollPointsPerSecond * static_cast<double>(now - last) / 1000.0);
    last = now;
    // Once the name has left the box on the left it enters again from the right.
    if (x < 0 && -x >= Label1->width() - 4) x = boxWidth - 4;
    Label1->setLeft(x);
    h.doEvents();
    if (closedByUser_ || !loaded()) break;
    clock.sleepMs(kStepMs);
  }
  if (loaded()) hide();
}

void UserForm8::UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode) {
  (void)cancel;
  if (closeMode != forms::vbFormCode) closedByUser_ = true;
}

bool showaboutbox(forms::Host& host, UnitConversion& units, std::u16string_view name) {
  auto box = forms::load<UserForm8>(host, units);
  box->prepare(name);
  box->show(forms::ShowMode::modal);
  const bool closed = box->closedByUser();
  box->unload();
  return closed;
}

bool exitaboutbox(forms::Host& host, UnitConversion& units, std::u16string_view name,
                  const std::function<void()>& release) {
  const bool closed = showaboutbox(host, units, name);
  if (release) release();
  return closed;
}

}  // namespace common
