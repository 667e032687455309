/*
 * Starts the probe child on the test's desktop, waits for its windows and returns the shared log
 * it fills, and formats handles for comparison with pmctl's output.
 */
#include "tools/pmctl/pmctl_fixture.h"

#include <cstdio>

#include "support/wait.h"

namespace pm::test::pmctl {

ProbeLog* PmctlTest::StartProbe() {
  // The block must exist before the spawn, because the child opens it by name.
  ProbeLog* log = CreateProbeLog("probe");
  EXPECT_NE(log, nullptr);
  if (!log) return nullptr;
  EXPECT_GT(SpawnChild({"pmctl_probe", "probe"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return log->ready.load() != 0; }, std::chrono::seconds(10)))
      << "the probe's windows did not come";
  return log->ready.load() ? log : nullptr;
}

std::string PmctlTest::Hex(HWND hwnd) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hwnd));
  return text;
}

}  // namespace pm::test::pmctl
