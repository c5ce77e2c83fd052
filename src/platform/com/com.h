// The least component system the suite needs: interfaces counted by reference, a class
// object per class, creation by ProgID from the registry, early-bound calls through C++
// interfaces and late-bound calls by name. An in-process server is a shared library that
// exports the four entry points below as plain C functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace forms {
class Host;
}
namespace sys {
class Files;
class Registry;
}  // namespace sys
namespace word {
class Application;
}

namespace com {

using HResult = std::int32_t;

inline constexpr HResult kOk = 0;
inline constexpr HResult kFalse = 1;
inline constexpr HResult kFail = static_cast<HResult>(0x80004005);
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002);
inline constexpr HResult kPointer = static_cast<HResult>(0x80004003);
inline constexpr HResult kClassNotAvailable = static_cast<HResult>(0x80040111);
inline constexpr HResult kClassNotRegistered = static_cast<HResult>(0x80040154);
inline constexpr HResult kInvalidClassString = static_cast<HResult>(0x800401F3);
inline constexpr HResult kModuleNotFound = static_cast<HResult>(0x8007007E);
inline constexpr HResult kProcNotFound = static_cast<HResult>(0x8007007F);
inline constexpr HResult kUnknownName = static_cast<HResult>(0x80020006);
inline constexpr HResult kMemberNotFound = static_cast<HResult>(0x80020003);
inline constexpr HResult kBadParamCount = static_cast<HResult>(0x8002000E);
inline constexpr HResult kRegistryWrite = static_cast<HResult>(0x80040151);  // SELFREG_E_CLASS

inline bool succeeded(HResult hr) { return hr >= 0; }

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  bool operator==(const Guid&) const = default;
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
  std::u16string text() const;
  // The registry form, in any case; nothing when the text is not one.
  static std::optional<Guid> parse(std::u16string_view text);
};

// Every interface starts with these three; an object lives while its count is above 0.
class Unknown {
 public:
  virtual HResult queryInterface(const Guid& iid, void** object) = 0;
  virtual std::uint32_t addRef() = 0;
  virtual std::uint32_t release() = 0;

 protected:
  ~Unknown() = default;
};

// A value passed in a late-bound call.
using Variant = std::variant<std::monostate, bool, std::int32_t, double, std::u16string>;

// Late-bound calls: a member's number by its name (any case), then the call by number.
class Dispatch : public Unknown {
 public:
  virtual HResult idOfName(std::u16string_view name, std::int32_t* dispId) = 0;
  virtual HResult invoke(std::int32_t dispId, std::span<const Variant> args, Variant* result) = 0;

 protected:
  ~Dispatch() = default;
};

// What the process that loads a server offers the objects it makes: the process's own Word,
// forms host, registry and files, which the server uses as it would use a host process's
// globals. A pointer may be null when the process has no such thing.
struct ProcessServices {
  forms::Host* host = nullptr;
  word::Application* word = nullptr;
  sys::Registry* registry = nullptr;
  sys::Files* files = nullptr;
};

// The class object of one class.
class ClassFactory : public Unknown {
 public:
  virtual HResult createInstance(const ProcessServices& process, const Guid& iid,
                                 void** object) = 0;
  // A lock keeps the server loaded with no object alive.
  virtual HResult lockServer(bool lock) = 0;

 protected:
  ~ClassFactory() = default;
};

inline constexpr Guid kIidUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid kIidDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid kIidClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// An owning reference: adds one on copy, releases on destruction.
template <class T>
class Ptr {
 public:
  Ptr() = default;
  // Takes over a reference the caller already owns.
  static Ptr adopt(T* p) {
    Ptr r;
    r.p_ = p;
    return r;
  }
  Ptr(const Ptr& o) : p_(o.p_) {
    if (p_) p_->addRef();
  }
  Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ptr& operator=(Ptr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ptr() { reset(); }
  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For an out parameter: releases what is held first.
  void** out() {
    reset();
    return reinterpret_cast<void**>(&p_);
  }

 private:
  T* p_ = nullptr;
};

// The entry points of an in-process server. Registering writes into the registry the process
// passes; the library finds its own path.
using RegisterServerFn = HResult (*)(sys::Registry* registry);
using UnregisterServerFn = HResult (*)(sys::Registry* registry);
using GetClassObjectFn = HResult (*)(const Guid* clsid, const Guid* iid, void** object);
using CanUnloadNowFn = HResult (*)();

inline constexpr const char* kRegisterServer = "DllRegisterServer";
inline constexpr const char* kUnregisterServer = "DllUnregisterServer";
inline constexpr const char* kGetClassObject = "DllGetClassObject";
inline constexpr const char* kCanUnloadNow = "DllCanUnloadNow";

}  // namespace com
