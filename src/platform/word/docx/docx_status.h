// Why a package could not be read or written: a value, never an exception, inside this layer.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace word::docx {

enum class Problem {
  none,
  notFound,       // no file of that name
  notAPackage,    // not a zip archive (or a damaged one)
  encrypted,      // an encrypted document: a compound file around the package
  oldFormat,      // a compound file without encryption: the binary format
  missingPart,    // the package lacks a part the document needs
  malformedPart,  // a part that is not well-formed XML of the expected kind
  ioFailed,       // reading or writing the file failed
  inUse,          // another program holds the file: not written
  replaced,       // the name no longer leads to the file opened: not written
  refused,        // the name leads through a link that is not followed: not opened
};

struct Status {
  Problem problem = Problem::none;
  std::string detail;  // UTF-8; names the part or the file

  bool ok() const { return problem == Problem::none; }
  static Status failure(Problem p, std::string detail) { return {p, std::move(detail)}; }
};

template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Status status) : status_(std::move(status)) {}
  bool ok() const { return value_.has_value(); }
  const Status& status() const { return status_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace word::docx
