// How a program reaches Word: it asks for the running Word, or starts a new one. Here each
// process has its own Word, started on first use with the per-user folders; the program's
// main makes one Launcher and passes it down to whatever needs Word.
#pragma once

#include <memory>

#include "platform/word/application/application.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/document/document_files.h"

namespace forms {
class Host;
}

namespace word {

class Launcher {
 public:
  // Word's message boxes and file dialogs go through the host; the folders are made when
  // Word starts. Without files, every Word it starts keeps its documents in memory only.
  Launcher(forms::Host& host, UserFolders folders, DocumentFiles* files = nullptr);

  // The running Word, or nullptr when none runs (none started yet, or it has quit): the
  // automation "get the running object" call, which fails then.
  std::shared_ptr<Application> running() const;
  // A new Word when none runs, else the running one: this process never has two.
  std::shared_ptr<Application> start();
  const UserFolders& folders() const { return folders_; }

 private:
  forms::Host& host_;
  UserFolders folders_;
  DocumentFiles* files_;
  std::shared_ptr<Application> app_;
};

}  // namespace word
