// The package's index parts: the relationships of a part and the content types of all
// parts. Both are read with what they hold and written back whole when they change.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/word/docx/docx_status.h"

namespace word::docx {

// Relationship types by their last path segment, so that both namespaces of the format match.
inline constexpr std::string_view kRelOfficeDocument = "officeDocument";
inline constexpr std::string_view kRelStyles = "styles";
inline constexpr std::string_view kRelSettings = "settings";
inline constexpr std::string_view kRelFootnotes = "footnotes";
inline constexpr std::string_view kRelEndnotes = "endnotes";
inline constexpr std::string_view kRelComments = "comments";
inline constexpr std::string_view kRelHeader = "header";
inline constexpr std::string_view kRelFooter = "footer";
inline constexpr std::string_view kRelImage = "image";
inline constexpr std::string_view kRelGlossary = "glossaryDocument";
inline constexpr std::string_view kRelAttachedTemplate = "attachedTemplate";
inline constexpr std::string_view kRelPrefix =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

struct Relationship {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;
};

class Relationships {
 public:
  static Result<Relationships> parse(std::string_view xml, const std::string& partName);
  std::string serialize() const;

  const std::vector<Relationship>& list() const { return list_; }
  const Relationship* byId(std::string_view id) const;
  // The first relationship of the type (compared by its last segment).
  const Relationship* byType(std::string_view type) const;
  // Adds one with a fresh id; returns the id.
  std::string add(std::string_view type, std::string target, bool external = false);
  // Removes every relationship of the type (compared by its last segment).
  void removeType(std::string_view type);
  // Removes the relationships of that id.
  void removeId(std::string_view id);

 private:
  std::vector<Relationship> list_;
  // Where each id's first relationship is in the list: links and pictures look theirs up.
  std::unordered_map<std::string, std::size_t> byId_;
  void index();
};

class ZipPackage;
// A part's own relationships; none when it has no part of them or that does not parse (for
// what only looks them up, such as links).
Relationships relationshipsOf(const ZipPackage& package, const std::string& part);

// "word/document.xml" -> "word/_rels/document.xml.rels"; "" -> "_rels/.rels".
std::string relsPartOf(std::string_view part);
// A relationship's target from the part that holds it, as a part name without a leading slash.
std::string resolveTarget(std::string_view sourcePart, std::string_view target);
// The last segment of a relationship type.
std::string_view typeName(std::string_view type);

class ContentTypes {
 public:
  static Result<ContentTypes> parse(std::string_view xml);
  std::string serialize() const;

  // The content type of a part (name without a leading slash), "" when none is given.
  std::string of(std::string_view part) const;
  void setOverride(std::string_view part, std::string_view type);
  void removeOverride(std::string_view part);
  void ensureDefault(std::string_view extension, std::string_view type);

 private:
  std::vector<std::pair<std::string, std::string>> defaults_;   // extension, type
  std::vector<std::pair<std::string, std::string>> overrides_;  // "/part", type
};

}  // namespace word::docx
