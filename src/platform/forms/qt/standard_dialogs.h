// The message box, the input box and the common dialogs, as Qt's own dialogs.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/host.h"

namespace forms::qt {

// The answer (vbOK ... vbNo) to a message box of a style (buttons + icon + default button).
std::int32_t showMessageBox(QWidget* parent, std::u16string_view prompt, std::int32_t style,
                            std::u16string_view title);
std::optional<std::u16string> showInputBox(QWidget* parent, std::u16string_view prompt,
                                           std::u16string_view title,
                                           std::u16string_view defaultText);
// Open (save = false) or save; the full path chosen.
std::optional<std::u16string> showFileDialog(QWidget* parent, const FileDialogOptions& options,
                                             bool save);
std::optional<std::int32_t> showColorDialog(QWidget* parent, std::int32_t initial);
std::optional<std::u16string> showFolderDialog(QWidget* parent, std::u16string_view title,
                                               std::u16string_view initialFolder);

// Pixels a window needs to show a title whole: the title in the bold application font (the
// nearest a program knows of the window manager's) beside an icon and three buttons.
int titleBarWidth(const QString& title);

// "Text files|*.txt;*.doc|All|*.*" as Qt's "Text files (*.txt *.doc);;All (*.*)".
QStringList nameFilters(std::u16string_view filter);

}  // namespace forms::qt
