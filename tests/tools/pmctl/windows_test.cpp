// pmctl windows, find and wait-window against the windows of another process: every field of
// the listing, its order and depth, its roots, and the searches that share its walk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <sstream>

#include "support/wait.h"
#include "tools/pmctl/pmctl_fixture.h"

namespace pm::test::pmctl {
namespace {

// Starts a probe process with a known family of windows, runs pmctl as a further process and
// checks its exit code, output and error text. Listings are first parsed into records and indexed
// by handle, so a test can look up a probe window and compare its fields or its place among the
// others. The searches are compared with their exact output instead. Tests that wait on a change
// start pmctl in the background, cause the change and then collect the result. The order matters
// there: a window can only be seen to come or go if the waiting began first.
struct Listed {
  int depth = 0;
  std::string handle, className, id;
  long x = 0, y = 0, cx = 0, cy = 0;
  std::string owner;
  unsigned long pid = 0, tid = 0;
  std::string text;  // as printed, quotes and escapes included
};

// Takes the listing apart by its layout: leading blanks for the depth, ten fields without blanks,
// then the text as the rest of the line. Two blanks make one level, so a line indented by four has
// depth 2. A malformed line fails the test but is still added, so positions keep matching the
// printed lines.
std::vector<Listed> ParseListing(const std::string& out) {
  std::vector<Listed> listed;
  for (const std::string& line : Lines(out)) {
    size_t indent = line.find_first_not_of(' ');
    Listed l;
    l.depth = int(indent / 2);
    std::istringstream in(line.substr(indent));
    in >> l.handle >> l.className >> l.id >> l.x >> l.y >> l.cx >> l.cy >> l.owner >> l.pid >>
        l.tid;
    // The text may hold blanks itself, so it is taken to the end of the line and not with >>. The
    // blank that parts it from the thread id is still in front of it.
    std::getline(in, l.text);
    // A field that can't be read puts the stream in a failed state, in which getline leaves the
    // text empty. So the check on the text catches bad numbers and absent fields too.
    EXPECT_TRUE(in.eof() && indent % 2 == 0 && !l.text.empty() && l.text[0] == ' ')
        << "a malformed line: " << line;
    if (!l.text.empty()) l.text.erase(0, 1);
    listed.push_back(l);
  }
  return listed;
}

// Maps a handle to its position in the listing, which serves both to fetch the record and to
// compare the order of two windows. Were a handle listed twice, the later position would stay.
std::map<std::string, size_t> IndexOf(const std::vector<Listed>& listed) {
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < listed.size(); ++i) index[listed[i].handle] = i;
  return index;
}

using PmctlWindowsTest = PmctlTest;

TEST_F(PmctlWindowsTest, ListsEveryWindowWithItsFieldsDepthAndOrder) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  PmctlResult r = RunPmctl({"windows"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<Listed> listed = ParseListing(r.out);
  std::map<std::string, size_t> at = IndexOf(listed);
  ASSERT_FALSE(listed.empty());

  const Listed& root = listed[0];
  EXPECT_EQ(root.depth, 0);
  EXPECT_EQ(root.pid, unsigned(getpid())) << "the desktop window belongs to its host";
  EXPECT_EQ(root.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_EQ(root.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));

  struct Expected {
    HWND hwnd;
    int depth;
    std::string id;
    RECTL onDesktop;
    HWND owner;
    std::string text;
  };
  const RECTL& t = kTopRect;
  // Moves a rectangle given relative to its parent by the parent's lower left corner on the
  // desktop, since the listing is expected to give desktop coordinates. Width and height stay as
  // they were.
  auto within = [&](const RECTL& r, LONG dx, LONG dy) {
    return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
  };
  // Child A's place on the desktop comes first, as the grandchild's is reckoned from it: the
  // offsets add up level by level.
  RECTL a = within(kChildARect, t.xLeft, t.yBottom);
  // The texts are in their printed form: the title's quotes, tab and backslash appear as escapes
  // inside the outer quotes. Owner and depth are independent: child A has an owner and sits at
  // depth 2, while the owned window has the same owner and stays at depth 1.
  const Expected expected[] = {
      {probe->top, 1, "0x1234", kTopRect, NULLHANDLE, R"("Probe \"one\"\ttab\\end")"},
      {probe->childA, 2, "0x0007", a, probe->top, R"("child A")"},
      {probe->grandchild, 3, "0x0008", within(kGrandchildRect, a.xLeft, a.yBottom), NULLHANDLE,
       R"("grandchild")"},
      {probe->childB, 2, "0x0009", within(kChildBRect, t.xLeft, t.yBottom), NULLHANDLE,
       R"("child B")"},
      {probe->owned, 1, "0x0002", kOwnedRect, probe->top, R"("owned by the probe")"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.text);
    // This must come before the lookup, since operator[] adds a missing handle with position 0 and
    // the desktop's record would then be compared. It also makes the lookups of these handles
    // after the loop sound.
    ASSERT_TRUE(at.count(Hex(e.hwnd))) << r.out;
    const Listed& l = listed[at[Hex(e.hwnd)]];
    EXPECT_EQ(l.depth, e.depth);
    EXPECT_EQ(l.className, kProbeClass);
    EXPECT_EQ(l.id, e.id);
    EXPECT_EQ(l.x, e.onDesktop.xLeft);
    EXPECT_EQ(l.y, e.onDesktop.yBottom);
    // The rectangle holds edges and the listing sizes, so they are subtracted: edges 10 and 110
    // would make a width of 100.
    EXPECT_EQ(l.cx, e.onDesktop.xRight - e.onDesktop.xLeft);
    EXPECT_EQ(l.cy, e.onDesktop.yTop - e.onDesktop.yBottom);
    EXPECT_EQ(l.owner, Hex(e.owner));
    EXPECT_EQ(l.pid, probe->pid) << "the pid of the process that made the window";
    EXPECT_EQ(l.tid, 1u) << "the probe's main thread";
    EXPECT_EQ(l.text, e.text);
  }
  // Front to back, as the desktop's z-order has the top-level windows; a window's descendants
  // follow it before its next sibling, and B, made after A, is in front of A.
  std::vector<std::string> topLevel, zOrder;
  for (const Listed& l : listed)
    if (l.depth == 1) topLevel.push_back(l.handle);
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    zOrder.push_back(Hex(h));
  // Whole lists are compared, so a top-level window of another process that is left out or
  // misplaced fails the test as well.
  EXPECT_EQ(topLevel, zOrder);
  // With the top window at position n, B must be at n + 1, A at n + 2 and the grandchild at n + 3.
  EXPECT_EQ(at[Hex(probe->childB)], at[Hex(probe->top)] + 1);
  EXPECT_EQ(at[Hex(probe->childA)], at[Hex(probe->childB)] + 1);
  EXPECT_EQ(at[Hex(probe->grandchild)], at[Hex(probe->childA)] + 1);
  EXPECT_FALSE(at.count(Hex(probe->object))) << "the object window's children are apart";
}

// Depth counts from the root asked for: the probe's top window is at 0 here, though the full
// listing has it at 1. The limit counts the same way, so a depth of 1 keeps both children and
// drops the grandchild.
TEST_F(PmctlWindowsTest, StartsAtTheRootItIsGivenAndStopsAtTheDepth) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  std::string top = Hex(probe->top);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<HWND, int>> lines;  // window and depth, in order
  } cases[] = {
      {{"--root", top, "--depth", "0"}, {{probe->top, 0}}},
      {{"--root", top, "--depth", "1"}, {{probe->top, 0}, {probe->childB, 1}, {probe->childA, 1}}},
      {{"--root", Hex(probe->childA)}, {{probe->childA, 0}, {probe->grandchild, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"windows"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    PmctlResult r = RunPmctl(args);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<Listed> listed = ParseListing(r.out);
    // The sizes must agree before the loop indexes both lists, and a surplus window fails here
    // too.
    ASSERT_EQ(listed.size(), c.lines.size()) << r.out;
    for (size_t i = 0; i < listed.size(); ++i) {
      EXPECT_EQ(listed[i].handle, Hex(c.lines[i].first)) << r.out;
      EXPECT_EQ(listed[i].depth, c.lines[i].second) << r.out;
    }
  }

  PmctlResult object = RunPmctl({"windows", "--object"});
  ASSERT_EQ(object.code, 0) << object.err;
  std::vector<Listed> listed = ParseListing(object.out);
  std::map<std::string, size_t> at = IndexOf(listed);
  ASSERT_TRUE(at.count(Hex(probe->object))) << object.out;
  EXPECT_EQ(listed[at[Hex(probe->object)]].text, "\"object probe\"");
  EXPECT_EQ(listed[at[Hex(probe->object)]].depth, 1);

  // A root that does not exist is an error with nothing on standard output, so a script can't take
  // it for an empty listing.
  PmctlResult gone = RunPmctl({"windows", "--root", "0x7FFE0001"});
  EXPECT_EQ(gone.code, 1);
  EXPECT_EQ(gone.out, "");
  EXPECT_NE(gone.err.find("no window 0x7FFE0001"), std::string::npos) << gone.err;
}

TEST_F(PmctlWindowsTest, FindsTheWindowsThatMatchInListingOrder) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  auto lines = [](std::initializer_list<HWND> hwnds) {
    std::string out;
    for (HWND h : hwnds) out += Hex(h) + "\n";
    return out;
  };
  // A title matches from its start: "grandchild" contains "child" but is not among the expected
  // results. Conditions must all hold, so the title "Probe" with class WC_FRAME finds nothing. Ids
  // may be decimal or hexadecimal, and wait-window prints just the first match where find prints
  // both.
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
  } cases[] = {
      {{"find", "--title", "child"}, 0, lines({probe->childB, probe->childA})},
      {{"find", "--title", "child", "--first"}, 0, lines({probe->childB})},
      {{"find", "--title", "CHILD", "--ignore-case"}, 0, lines({probe->childB, probe->childA})},
      {{"find", "--class", kProbeClass, "--id", "8"}, 0, lines({probe->grandchild})},
      {{"find", "--parent", Hex(probe->top), "--id", "0x9"}, 0, lines({probe->childB})},
      {{"find", "--pid", std::to_string(probe->pid), "--title", "owned"}, 0, lines({probe->owned})},
      {{"find", "--title", "child", "--parent", Hex(probe->owned)}, 1, ""},
      {{"find", "--title", "Probe", "--class", "WC_FRAME"}, 1, ""},
      {{"find", "--parent", "0x7FFE0001", "--id", "1"}, 1, ""},
      {{"wait-window", "--title", "child", "--timeout", "0"}, 0, lines({probe->childB})},
      {{"wait-window", "--id", "3", "--parent", "2"}, 0, lines({probe->object})},
  };
  for (const Case& c : cases) {
    PmctlResult r = RunPmctl(c.args);
    std::string args;
    for (const std::string& a : c.args) args += a + " ";
    EXPECT_EQ(r.code, c.code) << args << r.err;
    EXPECT_EQ(r.out, c.out) << args;
    // Something is said on standard error exactly when the search fails.
    EXPECT_EQ(r.err.empty(), c.code == 0) << args << r.err;
  }
}

TEST_F(PmctlWindowsTest, WaitsForAWindowToComeOrToGoAndGivesUpInTime) {
  // Started before the probe, so that the window can appear during the wait. The long timeout
  // leaves room for a slow start.
  PmctlProcess waiting({"wait-window", "--title", "owned by", "--visible", "--timeout", "20"});
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  PmctlResult came = waiting.Finish();
  EXPECT_EQ(came.code, 0) << came.err;
  EXPECT_EQ(came.out, Hex(probe->owned) + "\n");

  PmctlResult late = RunPmctl({"wait-window", "--title", "never seen", "--timeout", "0.2"});
  EXPECT_EQ(late.code, 1);
  EXPECT_EQ(late.out, "");
  EXPECT_NE(late.err.find("no window came within 0.2 s"), std::string::npos) << late.err;

  PmctlResult there = RunPmctl({"wait-window", "--gone", "--title", "owned", "--timeout", "0.1"});
  EXPECT_EQ(there.code, 1) << "the window is still there";

  // WM_CLOSE ends the probe's message loop, and its windows go with the process.
  PmctlProcess going({"wait-window", "--gone", "--title", "owned by", "--timeout", "20"});
  // Posted by a second pmctl while the first one waits. The window was there a moment ago, so
  // success must come from its going.
  ASSERT_EQ(RunPmctl({"post", Hex(probe->owned), "WM_CLOSE"}).code, 0);
  PmctlResult gone = going.Finish();
  EXPECT_EQ(gone.code, 0) << gone.err;
  EXPECT_EQ(gone.out, "");
}

TEST_F(PmctlWindowsTest, AProgramThatDoesNotAnswerHasItsTextsUnreadableAndHoldsNoCommandUp) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  // Posting returns without waiting for the receiver, so the test itself isn't held up by the
  // message.
  ASSERT_TRUE(WinPostMsg(probe->top, kHang, nullptr, nullptr));

  PmctlResult r = RunPmctl({"--answer-timeout", "0.3", "windows"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<Listed> listed = ParseListing(r.out);
  std::map<std::string, size_t> at = IndexOf(listed);
  for (HWND hwnd : {probe->top, probe->childA, probe->childB, probe->grandchild, probe->owned}) {
    ASSERT_TRUE(at.count(Hex(hwnd))) << Hex(hwnd) << " is not listed";
    EXPECT_EQ(listed[at[Hex(hwnd)]].text, "<unreadable>") << Hex(hwnd);
  }
  EXPECT_EQ(listed[0].text, "\"\"") << "the desktop window's text is read as ever";
  // One note for the thread, not one wait of the answer time for each of its windows.
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("process " + std::to_string(probe->pid) + " did not answer within 0.3 s"),
            std::string::npos)
      << r.err;

  // An unreadable text matches no title, so the search by title fails, while the class is found
  // without an answer from the program.
  PmctlResult byTitle = RunPmctl({"--answer-timeout", "0.3", "find", "--title", "Probe"});
  EXPECT_EQ(byTitle.code, 1) << byTitle.err;
  EXPECT_NE(byTitle.err.find("no window with title"), std::string::npos) << byTitle.err;
  PmctlResult byClass = RunPmctl({"--answer-timeout", "0.3", "find", "--class", kProbeClass});
  EXPECT_EQ(byClass.code, 0) << byClass.err;
  // The five are the top window, its two children, the grandchild and the owned window.
  EXPECT_EQ(Lines(byClass.out).size(), 5u)
      << "every probe window below the desktop: " << byClass.out;

  // The wait ends when its own time is up, however long programs may take to answer.
  PmctlResult waited =
      RunPmctl({"--answer-timeout", "20", "wait-window", "--title", "Probe", "--timeout", "0.5"});
  EXPECT_EQ(waited.code, 1);
  EXPECT_NE(waited.err.find("no window came within 0.5 s"), std::string::npos) << waited.err;
  // Nor is a window that does not answer gone: it may well have the title.
  PmctlResult still = RunPmctl(
      {"--answer-timeout", "0.3", "wait-window", "--gone", "--title", "Probe", "--timeout", "0.5"});
  EXPECT_EQ(still.code, 1);
  EXPECT_NE(still.err.find("a window is still there within 0.5 s"), std::string::npos) << still.err;
}

TEST_F(PmctlWindowsTest, EndsWithThreeWhenTheDesktopEndsWhileItWaits) {
  PmctlProcess waiting({"wait-window", "--title", "never seen", "--timeout", "30"});
  // With no buffer the query just counts processes. The test's own is one of them, so more than
  // one means pmctl has joined. Ending the desktop earlier would not test a wait that is under
  // way.
  ASSERT_TRUE(WaitUntil([&] {
    ULONG n = 0;
    EmuQueryDesktopProcesses(nullptr, 0, &n);
    return n > 1;
  })) << "pmctl did not join the desktop";
  EmuEndDesktop(5000);
  PmctlResult r = waiting.Finish();
  // A wait that runs out ends with 1, so 3 tells the end of the desktop apart from a timeout.
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_NE(r.err.find("the desktop has ended"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace pm::test::pmctl
