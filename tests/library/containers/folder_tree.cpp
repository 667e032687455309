/*
 * Turns names relative to the root into host or OS/2 paths and creates folders and files there.
 * The other methods build their paths through Host, and a failure is recorded as a non-fatal test
 * failure, so the calling test continues.
 */
#include "folder_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vimb::test {

std::string FolderTree::Host(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

std::string FolderTree::Os2(const std::string& relative) const {
  CHAR os2[CCHMAXPATH] = {};
  EXPECT_EQ(EmuOs2Path(Host(relative).c_str(), os2, sizeof os2), NO_ERROR) << Host(relative);
  return os2;
}

void FolderTree::MakeDir(const std::string& relative) const {
  std::error_code error;
  std::filesystem::create_directories(Host(relative), error);
  EXPECT_FALSE(error) << Host(relative);
}

void FolderTree::MakeFile(const std::string& relative, const std::string& content) const {
  std::ofstream file(Host(relative), std::ios::binary);
  file << content;
  EXPECT_TRUE(file.good()) << Host(relative);
}

}  // namespace vimb::test
