// Failures of the system layer come back as values, never as exceptions.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace sys {

enum class Error {
  none,
  notFound,       // the file, folder, key or value does not exist
  accessDenied,   // no right to read or write it (also a read-only file)
  alreadyExists,  // the name is taken
  notSupported,   // this system cannot do it (for example a creation time)
  damaged,        // stored content that cannot be parsed
  ioFailed,       // reading or writing failed (disk full, device error)
  invalidArgument,
  inUse,     // another program holds it: its lock was not had within the wait
  replaced,  // the name no longer leads to the file opened and held
};

struct [[nodiscard]] Status {
  Error error = Error::none;
  std::string detail;  // for logs and messages; UTF-8, may be empty

  bool ok() const { return error == Error::none; }
  static Status success() { return {}; }
  static Status failure(Error e, std::string detail = {}) { return {e, std::move(detail)}; }
};

// A value, or the status that says why there is none.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Status status) : status_(std::move(status)) {
    if (status_.ok()) status_.error = Error::ioFailed;  // a failure without a value must say so
  }

  bool ok() const { return value_.has_value(); }
  const Status& status() const { return status_; }
  Error error() const { return status_.error; }
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  const T& operator*() const { return *value_; }
  T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }

 private:
  std::optional<T> value_;
  Status status_;
};

// A status from an errno value of a failed call on `what`.
Status errnoStatus(int err, const std::string& what);

}  // namespace sys
