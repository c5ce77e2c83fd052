// quillmate_word: the Word stand-in's window with the tools installed, as a person uses
// quillmate. "quillmate_word --register LIBRARY" registers the tools library and ends;
// otherwise the window opens the documents given (else the sample document) with the tools template
// loaded as an add-in and its "Quillmate" bar shown.
#include <dlfcn.h>

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/com/macro_objects.h"
#include "platform/com/runtime.h"
#include "platform/forms/qt/display_check.h"
#include "platform/forms/qt/qt_host.h"
#include "platform/system/atomic_file.h"
#include "platform/system/file_registry.h"
#include "platform/system/heap_pages.h"
#include "platform/system/real_clock.h"
#include "platform/system/real_files.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/document/font.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/tables.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/qt/word_window.h"
#include "platform/word/text/error.h"
#include "wordtools/framework/class1_interface.h"
#include "wordtools/framework/tools.h"

namespace {

constexpr char16_t kBarName[] = u"Quillmate";
constexpr char16_t kModule[] = u"QuillmateTools";

// The tools template's module: one Sub per tool, creating Class1 and calling its method.
std::u16string toolMacros() {
  std::u16string code;
  for (const auto& tool : wordtools::kTools) {
    std::u16string method(tool.method);
    code += u"Sub " + method + u"()\r\n  Dim q As Object\r\n  Set q = CreateObject(\"" +
            std::u16string(wordtools::kClass1ProgId) + u"\")\r\n  q." + method + u"\r\nEnd Sub\r\n";
  }
  return code;
}

// Writes the tools template into the user's startup folder and loads it as an add-in.
void installTools(word::Application& app, const word::UserFolders& folders) {
  std::u16string path = folders.startup + u"/Quillmate.dotx";
  // A template from an earlier start is kept as the user may have changed it.
  if (!std::filesystem::exists(std::filesystem::path(path))) {
    auto doc = word::Document::create();
    doc->vbProject().addComponent(word::ComponentType::standardModule, kModule, toolMacros());
    word::docx::writeFile(*doc, std::filesystem::path(path));
  }
  app.addIns().add(path, true);

  // The bar the template's customizations name: one button per tool, running its macro.
  app.setCustomizationContext(
      word::CustomizationContext::of(app.templates().item(u"Quillmate.dotx")));
  word::CommandBar bar = app.commandBars().add(kBarName, word::BarPosition::top, false, true);
  for (const auto& tool : wordtools::kTools) {
    word::CommandBarControl button = bar.controls().add();
    button.setCaption(std::u16string(tool.title));
    button.setStyle(word::ButtonStyle::caption);
    button.setOnAction(std::u16string(kModule) + u"." + std::u16string(tool.method));
  }
  app.setCustomizationContext(word::CustomizationContext::normal());
}

// The document scripts/run.sh opens: a little of everything the tools work on, written
// into the user's documents the first time.
std::u16string sampleDocument(word::Application& app, const word::UserFolders& folders) {
  std::u16string path = folders.documents + u"/Quillmate Sample.docx";
  if (std::filesystem::exists(std::filesystem::path(path))) return path;
  auto doc = app.documents().add();
  word::Range text = doc->content();
  text.setText(
      u"Quillmate sample\r"
      u"The tools on the Quillmate bar work on this document. Place the selection on a word "
      u"and click a button.\r"
      u"Some words are bold, some italic, some red and some marked.\r"
      u"\r"
      u"The end.");
  word::Range title = doc->range(0, 16);
  title.setBold(1);
  word::Font big;
  big.setSize(16);
  title.setFont(big);
  std::u16string all = doc->content().text();
  auto mark = [&](std::u16string_view word, auto&& apply) {
    auto at = static_cast<std::int64_t>(all.find(word));
    word::Range r = doc->range(at, at + static_cast<std::int64_t>(word.size()));
    apply(r);
  };
  mark(u"bold", [](word::Range& r) { r.setBold(1); });
  mark(u"italic", [](word::Range& r) { r.setItalic(1); });
  mark(u"red", [](word::Range& r) {
    word::Font f;
    f.setColor(static_cast<std::int32_t>(word::Color::red));
    r.setFont(f);
  });
  mark(u"marked", [](word::Range& r) { r.setHighlightColorIndex(word::ColorIndex::yellow); });
  auto empty = static_cast<std::int64_t>(all.find(u"\r\r")) + 1;
  word::Table table = doc->tables().add(doc->range(empty, empty), 2, 3);
  const char16_t* cells[] = {u"Tool",     u"Kind",     u"Bar", u"Word(s) Counter",
                             u"Counting", u"Quillmate"};
  for (int i = 0; i < 6; ++i) table.cell(i / 3 + 1, i % 3 + 1).range().insertBefore(cells[i]);
  std::int64_t end = doc->content().end() - 1;  // after "The end."
  doc->footnotes().add(doc->range(end, end), u"A footnote, shown in the notes pane.");
  doc->saveAs(path);
  doc->close();
  return path;
}

// Why registering a library failed, for the terminal.
std::string registrationProblem(com::HResult result) {
  switch (result) {
    case com::kModuleNotFound: {
      // The loader's own words name the file and what is wrong with it.
      const char* why = dlerror();
      return why != nullptr ? why : "it cannot be loaded";
    }
    case com::kProcNotFound:
      return "it is not a tools library (it has no DllRegisterServer)";
    case com::kRegistryWrite:
      return "the registry file " + sys::FileRegistry::defaultPath().string() +
             " cannot be written";
    default: {
      char code[16];
      std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(result));
      return std::string("its registration failed with the error 0x") + code;
    }
  }
}

}  // namespace

constexpr char kUsage[] =
    "Usage: quillmate_word [--] [DOCUMENT...]\n"
    "       quillmate_word --register LIBRARY\n"
    "\n"
    "Opens the Word window with the Quillmate tools on their bar, showing each DOCUMENT given\n"
    "(else the sample document). --register registers the tools library and ends.\n";

int main(int argc, char** argv) {
  sys::useHugeHeapPages(argv);
  if (auto status = forms::qt::answerOptions(
          argc, argv, kUsage, {.withValue = {"--register"}, .flags = {}, .takesNames = true})) {
    return *status;
  }
  // --register LIBRARY is the whole command line when given: documents beside it would be
  // neither opened nor registered.
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    if (std::string_view(argv[i]) == "--register" && (argc != 3 || i != 1)) {
      std::fprintf(stderr, "quillmate_word: --register LIBRARY takes no other argument.\n%s",
                   kUsage);
      return 2;
    }
  }
  sys::FileRegistry registry(sys::FileRegistry::defaultPath());
  // Registering opens no window, so it needs no display.
  if (argc == 3 && std::string_view(argv[1]) == "--register") {
    std::error_code ec;
    std::filesystem::path library = std::filesystem::absolute(argv[2], ec);
    // A read-only registry file is kept as a read-only document is: not replaced.
    if (sys::writeDenied(registry.path())) {
      std::fprintf(stderr,
                   "quillmate_word: %s is not registered: the registry file %s is read-only.\n",
                   library.c_str(), registry.path().c_str());
      return 1;
    }
    const com::HResult result = com::registerServer(library.u16string(), registry);
    // The user's other values are now only in the copy set aside: say where it is.
    for (const std::filesystem::path& aside : registry.takeSetAside()) {
      std::fprintf(stderr,
                   "quillmate_word: the registry file %s was damaged and could not be read; it "
                   "was moved to %s.\n",
                   registry.path().c_str(), aside.c_str());
    }
    if (result == com::kOk) return 0;
    std::fprintf(stderr, "quillmate_word: %s is not registered: %s.\n", library.c_str(),
                 registrationProblem(result).c_str());
    return 1;
  }
  if (auto why = forms::qt::whyNoDisplay()) {
    std::fprintf(stderr, "%s: %s.\n", "quillmate_word", why->c_str());
    return 1;
  }
  const std::vector<std::string> settled = sys::keepReplacementJournal("quillmate");
  sys::RealClock clock;
  // The toolkit is given none of the arguments: it would take some as its own options, among
  // them "-platform", which would show the window elsewhere than on X11.
  int toolkitArgc = 1;
  char* toolkitArgv[] = {argv[0], nullptr};
  forms::qt::QtHost host(clock, toolkitArgc, toolkitArgv);
  // Old bytes of this user's cut-off saves that could not go back: where they are kept.
  for (const std::string& notice : settled)
    host.msgBox(base::fromUtf8(notice), forms::vbExclamation, u"Word");
  std::vector<QString> names;
  bool namesOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (!namesOnly && std::string_view(argv[i]) == "--") {
      namesOnly = true;
      continue;
    }
    names.push_back(QString::fromLocal8Bit(argv[i]));
  }

  word::UserFolders folders = word::defaultUserFolders();
  word::makeUserFolders(folders);
  sys::RealFiles files;
  word::docx::DocxFiles documentFiles;
  // The tools library stays loaded until the model is gone: entries, documents and forms
  // the tools made are freed by its code.
  std::optional<com::Runtime> runtime;
  word::Application app(&host, folders);
  for (const std::string& line : word::loadStandardProofing(app.proofing(), folders.program)) {
    host.msgBox(u"The file could not be read. (" + base::fromUtf8(line) + u")",
                forms::vbExclamation, u"Word");
  }
  app.setDocumentFiles(&documentFiles);
  app.setVisible(true);
  runtime.emplace(registry, com::ProcessServices{&host, &app, &registry, &files});
  app.setObjectCreator(com::macroObjectCreator(*runtime));
  try {
    installTools(app, folders);
  } catch (const word::Error& e) {
    host.msgBox(QString::fromStdString(e.description()).toStdU16String(), forms::vbExclamation,
                u"Word");
  }

  for (const QString& name : names) {
    try {
      app.documents().open(QFileInfo(name).absoluteFilePath().toStdU16String());
    } catch (const word::Error& e) {
      host.msgBox(QString::fromStdString(e.description()).toStdU16String(), forms::vbExclamation,
                  u"Word");
    }
  }
  if (app.documentList().empty()) {
    try {
      app.documents().open(sampleDocument(app, folders));
    } catch (const word::Error&) {
      app.documents().add();
    }
  }

  word::qt::WordWindow window(app);
  window.show();
  return QApplication::exec();
}
