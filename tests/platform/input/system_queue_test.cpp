// The system input queue when input comes faster than the router takes it.
#include "input/system_queue.h"

#include <gtest/gtest.h>
#include <pm/pm.h>

#include "kernel/lock.h"
#include "support/desktop_fixture.h"

namespace pm::input {
namespace {

using test::DesktopTest;

RawEvent Mouse(int32_t x, uint32_t buttons) {
  return RawEvent{RawKind::kMouse, 0, x, 10, buttons, 0, 0, 0, 0, 0};
}

TEST_F(DesktopTest, AFullSystemQueueKeepsTheNewestMouseStateAndRefusesTheRest) {
  ArenaLock lock;  // the router takes nothing meanwhile
  SystemQueue& q = Input().queue;
  uint32_t room = kSystemQueueSize - q.count;
  for (uint32_t i = 0; i < room; ++i) ASSERT_TRUE(PostRawEvent(Mouse(int32_t(i), EMU_BUTTON1)));
  uint32_t accepted = q.accepted.load();

  EXPECT_EQ(EmuInjectKey(0, 0x1E, 'a', TRUE), ULONG(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(EmuInjectMouse(5, 5, 0), ULONG(ERROR_BUFFER_OVERFLOW)) << "a release must not be lost";
  // More motion with the same buttons replaces the newest state: the pointer ends up there.
  EXPECT_EQ(EmuInjectMouse(777, 10, EMU_BUTTON1), NO_ERROR);
  EXPECT_EQ(q.count, kSystemQueueSize);
  EXPECT_EQ(q.accepted.load(), accepted);
  const RawEvent& newest = q.ring[(q.head + q.count - 1) % kSystemQueueSize];
  EXPECT_EQ(newest.x, 777);
  const RawEvent& oldest = q.ring[(q.head + q.count - room) % kSystemQueueSize];
  EXPECT_EQ(oldest.x, 0) << "what was queued first stays first";
  EXPECT_EQ(q.overflows, 2u);
}

}  // namespace
}  // namespace pm::input
