// A picture's image part and drawing: read from a package for a copy to take along, and
// written into a package for a picture whose drawing the package does not hold.
#pragma once

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "platform/word/docx/package_index.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/text/items.h"

namespace word::docx {

// The image a drawing of the part shows (through the part's relationships) with the drawing,
// which declares the namespaces of the part's root (rootTag); none when the drawing names no
// image part the package holds. imageId, when given, is set to the relationship's id.
std::shared_ptr<const PictureImage> readPictureImage(
    const ZipPackage& package, const ContentTypes& types, const std::string& partName,
    std::string_view rootTag, const std::string& drawing, std::string* imageId = nullptr);

// The image's drawing for a part where the image is the relationship imageId, numbered
// drawingId: what else it names by a relationship that part lacks is left out.
std::string drawingFor(const PictureImage& image, const std::string& imageId,
                       const std::string& drawingId);

// The image of a picture file, read through the bounded reader: a PNG, JPEG, GIF or BMP by
// its bytes (the name's extension says nothing) that holds the whole picture, no larger than a
// part may be; else why not, naming the file.
Result<std::shared_ptr<PictureImage>> pictureFromFile(const std::filesystem::path& path);

// A drawing of the picture's size, aspect-ratio lock, brightness and contrast.
std::string fittedDrawing(const std::string& xml, const PictureValues& picture);

// Brightness and contrast as the luminance of the drawing's image gives them (a half each
// without one).
std::pair<float, float> pictureLuminance(const pugi::xml_node& drawing);

}  // namespace word::docx
