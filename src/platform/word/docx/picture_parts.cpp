/*
 * Moves pictures between packages as an image part plus the drawing XML that shows it.
 * readPictureImage wraps a drawing in its part's root so its prefixes resolve, follows the blip's
 * embed relationship to the image bytes, and stores the drawing with the root's namespace
 * declarations copied onto it. drawingFor later binds that stored drawing to a new relationship
 * id. pictureFromFile builds the same PictureImage from a file, without a drawing. fittedDrawing
 * and pictureLuminance write and read size, aspect lock and the blip's lum brightness and
 * contrast.
 */
#include "platform/word/docx/picture_parts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/text.h"
#include "platform/system/atomic_file.h"
#include "platform/system/unreadable.h"
#include "platform/word/docx/image_bytes.h"
#include "platform/word/docx/package_stories.h"
#include "platform/word/docx/xml_in.h"

namespace word::docx {

namespace {

constexpr std::string_view kRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// A 72-point width gives 72 * 12700 = 914400 EMU.
constexpr double kDrawingEmuPerPoint = 12700.0;
// The image element (blip) of a drawing, wherever it nests.
pugi::xml_node blipOf(const pugi::xml_node& drawing) {
  // The search goes depth-first and yields the first blip element at any depth, or an empty node
  // when there is none.
  return drawing.find_node([](const pugi::xml_node& n) {
    return n.type() == pugi::node_element && localName(n) == "blip";
  });
}

// A luminance's brightness and contrast run from -100% to 100% in thousandths of a percent.
constexpr long long kLuminanceSpan = 100000;

// A blip's luminance of that brightness and contrast (0 to 1, a half each being none): a
// picture left as it came keeps none.
void setLuminance(pugi::xml_node blip, float brightness, float contrast) {
  // Maps 0..1 onto -100000..100000: 0.5 gives 0, 0.75 gives 50000, 1 gives 100000.
  auto value = [](float v) { return std::llround((v - 0.5) * 2 * kLuminanceSpan); };
  pugi::xml_node lum = child(blip, "lum");
  if (value(brightness) == 0 && value(contrast) == 0) {
    if (lum) blip.remove_child(lum);
    return;
  }
  if (!lum) {
    std::string_view name = blip.name();
    // The new element takes the blip's own prefix, so a:blip gives a:lum; an unprefixed blip gives
    // plain lum, since find returns npos and npos + 1 is 0.
    const std::string tag = std::string(name.substr(0, name.find(':') + 1)) + "lum";
    // Effects come before the blip's extensions.
    pugi::xml_node ext = child(blip, "extLst");
    lum = ext ? blip.insert_child_before(tag.c_str(), ext) : blip.append_child(tag.c_str());
  }
  // Each attribute that rounds to zero is removed rather than written, so brightness 0.5 with
  // contrast 0.7 leaves only contrast="40000".
  for (auto [name, v] : {std::pair{"bright", value(brightness)}, {"contrast", value(contrast)}}) {
    pugi::xml_attribute a = lum.attribute(name);
    if (v == 0) {
      if (a) lum.remove_attribute(a);
      continue;
    }
    if (!a) a = lum.append_attribute(name);
    a.set_value(v);
  }
}

// r:embed gives r, and embed gives an empty prefix.
std::string_view prefixOf(std::string_view name) {
  auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

}  // namespace

Result<std::shared_ptr<PictureImage>> pictureFromFile(const std::filesystem::path& path) {
  // The read is capped at a part's limit; a damaged status is reported as the over-size case, with
  // the limit in MB (bytes shifted right by 20).
  auto bytes = sys::readRegularFile(path, ZipPackage::kMaxPartBytes);
  if (!bytes.ok()) {
    if (bytes.status().error == sys::Error::damaged) {
      return Status::failure(Problem::malformedPart,
                             path.string() + ": the picture is larger than the " +
                                 std::to_string(ZipPackage::kMaxPartBytes >> 20) +
                                 " MB a part may hold");
    }
    return Status::failure(Problem::ioFailed, sys::unreadableFile(path, bytes.status()));
  }
  // The kind comes from the bytes alone and supplies both the extension and the content type the
  // image will carry.
  const std::optional<ImageKind> kind = decodableImage(bytes.value());
  if (!kind) {
    return Status::failure(Problem::malformedPart,
                           path.string() + ": the file is not a picture (PNG, JPEG, GIF or BMP)");
  }
  auto image = std::make_shared<PictureImage>();
  image->bytes = std::move(bytes).value();
  image->extension = kind->extension;
  image->contentType = kind->contentType;
  return image;
}

std::shared_ptr<const PictureImage> readPictureImage(
    const ZipPackage& package, const ContentTypes& types, const std::string& partName,
    std::string_view rootTag, const std::string& drawing, std::string* imageId) {
  // Read within the part's root, whose declarations the drawing may use.
  const std::string root(rootTag);
  const std::string wrapped = root + drawing + closeTag(root);
  pugi::xml_document d;
  if (!d.load_buffer(wrapped.data(), wrapped.size(), kParseFlags)) return nullptr;
  pugi::xml_node top = d.document_element();
  // The drawing is the wrapper's first element child; text or comments before it are skipped.
  pugi::xml_node el = top.first_child();
  while (el && el.type() != pugi::node_element) el = el.next_sibling();
  if (!el) return nullptr;
  // Without a non-empty embed id on its blip the drawing names no image, and nothing is returned.
  const std::string_view id = attr(blipOf(el), "embed").value();
  if (id.empty()) return nullptr;
  const Relationships rels = relationshipsOf(package, partName);
  const Relationship* rel = rels.byId(id);
  // A linked image has no bytes in the package, so only an internal target, resolved against
  // partName and present in the package, is read.
  if (!rel || rel->external) return nullptr;
  const std::string name = resolveTarget(partName, rel->target);
  if (!package.has(name)) return nullptr;
  auto image = std::make_shared<PictureImage>();
  image->bytes = package.bytesAsRead(name);
  image->contentType = types.of(name);
  // The extension is kept only when the last dot lies in the final path segment, and it is
  // lowercased: word/media/Image1.PNG gives png, word/media.d/img gives none.
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && name.find('/', dot) == std::string::npos) {
    image->extension = base::toUtf8(base::lcase(base::fromUtf8(name.substr(dot + 1))));
  }
  // Each namespace declaration of the root is copied onto the drawing unless the drawing declares
  // that name itself, so the stored text parses on its own in drawingFor and fittedDrawing.
  for (pugi::xml_attribute a = top.first_attribute(); a; a = a.next_attribute()) {
    std::string_view n = a.name();
    if ((n == "xmlns" || n.starts_with("xmlns:")) && !el.attribute(a.name())) {
      el.append_attribute(a.name()) = a.value();
    }
  }
  image->drawing = rawXml(el);
  if (imageId) *imageId = id;
  return image;
}

std::string drawingFor(const PictureImage& image, const std::string& imageId,
                       const std::string& drawingId) {
  pugi::xml_document d;
  if (!d.load_buffer(image.drawing.data(), image.drawing.size(), kParseFlags)) return "";
  // The prefixes bound to relationships: the part it goes to has none of the drawing's but
  // the image's.
  std::vector<std::string> prefixes;
  // The predicate always returns false, so find_node visits every node and serves only as a full
  // traversal collecting the prefixes bound to the relationships namespace.
  d.find_node([&](const pugi::xml_node& n) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      std::string_view name = a.name();
      if (name.starts_with("xmlns:") && a.value() == kRelationshipsNs) {
        prefixes.emplace_back(name.substr(6));
      }
    }
    return false;
  });
  // Attributes are gathered first and changed afterwards, so no attribute is removed while the
  // tree is being walked.
  std::vector<std::pair<pugi::xml_node, pugi::xml_attribute>> named;
  d.find_node([&](const pugi::xml_node& n) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      for (const std::string& p : prefixes) {
        if (prefixOf(a.name()) == p) named.emplace_back(n, a);
      }
    }
    return false;
  });
  bool hasImage = false;
  for (auto& [node, a] : named) {
    // Only the first blip embed takes the new id; every other relationship-bound attribute, a
    // second blip's embed included, is removed, and a drawing with no blip embed gives an empty
    // string.
    if (localName(node) == "blip" && localName(a) == "embed" && !hasImage) {
      a.set_value(imageId.c_str());
      hasImage = true;
    } else {
      node.remove_attribute(a);
    }
  }
  if (!hasImage) return "";
  // Only a docPr under a top-level inline element whose id attribute exists is renumbered.
  pugi::xml_node docPr = child(child(d.document_element(), "inline"), "docPr");
  if (pugi::xml_attribute a = attr(docPr, "id")) a.set_value(drawingId.c_str());
  return rawXml(d.document_element());
}

std::pair<float, float> pictureLuminance(const pugi::xml_node& drawing) {
  pugi::xml_node lum = child(blipOf(drawing), "lum");
  // A missing lum or attribute reads as 0 and so as 0.5; values are clamped to plus or minus
  // 100000 first, so 50000 gives 0.75 and 250000 gives 1.
  auto part = [&](const char* name) {
    const auto v = intAttr(lum, name).value_or(0);
    return 0.5f + static_cast<float>(std::clamp<long long>(v, -kLuminanceSpan, kLuminanceSpan)) /
                      (2.0f * kLuminanceSpan);
  };
  return {part("bright"), part("contrast")};
}

std::string fittedDrawing(const std::string& xml, const PictureValues& picture) {
  pugi::xml_document d;
  if (!d.load_buffer(xml.data(), xml.size(), kParseFlags)) return xml;
  const bool lockAspectRatio = picture.lockAspectRatio;
  // The same cx and cy go both to the inline extent and to every xfrm ext in the drawing, so a 144
  // by 72 point picture gets 1828800 by 914400 everywhere.
  long long cx = std::llround(picture.width * kDrawingEmuPerPoint);
  long long cy = std::llround(picture.height * kDrawingEmuPerPoint);
  pugi::xml_node inl = child(d.document_element(), "inline");
  if (pugi::xml_node e = child(inl, "extent")) {
    attr(e, "cx").set_value(cx);
    attr(e, "cy").set_value(cy);
  }
  // the picture's own transform inside the graphic
  for (pugi::xpath_node x : d.select_nodes("//*[local-name()='xfrm']/*[local-name()='ext']")) {
    x.node().attribute("cx").set_value(cx);
    x.node().attribute("cy").set_value(cy);
  }
  pugi::xml_node frame = child(inl, "cNvGraphicFramePr");
  pugi::xml_node locks = child(frame, "graphicFrameLocks");
  // A lock element is created only when locking is asked for; when locking is off and none exists,
  // the drawing is left without one.
  if (lockAspectRatio && !locks) {
    // In the schema's place: after the drawing's name, before the graphic.
    if (!frame) {
      std::string_view name = inl.name();
      std::string prefix(name.substr(0, name.find(':') + 1));
      frame =
          inl.insert_child_before((prefix + "cNvGraphicFramePr").c_str(), child(inl, "graphic"));
    }
    // The new element declares its own a: prefix, so it resolves even when the drawing does not
    // declare that prefix.
    locks = frame.append_child("a:graphicFrameLocks");
    locks.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
  }
  if (locks) {
    pugi::xml_attribute a = attr(locks, "noChangeAspect");
    if (!a) a = locks.append_attribute("noChangeAspect");
    a.set_value(lockAspectRatio ? "1" : "0");
  }
  // A drawing without any blip keeps its luminance untouched.
  if (pugi::xml_node blip = blipOf(d)) setLuminance(blip, picture.brightness, picture.contrast);
  return rawXml(d.document_element());
}

}  // namespace word::docx
