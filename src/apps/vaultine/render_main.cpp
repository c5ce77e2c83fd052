// Draws the file encryptor's windows as they first appear (see render_dialogs.h).
#include <filesystem>

#include "base/text.h"
#include "encryption/file_access.h"
#include "encryption/main_window.h"
#include "encryption/prompt_dialog.h"
#include "platform/forms/qt/render_dialogs.h"
#include "platform/system/real_files.h"
#include "platform/system/secure_random.h"
#include "platform/system/seeded_generator.h"

int main(int argc, char** argv) {
  sys::RealFiles files;
  encryption::PosixFileAccess access;
  sys::SeededGenerator generator;
  sys::OsSecureRandom random;
  // The filter file goes to a scratch folder, not beside the program.
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "vaultine_dialogs";
  std::error_code ignored;
  std::filesystem::create_directories(scratch, ignored);
  const std::u16string folder = base::fromUtf8(scratch.string());
  auto window = [&](forms::Host& host) {
    return forms::load<encryption::UserForm34>(
        host, encryption::WindowServices{host, files, access, generator, random, folder, folder});
  };
  return forms::qt::renderDialogsMain(
      argc, argv,
      {{"UserForm34", window},
       {"UserForm34-help",
        [&](forms::Host& host) {
          auto form = window(host);
          form->helpdibuka(u"form", 0);
          return form;
        }},
       {"UserForm34-running",
        [&](forms::Host& host) {
          auto form = window(host);
          form->showstatus(
              u"/home/user/Documents/Accounts/2026/Quarterly Statements For The "
              u"Board Of Directors/Fourth Quarter Statement.xlsx");
          return form;
        }},
       {"UserForm36", [](forms::Host& host) {
          auto prompt = forms::load<encryption::UserForm36>(host);
          prompt->setQuestion(u"First Character In First Password :");
          return prompt;
        }}});
}
