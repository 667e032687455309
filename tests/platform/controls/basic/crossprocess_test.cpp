// Controls of two processes of one desktop: an entry field's text read from another process
// while its own thread is busy, set from another process, text copied in one process and pasted
// in the other, and a button of another process pressed by a posted BM_CLICK.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/controls/basic/child_shared.h"
#include "platform/controls/basic/controls_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

class CrossProcessTest : public ControlsTest {
 protected:
  BasicControlsChild* StartChild(const std::string& text) {
    std::string name = DesktopName() + "-child";
    BasicControlsChild* child = CreateBasicControlsChild(name);
    if (!child) return nullptr;
    if (SpawnChild({"basic_controls_child", name, text}) <= 0) return nullptr;
    if (!WaitUntil([&] { return child->ready.load() != 0; })) return nullptr;
    return child;
  }
};

TEST_F(CrossProcessTest, AnEntryFieldOfAnotherProcessIsReadWithoutItsThreadsHelp) {
  BasicControlsChild* child = StartChild("0x1234ABCD");
  ASSERT_TRUE(child);
  EXPECT_EQ(TextOf(child->field), "0x1234ABCD");

  // What a user types there is in the record at once.
  Focus(child->field);
  Key(VK_END);
  Type("!");
  ASSERT_TRUE(WaitUntil([&] { return TextOf(child->field) == "0x1234ABCD!"; }));

  child->hold.store(1);
  Run([&] { WinPostMsg(child->owner, kChildHold, nullptr, nullptr); });
  ASSERT_TRUE(WaitUntil([&] { return child->holding.load() != 0; }));
  EXPECT_EQ(TextOf(child->field), "0x1234ABCD!") << "read while the field's thread is busy";
  EXPECT_EQ(WinQueryWindowTextLength(child->field), 11);
  child->hold.store(0);
}

TEST_F(CrossProcessTest, WinSetWindowTextFromAnotherProcessSetsAnEntryFieldsText) {
  BasicControlsChild* child = StartChild("old");
  ASSERT_TRUE(child);
  BOOL set = FALSE;
  Run([&] { set = WinSetWindowText(child->field, "0xDEAD"); });
  EXPECT_TRUE(set);
  EXPECT_EQ(TextOf(child->field), "0xDEAD");
  EXPECT_TRUE(WaitUntil([&] { return child->changes.load() == 1; })) << "its owner heard of it";
  EXPECT_TRUE(LONGFROMMR(Send(child->field, EM_QUERYCHANGED)));
  Send(child->field, EM_SETSEL, MPFROM2SHORT(2, 6));
  EXPECT_EQ(LONGFROMMR(Send(child->field, EM_QUERYSEL)), LONGFROMMR(MRFROM2SHORT(2, 6)));
}

TEST_F(CrossProcessTest, TextCopiedInOneProcessPastesIntoAnEntryFieldOfTheOther) {
  BasicControlsChild* child = StartChild("from the child");
  ASSERT_TRUE(child);
  HWND mine = Make(WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, 20, 20, 200, 20, 3);

  // Copied with the keyboard in the child's field, pasted with the keyboard in ours.
  Focus(child->field);
  Send(child->field, EM_SETSEL, MPFROM2SHORT(0, 0xffff));
  Key(VK_INSERT, 0, {VK_CTRL});
  ASSERT_TRUE(WaitUntil([&] { return Clipboard() == "from the child"; }));
  Focus(mine);
  Key(VK_INSERT, 0, {VK_SHIFT});
  EXPECT_EQ(TextOf(mine), "from the child");

  // And the other way, with the messages.
  Send(mine, EM_SETSEL, MPFROM2SHORT(0, 4));
  EXPECT_TRUE(LONGFROMMR(Send(mine, EM_COPY)));
  Send(child->field, EM_SETSEL, MPFROM2SHORT(0, 0xffff));
  EXPECT_TRUE(LONGFROMMR(Send(child->field, EM_PASTE)));
  EXPECT_EQ(TextOf(child->field), "from");
}

TEST_F(CrossProcessTest, BmClickPostedFromAnotherProcessPressesItsButton) {
  BasicControlsChild* child = StartChild("x");
  ASSERT_TRUE(child);
  Run([&] { WinPostMsg(child->button, BM_CLICK, MPFROMSHORT(FALSE), nullptr); });
  ASSERT_TRUE(WaitUntil([&] { return child->commands.load() == 1; }));
  EXPECT_EQ(child->lastCommand.load(), ULONG(DID_OK));
}

}  // namespace
}  // namespace pm::test
