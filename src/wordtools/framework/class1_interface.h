// Class1 as a client sees it through the component system: its class id and ProgID, and its
// default interface, which takes early-bound calls (these virtual methods) and late-bound
// calls by name (Dispatch) alike. Every method returns kOk: a tool's failure is told to the
// user, never to the caller.
#pragma once

#include <string_view>

#include "platform/com/com.h"

namespace wordtools {

inline constexpr std::u16string_view kClass1ProgId = u"Quillmate.Class1";
inline constexpr com::Guid kClsidClass1{
    0x6F1E2B7C, 0x4A1D, 0x4C3B, {0x9E, 0x21, 0x7D, 0x5A, 0x3C, 0x8B, 0x1F, 0x40}};
inline constexpr com::Guid kIidClass1{
    0x6F1E2B7D, 0x4A1D, 0x4C3B, {0x9E, 0x21, 0x7D, 0x5A, 0x3C, 0x8B, 0x1F, 0x40}};

class Class1Interface : public com::Dispatch {
 public:
  virtual com::HResult SpaceChecker() = 0;
  virtual com::HResult FormatChanger() = 0;
  virtual com::HResult WordCounter() = 0;
  virtual com::HResult Formatter() = 0;
  virtual com::HResult FillAutotext() = 0;
  virtual com::HResult LockOrUnlockToolbar() = 0;
  virtual com::HResult LetterAndNumberChanger() = 0;
  virtual com::HResult AutotextManager() = 0;
  virtual com::HResult Repeater() = 0;
  virtual com::HResult ButtonPictureCreator() = 0;
  virtual com::HResult Quillmate() = 0;
  virtual com::HResult AutomaticAutotext() = 0;
  virtual com::HResult AutotextSorter() = 0;
  virtual com::HResult AutotextInserter() = 0;
  virtual com::HResult AutotextComparer() = 0;
  virtual com::HResult MultiDocumentsAction() = 0;
  virtual com::HResult DataCollector() = 0;

 protected:
  ~Class1Interface() = default;
};

}  // namespace wordtools
