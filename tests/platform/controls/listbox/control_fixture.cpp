/*
 * Runs a window thread beside the test thread and passes work between them. SetUp starts Main,
 * which makes the queue and the owner window and then loops until TearDown posts WM_QUIT. Create,
 * Send and Settle all go through OnUi, which hands a closure to that loop and blocks until it has
 * run; input is injected from the test thread and ends in WaitInput. OwnerProc fills the log on
 * one thread while tests read it on the other, so the log and the reaction are guarded by mutex_.
 */
#include "platform/controls/listbox/control_fixture.h"

namespace pm::test {
namespace {

// Pel and SysRgb both drop the top byte, so their results compare directly: 0xFF102030 becomes
// 0x00102030.
constexpr uint32_t kRgbMask = 0x00FFFFFF;

constexpr ULONG kTaskMsg = WM_USER + 0x7F0;
constexpr char kOwnerClass[] = "ControlOwner";

// Gives the static OwnerProc its fixture. It is set before the thread starts, because creating the
// owner window already sends messages.
OwnedControlTest* gCurrent = nullptr;

}  // namespace

void OwnedControlTest::SetUp() {
  DesktopTest::SetUp();
  gCurrent = this;
  std::promise<void> started;
  auto ready = started.get_future();
  thread_ = std::thread(&OwnedControlTest::Main, this, &started);
  ready.wait();
  ASSERT_NE(owner_, NULLHANDLE);
}

void OwnedControlTest::TearDown() {
  WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
  thread_.join();
  // Cleared only after the join, since Main's destruction of the owner window still reaches
  // OwnerProc.
  gCurrent = nullptr;
  DesktopTest::TearDown();
}

void OwnedControlTest::Main(std::promise<void>* started) {
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  WinRegisterClass(hab_, kOwnerClass, OwnerProc, 0, 0);
  owner_ = WinCreateWindow(HWND_DESKTOP, kOwnerClass, "owner", WS_VISIBLE, 0, 0, 640, 480, 0,
                           HWND_TOP, 1, nullptr, nullptr);
  // Signalled even if the window could not be made, so that SetUp fails on its assertion instead
  // of waiting forever.
  started->set_value();
  QMSG qmsg;
  while (WinGetMsg(hab_, &qmsg, 0, 0, 0)) {
    if (!qmsg.hwnd && qmsg.msg == kTaskMsg) {
      (*static_cast<std::function<void()>*>(PVOIDFROMMP(qmsg.mp1)))();
      continue;
    }
    WinDispatchMsg(hab_, &qmsg);
  }
  WinDestroyWindow(owner_);
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

MRESULT EXPENTRY OwnedControlTest::OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  OwnedControlTest* self = gCurrent;
  OwnerReaction reaction;
  if (self && msg != WM_PAINT) {
    OwnerMessage m{msg, mp1, mp2, {}};
    // Copied before the reaction runs, so the log keeps the record as it was even if the reaction
    // changes it.
    if (msg == WM_DRAWITEM && mp2) m.item = *static_cast<POWNERITEM>(PVOIDFROMMP(mp2));
    std::lock_guard guard(self->mutex_);
    self->log_.push_back(m);
    // Copied under the lock but called after its release: a reaction may then use ClearLog or
    // OwnerLog without deadlocking.
    reaction = self->reaction_;
  }
  if (reaction)
    if (auto answer = reaction(msg, mp1, mp2)) return *answer;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Must not be called on the controls' thread, which would wait for a task only its own loop can
// run. The wait also keeps `wrapped` alive, as only its address is posted.
void OwnedControlTest::OnUi(const std::function<void()>& task) {
  std::promise<void> done;
  auto finished = done.get_future();
  std::function<void()> wrapped = [&] {
    task();
    done.set_value();
  };
  ASSERT_TRUE(WinPostQueueMsg(hmq_, kTaskMsg, &wrapped, nullptr));
  finished.wait();
}

void OwnedControlTest::Settle() {
  OnUi([&] {
    QMSG qmsg;
    while (WinPeekMsg(hab_, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
  });
}

HWND OwnedControlTest::Create(PCSZ cls, ULONG style, LONG x, LONG y, LONG cx, LONG cy, PCSZ text,
                              ULONG id, PVOID ctlData, PVOID presParams) {
  HWND hwnd = 0;
  OnUi([&] {
    hwnd = WinCreateWindow(owner_, cls, text, style, x, y, cx, cy, owner_, HWND_TOP, id, ctlData,
                           presParams);
  });
  // The class is printed as a number because WC_ constants are not pointers to text.
  EXPECT_NE(hwnd, NULLHANDLE) << "cannot create a window of class " << ULONG_PTR(cls);
  Settle();
  return hwnd;
}

MRESULT OwnedControlTest::Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = nullptr;
  OnUi([&] { result = WinSendMsg(hwnd, msg, mp1, mp2); });
  return result;
}

std::vector<OwnerMessage> OwnedControlTest::OwnerLog(std::initializer_list<ULONG> msgs) const {
  std::lock_guard guard(mutex_);
  std::vector<OwnerMessage> out;
  for (const OwnerMessage& m : log_)
    if (msgs.size() == 0 || std::find(msgs.begin(), msgs.end(), m.msg) != msgs.end())
      out.push_back(m);
  return out;
}

std::vector<USHORT> OwnedControlTest::Notifications() const {
  std::vector<USHORT> codes;
  for (const OwnerMessage& m : OwnerLog({WM_CONTROL})) codes.push_back(SHORT2FROMMP(m.mp1));
  return codes;
}

void OwnedControlTest::ClearLog() {
  std::lock_guard guard(mutex_);
  log_.clear();
}

void OwnedControlTest::SetOwnerReaction(OwnerReaction reaction) {
  std::lock_guard guard(mutex_);
  reaction_ = std::move(reaction);
}

// Settles second, because handling the input can post further messages and paints.
void OwnedControlTest::WaitInput() {
  ASSERT_EQ(EmuWaitInputIdle(5000), ULONG(NO_ERROR));
  Settle();
}

void OwnedControlTest::Click(HWND hwnd, LONG x, LONG y, ULONG modifier) {
  POINTL p{x, y};
  ASSERT_TRUE(WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1));
  if (modifier) {
    ASSERT_EQ(EmuInjectKey(modifier, 0, 0, TRUE), ULONG(NO_ERROR));
  }
  ASSERT_EQ(EmuInjectMouse(p.x, p.y, 0), ULONG(NO_ERROR));
  ASSERT_EQ(EmuInjectMouse(p.x, p.y, EMU_BUTTON1), ULONG(NO_ERROR));
  ASSERT_EQ(EmuInjectMouse(p.x, p.y, 0), ULONG(NO_ERROR));
  if (modifier) {
    ASSERT_EQ(EmuInjectKey(modifier, 0, 0, FALSE), ULONG(NO_ERROR));
  }
  WaitInput();
}

void OwnedControlTest::DoubleClick(HWND hwnd, LONG x, LONG y) {
  POINTL p{x, y};
  ASSERT_TRUE(WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1));
  ASSERT_EQ(EmuInjectMouse(p.x, p.y, 0), ULONG(NO_ERROR));
  // No wait between the presses, which must fall close together to count as a double click.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(EmuInjectMouse(p.x, p.y, EMU_BUTTON1), ULONG(NO_ERROR));
    ASSERT_EQ(EmuInjectMouse(p.x, p.y, 0), ULONG(NO_ERROR));
  }
  WaitInput();
}

void OwnedControlTest::Key(ULONG vkey, ULONG chr, ULONG modifier, ULONG modifier2) {
  for (ULONG m : {modifier, modifier2}) {
    if (m) {
      ASSERT_EQ(EmuInjectKey(m, 0, 0, TRUE), ULONG(NO_ERROR));
    }
  }
  ASSERT_EQ(EmuInjectKey(vkey, 0, chr, TRUE), ULONG(NO_ERROR));
  ASSERT_EQ(EmuInjectKey(vkey, 0, chr, FALSE), ULONG(NO_ERROR));
  // Released in reverse: Ctrl then Shift go down, Shift then Ctrl come up.
  for (ULONG m : {modifier2, modifier}) {
    if (m) {
      ASSERT_EQ(EmuInjectKey(m, 0, 0, FALSE), ULONG(NO_ERROR));
    }
  }
  WaitInput();
}

void OwnedControlTest::Type(const std::string& text) {
  for (char c : text) {
    // Other characters carry no virtual key: 'a' goes as key 0 with character 97.
    ULONG vk = c == ' ' ? VK_SPACE : c == '\n' ? VK_NEWLINE : c == '\t' ? VK_TAB : 0;
    ASSERT_EQ(EmuInjectKey(vk, 0, ULONG(static_cast<unsigned char>(c)), TRUE), ULONG(NO_ERROR));
    ASSERT_EQ(EmuInjectKey(vk, 0, ULONG(static_cast<unsigned char>(c)), FALSE), ULONG(NO_ERROR));
  }
  WaitInput();
}

// Through the public API alone, so that tests of the library's controls can share the fixture.
uint32_t OwnedControlTest::Pel(HWND hwnd, LONG x, LONG y) {
  POINTL p{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  HPS hps = WinGetScreenPS(HWND_DESKTOP);
  // Makes GpiQueryPel answer in RGB, not a colour index.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  LONG rgb = GpiQueryPel(hps, &p);
  WinReleasePS(hps);
  return uint32_t(rgb) & kRgbMask;
}

uint32_t OwnedControlTest::SysRgb(LONG sysColor) {
  return uint32_t(WinQuerySysColor(HWND_DESKTOP, sysColor, 0)) & kRgbMask;
}

}  // namespace pm::test
