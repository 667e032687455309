// pmctl send, post, beeps, clipboard and snapshot against the probe and other processes of the
// desktop, and the watchdog that keeps a hung program from hanging the tool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "kernel/arena.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "support/wait.h"
#include "tools/pmctl/pmctl_fixture.h"
#include "win/core.h"

namespace pm::test::pmctl {
namespace {

using PmctlServicesTest = PmctlTest;

TEST_F(PmctlServicesTest, SendPrintsTheAnswerAndPostQueuesTheMessage) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  std::string top = Hex(probe->top);
  struct Case {
    std::vector<std::string> args;
    // The probe answers with the sum of both halves of mp1 and mp2, so s:2,3 with 10 gives 15, or
    // 0x0F. In the second case mp2 is left out and counts as 0. In the third, -1 fills the low
    // half as 0xFFFF and must not spread its sign into the high half.
    std::string out;
  } sends[] = {
      {{"send", top, "WM_USER+1", "s:2,3", "10"}, "0x0000000F\n"},
      {{"send", top, "0x1001", "0x20"}, "0x00000020\n"},
      {{"send", top, "wm_user+1", "s:-1,0"}, "0x0000FFFF\n"},
      {{"send", top, "WM_NULL"}, "0x00000000\n"},
  };
  for (const Case& c : sends) {
    PmctlResult r = RunPmctl(c.args);
    EXPECT_EQ(r.code, 0) << c.args[2] << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[2];
  }

  // Taken before the posts, so that only messages logged from here on are looked at.
  ULONG since = probe->count.load();
  ASSERT_EQ(RunPmctl({"post", Hex(probe->childA), "WM_COMMAND", "s:27112,0", "7"}).code, 0);
  ASSERT_EQ(RunPmctl({"post", Hex(probe->childA), "0x1234", "-1"}).code, 0);
  std::vector<Logged> got;
  EXPECT_TRUE(WaitUntil([&] {
    got = probe->Since(since, probe->childA, {WM_COMMAND, 0x1234});
    return got.size() >= 2;
  }));
  // The wait ends at two or more messages; this check also catches one that was delivered twice.
  // The checks after it rely on the log keeping the order of the posts.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].msg, ULONG(WM_COMMAND));
  EXPECT_EQ(got[0].mp1, MPFROM2SHORT(27112, 0));
  EXPECT_EQ(got[0].mp2, MPFROMLONG(7));
  EXPECT_EQ(got[1].msg, 0x1234u);
  EXPECT_EQ(got[1].mp1, MPFROMLONG(0xFFFFFFFF));

  PmctlResult gone = RunPmctl({"send", "0x7FFE0001", "WM_NULL"});
  EXPECT_EQ(gone.code, 1);
  EXPECT_NE(gone.err.find("no window 0x7FFE0001"), std::string::npos) << gone.err;
}

TEST_F(PmctlServicesTest, GivesUpOnAProgramThatDoesNotAnswer) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  // The message number goes in as decimal 4098 and comes back in the error as 0x1002. The probe's
  // thread stays stuck after this, which the listing below depends on.
  PmctlResult r =
      RunPmctl({"--answer-timeout", "0.3", "send", Hex(probe->top), std::to_string(kHang)});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no answer within 0.3 s while sending message 0x1002 to window " +
                       Hex(probe->top)),
            std::string::npos)
      << r.err;
  // Its texts cannot be read any more either; the listing says so and goes on.
  PmctlResult listing = RunPmctl({"--answer-timeout", "0.3", "windows"});
  EXPECT_EQ(listing.code, 0) << listing.err;
  EXPECT_NE(listing.err.find("did not answer within 0.3 s"), std::string::npos) << listing.err;
}

// Sends waiting in the queue of a window's thread, from whichever process.
size_t SendsWaitingFor(HWND hwnd) {
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(hwnd);
  win::QueueRecord* q = w ? win::FindQueue(w->queue) : nullptr;
  size_t n = 0;
  for (win::SendRecord* rec = q ? q->sendHead : nullptr; rec; rec = rec->next) ++n;
  return n;
}

// Counts the blocks of the whole arena, whoever owns them, so two readings compare only when
// nothing else is allocating or freeing.
uint32_t ArenaBlocksInUse() {
  ArenaLock lock;
  return Header().heap.blocksInUse;
}

// Whether every shown window of the probe has painted: their update regions are arena blocks
// too, given back as they paint.
bool ProbePainted(const ProbeLog& probe) {
  for (HWND w : {probe.top, probe.childA, probe.childB, probe.grandchild, probe.owned})
    if (WinQueryUpdateRect(w, nullptr)) return false;
  return true;
}

TEST_F(PmctlServicesTest, APmctlKilledWhileItWaitsLeavesNoArenaBlockBehind) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  // The hold is a posted message, which the probe takes before it paints.
  ASSERT_TRUE(WaitUntil([&] { return ProbePainted(*probe); }));
  // The baseline needs the painting finished: an update region given back later would lower the
  // count and could hide a leaked block.
  uint32_t before = ArenaBlocksInUse();
  // Set before the message is posted, because the probe stops only while `hold` is set. The wait
  // for `holding` then shows that it has really stopped and will not answer pmctl.
  probe->hold.store(1);
  ASSERT_TRUE(WinPostMsg(probe->top, kHold, nullptr, nullptr));
  ASSERT_TRUE(WaitUntil([&] { return probe->holding.load() != 0; }));
  PmctlProcess listing({"windows"});
  // pmctl must be killed in the middle of a send, so the test waits until that send is in the
  // probe's queue.
  ASSERT_TRUE(WaitUntil([&] { return SendsWaitingFor(probe->top) > 0; }))
      << "pmctl did not come to ask the probe for a text";
  kill(listing.pid(), SIGKILL);
  // Kept before Finish(), which resets the pid to -1 once it has reaped the process.
  pid_t killed = listing.pid();
  listing.Finish();
  // The lock is taken anew on each try and released between them, so the desktop can get at the
  // process table to remove the dead entry.
  ASSERT_TRUE(WaitUntil([&] {
    ArenaLock lock;
    return FindProcess(killed) == nullptr;
  })) << "the desktop did not notice that pmctl died";
  // The probe answers at last, and what the send needed goes with its answer.
  probe->hold.store(0);
  EXPECT_TRUE(WaitUntil([&] { return ArenaBlocksInUse() == before; }))
      << ArenaBlocksInUse() - before << " blocks more than before";
}

TEST_F(PmctlServicesTest, PrintsTheBeepsOfTheDesktopAfterASequenceNumber) {
  pid_t child = SpawnChild({"pmctl_beep", "440", "20"});
  ASSERT_EQ(WaitChildExit(child), 0);
  PmctlResult all = RunPmctl({"beeps"});
  ASSERT_EQ(all.code, 0) << all.err;
  std::vector<std::string> lines = Lines(all.out);
  ASSERT_FALSE(lines.empty());
  // The newest beep is on the last line, and earlier beeps may stand before it. Of the five
  // fields, the first is the sequence number, the next two are the values given to the child, and
  // the last is the process id.
  std::vector<std::string> last = Words(lines.back());
  ASSERT_EQ(last.size(), 5u) << lines.back();
  EXPECT_EQ(last[1], "440");
  EXPECT_EQ(last[2], "20");
  EXPECT_EQ(last[4], std::to_string(child)) << "the process that beeped";
  std::string seq = last[0];

  PmctlResult after = RunPmctl({"beeps", "--after", seq});
  EXPECT_EQ(after.code, 0);
  EXPECT_EQ(after.out, "") << "nothing after the last beep";
  // Without --wait an empty result is a success; with it, the time running out is a failure with
  // exit code 1.
  PmctlResult none = RunPmctl({"beeps", "--after", seq, "--wait", "0.1"});
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no beep within 0.1 s"), std::string::npos) << none.err;

  // The beep may come before or after this pmctl starts to look. Passing the last sequence number
  // makes both orders work, since any later beep counts.
  PmctlProcess waiting({"beeps", "--after", seq, "--wait", "20"});
  pid_t second = SpawnChild({"pmctl_beep", "880", "30"});
  ASSERT_EQ(WaitChildExit(second), 0);
  PmctlResult came = waiting.Finish();
  EXPECT_EQ(came.code, 0) << came.err;
  std::vector<std::string> next = Words(came.out);
  ASSERT_EQ(next.size(), 5u) << came.out;
  EXPECT_EQ(next[0], std::to_string(std::stoul(seq) + 1));
  EXPECT_EQ(next[1], "880");
  EXPECT_EQ(next[4], std::to_string(second));
}

TEST_F(PmctlServicesTest, MovesTextThroughTheClipboardBetweenProcesses) {
  HAB hab = WinInitialize(0);
  ASSERT_TRUE(hab);
  PmctlResult set = RunPmctl({"clipboard", "--set", "from pmctl\twith a tab"});
  ASSERT_EQ(set.code, 0) << set.err;
  ASSERT_TRUE(WinOpenClipbrd(hab));
  // The text is compared while the clipboard is still open, as the pointer is not to be relied on
  // after it is closed. A null result becomes an empty string, so the check fails instead of
  // crashing.
  auto* text = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT));
  EXPECT_STREQ(text ? text : "", "from pmctl\twith a tab");
  WinCloseClipbrd(hab);

  pid_t child = SpawnChild({"clip_put", "from a child\n"});
  // The child has ended before pmctl reads, so the text has to outlive the process that put it
  // there.
  ASSERT_EQ(WaitChildExit(child), 0);
  PmctlResult get = RunPmctl({"clipboard"});
  EXPECT_EQ(get.code, 0) << get.err;
  EXPECT_EQ(get.out, "from a child\n") << "the text exactly, nothing added";

  ASSERT_TRUE(WinOpenClipbrd(hab));
  WinEmptyClipbrd(hab);
  WinCloseClipbrd(hab);
  PmctlResult empty = RunPmctl({"clipboard"});
  EXPECT_EQ(empty.code, 1);
  EXPECT_EQ(empty.out, "");
  EXPECT_NE(empty.err.find("holds no text"), std::string::npos) << empty.err;
}

// The width and height in a PNG file's header; {0, 0} for a file that is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  // PNG stores numbers with the high byte first: 00 00 01 2C is 300. The casts through uint8_t
  // keep a byte of 0x80 or more from being extended with its sign.
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  return {be32(16), be32(20)};
}

TEST_F(PmctlServicesTest, WritesSnapshotsOfTheScreenAndOfAWindow) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  std::string base = ::testing::TempDir() + "pmctl_snapshot_" + std::to_string(getpid());
  std::string screen = base + "_screen.png", window = base + "_window.png";

  PmctlResult r = RunPmctl({"snapshot", screen});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(PngSize(screen), std::make_pair(uint32_t(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)),
                                            uint32_t(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN))));
  r = RunPmctl({"snapshot", window, "--window", Hex(probe->top)});
  EXPECT_EQ(r.code, 0) << r.err;
  // The picture covers just the window: 330 - 30 = 300 pels wide and 240 - 40 = 200 high.
  EXPECT_EQ(PngSize(window), std::make_pair(uint32_t(kTopRect.xRight - kTopRect.xLeft),
                                            uint32_t(kTopRect.yTop - kTopRect.yBottom)));
  // The window's file must go before the failing cases, because they use the same path to show
  // that a failure creates nothing.
  std::remove(screen.c_str());
  std::remove(window.c_str());

  struct Case {
    std::vector<std::string> args;
    std::string why;
  } failures[] = {
      {{"snapshot", window, "--window", Hex(probe->object)}, "has no pel on the screen"},
      {{"snapshot", window, "--window", "0x7FFE0001"}, "no window 0x7FFE0001"},
      {{"snapshot", base + "_no_such_folder/x.png"}, "cannot write"},
  };
  for (const Case& c : failures) {
    PmctlResult f = RunPmctl(c.args);
    EXPECT_EQ(f.code, 1) << c.why;
    EXPECT_NE(f.err.find(c.why), std::string::npos) << f.err;
    EXPECT_EQ(PngSize(window), std::make_pair(0u, 0u)) << "no file is left behind";
  }
}

}  // namespace
}  // namespace pm::test::pmctl
