// The error Word raises, with Word's number. The one exception that crosses this layer:
// callers catch it exactly where a tool means to ignore or handle Word's error.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace word {

class Error : public std::runtime_error {
 public:
  // Word's numbers for the errors this layer raises.
  static constexpr std::int32_t kNoSuchMember = 5941;        // past a collection's end
  static constexpr std::int32_t kBadParameter = 4120;        // an argument out of its domain
  static constexpr std::int32_t kNotAvailable = 4605;        // method not available here
  static constexpr std::int32_t kObjectDeleted = 5825;       // item or document gone
  static constexpr std::int32_t kCommandFailed = 4198;       // command could not run
  static constexpr std::int32_t kCannotDelete = 6028;        // range cannot be deleted
  static constexpr std::int32_t kValueOutOfRange = 4608;     // a value beyond its limits
  static constexpr std::int32_t kMixedCellWidths = 5992;     // columns of an uneven table
  static constexpr std::int32_t kBadFileName = 4160;         // no open document of that name
  static constexpr std::int32_t kNoDocumentOpen = 4248;      // a document command with none open
  static constexpr std::int32_t kVariableExists = 5903;      // Variables.Add with a taken name
  static constexpr std::int32_t kServerUnavailable = 462;    // Word has quit
  static constexpr std::int32_t kStringTooLong = 4609;       // a value past its length limit
  static constexpr std::int32_t kFileNotFound = 5174;        // no file at that path
  static constexpr std::int32_t kFileDamaged = 5792;         // a file that cannot be read
  static constexpr std::int32_t kPasswordNeeded = 5408;      // an encrypted document
  static constexpr std::int32_t kNameOfOpenDocument = 5153;  // Save As onto an open document

  Error(std::int32_t number, const std::string& description)
      : std::runtime_error(description), number_(number) {}

  std::int32_t number() const { return number_; }
  std::string description() const { return what(); }
  // Word's plain 4198, which a dialog's Cancel raises: the user needs no telling. A save that
  // failed raises the same number with its reason.
  bool isCancel() const;

  // The usual messages, so that every raise of one number reads the same.
  [[noreturn]] static void noSuchMember();
  [[noreturn]] static void badParameter();
  [[noreturn]] static void notAvailable();
  [[noreturn]] static void objectDeleted();
  [[noreturn]] static void commandFailed();
  [[noreturn]] static void cannotDelete();
  [[noreturn]] static void valueOutOfRange();
  [[noreturn]] static void badFileName();
  [[noreturn]] static void noDocumentOpen();
  [[noreturn]] static void variableExists();
  [[noreturn]] static void serverUnavailable();
  [[noreturn]] static void stringTooLong();
  [[noreturn]] static void fileNotFound(const std::u16string& path);

 private:
  std::int32_t number_;
};

}  // namespace word
