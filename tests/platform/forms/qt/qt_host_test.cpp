// The Qt host with real (offscreen) windows: changes cross between the model and the
// widgets both ways, once each; a modal form shown from a handler returns when hidden; a
// picture of a form has the form's size; pictures named by the model are found.
#include "platform/forms/qt/qt_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "base/number.h"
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

// A combo box drawn without its drop button gives its text the button's room.
TEST_F(QtHostTest, AComboWithoutItsButtonGivesItsTextTheRoom) {
  auto form = load<SmallForm>(host_);
  auto& combo = form->add<ComboBox>(u"ComboBox1");
  combo.setGeometry(6, 120, 120, 18);
  combo.setText(u"typed");
  form->show(ShowMode::modeless);
  auto* box = qobject_cast<QComboBox*>(host_.widgetOf(combo));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->lineEdit(), nullptr);
  const int withButton = box->lineEdit()->width();
  combo.setShowDropButtonWhen(ShowDropButtonWhen::never);
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->lineEdit()->width() > withButton + 8; }, 5000));
  EXPECT_GE(box->lineEdit()->geometry().right(), box->width() - 6);
}

// A dropped list shows ListRows rows, editable or not, and scrolls to the rest.
TEST_F(QtHostTest, ADroppedListShowsItsListRows) {
  for (ComboStyle style : {ComboStyle::dropDownList, ComboStyle::dropDownCombo}) {
    auto form = load<SmallForm>(host_);
    auto& combo = form->add<ComboBox>(u"ComboBox1");
    combo.setGeometry(6, 120, 120, 18);
    combo.setStyle(style);
    std::vector<std::u16string> rows;
    for (int i = 1; i <= 37; ++i) rows.push_back(u"Format " + base::cstr(i));
    combo.setList(rows);
    combo.setListRows(5);
    form->show(ShowMode::modeless);
    combo.dropDown();
    host_.flush(*form);
    auto* box = qobject_cast<QComboBox*>(host_.widgetOf(combo));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->view()->isVisible());
    const int row = box->view()->sizeHintForRow(0);
    EXPECT_LE(box->view()->viewport()->height(), 6 * row);
    EXPECT_GE(box->view()->viewport()->height(), 4 * row);
    combo.closeDropDown();
    form->unload();
  }
}

// Keys the form's own KeyDown leaves to an editable combo box select its text as in a text box:
// typing then replaces the proposed name rather than adding to it.
TEST_F(QtHostTest, AnEditableComboSelectsWithShiftKeysAndCtrlA) {
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  struct Case {
    const char* name;
    std::vector<Step> keys;
    const char* after;  // "Zeb" typed after the keys
  };
  const Case cases[] = {
      {"Shift+Home from the end", {{Qt::Key_End, {}}, {Qt::Key_Home, Qt::ShiftModifier}}, "Zeb"},
      {"Shift+End from the start", {{Qt::Key_Home, {}}, {Qt::Key_End, Qt::ShiftModifier}}, "Zeb"},
      {"Ctrl+A", {{Qt::Key_A, Qt::ControlModifier}}, "Zeb"},
      {"Shift+Left twice",
       {{Qt::Key_End, {}}, {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ShiftModifier}},
       "czebra-alpZeb"},
      {"Shift+Right, back with Shift+Left",
       {{Qt::Key_Home, {}},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Left, Qt::ShiftModifier}},
       "Zebzebra-alpha"},
      {"a plain arrow collapses",
       {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Left, {}}},
       "Zebczebra-alpha"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = load<SmallForm>(host_);
    auto& combo = form->add<ComboBox>(u"ComboBox1");
    combo.setGeometry(6, 120, 120, 18);
    combo.setText(u"czebra-alpha");
    // The form's own handler takes only what it knows.
    int formKeys = 0;
    form->onKeyDown = [&](std::int16_t& key, std::int16_t shift) {
      ++formKeys;
      if (key == vkF4 && shift == kShiftMask) key = 0;
    };
    form->show(ShowMode::modeless);
    combo.setFocus();
    auto* box = qobject_cast<QComboBox*>(host_.widgetOf(combo));
    ASSERT_NE(box, nullptr);
    for (const Step& k : c.keys) QTest::keyClick(box->lineEdit(), k.key, k.modifiers);
    QTest::keyClicks(box->lineEdit(), "Zeb");
    EXPECT_EQ(QString::fromStdU16String(combo.text()).toStdString(), c.after);
    EXPECT_EQ(box->lineEdit()->text().toStdString(), c.after);
    form->unload();
  }
}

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

// A form that takes no focus is shown without being activated and still answers clicks.
TEST_F(QtHostTest, BoxesGivenNoTitleTakeTheProgramsChosenOne) {
  host_.setUntitledBoxTitle(u"Program");
  const struct {
    std::u16string title;
    const char* shown;
  } cases[] = {{u"", "Program"}, {u"Own", "Own"}};
  for (const auto& c : cases) {
    QString seen;
    QTimer::singleShot(0, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        seen = box->windowTitle();
        box->close();
      }
    });
    host_.msgBox(u"Hello", vbOKOnly, c.title);
    EXPECT_EQ(seen.toStdString(), c.shown);
  }
}

// The save box asks before it replaces a file only when its caller wants it to (a caller
// that asks on its own must not be asked twice), and shows each type as described.
TEST_F(QtHostTest, TheSaveBoxAsksToReplaceOnlyWhenToldAndShowsTypesAsDescribed) {
  const struct {
    std::int32_t flags;
    bool confirms;
  } cases[] = {{4, false}, {kFileOverwritePrompt | 4, true}};
  for (const auto& c : cases) {
    FileDialogOptions options;
    options.flags = c.flags;
    options.filter = u"Word Document (*.docx)|*.docx|Text Files|*.txt;*.text|";
    bool confirms = false;
    QStringList shown;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        confirms = !box->testOption(QFileDialog::DontConfirmOverwrite);
        if (auto* types = box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
          for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
        }
        box->reject();
      }
    });
    EXPECT_FALSE(host_.saveFileDialog(options));
    EXPECT_EQ(confirms, c.confirms) << c.flags;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Word Document (*.docx)"),
                                  QStringLiteral("Text Files")}));
  }
}

// A short message under a long title: the box is wide enough to show the whole title beside
// a window manager's icon and three buttons.
TEST_F(QtHostTest, ABoxIsAsWideAsItsTitle) {
  const std::u16string title = u"Word(s) Counter Of A Rather Long Title";
  int width = 0, needed = 0;
  QTimer::singleShot(0, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      width = box->width();
      QFont bold = box->font();
      bold.setBold(true);
      needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
      box->close();
    }
  });
  host_.msgBox(u"3 Found.", vbOKOnly, title);
  EXPECT_GE(width, needed + 100);
}

// A form widened to the title width the host reports has room for its whole title as the
// window shows it (the application's bold font, not the form's), as a message box has.
TEST_F(QtHostTest, AFormAsWideAsItsTitleWidthShowsItsTitle) {
  for (const char16_t* title :
       {u"Small", u"Repeater (Repeat Font: Bold, Italic, Double Underline)",
        u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}) {
    auto form = load<SmallForm>(host_);
    form->setFont(Font{u"Arial", 8.25f});
    form->setCaption(title);
    form->setWidth(host_.titleWidth(title) * kTwipsPerPoint);
    form->show(ShowMode::modeless);
    QWidget* window = host_.windowOf(*form);
    ASSERT_NE(window, nullptr);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(window->windowTitle());
    EXPECT_GE(qRound(form->width() / host_.twipsPerPixelX()), needed + 100)
        << QString::fromStdU16String(title).toStdString();
    form->unload();
  }
}

TEST_F(QtHostTest, AFormThatTakesNoFocusIsNeverActivated) {
  for (bool takes : {true, false}) {
    auto form = load<SmallForm>(host_);
    form->setTakesFocus(takes);
    int clicks = 0;
    form->button->onClick = [&] { ++clicks; };
    form->show(ShowMode::modeless);
    QWidget* window = host_.windowOf(*form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus), !takes) << takes;
    EXPECT_EQ(window->testAttribute(Qt::WA_ShowWithoutActivating), !takes) << takes;
    QTest::mouseClick(host_.widgetOf(*form->button), Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << takes;
    form->unload();
  }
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

// A handler that throws, from a click or a timer on Qt's loop, is reported in a box and leaves
// the form open; the program goes on.
TEST_F(QtHostTest, AHandlerThatThrowsIsReportedAndTheFormStaysOpen) {
  host_.setUntitledBoxTitle(u"Program");
  for (bool fromTimer : {false, true}) {
    auto form = load<SmallForm>(host_);
    auto& timer = form->add<Timer>(u"Timer1");
    auto fail = [&timer] {
      timer.setEnabled(false);
      throw std::runtime_error("Disk on fire");
    };
    form->button->onClick = fail;
    timer.onTimer = fail;
    form->show(ShowMode::modeless);
    std::vector<std::string> boxes;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        auto* message = qobject_cast<QMessageBox*>(box);
        boxes.push_back(box->windowTitle().toStdString() + ": " +
                        (message ? message->text().toStdString() : ""));
        box->close();
      }
    });
    watcher.start(5);
    if (fromTimer) {
      timer.setInterval(10);
      timer.setEnabled(true);
      QTest::qWait(300);
    } else {
      QTest::mouseClick(host_.widgetOf(*form->button), Qt::LeftButton);
    }
    EXPECT_EQ(boxes, std::vector<std::string>{"Program: Disk on fire"}) << fromTimer;
    EXPECT_TRUE(host_.windowOf(*form)->isVisible()) << fromTimer;
    form->unload();
  }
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
      {"Previous", u"arrowleft", QStringLiteral(":/pictures/arrowleft.png")},
      {"Next", u"arrowright", QStringLiteral(":/pictures/arrowright.png")},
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

// A form whose mouse events are written down, with a MultiPage and the controls that only
// show something.
class MouseForm : public Form {
 public:
  explicit MouseForm(Host& host) : Form(host, u"MouseForm") {
    move(0, 0, 6000, 4800);
    pages = &add<MultiPage>(u"MultiPage1");
    pages->setGeometry(6, 6, 200, 120);
    pages->addPage(u"Page1", u"One").setControlTipText(u"The first page");
    pages->addPage(u"Page2", u"Two");
    bar = &add<ScrollBar>(u"ScrollBar1");
    bar->setGeometry(6, 140, 200, 14);
    bar->setMax(100);
    bar->onChange = [this] { log.push_back("ScrollBar1_Change " + std::to_string(bar->value())); };
    list = &add<ListBox>(u"ListBox1");
    list->setGeometry(212, 6, 80, 60);
    list->setMultiSelect(MultiSelect::multi);
    list->setColumnCount(2);
    list->setList({u"a", u"b", u"c"});
    progress = &add<ProgressBar>(u"ProgressBar1");
    progress->setGeometry(212, 80, 80, 12);
    progress->setMax(200);
    label = &add<Label>(u"Label1");
    label->setCaption(u"Help on me");
    label->setGeometry(212, 100, 80, 12);
    logMouse(*this, "Form");
    logMouse(*pages, "MultiPage1");
    logMouse(*label, "Label1");
  }
  void logMouse(InputEvents& e, std::string n) {
    e.onMouseDown = [this, n](std::int16_t b, std::int16_t, float, float) {
      log.push_back(n + "_MouseDown" + std::to_string(b));
    };
    e.onMouseUp = [this, n](std::int16_t b, std::int16_t, float, float) {
      log.push_back(n + "_MouseUp" + std::to_string(b));
    };
    e.onMouseMove = [this, n](std::int16_t b, std::int16_t, float, float) {
      log.push_back(n + "_MouseMove" + std::to_string(b));
    };
    e.onDblClick = [this, n] { log.push_back(n + "_DblClick"); };
  }
  MultiPage* pages;
  Label* label;
  ScrollBar* bar;
  ListBox* list;
  ProgressBar* progress;
  std::vector<std::string> log;
};

// Right clicks, double clicks and moves reach the model on the form's background, on an
// empty part of a page and on the tabs (where Qt still chooses the page).
TEST_F(QtHostTest, MouseOnTheFormPagesAndTabs) {
  auto form = load<MouseForm>(host_);
  form->show(ShowMode::modeless);
  auto* tabs = qobject_cast<QTabWidget*>(host_.widgetOf(*form->pages));
  auto* area = host_.windowOf(*form)->findChild<QScrollArea*>();
  ASSERT_TRUE(tabs && area);
  QWidget* canvas = area->widget();
  QWidget* page = tabs->widget(0);
  QTabBar* bar = tabs->tabBar();
  QWidget* label = host_.widgetOf(*form->label);
  using Log = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<void()> act;
    Log events;
  };
  const QPoint empty(canvas->width() - 5, canvas->height() - 5);
  // As the desktop delivers one: a click, then the second press as a double click.
  auto doubleClick = [](QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
  };
  const Case cases[] = {
      // First: QTest counts the button of a double click as still held.
      {"move over the form",
       [&] { QTest::mouseMove(canvas, empty - QPoint(2, 2)); },
       {"Form_MouseMove0"}},
      {"move over a label",
       [&] { QTest::mouseMove(label, label->rect().center()); },
       {"Label1_MouseMove0"}},
      {"right click on a label",
       [&] { QTest::mouseClick(label, Qt::RightButton); },
       {"Label1_MouseDown2", "Label1_MouseUp2"}},
      {"right click on the form",
       [&] { QTest::mouseClick(canvas, Qt::RightButton, {}, empty); },
       {"Form_MouseDown2", "Form_MouseUp2"}},
      {"double click on the form",
       [&] { doubleClick(canvas, empty); },
       {"Form_MouseDown1", "Form_MouseUp1", "Form_MouseDown1", "Form_DblClick", "Form_MouseUp1"}},
      {"right click on a page",
       [&] { QTest::mouseClick(page, Qt::RightButton); },
       {"MultiPage1_MouseDown2", "MultiPage1_MouseUp2"}},
      {"double click on a page",
       [&] { doubleClick(page, page->rect().center()); },
       {"MultiPage1_MouseDown1", "MultiPage1_MouseUp1", "MultiPage1_MouseDown1",
        "MultiPage1_DblClick", "MultiPage1_MouseUp1"}},
      {"right click on a tab",
       [&] { QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(0).center()); },
       {"MultiPage1_MouseDown2", "MultiPage1_MouseUp2"}},
      {"double click on a tab",
       [&] { doubleClick(bar, bar->tabRect(1).center()); },
       {"MultiPage1_MouseDown1", "MultiPage1_MouseUp1", "MultiPage1_MouseDown1",
        "MultiPage1_DblClick", "MultiPage1_MouseUp1"}},
  };
  for (const auto& c : cases) {
    form->log.clear();
    c.act();
    // The pointer moves on its way; only the move case counts them, once each.
    if (!std::string(c.name).starts_with("move")) {
      std::erase_if(form->log, [](const std::string& e) { return e.ends_with("MouseMove0"); });
    } else {
      form->log.erase(std::unique(form->log.begin(), form->log.end()), form->log.end());
    }
    EXPECT_EQ(form->log, c.events) << c.name;
  }
  EXPECT_EQ(form->pages->value(), 1);  // the tab double-clicked is chosen
  EXPECT_EQ(bar->tabToolTip(0), "The first page");
  form->unload();
}

QRect scrollPart(QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_All;
  opt.orientation = bar->orientation();
  if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// Steps set while the form is shown reach the bar; a click steps once; a drag of the thumb is
// one Change, where it is let go.
TEST_F(QtHostTest, ScrollBarStepsAndOneChangePerDrag) {
  auto form = load<MouseForm>(host_);
  form->show(ShowMode::modeless);
  auto* bar = qobject_cast<QScrollBar*>(host_.widgetOf(*form->bar));
  ASSERT_TRUE(bar);
  form->bar->setSmallChange(5);
  form->bar->setLargeChange(20);
  EXPECT_EQ(bar->singleStep(), 5);
  EXPECT_EQ(bar->pageStep(), 20);
  QTest::mouseClick(bar, Qt::LeftButton, {}, scrollPart(bar, QStyle::SC_ScrollBarAddLine).center());
  EXPECT_EQ(form->bar->value(), 5);
  QTest::mouseClick(bar, Qt::LeftButton, {}, scrollPart(bar, QStyle::SC_ScrollBarAddPage).center());
  EXPECT_EQ(form->bar->value(), 25);
  form->log.clear();
  QPoint thumb = scrollPart(bar, QStyle::SC_ScrollBarSlider).center();
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
  for (int dx = 5; dx <= 40; dx += 5) QTest::mouseMove(bar, thumb + QPoint(dx, 0));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(40, 0));
  ASSERT_EQ(form->log.size(), 1u);
  EXPECT_GT(form->bar->value(), 25);
  EXPECT_EQ(form->log[0], "ScrollBar1_Change " + std::to_string(form->bar->value()));
  form->unload();
}

// What code sets shows: rows selected, column widths, the progress bar's value.
TEST_F(QtHostTest, ListSelectionColumnsAndProgressSetByCode) {
  auto form = load<MouseForm>(host_);
  form->show(ShowMode::modeless);
  auto* tree = qobject_cast<QTreeWidget*>(host_.widgetOf(*form->list));
  auto* progress = qobject_cast<QProgressBar*>(host_.widgetOf(*form->progress));
  ASSERT_TRUE(tree && progress);
  form->list->setSelected(0, true);
  form->list->setSelected(2, true);
  form->list->setColumnWidths(u"30 pt;40 pt");
  ASSERT_TRUE(form->progress->setValue(50));
  host_.flush(*form);
  EXPECT_TRUE(tree->topLevelItem(0)->isSelected());
  EXPECT_FALSE(tree->topLevelItem(1)->isSelected());
  EXPECT_TRUE(tree->topLevelItem(2)->isSelected());
  EXPECT_EQ(tree->columnWidth(0), qRound(30 * kTwipsPerPoint / host_.twipsPerPixelX()));
  EXPECT_EQ(progress->value() * 4, progress->maximum());  // 50 of 200
  form->list->setSelected(2, false);
  host_.flush(*form);
  EXPECT_FALSE(tree->topLevelItem(2)->isSelected());
  form->unload();
}

// The clipboard keys reach the model through the desktop's clipboard; the pointer is put
// where the code asks.
TEST_F(QtHostTest, ClipboardAndPointer) {
  auto form = load<SmallForm>(host_);
  form->show(ShowMode::modeless);
  auto* edit = qobject_cast<QLineEdit*>(host_.widgetOf(*form->text));
  ASSERT_TRUE(edit);
  form->text->setText(u"hello");
  form->text->setFocus();
  form->text->setSelStart(0);
  form->text->setSelLength(4);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "hell");
  QApplication::clipboard()->setText("two\nlines");
  form->text->setSelStart(5);
  QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(form->text->text(), u"hellotwo");
  EXPECT_EQ(edit->text(), "hellotwo");
  host_.setCursorPos(40, 30);
  EXPECT_EQ(QCursor::pos(), QPoint(40, 30));
  // The move it makes is delivered while this application object lives.
  QCoreApplication::processEvents();
  form->unload();
}

// Labels, boxes and frames draw the edge of their special effect; Wingdings letters show as the
// symbols they stand for.
TEST_F(QtHostTest, SpecialEffectsAndWingdings) {
  auto form = load<MouseForm>(host_);
  auto& label = form->add<Label>(u"Label1");
  auto& text = form->add<TextBox>(u"TextBox1");
  auto& frame = form->add<Frame>(u"Frame1");
  form->show(ShowMode::modeless);
  host_.flush(*form);
  auto* qlabel = qobject_cast<QLabel*>(host_.widgetOf(label));
  auto* edit = qobject_cast<QLineEdit*>(host_.widgetOf(text));
  QWidget* box = host_.widgetOf(frame);
  ASSERT_TRUE(qlabel && edit && box);
  struct Case {
    SpecialEffect effect;
    int labelFrame;
    const char* border;  // in the box's and the frame's style sheet
  };
  const Case cases[] = {
      {SpecialEffect::flat, QFrame::NoFrame, "border: none"},
      {SpecialEffect::raised, QFrame::WinPanel | QFrame::Raised, "outset"},
      {SpecialEffect::sunken, QFrame::WinPanel | QFrame::Sunken, "inset"},
      {SpecialEffect::etched, QFrame::Box | QFrame::Sunken, "groove"},
      {SpecialEffect::bump, QFrame::Box | QFrame::Raised, "ridge"},
  };
  for (const auto& c : cases) {
    label.setSpecialEffect(c.effect);
    text.setSpecialEffect(c.effect);
    frame.setSpecialEffect(c.effect);
    EXPECT_EQ(qlabel->frameStyle(), c.labelFrame) << c.border;
    // Sunken is the text box's own frame, etched the frame's.
    EXPECT_EQ(edit->styleSheet().contains(c.border), c.effect != SpecialEffect::sunken) << c.border;
    EXPECT_EQ(box->styleSheet().contains(c.border), c.effect != SpecialEffect::etched) << c.border;
  }
  label.setFontName(u"Wingdings");
  label.setCaption(u"\u00E7 \u00E8 l \u00D9");
  EXPECT_EQ(qlabel->text(), QString::fromUtf8("\u2B05 \u27A1 \u25CF \u25B2"));
  EXPECT_EQ(fromWingdings(u"abc"), u"abc");
  // In the help panel only the Wingdings run changes, character for character.
  auto& help = form->add<RichTextBox>(u"HelpTeks");
  help.setSelText(u"Next ");
  help.setSelFontName(u"Wingdings");
  help.setSelText(u"\u00E8");
  help.setSelFontName(u"Tahoma");
  help.setSelText(u" l");
  host_.flush(*form);
  auto* panel = qobject_cast<QTextEdit*>(host_.widgetOf(help));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->toPlainText(), QString::fromUtf8("Next \u27A1 l"));
  form->unload();
}

// An etched frame's line runs through the middle of its caption, so controls placed just below
// the caption stay clear of it.
TEST_F(QtHostTest, AFramesLineRunsThroughItsCaption) {
  auto form = load<MouseForm>(host_);
  auto& frame = form->add<Frame>(u"Frame1");
  frame.setGeometry(6, 4, 200, 40);
  frame.setCaption(u"Data Location");
  form->show(ShowMode::modeless);
  host_.flush(*form);
  QWidget* box = host_.widgetOf(frame);
  ASSERT_TRUE(box);
  // The first row unlike the background, right of the caption, is the line.
  const QImage image = box->grab().toImage();
  const int x = image.width() * 3 / 4;
  const QRgb background = image.pixel(x, 0);
  int line = 0;
  while (line < image.height() && image.pixel(x, line) == background) ++line;
  EXPECT_GT(line, 0);
  EXPECT_LT(line, QFontMetrics(box->font()).height());
  form->unload();
}

// A check box, option button or label standing across a frame's line heads the frame: the line
// leaves a gap for its text (on a form the control's back hides it) and goes on past it.
TEST_F(QtHostTest, AControlOnAFramesLineHeadsTheFrame) {
  const struct {
    const char* name;
    bool option, label, hidden, gap;
  } cases[] = {{"check box", false, false, false, true},
               {"option button", true, false, false, true},
               {"label", false, true, false, true},
               {"hidden check box", false, false, true, false}};
  for (const auto& c : cases) {
    auto form = load<MouseForm>(host_);
    auto& frame = form->add<Frame>(u"Frame9");
    frame.setGeometry(6, 20, 200, 60);
    Control* head = nullptr;
    if (c.label) {
      head = &form->add<Label>(u"Label9");
      static_cast<Label*>(head)->setCaption(u"Bookmarks");
    } else if (c.option) {
      head = &form->add<OptionButton>(u"OptionButton9");
      static_cast<OptionButton*>(head)->setCaption(u"Bookmarks");
    } else {
      head = &form->add<CheckBox>(u"CheckBox9");
      static_cast<CheckBox*>(head)->setCaption(u"Bookmarks");
    }
    head->setGeometry(12, 14, 70, 14);
    head->setVisible(!c.hidden);
    form->show(ShowMode::modeless);
    host_.flush(*form);
    QWidget* box = host_.widgetOf(frame);
    ASSERT_TRUE(box);
    const QImage image = box->grab().toImage();
    const QRgb inside = image.pixel(image.width() / 2, image.height() / 2);
    const int underText = Scale().px(30);  // under the text, past the box
    EXPECT_EQ(image.pixel(underText, 0) == inside, c.gap) << c.name;
    EXPECT_NE(image.pixel(image.width() * 3 / 4, 0), inside) << c.name;
    form->unload();
  }
}

// Tabs with room in their multi-page's width all show, with no scroll arrows over the last,
// on a window shown and in a drawing alike.
TEST_F(QtHostTest, TabsWithRoomShowWithoutArrows) {
  const auto file = std::filesystem::temp_directory_path() / "qt_host_test_tabs.png";
  for (bool shown : {false, true}) {
    auto form = load<SmallForm>(host_);
    auto& pages = form->add<MultiPage>(u"MultiPage1");
    pages.setGeometry(6, 6, 246, 114);
    pages.addPage(u"Page1", u"Format").setAccelerator(u'o');
    pages.addPage(u"Page2", u"Edit").setAccelerator(u'e');
    pages.addPage(u"Page3", u"Setting").setAccelerator(u'g');
    pages.setValue(0);
    if (shown) form->show(ShowMode::modeless);
    ASSERT_TRUE(host_.renderToPng(*form, file.string()));
    auto* tabs = qobject_cast<QTabWidget*>(host_.widgetOf(pages));
    ASSERT_TRUE(tabs);
    QTabBar* bar = tabs->tabBar();
    EXPECT_GE(bar->width(), bar->sizeHint().width()) << shown;
    EXPECT_TRUE(bar->tabRect(2).right() < bar->width()) << shown;
    form->unload();
  }
  std::filesystem::remove(file);
}

// A caption laid out for narrower hinted fonts shows whole when it overflows its box a little;
// one far too long, or a box tall enough to wrap in, stays as laid out.
TEST_F(QtHostTest, ALabelShowsACaptionThatOverflowsItsBoxByALittle) {
  struct Case {
    const char* name;
    const char16_t* caption;
    float height;
    TextAlign align;
    bool grows;
  };
  const Case cases[] = {
      {"room to wrap", u"Select What :", 40, TextAlign::left, false},
      {"a colon past the end", u"Select What :", 10.5f, TextAlign::left, true},
      {"right-aligned", u"Select What :", 10.5f, TextAlign::right, true},
      {"far too long", u"Select What you want to have :", 10.5f, TextAlign::left, false},
  };
  auto form = load<MouseForm>(host_);
  auto& label = form->add<Label>(u"Label1");
  form->show(ShowMode::modeless);
  QRect laidOut;  // the box as laid out, from the case that keeps it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    label.setGeometry(60, 6, 48.7f, c.height);
    label.setFont(Font{u"Arial", 8.25f});
    label.setTextAlign(c.align);
    label.setCaption(c.caption);
    host_.flush(*form);
    auto* qlabel = qobject_cast<QLabel*>(host_.widgetOf(label));
    ASSERT_TRUE(qlabel);
    if (laidOut.isNull()) laidOut = qlabel->geometry();
    // Whether the caption stands on one line at a width, as the label lays it out.
    auto oneLine = [&](int width) {
      return qlabel->heightForWidth(width) < 2 * qlabel->fontMetrics().height();
    };
    if (c.grows && oneLine(laidOut.width())) GTEST_SKIP() << "this font fits the box as it is";
    if (!c.grows) {
      EXPECT_EQ(qlabel->x(), laidOut.x());
      EXPECT_EQ(qlabel->width(), laidOut.width());
      continue;
    }
    EXPECT_TRUE(oneLine(qlabel->width()));
    EXPECT_GT(qlabel->width(), laidOut.width());
    // A right-aligned caption grows to the left: its end stays where it was laid out.
    if (c.align == TextAlign::right) {
      EXPECT_EQ(qlabel->geometry().right(), laidOut.right());
    } else {
      EXPECT_EQ(qlabel->x(), laidOut.x());
    }
  }
  form->unload();
}

}  // namespace
}  // namespace forms::qt
