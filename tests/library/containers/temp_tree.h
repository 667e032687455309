// A temporary folder tree on the host for the file tests, named by OS/2 paths, and removed with
// everything in it when the test ends.
#pragma once

#include <pm/pm.h>

#include <string>

namespace vimb::test {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // Host path of a name below the tree's root ("" is the root).
  std::string Host(const std::string& relative = "") const;
  // OS/2 path of the same, through the platform's drive map.
  std::string Os2(const std::string& relative = "") const;

  void MakeDir(const std::string& relative) const;
  void MakeFile(const std::string& relative, const std::string& content = "") const;

 private:
  std::string root_;
};

}  // namespace vimb::test
