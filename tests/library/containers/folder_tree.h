// A folder tree on the host for the file tests, below a root that the test owns (its scratch
// folder), named by host paths and by OS/2 paths.
#pragma once

#include <pm/pm.h>

#include <string>

namespace vimb::test {

class FolderTree {
 public:
  FolderTree() = default;
  explicit FolderTree(std::string root) : root_(std::move(root)) {}

  // Host path of a name below the root ("" is the root).
  std::string Host(const std::string& relative = "") const;
  // OS/2 path of the same, through the platform's drive map.
  std::string Os2(const std::string& relative = "") const;

  void MakeDir(const std::string& relative) const;
  void MakeFile(const std::string& relative, const std::string& content = "") const;

 private:
  std::string root_;
};

}  // namespace vimb::test
