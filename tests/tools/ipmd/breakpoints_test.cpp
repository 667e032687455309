// ipmd.exe's breakpoint dialog as the debugging program meets it, opened with the debugger's
// menu command: its label shows its mnemonic as PM draws one, not a literal "~", and the
// mnemonic takes the focus to the address field.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/display/png_file.h"
#include "support/painted.h"
#include "support/wait.h"
#include "tools/ipmd/ipmd_fixture.h"

namespace pm::test {
namespace {

constexpr USHORT kCmdBreakpoint = 27112, kAddressField = 27201, kAddressLabel = 201;

class IpmdBreakpoints : public IpmdTest {
 protected:
  void SetUp() override {
    IpmdTest::SetUp();
    PID ipmd = StartIpmd("/i " + BinPath("sampleapp"));
    ASSERT_NE(ipmd, 0u);
    HWND frame = WaitForIpmdFrame(ipmd);
    ASSERT_TRUE(frame);
    // The application makes its controls dialog last; once it is there, nothing of the
    // application takes the focus any more.
    ASSERT_TRUE(WaitUntil([&] {
      HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
      bool made = false;
      while (HWND hwnd = WinGetNextWindow(henum)) made = made || Text(hwnd) == "Sample Controls";
      WinEndEnumWindows(henum);
      return made;
    }));
    ASSERT_TRUE(WinPostMsg(frame, WM_COMMAND, MPFROMSHORT(kCmdBreakpoint),
                           MPFROM2SHORT(CMDSRC_MENU, FALSE)));
    ASSERT_TRUE(WaitUntil([&] {
      for (HWND hwnd : WindowsOf(ipmd))
        if (WinQueryWindow(hwnd, QW_PARENT) == WinQueryDesktopWindow(hab_, NULLHANDLE) &&
            Text(hwnd) == "Breakpoints" && WinIsWindowVisible(hwnd))
          dialog_ = hwnd;
      return dialog_ != NULLHANDLE;
    }));
    // A click in the address field, where the user types.
    HWND field = WinWindowFromID(dialog_, kAddressField);
    Click(field);
    ASSERT_TRUE(WaitUntil([&] { return WinQueryFocus(HWND_DESKTOP) == field; }));
  }

  // The pels of a window as the screen shows it; empty when no snapshot could be had.
  static Picture PelsOf(HWND hwnd) {
    std::string file = testing::TempDir() + "ipmd_label_" + std::to_string(getpid()) + ".png";
    Picture picture;
    if (EmuSnapshot(file.c_str(), hwnd) != NO_ERROR || !ReadPng(file, &picture)) picture = {};
    std::remove(file.c_str());
    return picture;
  }

  void Pump() {
    QMSG qmsg;
    while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
  }

  HWND dialog_ = NULLHANDLE;
};

TEST_F(IpmdBreakpoints, TheAddressLabelShowsItsMnemonicAndTheMnemonicReachesTheField) {
  HWND label = WinWindowFromID(dialog_, kAddressLabel);
  ASSERT_TRUE(label);
  EXPECT_EQ(Text(label), "~Address:");
  SWP place{};
  ASSERT_TRUE(WinQueryWindowPos(label, &place));

  // From the OK button, Alt with the mnemonic's letter goes to the field after the label.
  Press(VK_TAB);
  ASSERT_TRUE(
      WaitUntil([&] { return WinQueryFocus(HWND_DESKTOP) == WinWindowFromID(dialog_, DID_OK); }));
  ASSERT_EQ(EmuInjectKey(VK_ALT, 0x38, 0, TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(0, 0x1E, 'a', TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(0, 0x1E, 'a', FALSE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(VK_ALT, 0x38, 0, FALSE), NO_ERROR);
  EXPECT_TRUE(WaitUntil(
      [&] { return WinQueryFocus(HWND_DESKTOP) == WinWindowFromID(dialog_, kAddressField); }));

  // The label beside statics of this process with its text, font and size, drawn as PM draws
  // a label with a mnemonic and as a static without DT_MNEMONIC draws the same text.
  struct Reference {
    const char* what;
    ULONG style;
    bool same;
  } references[] = {
      {"a label with a mnemonic", SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC, true},
      {"literal text", SS_TEXT | DT_LEFT | DT_VCENTER, false},
  };
  ASSERT_TRUE(WaitUntil([&] { return Painted(dialog_); }));
  Picture shown = PelsOf(label);
  ASSERT_EQ(shown.width, ULONG(place.cx));
  for (const Reference& r : references) {
    SCOPED_TRACE(r.what);
    HWND reference = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "~Address:", r.style, 10, 10,
                                     place.cx, place.cy, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_TRUE(reference);
    const char font[] = "8.Helv";
    ASSERT_TRUE(WinSetPresParam(reference, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font)));
    WinShowWindow(reference, TRUE);
    Pump();
    Picture drawn = PelsOf(reference);
    EXPECT_EQ(
        drawn.width == shown.width && drawn.height == shown.height && drawn.pels == shown.pels,
        r.same);
    WinDestroyWindow(reference);
  }
}

}  // namespace
}  // namespace pm::test
