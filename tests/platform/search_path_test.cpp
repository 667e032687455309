// Every program and shared object of the tree looks for its libraries only relative to itself:
// an empty entry in its search path would be the current folder, where anybody could put a
// libpm.so or a libstdc++ of their own, and an absolute one would tie it to the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/elf_symbols.h"

namespace {

TEST(SearchPath, EveryObjectOfTheTreeLooksOnlyBesideItself) {
  const char* bin = std::getenv("PM_TEST_BIN");
  ASSERT_NE(bin, nullptr) << "PM_TEST_BIN names the tree's bin folder";
  int objects = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(bin)) {
    if (!entry.is_regular_file()) continue;
    std::string path = entry.path().string();
    std::optional<std::vector<std::string>> searched = pm::test::LibrarySearchPath(path);
    if (!searched) continue;  // not an ELF object: a help file, a script
    ++objects;
    for (const std::string& folder : *searched) {
      EXPECT_EQ(folder.rfind("$ORIGIN", 0), 0u) << path << " searches \"" << folder << "\"";
    }
  }
  EXPECT_GT(objects, 10) << "the bin folder holds the tree's programs and libraries";
}

}  // namespace
