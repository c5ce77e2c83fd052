/*
 * Holds Word's option values. The two editing flags reach the onEditingChanged listener on every
 * set, the unit and highlight setters check their range, and one switch maps each path kind to
 * where its text is kept.
 */
#include "platform/word/application/options.h"

#include "platform/word/text/error.h"

namespace word {

Options::Options(const UserFolders& folders) : paths_(folders) {}

void Options::setReplaceSelection(bool on) {
  editing_.replaceSelection = on;
  // The listener gets both flags each time, even when the value did not change.
  if (editingChanged_) editingChanged_(editing_);
}

void Options::setOvertype(bool on) {
  editing_.overtype = on;
  if (editingChanged_) editingChanged_(editing_);
}

void Options::setMeasurementUnit(MeasurementUnit unit) {
  auto v = static_cast<std::int32_t>(unit);
  // For example, 5 or -1 raise badParameter, while inches (0) through picas (4) pass.
  if (v < 0 || v > static_cast<std::int32_t>(MeasurementUnit::picas)) Error::badParameter();
  unit_ = unit;
}

void Options::setDefaultHighlightColorIndex(ColorIndex color) {
  auto v = static_cast<std::int32_t>(color);
  if (v < 0 || v > static_cast<std::int32_t>(ColorIndex::gray25)) Error::badParameter();
  highlight_ = color;
}

std::u16string& Options::pathSlot(FilePathKind kind) {
  switch (kind) {
    case FilePathKind::documents:
      return paths_.documents;
    case FilePathKind::userTemplates:
      return paths_.userTemplates;
    case FilePathKind::workgroupTemplates:
      return workgroupTemplates_;
    case FilePathKind::startup:
      return paths_.startup;
    case FilePathKind::program:
      return paths_.program;
  }
  // A kind outside the five kept here, such as 1 or 4, ends up here.
  Error::badParameter();
}

std::u16string Options::defaultFilePath(FilePathKind kind) const {
  // This shares the switch with the setter, and the slot's text is returned as a copy.
  return const_cast<Options*>(this)->pathSlot(kind);
}

void Options::setDefaultFilePath(FilePathKind kind, std::u16string path) {
  pathSlot(kind) = std::move(path);
}

}  // namespace word
