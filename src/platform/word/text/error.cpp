/*
 * Throws each of this layer's Word errors with a fixed number and message, so every raise of one
 * number reads the same. Each raiser throws on every call. isCancel tells a bare command failure
 * apart from one raised with the same number and a stated reason.
 */
#include "platform/word/text/error.h"

#include <string_view>

#include "base/text.h"

namespace word {

void Error::noSuchMember() {
  throw Error(kNoSuchMember, "The requested member of the collection does not exist.");
}
void Error::badParameter() { throw Error(kBadParameter, "Bad parameter"); }
void Error::notAvailable() {
  throw Error(kNotAvailable,
              "This method or property is not available because the object "
              "refers to a protected area of the document.");
}
void Error::objectDeleted() { throw Error(kObjectDeleted, "Object has been deleted."); }
namespace {

// commandFailed throws exactly this text and isCancel compares what() against it, so a failure
// raised with the same number but another message (a save with its reason) is not taken for a
// Cancel.
constexpr const char* kCommandFailedText = "Command failed";

}  // namespace

void Error::commandFailed() { throw Error(kCommandFailed, kCommandFailedText); }
bool Error::isCancel() const {
  return number_ == kCommandFailed && std::string_view(what()) == kCommandFailedText;
}
void Error::cannotDelete() { throw Error(kCannotDelete, "The range cannot be deleted."); }
void Error::valueOutOfRange() { throw Error(kValueOutOfRange, "Value out of range"); }
void Error::badFileName() { throw Error(kBadFileName, "Bad file name."); }
void Error::noDocumentOpen() {
  throw Error(kNoDocumentOpen, "This command is not available because no document is open.");
}
void Error::variableExists() { throw Error(kVariableExists, "The variable name already exists."); }

void Error::serverUnavailable() {
  throw Error(kServerUnavailable, "The remote server machine does not exist or is unavailable");
}
void Error::stringTooLong() { throw Error(kStringTooLong, "String too long"); }
// The path is converted to UTF-8 and put in parentheses after the fixed sentence, so callers can
// see which file was missing.
void Error::fileNotFound(const std::u16string& path) {
  throw Error(kFileNotFound, "This file could not be found. (" + base::toUtf8(path) + ")");
}

}  // namespace word
