// The story parts as written from the model, shared by reading (to note what each part was)
// and writing (to tell the parts the model changed).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/word/docx/origin.h"
#include "platform/word/docx/story_writer.h"
#include "platform/word/docx/zip_package.h"

namespace word::docx {

// The parts of the stories `wanted` says yes to, deflated. tooDeep, when given, is set to the
// name of a part that nests deeper than a reader takes, or left as it is.
std::map<StoryType, PackedPart> writeStories(Document& doc, Origin& origin, const FileIds& ids,
                                             const StoryWriter::PictureMaker& newPicture,
                                             const std::function<bool(StoryType)>& wanted,
                                             std::string* tooDeep = nullptr);
std::size_t fingerprint(const std::string& bytes);

inline constexpr std::string_view kProlog =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The start tag of a new part's root element of that name, with the namespaces written
// elements use.
std::string freshRoot(std::string_view name);
// The root's start tag with those namespaces added where it lacks them.
std::string withNamespaces(std::string root);
// The end tag that closes the root's start tag.
std::string closeTag(const std::string& root);
// Notes the story's state in its part: the part in the package is what the model holds now.
void markSynced(Document& doc, Origin& origin, const FileIds& ids, StoryType type);
// The part of the story is in the package and nothing changed since it was read or written.
bool isSynced(Document& doc, const Origin& origin, const FileIds& ids, StoryType type);

// What reading would say of the package's size here: a part or the whole past the archive's
// limits, or a model that could need more memory than a document may take. A save is refused
// with it rather than write a file its own reader refuses.
Status readableSize(const ZipPackage& package);

}  // namespace word::docx
