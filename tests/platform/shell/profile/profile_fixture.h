// The fixture of the profile tests: a desktop, and a folder of its own for the profile files,
// with USER_INI and SYSTEM_INI (and HOME) pointing into it so that no test touches the real
// profiles of the user. The folder is removed afterwards.
#pragma once

#include <pm/pm.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/desktop_fixture.h"

namespace pm::test {

class ProfileTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The host path of a file in the test's folder, and its OS/2 path.
  std::string HostPath(const std::string& name) const { return folder_ + "/" + name; }
  std::string Os2Path(const std::string& name) const;

  static std::string ReadFile(const std::string& host);
  static void WriteFile(const std::string& host, const std::string& bytes);
  static bool Exists(const std::string& host);

  // Takes the last PM error (its number) of the calling thread.
  static ERRORID LastError() { return ERRORIDERROR(WinGetLastError(0)); }

 private:
  std::string folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
};

}  // namespace pm::test
