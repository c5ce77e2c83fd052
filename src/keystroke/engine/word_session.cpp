#include "keystroke/engine/word_session.h"

#include <filesystem>
#include <vector>

#include "base/text.h"
#include "common/list_helpers.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/forms/control.h"
#include "platform/forms/host.h"
#include "platform/forms/list_control.h"
#include "platform/word/application/application.h"
#include "platform/word/application/attach.h"
#include "platform/word/application/options.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"

namespace keystroke {

namespace {

constexpr std::u16string_view kTitle = u"Tapster";
// Longer entries do not fit a list row.
constexpr std::size_t kLongestEntry = 2047;

}  // namespace

bool WordConnector::answers(word::Application& app) {
  if (app.hasQuit()) return false;
  try {
    (void)app.documents().count();
    return true;
  } catch (const word::Error&) {
    return false;
  }
}

std::shared_ptr<word::Application> LaunchedWord::running() { return launcher_.running(); }

std::shared_ptr<word::Application> LaunchedWord::start() { return launcher_.start(); }

WordSession::WordSession(WordConnector& connector, forms::Host& host, SetupState& state)
    : connector_(connector), host_(host), state_(state) {}

void WordSession::prepareWord() {
  // Best effort: a Word that refuses one of these is still usable.
  try {
    if (!app_->screenUpdating()) app_->setScreenUpdating(true);
    if (app_->assistantVisible()) app_->setAssistantVisible(false);
    userName_ = app_->userName();
  } catch (const word::Error&) {
  }
}

bool WordSession::connectword(bool ask) {
  if (!state_.useWord) return false;
  if (closePopups && !closePopups(ask)) return false;
  if (!app_ || !connector_.answers(*app_)) app_ = connector_.running();
  if (app_ && connector_.answers(*app_)) {
    prepareWord();
    if (ask && !app_->visible() &&
        host_.msgBox(u"Microsoft Word Is Not Visible. Make It Visible ?",
                     forms::vbQuestion + forms::vbYesNo, kTitle) == forms::vbYes) {
      app_->setVisible(true);
    }
    return true;
  }
  if (startword()) return true;
  app_.reset();
  return false;
}

bool WordSession::startword() {
  app_.reset();
  app_ = connector_.start();
  if (!app_) return false;
  // A new Word needs a moment before it takes calls.
  host_.clock().sleepMs(1000);
  prepareWord();
  if (!app_->visible()) app_->setVisible(true);
  return true;
}

std::shared_ptr<word::Document> WordSession::document(std::u16string_view name) const {
  if (!app_) return nullptr;
  return app_->findDocument(name);
}

void WordSession::listdocuments(forms::ListControl& list, forms::Control* button) {
  const auto docs = app_ ? app_->documentList() : std::vector<std::shared_ptr<word::Document>>{};
  if (docs.empty()) {
    if (button) button->setEnabled(false);
    return;
  }
  if (button && !button->enabled()) button->setEnabled(true);
  list.clear();
  for (const auto& doc : docs) {
    try {
      if (doc->tables().count() == 0) continue;
      std::u16string entry = doc->name();
      for (const auto& other : docs) {
        if (other != doc && base::equalsNoCase(other->name(), doc->name())) {
          entry = doc->fullName();
          break;
        }
      }
      if (entry.size() > kLongestEntry) continue;
      // Ascending without case; equal entries keep Word's order.
      const std::u16string key = base::ucase(entry);
      std::int32_t at = -1;
      for (std::int32_t i = 0; i < list.listCount(); ++i) {
        if (base::ucase(list.list(i)) > key) {
          at = i;
          break;
        }
      }
      list.addItem(entry, at);
    } catch (const word::Error&) {
    }
  }
  if (list.listCount() > 0) {
    common::sizelistcolumns(host_, list);
  } else if (button) {
    button->setEnabled(false);
  }
}

void WordSession::showwordopen() {
  if (!app_) return;
  std::shared_ptr<word::Document> active;
  try {
    active = app_->activeDocument();
  } catch (const word::Error&) {
  }
  try {
    word::Dialog open = app_->dialogs().item(word::dialogId::fileOpen);
    open.setSetting(u"Name", app_->options().defaultFilePath(word::FilePathKind::documents) +
                                 static_cast<char16_t>(std::filesystem::path::preferred_separator));
    open.show();
  } catch (const word::Error&) {
  }
  try {
    if (active && !active->closed()) {
      active->activate();
      active->activeWindow().activePane().activate();
    }
  } catch (const word::Error&) {
  }
}

std::u16string celltext(std::u16string_view cellText, bool trim) {
  if (cellText.size() <= 1) return u"";
  std::u16string text(cellText.substr(0, cellText.size() - 2));
  std::erase(text, u'\a');
  return trim ? base::trim(text) : text;
}

}  // namespace keystroke
