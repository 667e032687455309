// ipmd.exe's view of the application's windows, with the sample application to debug: each
// window's handle in an entry field of its own, fields that stay what and where they are while
// the application's windows do not change, and scrolling that reaches every window.
#include <algorithm>
#include <set>

#include "support/wait.h"
#include "tools/ipmd/ipmd_fixture.h"

namespace pm::test {
namespace {

constexpr auto kSeveralRefreshes = std::chrono::milliseconds(1500);  // five refresh periods
constexpr USHORT kLastControlId = 149;  // of the sample application's controls dialog

class IpmdHandles : public IpmdTest {
 protected:
  // Starts the debugger on the sample application and waits until the application has made all
  // its windows (the last control of its dialog comes last) and the view shows the first of
  // them in every row.
  void SetUp() override {
    IpmdTest::SetUp();
    ipmd_ = StartIpmd("/i " + BinPath("sampleapp"));
    ASSERT_NE(ipmd_, 0u);
    frame_ = WaitForIpmdFrame(ipmd_);
    ASSERT_TRUE(frame_);
    view_ = HandlesView(frame_);
    ASSERT_TRUE(view_);
    ASSERT_TRUE(WaitUntil([&] {
      HWND dialog = NULLHANDLE;
      HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
      while (HWND hwnd = WinGetNextWindow(henum))
        if (Text(hwnd) == "Sample Controls") dialog = hwnd;
      WinEndEnumWindows(henum);
      TID tid = 0;
      if (!WinWindowFromID(dialog, kLastControlId) ||
          !WinQueryWindowProcess(dialog, &application_, &tid))
        return false;
      windows_ = WindowsOf(application_);
      fields_ = HandleFields(view_);
      if (fields_.empty()) return false;
      for (size_t r = 0; r < fields_.size() && r < windows_.size(); ++r)
        if (Text(fields_[r]) != Hex(windows_[r])) return false;
      return true;
    }));
    // More windows than rows, so that the view must scroll.
    ASSERT_GT(windows_.size(), fields_.size());
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (HWND field : fields_) texts.push_back(Text(field));
    return texts;
  }

  PID ipmd_ = 0;
  PID application_ = 0;
  HWND frame_ = NULLHANDLE, view_ = NULLHANDLE;
  std::vector<HWND> windows_;  // the application's, in the order of the window tree
  std::vector<HWND> fields_;   // the view's, from the top row down
};

TEST_F(IpmdHandles, FieldsShowTheFirstWindowsAndStayWhatAndWhereTheyAre) {
  struct Field {
    HWND hwnd;
    SWP swp;
    std::string text;
  };
  std::vector<Field> before;
  for (HWND field : fields_) {
    Field f{field, {}, Text(field)};
    ASSERT_TRUE(WinQueryWindowPos(field, &f.swp));
    before.push_back(f);
  }
  auto changed = [&] {
    if (HandleFields(view_) != fields_) return true;
    for (const Field& f : before) {
      SWP now{};
      if (!WinQueryWindowPos(f.hwnd, &now) || now.x != f.swp.x || now.y != f.swp.y ||
          Text(f.hwnd) != f.text)
        return true;
    }
    return false;
  };
  EXPECT_FALSE(WaitUntil(changed, kSeveralRefreshes));
  EXPECT_EQ(WindowsOf(application_), windows_) << "the application's windows changed meanwhile";
}

TEST_F(IpmdHandles, ScrollingReachesEveryWindowUpToTheLast) {
  // Page Down in a field of the view until the last window shows in the last row.
  Click(fields_[0]);
  std::set<std::string> seen;
  for (size_t page = 0; page <= windows_.size() && Text(fields_.back()) != Hex(windows_.back());
       ++page) {
    std::vector<std::string> shown = Shown();
    seen.insert(shown.begin(), shown.end());
    std::string top = shown[0];
    Press(VK_PAGEDOWN);
    ASSERT_TRUE(WaitUntil([&] { return Text(fields_[0]) != top; })) << "Page Down did not scroll";
  }
  ASSERT_EQ(Text(fields_.back()), Hex(windows_.back()));
  std::vector<std::string> shown = Shown();
  seen.insert(shown.begin(), shown.end());
  for (HWND hwnd : windows_) EXPECT_TRUE(seen.count(Hex(hwnd))) << Hex(hwnd) << " never shown";
  // The rows show consecutive windows, and the same fields still show them.
  size_t top = windows_.size() - fields_.size();
  for (size_t r = 0; r < fields_.size(); ++r) EXPECT_EQ(shown[r], Hex(windows_[top + r])) << r;
  EXPECT_EQ(HandleFields(view_), fields_);

  // The scroll bar's upper arrow goes back one row, Page Up in a field a page at a time.
  HWND scroll = WinWindowFromID(view_, 1);
  ASSERT_TRUE(scroll);
  RECTL bar{};
  ASSERT_TRUE(WinQueryWindowRect(scroll, &bar));
  Click(scroll, bar.xRight / 2, bar.yTop - bar.xRight / 2);
  ASSERT_TRUE(WaitUntil([&] { return Text(fields_[0]) == Hex(windows_[top - 1]); }));
  Click(fields_[0]);
  for (size_t page = 0; page <= windows_.size() && Text(fields_[0]) != Hex(windows_[0]); ++page) {
    std::string first = Text(fields_[0]);
    Press(VK_PAGEUP);
    ASSERT_TRUE(WaitUntil([&] { return Text(fields_[0]) != first; })) << "Page Up did not scroll";
  }
  EXPECT_EQ(Text(fields_[0]), Hex(windows_[0]));
}

}  // namespace
}  // namespace pm::test
