#include "filemanager/folder_pair.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace filemanager {
namespace {

TEST(FolderPair, SameFoldersAndTargetsInsideTheirSource) {
  struct Case {
    std::u16string source;
    std::u16string target;
    PairConflict conflict;
  };
  const Case cases[] = {
      {u"/data/a", u"/data/a", PairConflict::same},
      {u"/data/a/", u"/data/a", PairConflict::same},
      {u"/data/a", u"/data/b/../a", PairConflict::same},
      {u"/data/a", u"/data/A", PairConflict::none},
      {u"/data/a", u"/data/a/b/c", PairConflict::inside},
      {u"/data/a/", u"/data/a/b", PairConflict::inside},
      {u"/", u"/backup", PairConflict::inside},
      {u"/data/a", u"/data/ab", PairConflict::none},
      {u"/data/a/b", u"/data/a", PairConflict::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.source + u" -> " + c.target));
    EXPECT_EQ(pairconflict(c.source, c.target), c.conflict);
  }
}

}  // namespace
}  // namespace filemanager
