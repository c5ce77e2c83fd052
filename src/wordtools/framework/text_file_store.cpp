/*
 * Finds each kind's text file in the Macros folder under Word's program file path and reads or
 * writes it whole. loadsavesettingfile reads the file first in both modes, so a file that exists
 * but cannot be read blocks the write as well. A missing file gives a built-in list when reading
 * and is created when writing, after the folder is made if needed. Every failure is shown in a
 * message box titled by ownerTitle and returns false.
 */
#include "wordtools/framework/text_file_store.h"

#include <filesystem>

#include "base/text.h"
#include "common/program_files.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/system/files.h"
#include "platform/system/unreadable.h"
#include "platform/word/application/application.h"

namespace wordtools {
namespace {

// Comma-separated lists used only when the "autotext" or "word" file is missing; other kinds get
// no default.
constexpr std::u16string_view kAutotextDefault =
    u"i, a, he, it, am, we, do, be, is, an, my, has, she, i'm, did, are, can, had, our, you, "
    u"who, may, how, did, was, the, him, his, her, its, and, not, were, have, they, will, does, "
    u"been, whom, when, what, that, this, them, Shall, which, where, would, could, these, "
    u"which, whose, those, there, their, don't, won't, didn't, should, shouldn't, wouldn't, "
    u"doesn't";
constexpr std::u16string_view kWordDefault = u"should, didn't, shouldn't, wouldn't, doesn't";

// The tool that owns the kind's file, whose title the messages carry.
std::u16string_view ownerTitle(std::u16string_view kind) {
  if (kind == u"autotext") return u"Rivuzerud Orididor";
  if (kind == u"word") return u"Quillmate";
  return u"Formatter";
}

// Paths are built from the UTF-8 form of the UTF-16 text.
std::filesystem::path pathOf(std::u16string_view text) {
  return std::filesystem::path(base::toUtf8(text));
}

std::u16string folderOf(ToolContext& ctx) {
  return ctx.word.options().defaultFilePath(word::FilePathKind::program) + u"/Macros";
}

// An attributes call that fails counts as "not a folder", so the writer then tries to make the
// folder.
bool isFolder(sys::Files& files, const std::u16string& path) {
  auto attributes = files.attributes(pathOf(path));
  return attributes.ok() && (*attributes & sys::attribute::directory) != 0;
}

}  // namespace

std::u16string_view settingfilename(std::u16string_view kind) {
  if (kind == u"autotext") return u"Rivuzerud Orididor Exception.txt";
  if (kind == u"word") return u"Quillmate Exception.txt";
  return u"Formatter Setting.txt";
}

std::u16string settingfilepath(ToolContext& ctx, std::u16string_view kind) {
  return folderOf(ctx) + u"/" + std::u16string(settingfilename(kind));
}

bool loadsavesettingfile(ToolContext& ctx, std::u16string_view kind, bool write,
                         std::u16string& text) {
  const std::u16string path = settingfilepath(ctx, kind);
  // Read before a write too: a file that cannot be read is the user's, kept whole, not
  // replaced by a text made without it.
  auto content = ctx.files.readText(pathOf(path));
  // Only a notFound error lets the call go on: a read falls through to the defaults and a write
  // creates the file.
  if (!content.ok() && content.status().error != sys::Error::notFound) {
    ctx.host.msgBox(u"Can NOT " + std::u16string(write ? u"Save " : u"Read ") + path + u": " +
                        base::fromUtf8(sys::unreadableReason(pathOf(path), content.status())),
                    forms::vbExclamation, ownerTitle(kind));
    return false;
  }
  if (!write) {
    if (content.ok()) {
      // An empty file leaves the caller's text as it was.
      if (!content->empty()) text = std::move(*content);
    } else {
      if (kind == u"autotext") text = kAutotextDefault;
      if (kind == u"word") text = kWordDefault;
    }
    return true;
  }
  const std::u16string folder = folderOf(ctx);
  // makeFolder runs only when the folder test fails; the file is written only once a folder
  // exists.
  if (!isFolder(ctx.files, folder) && !ctx.files.makeFolder(pathOf(folder)).ok()) {
    ctx.host.msgBox(u"Can NOT Create " + folder, forms::vbExclamation, ownerTitle(kind));
    return false;
  }
  if (const sys::TextWritten written = ctx.files.writeText(pathOf(path), text);
      !written.status.ok()) {
    // The reason text is appended directly after the path, with no separator added here.
    ctx.host.msgBox(u"Can NOT Save " + path + common::unsavedReason(written.status),
                    forms::vbExclamation, ownerTitle(kind));
    return false;
  }
  return true;
}

}  // namespace wordtools
