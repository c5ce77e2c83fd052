#include "common/about_box.h"

#include <gtest/gtest.h>

#include "common/units.h"
#include "platform/forms/forms.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"

namespace common {
namespace {

class AboutBoxTest : public ::testing::Test {
 protected:
  AboutBoxTest() : host(clock) {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
  }
  sys::VirtualClock clock;
  forms::ScriptedHost host;
  UnitConversion units;
};

TEST_F(AboutBoxTest, ClosesAtOnceOnAClick) {
  for (const char16_t* control : {u"Label1", u"Label3", u"Image1"}) {
    const auto start = clock.monotonicMs();
    host.whenShown(
        u"UserForm8", [control](forms::User& u) { u.click(control); }, 3000);
    EXPECT_TRUE(showaboutbox(host, units, u"Ada Lovelace"));
    EXPECT_LT(clock.monotonicMs() - start, 3100);
    EXPECT_EQ(host.loadedForm(u"UserForm8"), nullptr);  // unloaded
  }
  host.whenShown(
      u"UserForm8", [](forms::User& u) { u.closeBox(); }, 500);
  EXPECT_TRUE(showaboutbox(host, units, u"Ada Lovelace"));
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(AboutBoxTest, ClosesItselfAfterTenSecondsScrollingSteadily) {
  bool released = false;
  const auto start = clock.monotonicMs();
  EXPECT_FALSE(exitaboutbox(host, units, u"Ada", [&] { released = true; }));
  const auto shown = clock.monotonicMs() - start;
  EXPECT_GE(shown, UserForm8::kShownMs);
  EXPECT_LT(shown, UserForm8::kShownMs + 100);
  EXPECT_TRUE(released);

  // The name moves by the clock, not by the machine's speed.
  for (std::int64_t at : {1000, 2500}) {
    float moved = 0;
    host.whenShown(
        u"UserForm8",
        [&](forms::User& u) {
          auto& box = static_cast<UserForm8&>(u.form());
          moved = (box.width() / 20 - 4) - box.Label1->left();
        },
        at);
    showaboutbox(host, units, u"Ada");
    EXPECT_NEAR(moved, UserForm8::kScrollPointsPerSecond * static_cast<double>(at) / 1000, 1.0);
  }
}

TEST_F(AboutBoxTest, NameFittingStepsTheFontDown) {
  struct Case {
    const char* name;
    std::u16string userName;
    float size;
    std::u16string shown;
  };
  const std::u16string longName(200, u'W');
  const Case cases[] = {
      {"a short name keeps the design font", u"Ada", 18, u"Ada"},
      {"a long name ends at 8 points", longName, 8, longName},
      {"a name with a line break is cut there", u"Ada\r\nLovelace", 18, u"Ada"},
      {"an empty name", u"", 18, u""},
  };
  for (const auto& c : cases) {
    auto box = forms::load<UserForm8>(host, units);
    box->prepare(c.userName);
    EXPECT_FLOAT_EQ(box->Label1->font().size, c.size) << c.name;
    EXPECT_EQ(box->Label1->caption(), c.shown) << c.name;
    const float room = box->width() / 20 - 4;
    if (c.size > 8) {
      EXPECT_LE(box->Label1->width(), room) << c.name;
    }
    EXPECT_FLOAT_EQ(box->Label1->left(), room) << c.name;  // enters from the right edge
    box->unload();
  }
  // A name that needs an in-between size.
  auto box = forms::load<UserForm8>(host, units);
  box->prepare(std::u16string(24, u'W'));
  EXPECT_LT(box->Label1->font().size, 18);
  EXPECT_GT(box->Label1->font().size, 8);
  box->unload();
}

TEST_F(AboutBoxTest, WidePictureIsNarrowedAndTheBoxLaidOutAroundIt) {
  auto box = forms::load<UserForm8>(host, units);
  box->Image1->setGeometry(0, 0, 400, 100);
  box->prepare(u"Ada");
  EXPECT_FLOAT_EQ(box->Image1->width(), 356);
  EXPECT_FLOAT_EQ(box->width(), 444 * 20);
  EXPECT_FLOAT_EQ(box->Image1->left(), (444 - 356 + 4) / 2.0f);
  EXPECT_FLOAT_EQ(box->Image1->top(), 30);
  EXPECT_FLOAT_EQ(box->Label2->top(), 30 + 100 + 6);
  EXPECT_FLOAT_EQ(box->Label3->width(), box->Image1->left());
  EXPECT_FLOAT_EQ(box->Label4->left(), box->Image1->left() + 356);
  EXPECT_FLOAT_EQ(box->Label4->height(), 124);
  EXPECT_FLOAT_EQ(box->insideHeight(), 136 + 24);
  box->unload();
}

// The height counts the title bar and frame, so the line under the picture shows whole.
TEST_F(AboutBoxTest, HeightLeavesRoomForTheLineUnderThePicture) {
  struct Case {
    const char* name;
    forms::BorderStyle border;
    float frame;  // points of outer height that are not inside
  };
  const Case cases[] = {
      {"framed box", forms::BorderStyle::fixedSingle, 24},
      {"box without a frame", forms::BorderStyle::none, 0},
  };
  for (const auto& c : cases) {
    auto box = forms::load<UserForm8>(host, units);
    box->setBorderStyle(c.border);
    box->prepare(u"Ada");
    const float bottom = box->Label2->top() + box->Label2->height();
    EXPECT_FLOAT_EQ(box->insideHeight(), bottom) << c.name;
    EXPECT_FLOAT_EQ(box->height(), (bottom + c.frame) * 20) << c.name;
    box->unload();
  }
}

}  // namespace
}  // namespace common
