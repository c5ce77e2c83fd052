// A small in-process server for the runtime's tests: "Suite.Counter" adds numbers by name.
#include <atomic>

#include "platform/com/server_module.h"

namespace {

constexpr com::Guid kClsid{0x1B2C3D4E, 0x0001, 0x4000, {0x80, 1, 2, 3, 4, 5, 6, 7}};
constexpr std::u16string_view kMembers[] = {u"Add", u"Total"};

com::ServerCounts& counts() {
  static com::ServerCounts c;
  return c;
}

class Counter final : public com::Dispatch {
 public:
  Counter() { counts().objectMade(); }
  ~Counter() { counts().objectGone(); }
  com::HResult queryInterface(const com::Guid& iid, void** object) override {
    if (iid == com::kIidUnknown || iid == com::kIidDispatch) {
      addRef();
      *object = static_cast<com::Dispatch*>(this);
      return com::kOk;
    }
    *object = nullptr;
    return com::kNoInterface;
  }
  std::uint32_t addRef() override { return ++refs_; }
  std::uint32_t release() override {
    auto left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  com::HResult idOfName(std::u16string_view name, std::int32_t* id) override {
    *id = com::memberNumber(kMembers, name);
    return *id ? com::kOk : com::kUnknownName;
  }
  com::HResult invoke(std::int32_t id, std::span<const com::Variant> args,
                      com::Variant* result) override {
    if (id == 1) {
      if (args.size() != 1 || !std::holds_alternative<std::int32_t>(args[0]))
        return com::kBadParamCount;
      total_ += std::get<std::int32_t>(args[0]);
      return com::kOk;
    }
    if (id == 2) {
      *result = total_;
      return com::kOk;
    }
    return com::kMemberNotFound;
  }

 private:
  std::atomic<std::uint32_t> refs_{0};
  std::int32_t total_ = 0;
};

class Factory final : public com::ClassFactory {
 public:
  com::HResult queryInterface(const com::Guid&, void** object) override {
    *object = this;
    return com::kOk;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  com::HResult createInstance(const com::ProcessServices&, const com::Guid& iid,
                              void** object) override {
    auto* c = new Counter;
    c->addRef();
    auto hr = c->queryInterface(iid, object);
    c->release();
    return hr;
  }
  com::HResult lockServer(bool lock) override {
    counts().lock(lock);
    return com::kOk;
  }
};

const void* anchor() { return reinterpret_cast<const void*>(&anchor); }

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT com::HResult DllRegisterServer(sys::Registry* registry) {
  return com::registerClass(*registry, kClsid, u"Suite.Counter", u"Counter",
                            com::modulePathOf(anchor()));
}
EXPORT com::HResult DllUnregisterServer(sys::Registry* registry) {
  return com::unregisterClass(*registry, kClsid, u"Suite.Counter");
}
EXPORT com::HResult DllGetClassObject(const com::Guid* clsid, const com::Guid*, void** object) {
  if (!(*clsid == kClsid)) return com::kClassNotAvailable;
  static Factory factory;
  *object = static_cast<com::ClassFactory*>(&factory);
  return com::kOk;
}
EXPORT com::HResult DllCanUnloadNow() { return counts().canUnload() ? com::kOk : com::kFalse; }
