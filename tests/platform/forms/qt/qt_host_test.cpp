// The Qt host with real (offscreen) windows: changes cross between the model and the
// widgets both ways, once each; a modal form shown from a handler returns when hidden; a
// picture of a form has the form's size; pictures named by the model are found.
#include "platform/forms/qt/qt_host.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/qt/conversions.h"

namespace forms::qt {
namespace {

struct Counts {
  int change = 0;
  int click = 0;
};

class SmallForm : public Form {
 public:
  explicit SmallForm(Host& host) : Form(host, u"SmallForm") {
    setCaption(u"Small");
    move(0, 0, 4800, 3600);
    text = &add<TextBox>(u"TextBox1");
    text->setGeometry(6, 6, 120, 18);
    check = &add<CheckBox>(u"CheckBox1");
    check->setCaption(u"Check");
    check->setGeometry(6, 30, 120, 16);
    list = &add<ListBox>(u"ListBox1");
    list->setGeometry(6, 52, 120, 60);
    list->setList({u"one", u"two", u"three"});
    button = &add<CommandButton>(u"CommandButton1");
    button->setCaption(u"Open");
    button->setGeometry(140, 6, 60, 20);
    text->onChange = [this] { ++textCounts.change; };
    text->onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
      keys.push_back({key, shift});
    };
    check->onChange = [this] { ++checkCounts.change; };
    check->onClick = [this] { ++checkCounts.click; };
    list->onClick = [this] { ++listCounts.click; };
  }
  TextBox* text;
  CheckBox* check;
  ListBox* list;
  CommandButton* button;
  Counts textCounts, checkCounts, listCounts;
  std::vector<std::pair<std::int16_t, std::int16_t>> keys;
};

// Hides itself when its timer first fires.
class TimedForm : public Form {
 public:
  explicit TimedForm(Host& host) : Form(host, u"TimedForm") {
    auto& timer = add<Timer>(u"Timer1");
    timer.setInterval(20);
    timer.onTimer = [this] {
      ++ticks;
      hide();
    };
  }
  int ticks = 0;
};

class QtHostTest : public ::testing::Test {
 protected:
  sys::VirtualClock clock_;
  int argc_ = 0;
  QtHost host_{clock_, argc_, nullptr};
};

TEST_F(QtHostTest, ChangesCrossBothWaysOnce) {
  auto form = load<SmallForm>(host_);
  form->show(ShowMode::modeless);
  auto* edit = qobject_cast<QLineEdit*>(host_.widgetOf(*form->text));
  auto* box = qobject_cast<QCheckBox*>(host_.widgetOf(*form->check));
  auto* tree = qobject_cast<QTreeWidget*>(host_.widgetOf(*form->list));
  ASSERT_TRUE(edit && box && tree);

  // Code to widget: each change shows, and fires the model's events once.
  form->text->setText(u"abc");
  form->check->setValue(true);
  form->list->addItem(u"four");
  form->list->setListIndex(3);
  host_.flush(*form);
  EXPECT_EQ(edit->text(), "abc");
  EXPECT_TRUE(box->isChecked());
  ASSERT_EQ(tree->topLevelItemCount(), 4);
  EXPECT_TRUE(tree->topLevelItem(3)->isSelected());
  EXPECT_EQ(form->textCounts.change, 1);
  EXPECT_EQ(form->checkCounts.click, 1);
  EXPECT_EQ(form->listCounts.click, 1);

  // User to model: a click on the box, a click on a row, typing into the text box.
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_FALSE(form->check->value());
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(form->checkCounts.change, 2);
  EXPECT_EQ(form->checkCounts.click, 2);

  QRect row = tree->visualItemRect(tree->topLevelItem(1));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(form->list->listIndex(), 1);
  EXPECT_EQ(form->listCounts.click, 2);
  EXPECT_TRUE(tree->topLevelItem(1)->isSelected());
  EXPECT_FALSE(tree->topLevelItem(3)->isSelected());

  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 2, edit->height() / 2));
  ASSERT_TRUE(form->text->hasFocus());
  QTest::keyClicks(edit, "de");
  EXPECT_EQ(form->text->text(), u"abcde");
  EXPECT_EQ(edit->text(), "abcde");
  EXPECT_EQ(form->textCounts.change, 3);

  // Keys arrive with the virtual-key code of the key pressed and the shift mask.
  form->keys.clear();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::int16_t keyCode, shift;
  };
  for (const Case& c :
       {Case{Qt::Key_A, Qt::ShiftModifier, 'A', 1}, Case{Qt::Key_Exclam, Qt::ShiftModifier, '1', 1},
        Case{Qt::Key_F5, Qt::ControlModifier, 116, 2}, Case{Qt::Key_Left, Qt::AltModifier, 37, 4},
        Case{Qt::Key_Semicolon, Qt::NoModifier, 0xBA, 0}}) {
    form->keys.clear();
    QTest::keyClick(edit, c.key, c.modifiers);
    ASSERT_FALSE(form->keys.empty()) << c.key;
    // A modifier held comes first as a key of its own.
    EXPECT_EQ(form->keys.back(), std::make_pair(c.keyCode, c.shift)) << c.key;
  }
  form->unload();
}

TEST_F(QtHostTest, ModalFormShownFromAHandlerReturnsWhenHidden) {
  auto outer = load<SmallForm>(host_);
  std::shared_ptr<TimedForm> inner;
  bool returned = false;
  outer->button->onClick = [&] {
    inner = load<TimedForm>(host_);
    inner->show(ShowMode::modal);  // its timer, on Qt's loop, hides it
    returned = true;
  };
  outer->show(ShowMode::modeless);
  QTest::mouseClick(host_.widgetOf(*outer->button), Qt::LeftButton);
  ASSERT_TRUE(returned);
  EXPECT_EQ(inner->ticks, 1);
  EXPECT_FALSE(host_.windowOf(*inner)->isVisible());
  EXPECT_TRUE(host_.windowOf(*outer)->isVisible());
  inner->unload();
  outer->unload();
}

TEST_F(QtHostTest, PictureHasTheFormsSize) {
  auto form = load<SmallForm>(host_);
  auto path = std::filesystem::temp_directory_path() / "qt_host_test_picture.png";
  ASSERT_TRUE(host_.renderToPng(*form, path.string()));
  QImage image(QString::fromStdString(path.string()));
  std::filesystem::remove(path);
  EXPECT_EQ(image.width(), qRound(form->width() / host_.twipsPerPixelX()));
  EXPECT_EQ(image.height(), qRound(form->height() / host_.twipsPerPixelY()));
  form->unload();
}

// A picture is a file when one exists, else the built-in picture of that name.
TEST_F(QtHostTest, PicturesAreFilesOrBuiltIn) {
  auto file = std::filesystem::temp_directory_path() / "qt_host_test_own.png";
  QImage(4, 4, QImage::Format_ARGB32).save(QString::fromStdString(file.string()), "PNG");
  const std::u16string own = file.u16string();
  struct Case {
    const char* name;
    std::u16string picture;
    QString path;
  };
  const Case cases[] = {
      {"a file", own, toQString(own)},
      {"a built-in picture", u"about", QStringLiteral(":/pictures/about.png")},
      {"the stop window's Stop button", u"stop", QStringLiteral(":/pictures/stop.png")},
      {"neither", u"no such picture", QString()},
      {"no picture", u"", QString()},
  };
  for (const auto& c : cases) {
    const QString path = picturePath(c.picture);
    EXPECT_EQ(path, c.path) << c.name;
    if (!path.isEmpty()) {
      EXPECT_FALSE(QImage(path).isNull()) << c.name;
    }
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace forms::qt
