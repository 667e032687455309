// The fixture of the help manager's in-desktop tests: a message queue on the test thread,
// application windows whose procedure records the help manager's notifications and answers
// them as a test says, the help table of those windows, and looks into the help window.
#pragma once

#include <pm/pm.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/desktop_fixture.h"

namespace pm::test {

// The library compiled from helptest.ipf, found beside the test program.
inline constexpr const char* kTestLibrary = "PMHTEST.HLP";
// The help table resource of the test program (module 0), the same as HelpTableFixture().
inline constexpr ULONG kTableResource = 1000;
// Window ids of the table: the main window with controls 211 and 212 (panels 1101 and 1102,
// extended help 1001), a dialog (extended help 1002, no subtable) and a window without
// extended help.
inline constexpr USHORT kMainId = 104, kBrowseId = 211, kDebugId = 212, kDialogId = 108,
                        kBareId = 110;

PHELPTABLE HelpTableFixture();

struct Notification {
  HWND hwnd;
  ULONG msg;
  ULONG_PTR mp1;
  ULONG_PTR mp2;
};

class HelpTest : public DesktopTest {
 public:
  // What the application windows answer, by message (HM_QUERY_KEYS_HELP, ...), what they were
  // told, and a hook called for every notification after it is recorded.
  static std::map<ULONG, ULONG> answers_;
  static std::vector<Notification> notes_;
  static std::function<void(HWND, ULONG)> onNotification_;

 protected:
  void SetUp() override;
  void TearDown() override;

  // A visible top-level application window, or a child of `parent` (also visible).
  HWND MakeWindow(USHORT id, HWND parent = HWND_DESKTOP, HWND owner = NULLHANDLE);
  // A help instance with the test table (as a pointer, or as kTableResource when `byResource`)
  // and `library`; its ulReturnCode goes to `returnCode`.
  HWND MakeInstance(bool byResource = false, const char* library = kTestLibrary,
                    ULONG* returnCode = nullptr);

  // Dispatches what is queued; WaitFor does so until the condition holds (5 s at most).
  void Pump();
  bool WaitFor(const std::function<bool()>& condition);
  // A key pressed and released through the input router.
  void Press(ULONG vkey, ULONG scan, ULONG chr = 0);

  HWND Query(USHORT what) const;
  // The text of the panel the help window shows, empty when it shows none.
  std::string ShownPanel() const;
  // The lines of the index (HMQW_INDEX) or contents (HMQW_TOC) list.
  std::vector<std::string> ListLines(USHORT what) const;
  std::vector<Notification> Notifications(ULONG msg) const;

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND instance_ = 0;
  bool quit_ = false;  // WaitFor took a WM_QUIT
};

}  // namespace pm::test
