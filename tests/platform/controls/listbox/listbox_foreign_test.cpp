// A list box asked by another process: the answers travel only through memory both can reach
// (the desktop arena); a buffer or a text in the asking process's own memory is refused without
// a read or a write.
#include <sys/wait.h>

#include "platform/controls/listbox/control_fixture.h"

namespace pm::test {
namespace {

TEST_F(OwnedControlTest, AnotherProcessGetsItemsOnlyThroughSharedMemory) {
  HWND lb = Create(WC_LISTBOX, WS_VISIBLE, 10, 10, 200, 100);
  ASSERT_EQ(SendLong(lb, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP("first item")), 0);
  pid_t child = SpawnChild({"lb_foreign", std::to_string(lb), "first item"});
  int status = WaitChildExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the code names the check of the child that failed";
  ASSERT_EQ(SendLong(lb, LM_QUERYITEMCOUNT), 2);
  char buf[32] = {};
  SendLong(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(1, sizeof buf), MPFROMP(buf));
  EXPECT_STREQ(buf, "shared text");
}

}  // namespace
}  // namespace pm::test
