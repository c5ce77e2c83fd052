#include "platform/word/application/attach.h"

namespace word {

Launcher::Launcher(forms::Host& host, UserFolders folders, DocumentFiles* files)
    : host_(host), folders_(std::move(folders)), files_(files) {}

std::shared_ptr<Application> Launcher::running() const {
  if (app_ && !app_->hasQuit()) return app_;
  return nullptr;
}

std::shared_ptr<Application> Launcher::start() {
  if (auto app = running()) return app;
  // Word makes its folders on first start; one it cannot make only fails when used.
  makeUserFolders(folders_);
  app_ = std::make_shared<Application>(&host_, folders_);
  app_->setDocumentFiles(files_);
  return app_;
}

}  // namespace word
