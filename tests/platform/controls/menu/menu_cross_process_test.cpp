// Item messages that come from another process: a pointer they bring is used only when it points
// into shared memory the menu's process holds, so a buffer of the sender's own memory is refused
// without a write.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/desktop_fixture.h"
#include "support/wait.h"

// Each test starts the menu_peer program, reads a menu handle as a decimal number from its
// standard output, and sends item messages to that menu from this process. SharedBuffer gives its
// block to the process recorded in peer_, so it can be used only once SetUp has started the peer.
// The tests try a message with stack memory, then with such a block, so that a refusal can be put
// down to where the pointer leads. At the end WM_QUIT is posted to the menu, and the peer has to
// exit with status 0.
extern char** environ;

namespace pm::test::menu {
namespace {

class MenuCrossProcessTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = BinPath("menu_peer");
    char* argv[] = {program.data(), nullptr};
    int rc = posix_spawn(&peer_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, a peer that died silently would leave fscanf waiting
    // forever instead of meeting end of file.
    close(fds[1]);
    ASSERT_EQ(rc, 0) << program;
    FILE* out = fdopen(fds[0], "r");
    unsigned long handle = 0;
    bool read = out && std::fscanf(out, "%lu", &handle) == 1;
    if (out) std::fclose(out);
    ASSERT_TRUE(read) << "the peer wrote no menu handle";
    menu_ = HWND(handle);
  }

  void TearDown() override {
    if (menu_) WinPostMsg(menu_, WM_QUIT, nullptr, nullptr);
    if (peer_ > 0) {
      int status = -1;
      // WNOHANG makes this a poll, so a peer that hangs fails the check below instead of blocking
      // the test run.
      bool ended = WaitUntil([&] { return waitpid(peer_, &status, WNOHANG) == peer_; });
      EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    DesktopTest::TearDown();
  }

  // A block of shared memory given to the peer, which both processes may use.
  char* SharedBuffer() {
    PVOID p = nullptr;
    EXPECT_EQ(
        DosAllocSharedMem(&p, nullptr, 4096, PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE),
        NO_ERROR);
    EXPECT_EQ(DosGiveSharedMem(p, PID(peer_), PAG_READ | PAG_WRITE), NO_ERROR);
    return static_cast<char*>(p);
  }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  // The start values matter: gtest runs TearDown even after a fatal failure in SetUp, and they
  // make it skip a peer or menu that never came to be.
  pid_t peer_ = -1;
  HWND menu_ = 0;
};

TEST_F(MenuCrossProcessTest, QueryItemTextWritesOnlyIntoSharedMemory) {
  char own[32];
  std::memset(own, '#', sizeof own);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu_, MM_QUERYITEMTEXT, MPFROM2SHORT(1, sizeof own), own)), 0);
  for (char c : own) ASSERT_EQ(c, '#') << "the peer wrote into this process's memory";

  char* shared = SharedBuffer();
  ASSERT_NE(shared, nullptr);
  // 5 counts the characters of "~Open", marker included and terminating zero left out.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu_, MM_QUERYITEMTEXT, MPFROM2SHORT(1, 32), shared)), 5);
  EXPECT_STREQ(shared, "~Open");
  DosFreeMem(shared);
}

TEST_F(MenuCrossProcessTest, RecordsAndTextsOutsideSharedMemoryAreRefused) {
  char* shared = SharedBuffer();
  ASSERT_NE(shared, nullptr);
  auto* record = reinterpret_cast<MENUITEM*>(shared);
  // The block holds the record at 0, the text to insert at 256 and the text read back at 512.
  char* sharedText = shared + 256;

  MENUITEM own{};
  std::memset(&own, 0x5A, sizeof own);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(menu_, MM_QUERYITEM, MPFROM2SHORT(2, FALSE), &own)));
  EXPECT_EQ(own.id, 0x5A5A) << "the record was written";
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(menu_, MM_QUERYITEM, MPFROM2SHORT(2, FALSE), record)));
  EXPECT_EQ(record->iPosition, 1);

  // A record or a text of this process's memory inserts and changes nothing.
  MENUITEM item{MIT_END, MIS_TEXT, 0, 3, 0, 0};
  // Only the record is private here, and in the next insertion only the text, so each pointer is
  // tested by itself.
  EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(menu_, MM_INSERTITEM, &item, sharedText))), MIT_ERROR);
  *record = item;
  char ownText[] = "~Mine";
  EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(menu_, MM_INSERTITEM, record, ownText))), MIT_ERROR);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(menu_, MM_SETITEMTEXT, MPFROMSHORT(1), ownText)));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu_, MM_QUERYITEMCOUNT, nullptr, nullptr)), 2);

  std::strcpy(sharedText, "~Shared");
  // MIT_END appends after positions 0 and 1, hence 2.
  EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(menu_, MM_INSERTITEM, record, sharedText))), 2);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu_, MM_QUERYITEMTEXT, MPFROM2SHORT(3, 32), shared + 512)),
            7);
  EXPECT_STREQ(shared + 512, "~Shared");
  DosFreeMem(shared);
}

}  // namespace
}  // namespace pm::test::menu
