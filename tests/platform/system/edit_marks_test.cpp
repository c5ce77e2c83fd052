#include "platform/system/edit_marks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/system/edit_holder.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using testing_support::HoldingProcess;
using Kind = FileHold::Kind;
using Outcome = FileHold::Outcome;

// What each hold meets when another process holds the file first: a writer is held as an
// editor is, and lets a copy read on, as a reader lets an editor and a writer in; a move or a
// deletion keeps both out.
TEST(EditMarks, HoldsOfTwoProcessesMeetAsTheirKindsSay) {
  const fs::path folder = fs::temp_directory_path() / ("holds-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "shared.docx";
  std::ofstream(file) << "content";
  struct Case {
    const char* name;
    std::function<bool()> hold;  // in the other process
    Outcome write, remove, read;
    bool editing;  // heldForEditing, and an EditLock refused
  };
  auto holding = [&file](Kind kind) {
    return [&file, kind] { return (new FileHold)->take(file, kind) == Outcome::taken; };
  };
  const Case cases[] = {
      {"editor", [&file] { return (new EditLock)->take(file) && heldForEditing(file); },
       Outcome::held, Outcome::held, Outcome::taken, true},
      {"writer", holding(Kind::write), Outcome::held, Outcome::held, Outcome::taken, true},
      {"remover", holding(Kind::remove), Outcome::held, Outcome::taken, Outcome::taken, true},
      {"reader", holding(Kind::read), Outcome::taken, Outcome::taken, Outcome::taken, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HoldingProcess other(c.hold);
    ASSERT_TRUE(other.held());
    for (const auto& [kind, expected] :
         {std::pair{Kind::write, c.write}, {Kind::remove, c.remove}, {Kind::read, c.read}}) {
      FileHold hold;
      EXPECT_EQ(hold.take(file, kind), expected) << static_cast<int>(kind);
      EXPECT_EQ(hold.descriptor() >= 0, expected == Outcome::taken);
    }
    EXPECT_EQ(heldForEditing(file), c.editing);
    EditLock lock;
    EXPECT_EQ(lock.take(file), !c.editing);
  }
  // Nothing outlives its holder.
  EXPECT_FALSE(heldForEditing(file));
  FileHold hold;
  EXPECT_EQ(hold.take(file, Kind::write), Outcome::taken);
  EXPECT_TRUE(hold.unchanged(file));
  std::ofstream(file, std::ios::app) << "more";
  EXPECT_FALSE(hold.unchanged(file));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace sys
