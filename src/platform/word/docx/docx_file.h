// Documents and templates as Office Open XML packages (.docx, .dotx).
//
// Reading builds a new document from the package's parts and keeps the package with it
// (word::Document::fileOrigin), so that writing gives back every part the model did not
// change byte for byte, and writes the changed ones with the elements the model does not
// understand carried through. Reading never runs or fetches anything the file names.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/system/atomic_file.h"
#include "platform/system/edit_marks.h"
#include "platform/system/unique_fd.h"
#include "platform/word/document/document_files.h"
#include "platform/word/docx/docx_status.h"

namespace word {
class Document;
}

namespace word::docx {

// The package's bytes as a document named fullName.
Result<std::shared_ptr<Document>> readPackage(std::string_view bytes,
                                              const std::u16string& fullName);
Result<std::shared_ptr<Document>> readFile(const std::filesystem::path& path);
// The file at path opened once for reading, its name resolved (sys::ResolvedName): a link that
// may not be followed is Problem::refused with the reason, a name that leads to no regular file
// notFound or ioFailed. What is read, stated and held of the file is then this descriptor's.
Result<sys::Fd> openPackageFile(const std::filesystem::path& path);
// The bytes of the package file open as `fd` (named `named` in messages), as readFile reads them.
Result<std::string> readOpenFile(int fd, const std::filesystem::path& named);

// The document as a package; a template when asTemplate. The document keeps what was written
// as its origin only through writeFile.
Result<std::string> writePackage(Document& doc, bool asTemplate);
// Writes through a temporary file in the same folder renamed into place, so that a failed
// write leaves the old file. A template document, or a name ending in ".dotx", ".dotm" or
// ".dot", writes a template. `met` gets what the write met beside the file and did not use
// (another user's copy of its old bytes), to be told; empty when nothing. With `heldFile` (an
// open descriptor) the file is written only while the name leads to that very file.
Status writeFile(Document& doc, const std::filesystem::path& path, std::string* met = nullptr,
                 const sys::ReplaceOptions& options = {});

// The file format for word::Application: raises word::Error with Word's numbers.
class DocxFiles : public DocumentFiles {
 public:
  DocxFiles() = default;
  DocxFiles(const DocxFiles&) = delete;
  DocxFiles& operator=(const DocxFiles&) = delete;
  // The marks still held go with it, as when the program ends.
  ~DocxFiles() override;
  std::shared_ptr<Document> open(const std::u16string& fullName) override;
  std::u16string markInUse(const std::u16string& fullName, const std::u16string& user) override;
  void unmarkInUse(const std::u16string& fullName) override;
  void save(Document& doc, const std::u16string& fullName) override;
  void saveAs(Document& doc, const std::u16string& fullName) override;
  void saveNew(Document& doc, const std::u16string& fullName) override;
  std::u16string fullNameOf(const std::u16string& name) override;
  std::shared_ptr<const PictureImage> readPicture(const std::u16string& fullName) override;
  bool sameFile(const std::u16string& a, const std::u16string& b) override;
  std::string version(const std::u16string& fullName) override;
  bool stillAsRead(const std::u16string& fullName, const std::string& asRead) override;
  std::shared_ptr<void> holdForMerge(const std::u16string& fullName,
                                     const std::string& asRead) override;
  std::u16string takeSaveNote() override;
  std::u16string unfinishedWriter(const std::u16string& fullName) override;

  // For tests: called at the instants another program's write would fall between a file's
  // stamp and its read (opened), between a read and its hold (a document read, not yet held),
  // or between a name chosen and the save that makes the file (before the package is built).
  // Empty: none.
  enum class Moment { opened, read, saving };
  void setMomentHookForTesting(std::function<void(Moment, const std::u16string&)> hook) {
    momentHook_ = std::move(hook);
  }

 private:
  // A file this marked as in use: the file the name came to, and the lock held on it.
  struct Mark {
    std::filesystem::path real;
    sys::EditLock lock;
  };
  // By the name given.
  std::map<std::u16string, Mark> marked_;
  // A template held for its merge: the file the name came to, open and with its content lock,
  // which the merge's save writes and nothing else.
  struct Merge {
    std::filesystem::path real;
    std::shared_ptr<sys::InPlaceLock> content;
  };
  std::map<std::u16string, Merge> merging_;
  // How a save meets the file at the name.
  enum class Onto {
    held,   // the file opened and held, still as last read or saved
    asked,  // whatever stands at the name (Save As onto a name the user confirmed)
    fresh,  // nothing: a new file (Save As onto a name where nothing stood)
  };
  void write(Document& doc, const std::u16string& fullName, Onto onto);
  void moment(Moment at, const std::u16string& fullName) {
    if (momentHook_) momentHook_(at, fullName);
  }
  std::u16string saveNote_;
  std::function<void(Moment, const std::u16string&)> momentHook_;
};

}  // namespace word::docx
