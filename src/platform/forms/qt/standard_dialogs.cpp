#include "platform/forms/qt/standard_dialogs.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <cstring>
#include <vector>

#include "platform/forms/qt/conversions.h"

namespace forms::qt {
namespace {

struct Choice {
  QMessageBox::StandardButton button;
  std::int32_t answer;
};

std::vector<Choice> choicesOf(std::int32_t style) {
  switch (buttonsOf(style)) {
    case vbOKCancel:
      return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
      return {{QMessageBox::Abort, vbAbort},
              {QMessageBox::Retry, vbRetry},
              {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel:
      return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo:
      return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel:
      return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default:
      return {{QMessageBox::Ok, vbOK}};
  }
}

QMessageBox::Icon iconFor(std::int32_t style) {
  switch (iconOf(style)) {
    case vbCritical:
      return QMessageBox::Critical;
    case vbQuestion:
      return QMessageBox::Question;
    case vbExclamation:
      return QMessageBox::Warning;
    case vbInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

QString titleOr(std::u16string_view title) {
  return title.empty() ? QCoreApplication::applicationName() : toQString(title);
}

// A short message under a long title would have the title cut by the window manager.
void widenForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// Asks the window manager to activate the window as a pager does for a person's click: an
// application's own request is refused by managers that keep windows from stealing the focus
// when another application had the user's last input.
void askToActivate(QWidget& window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  static const char kName[] = "_NET_ACTIVE_WINDOW";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(kName), kName), nullptr);
  if (atom == nullptr) return;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window.winId());
  event.type = atom->atom;
  event.data.data32[0] = 2;  // the request of a tool acting for the user
  event.data.data32[1] = XCB_CURRENT_TIME;
  free(atom);
  if (screen == nullptr) return;
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

void takeFocusWhenShown(QWidget& box) {
  // A box shown while another application has the keyboard (a run's target) would otherwise
  // wait unseen by the keyboard: asked again until it is active, for a while.
  constexpr int kIntervalMs = 50;
  constexpr int kTries = 40;
  auto* timer = new QTimer(&box);
  timer->setInterval(kIntervalMs);
  QObject::connect(timer, &QTimer::timeout, &box, [&box, timer, tries = 0]() mutable {
    if (box.isActiveWindow() || ++tries > kTries) {
      timer->stop();
      return;
    }
    if (!box.isVisible()) return;
    box.raise();
    box.activateWindow();
    askToActivate(box);
  });
  timer->start();
}

}  // namespace

int titleBarWidth(const QString& title) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  constexpr int kTitleBarButtons = 110;
  return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarButtons;
}

std::int32_t showMessageBox(QWidget* parent, std::u16string_view prompt, std::int32_t style,
                            std::u16string_view title) {
  QMessageBox box(iconFor(style), titleOr(title), withNewlines(prompt), QMessageBox::NoButton,
                  parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  widenForTitle(box);
  auto choices = choicesOf(style);
  std::vector<QPushButton*> buttons;
  for (const Choice& c : choices) buttons.push_back(box.addButton(c.button));
  size_t preferred = static_cast<size_t>(defaultButtonOf(style) / vbDefaultButton2);
  box.setDefaultButton(buttons[preferred < buttons.size() ? preferred : 0]);
  // Esc answers as the close box does: Cancel, or OK when it is the only button.
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].answer == vbCancel || choices.size() == 1) box.setEscapeButton(buttons[i]);
  }
  takeFocusWhenShown(box);
  box.exec();
  for (size_t i = 0; i < choices.size(); ++i) {
    if (box.clickedButton() == buttons[i]) return choices[i].answer;
  }
  // Closed without an answer (the close box where Esc has no button): the last button's
  // answer is what Cancel-less boxes give.
  return choices.back().answer;
}

std::optional<std::u16string> showInputBox(QWidget* parent, std::u16string_view prompt,
                                           std::u16string_view title,
                                           std::u16string_view defaultText) {
  QInputDialog dialog(parent);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setWindowTitle(titleOr(title));
  dialog.setLabelText(withNewlines(prompt));
  dialog.setTextValue(toQString(defaultText));
  takeFocusWhenShown(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return fromQString(dialog.textValue());
}

QStringList nameFilters(std::u16string_view filter) {
  QStringList parts = toQString(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out.push_back(parts[i] + " (" + patterns.simplified() + ")");
  }
  return out;
}

std::optional<std::u16string> showFileDialog(QWidget* parent, const FileDialogOptions& options,
                                             bool save) {
  QFileDialog dialog(parent, toQString(options.title), toQString(options.initialDir));
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save && !(options.flags & kFileOverwritePrompt)) {
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  }
  // A description shows as given, patterns and all, as the caller wrote it; the patterns Qt
  // filters by are added after it and not shown again.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  QStringList filters = nameFilters(options.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    qsizetype index = std::clamp<qsizetype>(options.filterIndex - 1, 0, filters.size() - 1);
    dialog.selectNameFilter(filters[index]);
  }
  if (!options.defaultExt.empty()) dialog.setDefaultSuffix(toQString(options.defaultExt));
  if (!options.fileName.empty()) dialog.selectFile(toQString(options.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return fromQString(QDir::toNativeSeparators(dialog.selectedFiles().front()));
}

std::optional<std::int32_t> showColorDialog(QWidget* parent, std::int32_t initial) {
  QColorDialog dialog(toQColor(initial, QPalette()), parent);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return fromQColor(dialog.selectedColor());
}

std::optional<std::u16string> showFolderDialog(QWidget* parent, std::u16string_view title,
                                               std::u16string_view initialFolder) {
  QFileDialog dialog(parent, toQString(title), toQString(initialFolder));
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return fromQString(QDir::toNativeSeparators(dialog.selectedFiles().front()));
}

}  // namespace forms::qt
