// The fixture of the multi-process inspection tests: target programs that own windows
// (vimb_test_child, which never loads libvimb.so itself), the caller of the library's services
// (vimb_so_child, which loads libvimb.so as a program does), their reports, and injected input.
#pragma once

#include <pm/pm.h>

#include <string>
#include <vector>

#include "inspect_report.h"
#include "vimb_desktop_test.h"

namespace vimb::test {

class InspectTest : public VimbDesktopTest {
 protected:
  struct Child {
    pid_t pid = -1;
    InspectReport* report = nullptr;
    HWND Window(ULONG i) const { return report->hwnd[i]; }
  };

  // inspect_target NAME X Y [focus], ready.
  Child StartTarget(const std::string& name, LONG x, LONG y, bool focus = false);
  // A command of vimb_test_child or (soChild) vimb_so_child with its report NAME (args[1]),
  // ready.
  Child StartChild(const std::vector<std::string>& args, bool soChild);

  static void Move(LONG x, LONG y);
  static void Click(LONG x, LONG y);
  static void Key(ULONG vk, bool down);
  // A key that the focus window's thread takes after everything injected before it: once the
  // window has it, that thread's hooks have dealt with the input before.
  static void TypeThrough(const Child& focus, char c);

  // Waits for the next note of `child` from index *next on that has all of `bits`, and moves
  // *next past it. The note, or an empty one (bits 0) when none came.
  static InspectNote WaitNote(const Child& child, ULONG bits, ULONG* next);
  // Posts a marker to the notify window and waits for it: every WM_SEM1 posted to it before is
  // noted by then. The notes from *next up to the marker, and *next past it.
  static std::vector<InspectNote> NotesUpToMarker(const Child& notify, ULONG* next);
  // Posts a command message to a child's first window and waits for its answer.
  static ULONG_PTR Command(const Child& child, ULONG msg, ULONG mp1 = 0);

  // Whether the pointer shown is the 4 x 4 square of vimb_so_child's pointer resources, by its
  // pels drawn on a corner of the screen.
  static bool ShowsResourcePointer();
};

}  // namespace vimb::test
