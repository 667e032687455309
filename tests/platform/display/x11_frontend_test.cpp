// The X11 frontend under an Xvfb of the test's own: which frontend a desktop gets, X clicks and
// key presses as PM messages, the window's pels against the framebuffer with the pointer over
// it, closing the window, and losing the server.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "gpi/framebuffer.h"
#include "gpi/raster.h"
#include "input/pointer_image.h"
#include "kernel/desktop.h"
#include "platform/input/ui_thread.h"
#include "png_file.h"
#include "support/output_child.h"
#include "support/wait.h"
#include "xvfb.h"

// Xlib's macros (None, Bool, Status) come last, after every header that might use those names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace pm {
namespace {

// Smaller than the 1024 by 768 of the X screen, so that the whole window can fit on it: XGetImage
// fails for a window that reaches beyond the screen.
constexpr LONG kCx = 640, kCy = 480;

// A failed query gives a value with all bits set. It ends a wait for EMU_DISPLAY_STARTING to pass,
// and the comparison with the expected kind then fails.
ULONG DisplayKind() {
  EMUDISPLAYINFO info{sizeof info, 0, 0};
  return EmuQueryDisplay(&info) == NO_ERROR ? info.ulKind : ~0ul;
}

// Starts a desktop of its own with the given frontend; false when it could not.
bool StartDesktop(const char* display) {
  // Process id and counter keep names apart between test processes running side by side and
  // between desktops of one process: x1234-0, then x1234-1.
  static std::atomic<int> counter{0};
  std::string name = "x" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name.c_str();
  options.cxScreen = kCx;
  options.cyScreen = kCy;
  options.cMegabytes = 64;
  options.pszDisplay = display;
  return EmuCreateDesktop(&options) == NO_ERROR;
}

// Gives each test an X server of its own and points DISPLAY at it, without starting a desktop.
// Tests skip where Xvfb is not installed.
class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::Xvfb::Installed())
      GTEST_SKIP() << "Xvfb is not installed; scripts/setup installs it";
    xvfb_ = std::make_unique<test::Xvfb>(1024, 768);
    ASSERT_TRUE(xvfb_->Running()) << xvfb_->Error();
    // Set in the environment because both the frontend in this process and child processes look
    // for their server there.
    setenv("DISPLAY", xvfb_->Name().c_str(), 1);
  }
  void TearDown() override {
    // Some tests end their desktop themselves, and a skipped one has none. A desktop that is still
    // there ends before its server does, so that the frontend does not see its display vanish.
    if (ArenaMapped()) EmuEndDesktop(500);
    xvfb_.reset();
  }

  std::unique_ptr<test::Xvfb> xvfb_;
};

// A desktop shown by the X11 frontend, and a connection of the test's own to the same server.
class X11FrontendTest : public XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    // A skip or a failed ASSERT in the base class returns only from that function, so it has to be
    // checked for here before going on without a server.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(StartDesktop("x11"));
    // The desktop can exist before its frontend has connected, so the kind is read once it has
    // settled.
    ASSERT_TRUE(test::WaitUntil([] { return DisplayKind() != EMU_DISPLAY_STARTING; }));
    EMUDISPLAYINFO info{sizeof info, 0, 0};
    ASSERT_EQ(EmuQueryDisplay(&info), NO_ERROR);
    ASSERT_EQ(info.ulKind, ULONG(EMU_DISPLAY_X11));
    window_ = Window(info.ulWindow);
    x_ = XOpenDisplay(xvfb_->Name().c_str());
    ASSERT_NE(x_, nullptr);
    // Lets the frontend finish its first frame before a test looks at the window or sends it
    // input.
    ASSERT_EQ(EmuWaitDisplayIdle(5000), NO_ERROR);
  }
  void TearDown() override {
    // Null when the set-up stopped early or the test has closed the connection itself.
    if (x_) XCloseDisplay(x_);
    XvfbTest::TearDown();
  }

  // The frontend window's pels, rows top first.
  std::vector<uint32_t> WindowPels() {
    // Reads from the server what the window really shows. The mask below drops the bits above
    // 0xRRGGBB, which makes the pels comparable with those of a snapshot.
    XImage* image = XGetImage(x_, window_, 0, 0, kCx, kCy, AllPlanes, ZPixmap);
    std::vector<uint32_t> pels;
    // An empty result fails the size check of the caller.
    if (!image) return pels;
    for (int y = 0; y < kCy; ++y)
      for (int x = 0; x < kCx; ++x) pels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pels;
  }
  // A frame as the window should show it: `picture` with the pointer drawn at the PM pointer's
  // position, unless it is hidden.
  std::vector<uint32_t> WithPointer(const test::Picture& picture, bool shown) {
    std::vector<uint32_t> pels = picture.pels;
    if (!shown) return pels;
    gfx::Surface frame{pels.data(), kCx, kCy, kCx, nullptr};
    HPOINTER hptr = WinQueryPointer(HWND_DESKTOP);
    gfx::Image image;
    POINTL hotspot{}, at{};
    EXPECT_TRUE(input::PointerImageOf(hptr, &image, &hotspot));
    EXPECT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &at));
    gfx::Painter painter(frame, gfx::Region(gfx::Box{0, 0, kCx, kCy}));
    // The image is shifted by its hotspot, so that the hotspot itself lands on the pointer's
    // position.
    gfx::DrawImage(painter, at.x - hotspot.x, at.y - hotspot.y, image);
    return pels;
  }
  // Where PM's (x, y) is on the X screen.
  void RootPoint(LONG x, LONG y, int* rx, int* ry) {
    Window child;
    // X counts rows from the top and PM from the bottom: PM's y 120 is row 480 - 1 - 120 = 359 of
    // the window.
    XTranslateCoordinates(x_, window_, DefaultRootWindow(x_), int(x), int(kCy - 1 - y), rx, ry,
                          &child);
  }
  // Presses or releases the physical key that carries the keysym. Shift is not implied, so a
  // capital needs its own Shift press around it, and the request waits in Xlib's buffer until a
  // flush.
  void Press(KeySym keysym, bool down) {
    XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, keysym), down, CurrentTime);
  }

  Display* x_ = nullptr;
  Window window_ = 0;
};

TEST_F(XvfbTest, ADesktopGetsTheFrontendItAsksForOrGoesOnWithoutOne) {
  // One desktop per row. "auto" quietly does without a display when it cannot get one, while "x11"
  // also goes on without one but says why.
  struct Case {
    const char* display;  // EMUDESKTOPOPTIONS.pszDisplay
    const char* env;      // DISPLAY, nullptr for unset, "" for the test's Xvfb
    ULONG kind;
    const char* message;  // part of what it says on stderr, nullptr for nothing
  };
  const Case cases[] = {
      {"none", "", EMU_DISPLAY_NONE, nullptr},
      {"auto", "", EMU_DISPLAY_X11, nullptr},
      {"x11", "", EMU_DISPLAY_X11, nullptr},
      {"auto", nullptr, EMU_DISPLAY_NONE, nullptr},
      {"auto", ":98765", EMU_DISPLAY_NONE, nullptr},
      {"x11", nullptr, EMU_DISPLAY_NONE, "DISPLAY is not set"},
      {"x11", ":98765", EMU_DISPLAY_NONE, "cannot open display :98765"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display) + " with DISPLAY " + (c.env ? c.env : "unset"));
    if (!c.env)
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", *c.env ? c.env : xvfb_->Name().c_str(), 1);
    // Capturing starts before the desktop does and stops after it has ended, so that whatever the
    // frontend prints in between is caught.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(StartDesktop(c.display));
    EXPECT_TRUE(test::WaitUntil([] { return DisplayKind() != EMU_DISPLAY_STARTING; }));
    EXPECT_EQ(DisplayKind(), c.kind);
    EXPECT_EQ(EmuEndDesktop(500), NO_ERROR);
    std::string said = testing::internal::GetCapturedStderr();
    if (c.message)
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
    else
      EXPECT_EQ(said, "");
  }
  // An unknown frontend name is refused outright, unlike a known one that cannot start.
  char bad[] = "vga";
  EMUDESKTOPOPTIONS options{sizeof options, nullptr, 0, 0, 16, bad};
  EXPECT_EQ(EmuCreateDesktop(&options), ERROR_INVALID_PARAMETER);
}

// Started without a desktop, a program shows the one it makes, as `pmdesktop --display auto`
// would.
TEST_F(XvfbTest, AProgramOnItsOwnShowsItsDesktopOnTheDisplay) {
  const char* bin = std::getenv("PM_TEST_BIN");
  // Both variables are taken out of the child's environment, so that neither an inherited desktop
  // nor an inherited choice of display decides the outcome.
  test::OutputChild program(std::string(bin && *bin ? bin : ".") + "/pm_test_child", {"idle"},
                            {{"PM_DESKTOP", std::nullopt}, {"PM_DISPLAY", std::nullopt}});
  ASSERT_TRUE(program.WaitForOutput("made a desktop of its own")) << program.Output();
  // The desktop a program makes for itself is named after its process id, which tells its window
  // apart.
  std::string title = "PM desktop embedded-" + std::to_string(program.Pid());
  Display* x = XOpenDisplay(xvfb_->Name().c_str());
  ASSERT_NE(x, nullptr);
  // Searches the direct children of the root window. That is enough on this server, where no
  // window manager wraps windows in frames of its own. The window must be viewable as well as have
  // the title, and the names and the list are Xlib's memory, freed here.
  auto shown = [&] {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return false;
    for (unsigned int i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes a{};
      if (XFetchName(x, children[i], &name) && name) {
        found =
            title == name && XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable;
        XFree(name);
      }
    }
    if (children) XFree(children);
    return found;
  };
  EXPECT_TRUE(test::WaitUntil(shown, std::chrono::seconds(10))) << "no window titled " << title;
  XCloseDisplay(x);
}

TEST_F(X11FrontendTest, TheWindowIsTitledAfterTheDesktopAndHasItsSize) {
  char* title = nullptr;
  ASSERT_TRUE(XFetchName(x_, window_, &title));
  EXPECT_EQ(std::string(title), "PM desktop " + DesktopName());
  XFree(title);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(x_, window_, &a));
  EXPECT_EQ(a.width, kCx);
  EXPECT_EQ(a.height, kCy);
  EXPECT_EQ(a.map_state, IsViewable);
}

TEST_F(X11FrontendTest, AnXClickAndXKeysReachThePmWindowsUnderThePointerAndWithTheFocus) {
  test::UiThread ui;
  // The window's lower left corner is at (100, 50), so the click at (150, 120) arrives as (50, 70)
  // in its own coordinates.
  HWND hwnd = ui.Create(HWND_DESKTOP, 100, 50, 200, 150);
  ui.Run([&] { WinSetFocus(HWND_DESKTOP, hwnd); });
  int rx = 0, ry = 0;
  RootPoint(150, 120, &rx, &ry);
  XTestFakeMotionEvent(x_, DefaultScreen(x_), rx, ry, CurrentTime);
  XTestFakeButtonEvent(x_, Button1, True, CurrentTime);
  XTestFakeButtonEvent(x_, Button1, False, CurrentTime);
  // Faked events stay in Xlib's buffer until this, and waiting for the PM message without it would
  // time out.
  XFlush(x_);
  ASSERT_TRUE(ui.WaitFor(hwnd, WM_BUTTON1DOWN));
  EXPECT_EQ(ui.Messages(hwnd, {WM_BUTTON1DOWN})[0].mp1, MPFROM2SHORT(50, 70))
      << "PM's y axis points up: X row " << (kCy - 1 - 120) << " is PM's y 120";
  ASSERT_TRUE(ui.WaitFor(hwnd, WM_BUTTON1UP));
  // X's right button is PM's button 2, its middle one PM's button 3.
  for (unsigned int button : {Button3, Button2}) {
    XTestFakeButtonEvent(x_, button, True, CurrentTime);
    XTestFakeButtonEvent(x_, button, False, CurrentTime);
  }
  XFlush(x_);
  EXPECT_TRUE(ui.WaitFor(hwnd, WM_BUTTON2DOWN));
  EXPECT_TRUE(ui.WaitFor(hwnd, WM_BUTTON3DOWN));

  // Without a window manager nobody gives the window the X focus, and X sends keys to the window
  // that has it.
  XSetInputFocus(x_, window_, RevertToParent, CurrentTime);
  Press(XK_a, true);
  Press(XK_a, false);
  Press(XK_F7, true);
  Press(XK_F7, false);
  Press(XK_Shift_L, true);
  Press(XK_a, true);
  Press(XK_a, false);
  Press(XK_Shift_L, false);
  Press(XK_Return, true);
  Press(XK_Return, false);
  XFlush(x_);
  struct Expect {
    USHORT chr, vkey, flags;
  };
  // Shift's own press already carries KC_SHIFT, and the same A key then gives 'A' in place of 'a'.
  // Enter counts both as a character and as a virtual key.
  const Expect expected[] = {
      {'a', 0, KC_CHAR | KC_SCANCODE},
      {0, VK_F7, KC_VIRTUALKEY | KC_SCANCODE},
      {0, VK_SHIFT, KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT},
      {'A', 0, KC_CHAR | KC_SCANCODE | KC_SHIFT},
      {0x0D, VK_NEWLINE, KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE},
  };
  // Every key goes down and up: two WM_CHARs each.
  ASSERT_TRUE(ui.WaitFor(hwnd, WM_CHAR, 10));
  // Of the ten messages the five presses are kept, in the order they came.
  std::vector<test::Received> downs;
  for (const test::Received& m : ui.Messages(hwnd, {WM_CHAR}))
    if (!(SHORT1FROMMP(m.mp1) & KC_KEYUP)) downs.push_back(m);
  ASSERT_EQ(downs.size(), std::size(expected));
  for (size_t i = 0; i < downs.size(); ++i) {
    SCOPED_TRACE("key " + std::to_string(i));
    // Other flags a message may carry are left out of the comparison.
    const USHORT known = KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT;
    EXPECT_EQ(SHORT1FROMMP(downs[i].mp1) & known, expected[i].flags);
    EXPECT_EQ(SHORT1FROMMP(downs[i].mp2), expected[i].chr);
    EXPECT_EQ(SHORT2FROMMP(downs[i].mp2), expected[i].vkey);
  }
  // X key codes lie 8 above the scan codes: key code 38 stands for scan code 30.
  EXPECT_EQ(CHAR4FROMMP(downs[0].mp1), XKeysymToKeycode(x_, XK_a) - 8) << "scan code";
}

TEST_F(X11FrontendTest, BeepsAndAlarmsRingTheDisplaysBellWithTheirToneAndLength) {
  int opcode = 0, eventBase = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  ASSERT_TRUE(XkbQueryExtension(x_, &opcode, &eventBase, &errorBase, &major, &minor));
  // The core protocol does not report bells. XKB's bell events do, with pitch and duration.
  ASSERT_TRUE(XkbSelectEvents(x_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
  XKeyboardState before{};
  XGetKeyboardControl(x_, &before);
  // Makes sure the server has taken the selection before the first beep, which would otherwise go
  // unreported.
  XSync(x_, False);

  ASSERT_EQ(DosBeep(440, 150), NO_ERROR);
  ASSERT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
  struct Ring {
    int pitch, duration;
    bool operator==(const Ring&) const = default;
  };
  const std::vector<Ring> expected = {
      {440, 150},
      {int(WinQuerySysValue(HWND_DESKTOP, SV_ERRORFREQ)),
       int(WinQuerySysValue(HWND_DESKTOP, SV_ERRORDURATION))},
  };
  std::vector<Ring> rung;
  // The bells ring from the frontend's side some time after the calls return, so each poll drains
  // what has arrived and adds to the list.
  EXPECT_TRUE(test::WaitUntil([&] {
    while (XPending(x_) > 0) {
      XEvent event;
      XNextEvent(x_, &event);
      auto& xkb = reinterpret_cast<XkbEvent&>(event);
      if (event.type == eventBase + XkbEventCode && xkb.any.xkb_type == XkbBellNotify)
        rung.push_back({xkb.bell.pitch, xkb.bell.duration});
    }
    return rung.size() >= expected.size();
  }));
  EXPECT_EQ(rung.size(), expected.size());
  // Stops at the shorter list, so that a missing or extra bell fails the count above without
  // reading past an end.
  for (size_t i = 0; i < std::min(rung.size(), expected.size()); ++i) {
    EXPECT_EQ(rung[i].pitch, expected[i].pitch) << "ring " << i;
    EXPECT_EQ(rung[i].duration, expected[i].duration) << "ring " << i;
  }
  XKeyboardState after{};
  XGetKeyboardControl(x_, &after);
  EXPECT_EQ(after.bell_pitch, before.bell_pitch) << "the server's own bell is left as it was";
  EXPECT_EQ(after.bell_duration, before.bell_duration);
}

TEST_F(X11FrontendTest, KeysHeldWhenTheWindowLosesTheFocusAreReleased) {
  test::UiThread ui;
  HWND hwnd = ui.Create(HWND_DESKTOP, 0, 0, 100, 100);
  ui.Run([&] { WinSetFocus(HWND_DESKTOP, hwnd); });
  XSetInputFocus(x_, window_, RevertToParent, CurrentTime);
  Press(XK_Control_L, true);
  XFlush(x_);
  ASSERT_TRUE(ui.WaitFor(hwnd, WM_CHAR));
  EXPECT_TRUE(WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000);
  // Takes the focus away while Ctrl is still held down on the X side.
  XSetInputFocus(x_, PointerRoot, RevertToNone, CurrentTime);
  XFlush(x_);
  // The second message must be a release made up by the frontend, as X has not seen the key go up
  // yet. Without it PM would go on believing that Ctrl is down.
  ASSERT_TRUE(ui.WaitFor(hwnd, WM_CHAR, 2));
  test::Received up = ui.Messages(hwnd, {WM_CHAR})[1];
  EXPECT_TRUE(SHORT1FROMMP(up.mp1) & KC_KEYUP);
  EXPECT_EQ(SHORT2FROMMP(up.mp2), USHORT(VK_CTRL));
  EXPECT_FALSE(WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000);
  // Now the key goes up for the server too.
  Press(XK_Control_L, false);
  XSync(x_, False);
}

TEST_F(X11FrontendTest, TheWindowShowsTheFramebufferWithThePointerOverItAndOnlyThere) {
  gfx::Surface screen = gfx::ScreenSurface();
  {
    gfx::DrawLock lock(screen);
    // A fixed seed gives the same noise in every run. With neighbouring pels differing, a shifted
    // or stale area shows up in the comparison.
    uint32_t v = 12345;
    for (int32_t y = 0; y < screen.height; ++y)
      for (int32_t x = 0; x < screen.width; ++x) {
        v = v * 1103515245u + 12345u;
        screen.At(x, y) = (v >> 5) & gfx::kRgbMask;
      }
  }
  // The pels were written straight into the framebuffer, so the change has to be counted by hand
  // for the frontend to pick it up.
  gfx::CountDamage(screen);
  ASSERT_TRUE(WinSetPointerPos(HWND_DESKTOP, 300, 200));
  std::string path = testing::TempDir() + "frontend-" + std::to_string(getpid()) + ".png";
  // Compares the window with a snapshot of the framebuffer plus a pointer drawn by the test.
  // Waiting for the display to go idle comes first, or the window could still show the frame
  // before.
  auto check = [&](bool pointerShown) {
    ASSERT_EQ(EmuWaitDisplayIdle(5000), NO_ERROR);
    ASSERT_EQ(EmuSnapshot(path.c_str(), NULLHANDLE), NO_ERROR);
    test::Picture snapshot;
    ASSERT_TRUE(test::ReadPng(path, &snapshot));
    std::vector<uint32_t> shown = WindowPels();
    std::vector<uint32_t> expected = WithPointer(snapshot, pointerShown);
    ASSERT_EQ(shown.size(), expected.size());
    size_t differ = 0, pointerPels = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      differ += shown[i] != expected[i];
      // Counts where the pointer alters the picture. This proves that the pointer was really in
      // the comparison, or really absent once hidden.
      pointerPels += expected[i] != snapshot.pels[i];
    }
    EXPECT_EQ(differ, 0u) << "pels of the window that are neither screen nor pointer";
    EXPECT_EQ(pointerPels > 0, pointerShown) << "the pointer is drawn over the screen";
  };
  check(true);
  // The pointer moves on and leaves the screen as it was; another pointer inverts it.
  ASSERT_TRUE(WinSetPointerPos(HWND_DESKTOP, 20, 470));
  check(true);
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE)));
  check(true);
  ASSERT_TRUE(WinShowPointer(HWND_DESKTOP, FALSE));
  check(false);
  std::remove(path.c_str());
}

TEST_F(X11FrontendTest, ClosingTheWindowEndsTheDesktopForEveryMessageLoop) {
  std::atomic<bool> loopEnded{false};
  std::atomic<ULONG> lastMsg{0};
  // Plays an ordinary PM program with its own queue, whose loop ends when WinGetMsg returns FALSE.
  std::thread program([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    QMSG qmsg{};
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
    lastMsg = qmsg.msg;
    loopEnded = true;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  // The message a window manager sends when the user closes a window. None runs here, so the test
  // sends it itself.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window_;
  close.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = long(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, which is the
  // frontend.
  XSendEvent(x_, window_, False, NoEventMask, &close);
  XFlush(x_);
  EXPECT_TRUE(test::WaitUntil([] { return DesktopEnded(); }));
  EXPECT_TRUE(test::WaitUntil([&] { return loopEnded.load(); }));
  program.join();
  EXPECT_EQ(lastMsg.load(), ULONG(WM_QUIT));
  EXPECT_TRUE(test::WaitUntil([&] {
    XWindowAttributes a{};
    return !XGetWindowAttributes(x_, window_, &a) || a.map_state != IsViewable;
  })) << "the window went with the frontend";
}

TEST_F(X11FrontendTest, ADesktopWhoseXServerEndsGoesOnWithoutADisplay) {
  // The test's own connection goes first, because Xlib ends the process by default when a
  // connection breaks. The null keeps TearDown from closing it again.
  XCloseDisplay(x_);
  x_ = nullptr;
  testing::internal::CaptureStderr();
  xvfb_->Kill();
  EXPECT_TRUE(test::WaitUntil([] { return DisplayKind() == EMU_DISPLAY_NONE; }));
  // With no display left there is nothing to wait for, and the call must still succeed.
  EXPECT_EQ(EmuWaitDisplayIdle(1000), NO_ERROR);
  std::string path = testing::TempDir() + "lost-" + std::to_string(getpid()) + ".png";
  EXPECT_EQ(EmuSnapshot(path.c_str(), NULLHANDLE), NO_ERROR) << "the desktop still works";
  std::remove(path.c_str());
  // Losing the server differs from closing the window, which ends the desktop.
  EXPECT_FALSE(DesktopEnded());
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("lost its X11 display"), std::string::npos) << said;
}

}  // namespace
}  // namespace pm
