// The fixture of the window manager tests: a desktop of its own (DesktopTest), an anchor block
// and a message queue for the test thread, and the recorder classes whose windows log every
// message they receive (message_log.h).
#pragma once

#include <pm/pm.h>

#include <string>

#include "platform/win/message_log.h"
#include "support/desktop_fixture.h"

namespace pm::test {

// The recorder classes: "Recorder" and, for windows that want WM_MOVE, "RecorderMove"
// (CS_MOVENOTIFY). Both have kRecorderWords bytes of window data.
inline constexpr PCSZ kRecorder = "Recorder";
inline constexpr PCSZ kRecorderMove = "RecorderMove";
inline constexpr ULONG kRecorderWords = 16;

struct WindowSpec {
  HWND parent = HWND_DESKTOP;
  ULONG style = WS_VISIBLE;
  LONG x = 0, y = 0, cx = 100, cy = 100;
  HWND owner = NULLHANDLE;
  ULONG id = 0;
  PCSZ text = nullptr;
  PCSZ cls = kRecorder;
  HWND behind = HWND_TOP;
};

// Registers the recorder classes for the calling thread's anchor block.
bool RegisterRecorderClasses(HAB hab);

class WinTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a recorder window; the test fails when that does not work.
  HWND Make(const WindowSpec& spec);
  HWND Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE);
  // Dispatches every message waiting in the test thread's queue.
  void Pump();
  // The low word of the calling thread's last error, which reading clears.
  USHORT LastError() { return ERRORIDERROR(WinGetLastError(hab_)); }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
};

}  // namespace pm::test
