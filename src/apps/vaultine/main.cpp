// The file encryptor: real windows, files, randomness and registry for the program.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "base/text.h"
#include "encryption/batch_run.h"
#include "encryption/file_access.h"
#include "encryption/filter_file.h"
#include "encryption/program.h"
#include "platform/forms/qt/display_check.h"
#include "platform/forms/qt/qt_host.h"
#include "platform/system/atomic_file.h"
#include "platform/system/file_registry.h"
#include "platform/system/platform_info.h"
#include "platform/system/real_clock.h"
#include "platform/system/real_files.h"
#include "platform/system/secure_random.h"
#include "platform/system/seeded_generator.h"

constexpr char kUsage[] =
    "Usage: vaultine\n"
    "\n"
    "Opens the window that encrypts and decrypts files with a password.\n";

int main(int argc, char** argv) {
  if (auto status = forms::qt::answerOptions(argc, argv, kUsage)) return *status;
  if (auto why = forms::qt::whyNoDisplay()) {
    std::fprintf(stderr, "%s: %s.\n", "vaultine", why->c_str());
    return 1;
  }
  try {
    sys::RealClock clock;
    forms::qt::QtHost host(clock, argc, argv);
    sys::RealFiles files;
    // What a killed run left under names (on file systems without unnamed files) goes first.
    const sys::UnfinishedFiles unfinished(sys::UnfinishedFiles::journalOf("vaultine"));
    encryption::removeUnfinishedTemporaries(unfinished);
    // Old bytes of this user's cut-off saves that could not go back: where they are kept.
    for (const std::string& notice : sys::noteReplacementsIn(unfinished.journal()))
      host.msgBox(base::fromUtf8(notice), forms::vbExclamation, u"vaultine");
    encryption::PosixFileAccess access(&unfinished);
    sys::SeededGenerator generator;
    sys::OsSecureRandom random;
    sys::RealPlatformInfo platform;
    sys::FileRegistry registry(sys::FileRegistry::defaultPath());
    const char* home = std::getenv("HOME");
    encryption::WindowServices window{host,
                                      files,
                                      access,
                                      generator,
                                      random,
                                      encryption::settingsfolder(),
                                      base::fromUtf8(home ? home : "/")};
    return encryption::runvaultine({window, platform, registry});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vaultine: %s\n", e.what());
    return 1;
  }
}
