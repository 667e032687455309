// The walks over the window tree: the orders of EnumWindows and EnumChildWindows on a tree
// built for them, their early stops, the frame around a window, and walks over windows that
// vanish on the way, which must stay silent.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vimb/vimb.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/wait.h"
#include "vimb_desktop_test.h"

namespace vimb::test {
namespace {

// What a window of the test's class does when the walk reads its text.
std::function<void(HWND)> gOnTextQuery;

MRESULT EXPENTRY NodeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_QUERYWINDOWPARAMS && gOnTextQuery) gOnTextQuery(hwnd);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Visit {
  std::vector<std::string> names;
  std::string stopAt;
  const std::map<HWND, std::string>* namesOf = nullptr;
  std::function<void(HWND)> onVisit;
};

ULONG EXPENTRY Record(HWND hwnd, ULONG_PTR user) {
  auto* v = reinterpret_cast<Visit*>(user);
  auto it = v->namesOf->find(hwnd);
  std::string name = it == v->namesOf->end() ? "?" : it->second;
  v->names.push_back(name);
  if (v->onVisit) v->onVisit(hwnd);
  return name == v->stopAt ? 7 : 0;
}

using Names = std::vector<std::string>;

// The tree, each window made in front of its siblings, in this order:
//   R: A (A1 (A1a), A2), B, C (C1, C2)
// with R in a top-level window "top".
class EnumerationTest : public VimbDesktopTest {
 protected:
  void SetUp() override {
    VimbDesktopTest::SetUp();
    hab = WinInitialize(0);
    ASSERT_TRUE(WinCreateMsgQueue(hab, 0));
    ASSERT_TRUE(WinRegisterClass(hab, "WalkNode", NodeProc, 0, 0));
    // Below a top-level window of a class of the platform's, whose text anyone reads without
    // asking this thread, which is busy walking while the report watch looks at the desktop.
    w["top"] = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "top", WS_VISIBLE | SS_TEXT, 0, 0, 60, 60,
                               NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    Make("R", "top");
    Make("A", "R");
    Make("A1", "A");
    Make("A1a", "A1");
    Make("A2", "A");
    Make("B", "R");
    Make("C", "R");
    Make("C1", "C");
    Make("C2", "C");
  }

  void TearDown() override {
    gOnTextQuery = nullptr;
    VimbDesktopTest::TearDown();
  }

  HWND Make(const std::string& name, const std::string& parent) { return Make(name, w[parent]); }
  HWND Make(const std::string& name, HWND parent) {
    HWND h = WinCreateWindow(parent, "WalkNode", name.c_str(), WS_VISIBLE, 0, 0, 50, 50, NULLHANDLE,
                             HWND_TOP, 1, nullptr, nullptr);
    EXPECT_TRUE(h) << name;
    w[name] = h;
    names[h] = name;
    return h;
  }

  Names Walk(ULONG (*walk)(HWND, PFNENUMWINDOW, ULONG_PTR), HWND start,
             const std::string& stopAt = "", ULONG expected = 0) {
    Visit v{{}, stopAt, &names, onVisit};
    EXPECT_EQ(walk(start, Record, reinterpret_cast<ULONG_PTR>(&v)), expected);
    return v.names;
  }

  Names Found(HWND start, USHORT maxCount) {
    FindCriteria c{};
    c.maxCount = maxCount;
    FindResult r;
    WinWindowFind(&r, start, &c);
    Names out;
    for (USHORT i = 0; i < r.count; ++i)
      out.push_back(names.count(r.hwnd[i]) ? names[r.hwnd[i]] : "?");
    return out;
  }

  // Answers every report box of this process with No while the walks run, so that a report
  // fails the test instead of holding the walk up for good.
  class ReportWatch {
   public:
    ReportWatch() : beeps_(LastBeep()), thread_([this] { Watch(); }) {}
    ~ReportWatch() { Stop(); }

    // No failure was reported: no report box and no alarm.
    void ExpectSilent() {
      Stop();
      EXPECT_EQ(boxes_.load(), 0) << "a report box came up";
      EXPECT_TRUE(BeepsOf(getpid(), beeps_).empty()) << "an alarm sounded";
    }

   private:
    void Watch() {
      while (!stop_.load()) {
        if (ShowsReportBox(getpid())) {
          ++boxes_;
          ClickBoxButton(WaitForReportBox(getpid()), MBID_NO);
        }
        DosSleep(5);
      }
    }
    void Stop() {
      stop_.store(true);
      if (thread_.joinable()) thread_.join();
    }
    static ULONG LastBeep() {
      std::vector<EMUBEEP> all = BeepsOf(getpid());
      return all.empty() ? 0 : all.back().ulSeq;
    }

    ULONG beeps_;
    std::atomic<bool> stop_{false};
    std::atomic<int> boxes_{0};
    std::thread thread_;
  };

  HAB hab = 0;
  std::map<std::string, HWND> w;
  std::map<HWND, std::string> names;
  std::function<void(HWND)> onVisit;
};

TEST_F(EnumerationTest, EnumWindowsVisitsTheStartThenEachSubtreeFromTheBackAndStopsWhenAsked) {
  EXPECT_EQ(Walk(EnumWindows, w["R"]), (Names{"R", "A", "A1", "A1a", "A2", "B", "C", "C1", "C2"}));
  EXPECT_EQ(Walk(EnumWindows, w["R"], "A1"), (Names{"R", "A", "A1"}));
  EXPECT_EQ(Walk(EnumWindows, w["R"], "R"), Names{"R"}) << "a stop on the first call";
  EXPECT_EQ(Walk(EnumWindows, w["B"]), Names{"B"});
  EXPECT_TRUE(Walk(EnumWindows, NULLHANDLE).empty());
  EXPECT_EQ(EnumWindows(w["R"], nullptr, 0), 0u);
  // WinWindowFind walks the same way.
  EXPECT_EQ(Found(w["R"], 10), (Names{"R", "A", "A1", "A1a", "A2", "B", "C", "C1", "C2"}));
}

TEST_F(EnumerationTest, EnumWindowsFromTheDesktopStartsWithTheDesktopItself) {
  Names seen = Walk(EnumWindows, HWND_DESKTOP, "R");
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), "?");
  EXPECT_EQ(seen.back(), "R");
  std::vector<HWND> first;
  EnumWindows(
      HWND_DESKTOP,
      [](HWND hwnd, ULONG_PTR user) -> ULONG {
        reinterpret_cast<std::vector<HWND>*>(user)->push_back(hwnd);
        return 1;
      },
      reinterpret_cast<ULONG_PTR>(&first));
  EXPECT_EQ(first, std::vector<HWND>{HWND_DESKTOP});
}

TEST_F(EnumerationTest, EnumChildWindowsGoesFrontToBackAndAStopEndsOnlyItsLevel) {
  EXPECT_EQ(Walk(EnumChildWindows, w["R"], "", TRUE),
            (Names{"C", "C2", "C1", "B", "A", "A2", "A1", "A1a"}));
  EXPECT_EQ(Walk(EnumChildWindows, w["R"], "C2", TRUE),
            (Names{"C", "C2", "B", "A", "A2", "A1", "A1a"}));
  EXPECT_EQ(Walk(EnumChildWindows, w["R"], "C", TRUE), Names{"C"});
  EXPECT_TRUE(Walk(EnumChildWindows, w["A1a"], "", TRUE).empty()) << "no children";
  EXPECT_TRUE(Walk(EnumChildWindows, NULLHANDLE, "", 0).empty());
  EXPECT_EQ(EnumChildWindows(w["R"], nullptr, 0), 0u);
}

TEST_F(EnumerationTest, WindowsThatVanishDuringAWalkAreNoFailure) {
  ReportWatch watch;
  // Visiting A destroys B, which is on the walk's stack by then: B still reaches the callback
  // and has no children to look for.
  onVisit = [&](HWND hwnd) {
    if (hwnd == w["A"]) WinDestroyWindow(w["B"]);
  };
  EXPECT_EQ(Walk(EnumWindows, w["R"]), (Names{"R", "A", "A1", "A1a", "A2", "B", "C", "C1", "C2"}));
  // Each window destroys itself as it is visited, before its children are looked for.
  onVisit = [](HWND hwnd) { WinDestroyWindow(hwnd); };
  EXPECT_EQ(Walk(EnumChildWindows, w["C"], "", TRUE), (Names{"C2", "C1"}));
  EXPECT_EQ(Walk(EnumChildWindows, w["R"], "", TRUE), (Names{"C", "A"}));
  // A start window that is gone by now: EnumWindows still gives it to the callback.
  onVisit = nullptr;
  WinDestroyWindow(w["R"]);
  EXPECT_EQ(Walk(EnumWindows, w["R"]), Names{"R"});
  EXPECT_TRUE(Walk(EnumChildWindows, w["R"], "", 0).empty());
  watch.ExpectSilent();
}

TEST_F(EnumerationTest, ASearchOverWindowsThatVanishIsSilentAndFindsTheRest) {
  ReportWatch watch;
  // Reading A's text destroys C, whose subtree is waiting on the stack.
  gOnTextQuery = [&](HWND hwnd) {
    if (hwnd == w["A"]) WinDestroyWindow(w["C"]);
  };
  FindCriteria c{};
  c.flags = WWF_TEXT;
  std::strcpy(c.text, "C");
  c.maxCount = 10;
  FindResult r;
  EXPECT_EQ(WinWindowFind(&r, w["R"], &c), 0u);
  watch.ExpectSilent();
  std::strcpy(c.text, "A");
  EXPECT_EQ(WinWindowFind(&r, w["R"], &c), 4u) << "A, A1, A1a, A2";
}

TEST_F(EnumerationTest, FindWindowFindsNothingForANameLongerThanTheSearchTakes) {
  const std::string prefix(FIND_TEXT_SIZE - 1, 'p');
  const std::string longClass(FIND_CLASSNAME_SIZE - 1, 'K');
  ASSERT_TRUE(WinRegisterClass(hab, longClass.c_str(), NodeProc, 0, 0));
  HWND one = WinCreateWindow(w["R"], "WalkNode", (prefix + "one").c_str(), 0, 0, 0, 5, 5,
                             NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
  HWND two = WinCreateWindow(w["R"], "WalkNode", (prefix + "two").c_str(), 0, 0, 0, 5, 5,
                             NULLHANDLE, HWND_TOP, 3, nullptr, nullptr);
  HWND classed = WinCreateWindow(w["R"], longClass.c_str(), "k", 0, 0, 0, 5, 5, NULLHANDLE,
                                 HWND_TOP, 4, nullptr, nullptr);
  ASSERT_TRUE(one && two && classed);
  struct Case {
    std::string className, title;
    HWND found;
  } cases[] = {
      {"", prefix, one},  // as long as the search takes: the first of the two
      {"", prefix + "two", NULLHANDLE},
      {longClass, "", classed},
      {longClass + "Z", "", NULLHANDLE},
      {"WalkNode", prefix + "one", NULLHANDLE},  // refused, though the window has that title
  };
  ReportWatch watch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className.size());
    SCOPED_TRACE(c.title.size());
    EXPECT_EQ(FindWindow(w["R"], c.className.c_str(), c.title.c_str()), c.found);
  }
  watch.ExpectSilent();
}

TEST_F(EnumerationTest, TheFrameOfAWindowIsTheNearestFrameAtOrAboveIt) {
  HWND dialog = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Dialog", FS_DLGBORDER, 10, 10, 200, 150,
                                NULLHANDLE, HWND_TOP, 7, nullptr, nullptr);
  HWND button = WinCreateWindow(dialog, WC_BUTTON, "OK", WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 50, 20,
                                dialog, HWND_TOP, 1, nullptr, nullptr);
  HWND inner = WinCreateWindow(w["A"], WC_FRAME, "Inner", 0, 0, 0, 20, 20, NULLHANDLE, HWND_TOP, 8,
                               nullptr, nullptr);
  HWND innerChild = WinCreateWindow(inner, "WalkNode", "in", 0, 0, 0, 5, 5, NULLHANDLE, HWND_TOP, 9,
                                    nullptr, nullptr);
  HWND object = WinCreateWindow(HWND_OBJECT, "WalkNode", "object", 0, 0, 0, 5, 5, NULLHANDLE,
                                HWND_TOP, 10, nullptr, nullptr);
  ASSERT_TRUE(dialog && button && inner && innerChild && object);
  HWND desktop = WinQueryDesktopWindow(hab, NULLHANDLE);
  struct Case {
    const char* what;
    HWND window, frame;
  } cases[] = {
      {"a button in a dialog", button, dialog},
      {"a frame", dialog, dialog},
      {"the nearest of two frames", innerChild, inner},
      {"a child of the desktop that is no frame", w["top"], desktop},
      {"a window below it", w["A1a"], desktop},
      {"the desktop", HWND_DESKTOP, HWND_DESKTOP},
      {"an object window", object, NULLHANDLE},
      {"no window", NULLHANDLE, NULLHANDLE},
  };
  for (const Case& c : cases) EXPECT_EQ(WinFrameFromWindow(c.window), c.frame) << c.what;
}

}  // namespace
}  // namespace vimb::test
