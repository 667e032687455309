/*
 * Creates a uniquely named folder under the system's temporary directory, fills it with folders
 * and files on request, and deletes it on destruction. Os2, MakeDir and MakeFile resolve their
 * relative names through Host, so the root set in the constructor decides where they land.
 */
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace vimb::test {

TempTree::TempTree() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vimb-files-XXXXXX").string();
  if (mkdtemp(pattern.data())) root_ = pattern;
  EXPECT_FALSE(root_.empty()) << "cannot create a temporary folder";
}

TempTree::~TempTree() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

std::string TempTree::Host(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

std::string TempTree::Os2(const std::string& relative) const {
  CHAR os2[CCHMAXPATH] = {};
  EXPECT_EQ(EmuOs2Path(Host(relative).c_str(), os2, sizeof os2), NO_ERROR) << Host(relative);
  return os2;
}

void TempTree::MakeDir(const std::string& relative) const {
  std::filesystem::create_directories(Host(relative));
}

void TempTree::MakeFile(const std::string& relative, const std::string& content) const {
  std::ofstream file(Host(relative), std::ios::binary);
  file << content;
  EXPECT_TRUE(file.good()) << Host(relative);
}

}  // namespace vimb::test
