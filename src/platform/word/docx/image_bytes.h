// What kind of picture a file's bytes hold, taken only when they are one whole: a signature
// followed by nothing a reader could draw is no picture.
#pragma once

#include <optional>
#include <string_view>

namespace word::docx {

struct ImageKind {
  std::string_view magic, extension, contentType;
};

// The kind of a PNG, JPEG, GIF or BMP whose bytes hold the whole picture: a PNG's pixel data
// inflates to exactly what its header says (judged on its first 64 MB inflated, past which the
// chunks' check sums vouch for the rest) and every chunk's check sum holds; the others'
// headers are sound and their data runs to its end marker (within the bytes). None otherwise.
std::optional<ImageKind> decodableImage(std::string_view bytes);

}  // namespace word::docx
