// The desktop fixture of the library's tests, able to start the library's own test child
// program (vimb_test_child) in the test's desktop.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/desktop_fixture.h"

namespace vimb::test {

class VimbDesktopTest : public pm::test::DesktopTest {
 public:
  // Path of a program or module built by this tree.
  using pm::test::DesktopTest::BinPath;

 protected:
  void TearDown() override;

  // Starts vimb_test_child with the given command and arguments; its pid, or -1.
  pid_t SpawnVimbChild(const std::vector<std::string>& args,
                       const std::vector<std::string>& environment = {}) {
    return SpawnVimbProgram("vimb_test_child", args, environment);
  }
  // Starts a program of the bin folder in this desktop; its pid, or -1. It gets the test's
  // environment, in which each entry "NAME=value" of `environment` sets a variable and each
  // entry "NAME" removes one, so that the program sees them from its start.
  pid_t SpawnVimbProgram(const std::string& name, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {});
  // Waits for a child to end: its exit code, or -1 when it did not end in time or was killed.
  int WaitVimbChild(pid_t pid, int timeoutMs = 30000);

 private:
  std::vector<pid_t> vimbChildren_;
};

}  // namespace vimb::test
