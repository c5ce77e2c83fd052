// The library's exports: the four entry points of an in-process server, and behind them
// Class1's class object and objects. The tool state lives here, as long as the library
// stays loaded, and all objects share it.
#include <atomic>
#include <exception>
#include <memory>
#include <optional>

#include "apps/quillmate/installed_tools.h"
#include "platform/com/server_module.h"
#include "platform/system/keyboard_layout.h"
#include "wordtools/framework/class1.h"
#include "wordtools/framework/class1_interface.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

// Gives each export C linkage and default visibility, so the loader finds it by its plain,
// unmangled name.
#define QUILLMATE_EXPORT extern "C" __attribute__((visibility("default")))

namespace quillmate {
namespace {

// State that every Class1Object shares: the server counts that decide unloading, the tool state,
// the installed tools and the keyboard layout.
struct Module {
  com::ServerCounts counts;
  wordtools::ToolState state;
  InstalledTools tools;
  sys::RealKeyboardLayout keyboard;
};

// A function-local static, built on the first call and kept until the library is unloaded, so
// there is one Module per loaded library.
Module& module() {
  static Module m;
  return m;
}

// Each object builds its own units and context, but the context refers to the module's state,
// tools and keyboard, so tools run through any object see the same state. The count starts at zero
// and the creator must addRef it.
class Class1Object final : public wordtools::Class1Interface {
 public:
  // Fields are built in declaration order: units_ before ctx_, which holds it, and ctx_ before
  // class1_. Reordering the fields would hand ctx_ an unbuilt units_. The process pointers are
  // dereferenced here, so createInstance checks them first.
  explicit Class1Object(const com::ProcessServices& process)
      : units_(*process.word, *process.host),
        ctx_{*process.word, *process.host,  *process.registry, *process.files,
             units_,        module().state, module().tools,    module().keyboard},
        class1_(ctx_) {
    module().counts.objectMade();
  }
  ~Class1Object() { module().counts.objectGone(); }

  // All three identities return the same Class1Interface pointer, already addRef'd. Any other IID
  // nulls the out-pointer.
  com::HResult queryInterface(const com::Guid& iid, void** object) override {
    if (!object) return com::kPointer;
    if (iid == com::kIidUnknown || iid == com::kIidDispatch || iid == wordtools::kIidClass1) {
      addRef();
      *object = static_cast<wordtools::Class1Interface*>(this);
      return com::kOk;
    }
    *object = nullptr;
    return com::kNoInterface;
  }
  std::uint32_t addRef() override { return ++refs_; }
  // The decremented count is kept in left, so nothing is read from the object after it deletes
  // itself.
  std::uint32_t release() override {
    std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // Names are laid out in kTools order. A result of zero means the name is unknown.
  com::HResult idOfName(std::u16string_view name, std::int32_t* dispId) override {
    if (!dispId) return com::kPointer;
    std::u16string_view names[wordtools::kTools.size()];
    for (std::size_t i = 0; i < wordtools::kTools.size(); ++i)
      names[i] = wordtools::kTools[i].method;
    *dispId = com::memberNumber(names, name);
    return *dispId ? com::kOk : com::kUnknownName;
  }
  // The number is cast straight to Tool, so numbers from idOfName and Tool values must line up.
  // Only numbers from 1 to kTools.size() pass, and no arguments are accepted.
  com::HResult invoke(std::int32_t dispId, std::span<const com::Variant> args,
                      com::Variant* result) override {
    if (dispId < 1 || dispId > static_cast<std::int32_t>(wordtools::kTools.size()))
      return com::kMemberNotFound;
    if (!args.empty()) return com::kBadParamCount;
    if (result) *result = std::monostate{};
    return run(static_cast<wordtools::Tool>(dispId));
  }

  com::HResult SpaceChecker() override { return run(wordtools::Tool::spaceChecker); }
  com::HResult FormatChanger() override { return run(wordtools::Tool::formatChanger); }
  com::HResult WordCounter() override { return run(wordtools::Tool::wordCounter); }
  com::HResult Formatter() override { return run(wordtools::Tool::formatter); }
  com::HResult FillAutotext() override { return run(wordtools::Tool::fillAutotext); }
  com::HResult LockOrUnlockToolbar() override { return run(wordtools::Tool::lockOrUnlockToolbar); }
  com::HResult LetterAndNumberChanger() override {
    return run(wordtools::Tool::letterAndNumberChanger);
  }
  com::HResult AutotextManager() override { return run(wordtools::Tool::autotextManager); }
  com::HResult Repeater() override { return run(wordtools::Tool::repeater); }
  com::HResult ButtonPictureCreator() override {
    return run(wordtools::Tool::buttonPictureCreator);
  }
  com::HResult Quillmate() override { return run(wordtools::Tool::quillmate); }
  com::HResult AutomaticAutotext() override { return run(wordtools::Tool::automaticAutotext); }
  com::HResult AutotextSorter() override { return run(wordtools::Tool::autotextSorter); }
  com::HResult AutotextInserter() override { return run(wordtools::Tool::autotextInserter); }
  com::HResult AutotextComparer() override { return run(wordtools::Tool::autotextComparer); }
  com::HResult MultiDocumentsAction() override {
    return run(wordtools::Tool::multiDocumentsAction);
  }
  com::HResult DataCollector() override { return run(wordtools::Tool::dataCollector); }

 private:
  // The caller always gets kOk, so a failed tool cannot be told apart from one that succeeded.
  com::HResult run(wordtools::Tool tool) {
    try {
      class1_.run(tool);
    } catch (...) {
      // Nothing crosses into the caller; the command has already told the user.
    }
    return com::kOk;
  }

  std::atomic<std::uint32_t> refs_{0};
  // Dialog measures are converted through the loading process's Word and screen.
  wordtools::WordUnits units_;
  wordtools::ToolContext ctx_;
  wordtools::Class1 class1_;
};

class Class1Factory final : public com::ClassFactory {
 public:
  com::HResult queryInterface(const com::Guid& iid, void** object) override {
    if (!object) return com::kPointer;
    if (iid == com::kIidUnknown || iid == com::kIidClassFactory) {
      addRef();
      *object = static_cast<com::ClassFactory*>(this);
      return com::kOk;
    }
    *object = nullptr;
    return com::kNoInterface;
  }
  // The class object lives as long as the library; its count only keeps the books.
  std::uint32_t addRef() override { return ++refs_; }
  std::uint32_t release() override { return --refs_; }

  // The out-pointer is nulled first, so every failure leaves it null. The addRef before the query
  // makes release do the right thing: 0→1→2→1 when the IID is known (the caller owns the 1), and
  // 0→1→1→0, deleting the object, when it is not. A constructor that throws std::exception gives
  // kFail.
  com::HResult createInstance(const com::ProcessServices& process, const com::Guid& iid,
                              void** object) override {
    if (!object) return com::kPointer;
    *object = nullptr;
    if (!process.word || !process.host || !process.registry || !process.files) return com::kFail;
    try {
      auto* made = new Class1Object(process);
      made->addRef();
      com::HResult hr = made->queryInterface(iid, object);
      made->release();
      return hr;
    } catch (const std::exception&) {
      return com::kFail;
    }
  }
  // Locks are counted with the objects, so DllCanUnloadNow refuses while any lock is held.
  com::HResult lockServer(bool lock) override {
    module().counts.lock(lock);
    return com::kOk;
  }

 private:
  std::atomic<std::uint32_t> refs_{0};
};

// The single class object; DllGetClassObject always hands out this instance.
Class1Factory& factory() {
  static Class1Factory f;
  return f;
}

// Where this library lies, to register it under.
const void* anchor() { return reinterpret_cast<const void*>(&anchor); }

}  // namespace
}  // namespace quillmate

// Registers the Class1 CLSID under its ProgId, pointing at the file that holds anchor(), that is,
// this library.
QUILLMATE_EXPORT com::HResult DllRegisterServer(sys::Registry* registry) {
  if (!registry) return com::kPointer;
  return com::registerClass(*registry, wordtools::kClsidClass1, wordtools::kClass1ProgId,
                            wordtools::kClass1ProgId, com::modulePathOf(quillmate::anchor()));
}

QUILLMATE_EXPORT com::HResult DllUnregisterServer(sys::Registry* registry) {
  if (!registry) return com::kPointer;
  return com::unregisterClass(*registry, wordtools::kClsidClass1, wordtools::kClass1ProgId);
}

// Only Class1's CLSID is served. The factory's queryInterface does the addRef for the caller.
QUILLMATE_EXPORT com::HResult DllGetClassObject(const com::Guid* clsid, const com::Guid* iid,
                                                void** object) {
  if (!clsid || !iid || !object) return com::kPointer;
  *object = nullptr;
  if (!(*clsid == wordtools::kClsidClass1)) return com::kClassNotAvailable;
  return quillmate::factory().queryInterface(*iid, object);
}

// Answers kOk only when the counts allow it: live objects, from objectMade and objectGone, and
// server locks. Factory references are not counted.
QUILLMATE_EXPORT com::HResult DllCanUnloadNow() {
  return quillmate::module().counts.canUnload() ? com::kOk : com::kFalse;
}
