// The fixture of the pmctl tests that need windows: a desktop of their own with the probe child
// in it, which pmctl (run as a process of its own) finds through PM_DESKTOP.
#pragma once

#include <pm/pm.h>

#include <string>

#include "support/desktop_fixture.h"
#include "tools/pmctl/pmctl_child.h"
#include "tools/pmctl/pmctl_run.h"

namespace pm::test::pmctl {

class PmctlTest : public DesktopTest {
 protected:
  // Starts the probe and waits until its windows exist; fails the test when they do not come.
  ProbeLog* StartProbe();

  // A handle as pmctl prints it.
  static std::string Hex(HWND hwnd);
};

}  // namespace pm::test::pmctl
