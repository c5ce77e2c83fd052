// The adapter of each control kind (the classes live in the .cpp of their group).
#pragma once

#include <memory>
#include <string_view>

#include "platform/forms/qt/control_adapter.h"

namespace forms::qt {

std::unique_ptr<ControlAdapter> makeButtonAdapter(Control& control, FormWindow& window);
std::unique_ptr<ControlAdapter> makeTextBoxAdapter(Control& control, FormWindow& window);
std::unique_ptr<ControlAdapter> makeListAdapter(Control& control, FormWindow& window);
std::unique_ptr<ControlAdapter> makeRichTextAdapter(Control& control, FormWindow& window);
std::unique_ptr<ControlAdapter> makeContainerAdapter(Control& control, FormWindow& window);
std::unique_ptr<ControlAdapter> makeValueAdapter(Control& control, FormWindow& window);

// Text positions: the model counts a CR LF line break as two, Qt's documents as one.
int toQtPosition(std::u16string_view text, int position);
int toModelPosition(std::u16string_view text, int qtPosition);

}  // namespace forms::qt
