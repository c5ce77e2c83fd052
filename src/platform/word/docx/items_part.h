// A part of notes or comments, parsed, and the items of it a story refers to read into a
// document. The document's own parts and a template glossary's parts are read alike.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/word/docx/docx_status.h"
#include "platform/word/docx/origin.h"
#include "platform/word/docx/story_reader.h"

namespace word {
class Document;
}

namespace word::docx {

struct ItemsPart {
  struct Item {
    pugi::xml_node node;
    bool ownMark;  // it holds its own reference mark
  };
  std::string root;  // "footnotes", "endnotes" or "comments"
  std::string bytes;
  pugi::xml_document doc;
  Result<pugi::xml_node> node = Status{};
  std::unordered_map<std::string_view, Item> byId;
  std::vector<std::string> special;  // notes kept whole (separators)
  // Indexes the items of the parsed part.
  void index();
};

// Reads the notes of that kind the text refers to (refs) from the part into the document's
// notes, links named by the part's relationships; with keepUnused, those no text refers to are kept
// for the part's next writing.
Status readNoteItems(Document& doc, Origin& origin, StoryType kind, const std::string& partName,
                     ItemsPart& part, const Relationships& rels,
                     const std::vector<StoryReader::NoteReference>& refs, bool keepUnused);
// The same for comments.
Status readCommentItems(Document& doc, Origin& origin, const std::string& partName, ItemsPart& part,
                        const Relationships& rels,
                        const std::vector<StoryReader::CommentReference>& refs, bool keepUnused);

}  // namespace word::docx
