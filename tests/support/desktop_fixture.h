// The fixture of in-desktop and multi-process tests: every test runs on a desktop of its own,
// created for it and ended (with every process still in it) when it finishes.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace pm::test {

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& DesktopName() const { return name_; }

  // Path of a program built by this tree (bin folder of the build).
  static std::string BinPath(const std::string& program);

  // Starts the test child program with the given arguments in this desktop (without the
  // platform's DosExecPgm, so that tests of it do not depend on it). Returns its pid.
  pid_t SpawnChild(const std::vector<std::string>& args);
  // Starts a program of this tree (bin folder) with the given arguments in this desktop.
  pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args = {});
  // Waits for a spawned child to end and returns its exit status (-1 on timeout).
  int WaitChildExit(pid_t pid, int timeoutMs = 10000);

 private:
  std::string name_;
  std::vector<pid_t> children_;
};

}  // namespace pm::test
