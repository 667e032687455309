#include "inspect_fixture.h"

#include <gtest/gtest.h>

#include <atomic>

#include "support/wait.h"

namespace vimb::test {
namespace {

std::atomic<int> gNames{0};

UCHAR ScanOf(ULONG vk) {
  switch (vk) {
    case VK_F11:
      return 0x57;
    case VK_F12:
      return 0x58;
    default:
      return 0;
  }
}

}  // namespace

InspectTest::Child InspectTest::StartTarget(const std::string& name, LONG x, LONG y, bool focus) {
  std::vector<std::string> args{"inspect_target", name, std::to_string(x), std::to_string(y)};
  if (focus) args.push_back("focus");
  Child c = StartChild(args, false);
  if (focus) {
    EXPECT_TRUE(pm::test::WaitUntil([&] { return WinQueryFocus(HWND_DESKTOP) == c.Window(0); }));
  }
  return c;
}

InspectTest::Child InspectTest::StartChild(const std::vector<std::string>& args, bool soChild) {
  Child c;
  std::string name = args.at(1);
  c.report = CreateInspectReport(name);
  EXPECT_NE(c.report, nullptr) << name;
  if (!c.report) return c;
  c.pid = soChild ? SpawnVimbProgram("vimb_so_child", args) : SpawnVimbChild(args);
  EXPECT_GT(c.pid, 0) << name;
  EXPECT_TRUE(pm::test::WaitUntil([&] { return c.report->ready.load() != 0; }))
      << name << " did not get ready";
  return c;
}

void InspectTest::Move(LONG x, LONG y) {
  ASSERT_EQ(EmuInjectMouse(x, y, 0), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

void InspectTest::Click(LONG x, LONG y) {
  ASSERT_EQ(EmuInjectMouse(x, y, EMU_BUTTON1), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(x, y, 0), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

void InspectTest::Key(ULONG vk, bool down) {
  ASSERT_EQ(EmuInjectKey(vk, ScanOf(vk), 0, down), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

void InspectTest::TypeThrough(const Child& focus, char c) {
  auto typed = [&] {
    size_t n = 0;
    for (const InspectMsg& m : focus.report->Of(0, {WM_CHAR}))
      if (SHORT1FROMMP(m.mp2) == USHORT(c)) ++n;
    return n;
  };
  size_t before = typed();
  ASSERT_EQ(EmuInjectKey(0, 0, ULONG(c), TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(0, 0, ULONG(c), FALSE), NO_ERROR);
  ASSERT_TRUE(pm::test::WaitUntil([&] { return typed() >= before + 2; }))
      << "the focus window did not get '" << c << "'";
}

InspectNote InspectTest::WaitNote(const Child& child, ULONG bits, ULONG* next) {
  InspectNote found{};
  pm::test::WaitUntil([&] {
    for (ULONG i = *next; i < child.report->noteCount.load(); ++i) {
      if ((child.report->notes[i].bits & bits) == bits) {
        found = child.report->notes[i];
        *next = i + 1;
        return true;
      }
    }
    return false;
  });
  EXPECT_EQ(found.bits & bits, bits) << "no notification 0x" << std::hex << bits;
  return found;
}

std::vector<InspectNote> InspectTest::NotesUpToMarker(const Child& notify, ULONG* next) {
  ULONG marker = ULONG(++gNames);
  std::vector<InspectNote> notes;
  EXPECT_TRUE(WinPostMsg(notify.Window(0), kMarker, MPFROMLONG(marker), nullptr));
  bool seen = pm::test::WaitUntil([&] {
    for (ULONG i = *next; i < notify.report->noteCount.load(); ++i)
      if (notify.report->notes[i].marker == marker) {
        notes.assign(notify.report->notes + *next, notify.report->notes + i);
        *next = i + 1;
        return true;
      }
    return false;
  });
  EXPECT_TRUE(seen) << "the notify window did not note marker " << marker;
  return notes;
}

ULONG_PTR InspectTest::Command(const Child& child, ULONG msg, ULONG mp1) {
  ULONG before = child.report->resultCount.load();
  EXPECT_TRUE(WinPostMsg(child.Window(0), msg, MPFROMLONG(mp1), nullptr));
  EXPECT_TRUE(pm::test::WaitUntil([&] { return child.report->resultCount.load() > before; }))
      << "no answer to message 0x" << std::hex << msg;
  return child.report->result.load();
}

bool InspectTest::ShowsResourcePointer() {
  // A corner that no test window covers.
  constexpr LONG x = 1010, y = 10;
  HPS hps = WinGetPS(HWND_DESKTOP);
  if (!hps) return false;
  // Cleared first, so that the pels of an earlier drawing do not count.
  RECTL area{x - 16, y - 16, x + 32, y + 32};
  WinFillRect(hps, &area, CLR_WHITE);
  bool drawn = WinDrawPointer(hps, x, y, WinQueryPointer(HWND_DESKTOP), DP_NORMAL);
  POINTL middle{x + 1, y + 1}, corner{x, y}, top{x + 3, y + 3};
  bool square = drawn && GpiQueryPel(hps, &middle) == CLR_BLUE &&
                GpiQueryPel(hps, &corner) == CLR_RED && GpiQueryPel(hps, &top) == CLR_RED;
  WinReleasePS(hps);
  return square;
}

}  // namespace vimb::test
