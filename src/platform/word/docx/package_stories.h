// The story parts as written from the model, shared by reading (to note what each part was)
// and writing (to tell the parts the model changed).
#pragma once

#include <map>
#include <string>

#include "platform/word/docx/origin.h"
#include "platform/word/docx/story_writer.h"

namespace word::docx {

std::map<StoryType, std::string> writeStories(Document& doc, Origin& origin, const FileIds& ids,
                                              const StoryWriter::PictureMaker& newPicture);
std::size_t fingerprint(const std::string& bytes);

}  // namespace word::docx
