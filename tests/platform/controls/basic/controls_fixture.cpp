/*
 * Gives each test a second thread that owns the message queue, the owner window and the controls,
 * and lets the test's own thread drive them. Calls that belong on the owning thread go through
 * Run, which posts a task to the queue and waits for it; mouse and key input is injected directly,
 * and Settle waits for its effects. What the controls tell the owner passes through OwnerProc into
 * a list guarded by a mutex, which the test reads as copies. Run and whatever uses it, Settle
 * included, must not be called on the owning thread, which would then wait for itself.
 */
#include "platform/controls/basic/controls_fixture.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <sstream>

#include "gpi/framebuffer.h"
#include "support/wait.h"

namespace pm::test {
namespace {

constexpr ULONG kTaskMsg = WM_USER + 0x7F0;
constexpr char kOwnerClass[] = "CtlTestOwner";

// A window procedure gets no object, so OwnerProc finds the test here. SetUp stores it before the
// thread starts and TearDown clears it after the join, so that thread never sees it change.
ControlsTest* gFixture = nullptr;

std::string Row(ULONG msg, ULONG_PTR mp1, ULONG_PTR mp2) {
  std::ostringstream out;
  out << "msg 0x" << std::hex << msg << " mp1 0x" << mp1 << " mp2 0x" << mp2;
  return out.str();
}

}  // namespace

::testing::AssertionResult NotesAre(const std::vector<Note>& notes,
                                    const std::vector<Expected>& expected) {
  bool same = notes.size() == expected.size();
  for (size_t i = 0; same && i < notes.size(); ++i)
    same = notes[i].msg == expected[i].msg && ULONG_PTR(notes[i].mp1) == expected[i].mp1 &&
           ULONG_PTR(notes[i].mp2) == expected[i].mp2;
  if (same) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "\nexpected:\n";
  for (const Expected& e : expected) failure << "  " << Row(e.msg, e.mp1, e.mp2) << "\n";
  failure << "received:\n";
  for (const Note& n : notes)
    failure << "  " << Row(n.msg, ULONG_PTR(n.mp1), ULONG_PTR(n.mp2)) << "\n";
  return failure;
}

void ControlsTest::SetUp() {
  DesktopTest::SetUp();
  gFixture = this;
  std::promise<void> ready;
  auto started = ready.get_future();
  thread_ = std::thread([this, &ready] {
    // The queue and the windows belong to the thread that makes them, so all of this has to run
    // here rather than in SetUp itself.
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, kOwnerClass, OwnerProc, 0, 0);
    owner_ = WinCreateWindow(HWND_DESKTOP, kOwnerClass, "owner", WS_VISIBLE | WS_CLIPCHILDREN, 100,
                             100, 500, 400, NULLHANDLE, HWND_TOP, 99, nullptr, nullptr);
    ready.set_value();
    Main();
  });
  started.wait();
  ASSERT_TRUE(owner_) << "the owner window was not created";
  Settle();
}

void ControlsTest::TearDown() {
  // The task runs inside Main's loop; the WM_QUIT it posts last ends that loop, and only then can
  // the join return.
  Run([this] {
    WinDestroyWindow(owner_);
    WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
  });
  thread_.join();
  gFixture = nullptr;
  DesktopTest::TearDown();
}

void ControlsTest::Main() {
  QMSG qmsg;
  while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) {
    if (!qmsg.hwnd && qmsg.msg == kTaskMsg) {
      (*static_cast<std::function<void()>*>(PVOIDFROMMP(qmsg.mp1)))();
      continue;
    }
    WinDispatchMsg(hab_, &qmsg);
  }
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

void ControlsTest::Run(const std::function<void()>& task) {
  std::promise<void> done;
  auto finished = done.get_future();
  // The message carries only the address of this local, which stays valid because Run, once the
  // post succeeds, does not return before the task is done.
  std::function<void()> wrapped = [&] {
    task();
    done.set_value();
  };
  ASSERT_TRUE(WinPostQueueMsg(hmq_, kTaskMsg, MPFROMP(&wrapped), nullptr));
  finished.wait();
}

HWND ControlsTest::Make(PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                        USHORT id, PVOID ctlData, PVOID presParams) {
  HWND hwnd = 0;
  Run([&] {
    // HWND_BOTTOM puts each control below its earlier siblings, so creation order is sibling
    // order, which the radio groups rely on.
    hwnd = WinCreateWindow(owner_, cls, text, style, x, y, cx, cy, owner_, HWND_BOTTOM, id, ctlData,
                           presParams);
  });
  Settle();
  return hwnd;
}

// Returns as soon as the message is handled; call Settle before looking at the screen or for
// posted messages.
MRESULT ControlsTest::Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = nullptr;
  Run([&] { result = WinSendMsg(hwnd, msg, mp1, mp2); });
  return result;
}

void ControlsTest::Focus(HWND hwnd) {
  Run([&] { WinSetFocus(HWND_DESKTOP, hwnd); });
  Settle();
}

void ControlsTest::MouseAt(HWND hwnd, LONG x, LONG y, ULONG buttons) {
  POINTL p{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  EXPECT_EQ(EmuInjectMouse(p.x, p.y, buttons), NO_ERROR);
  Settle();
}

void ControlsTest::Click(HWND hwnd, LONG x, LONG y) {
  MouseAt(hwnd, x, y);
  MouseAt(hwnd, x, y, EMU_BUTTON1);
  MouseAt(hwnd, x, y);
}

void ControlsTest::DoubleClick(HWND hwnd, LONG x, LONG y) {
  POINTL p{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  // In one go, so that the presses fall within the double-click time however slow the build.
  for (ULONG buttons : {0u, ULONG(EMU_BUTTON1), 0u, ULONG(EMU_BUTTON1), 0u})
    EXPECT_EQ(EmuInjectMouse(p.x, p.y, buttons), NO_ERROR);
  Settle();
}

void ControlsTest::KeyDown(ULONG vkey, ULONG chr) {
  EXPECT_EQ(EmuInjectKey(vkey, 0, chr, TRUE), NO_ERROR);
  Settle();
}

void ControlsTest::KeyUp(ULONG vkey, ULONG chr) {
  EXPECT_EQ(EmuInjectKey(vkey, 0, chr, FALSE), NO_ERROR);
  Settle();
}

void ControlsTest::Key(ULONG vkey, ULONG chr, const std::vector<ULONG>& modifiers) {
  for (ULONG m : modifiers) EXPECT_EQ(EmuInjectKey(m, 0, 0, TRUE), NO_ERROR);
  EXPECT_EQ(EmuInjectKey(vkey, 0, chr, TRUE), NO_ERROR);
  EXPECT_EQ(EmuInjectKey(vkey, 0, chr, FALSE), NO_ERROR);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
    EXPECT_EQ(EmuInjectKey(*m, 0, 0, FALSE), NO_ERROR);
  Settle();
}

void ControlsTest::Type(std::string_view text) {
  for (char c : text) {
    // Where char is signed, the cast keeps a character above 0x7F from being sign-extended: 0xE4
    // stays 0xE4 and does not become 0xFFFFFFE4.
    EXPECT_EQ(EmuInjectKey(0, 0, static_cast<unsigned char>(c), TRUE), NO_ERROR);
    EXPECT_EQ(EmuInjectKey(0, 0, static_cast<unsigned char>(c), FALSE), NO_ERROR);
  }
  Settle();
}

void ControlsTest::Settle() {
  EXPECT_EQ(EmuWaitInputIdle(10000), NO_ERROR);
  // The first task runs after the message being handled; the second after what that one
  // posted; then whatever became invalid is painted.
  Run([] {});
  Run([this] { WinUpdateWindow(owner_); });
}

std::string ControlsTest::Clipboard() {
  std::string text;
  Run([&] {
    HAB hab = WinQueryAnchorBlock(owner_);
    if (!WinOpenClipbrd(hab)) return;
    // The text is copied while the clipboard is still open, since the block belongs to it; a
    // failed open or missing text gives an empty string.
    if (auto* p = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT))) text = p;
    WinCloseClipbrd(hab);
  });
  return text;
}

void ControlsTest::SetClipboard(const std::string& text) {
  Run([&] {
    HAB hab = WinQueryAnchorBlock(owner_);
    // A failed ASSERT leaves only this lambda, so Run still gets its signal and does not hang.
    ASSERT_TRUE(WinOpenClipbrd(hab));
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1),
                                PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE),
              NO_ERROR);
    std::memcpy(block, text.c_str(), text.size() + 1);
    WinEmptyClipbrd(hab);
    EXPECT_TRUE(WinSetClipbrdData(hab, ULONG_PTR(block), CF_TEXT, CFI_POINTER));
    WinCloseClipbrd(hab);
  });
}

std::vector<Note> ControlsTest::Notes(const std::vector<ULONG>& msgs) const {
  // WM_CHAR is noted too but is not in kNotifications, so keys show up only when asked for by
  // name.
  const std::vector<ULONG>& wanted = msgs.empty() ? kNotifications : msgs;
  std::lock_guard guard(mutex_);
  std::vector<Note> out;
  for (const Note& n : notes_)
    if (std::find(wanted.begin(), wanted.end(), n.msg) != wanted.end()) out.push_back(n);
  return out;
}

void ControlsTest::ClearNotes() {
  std::lock_guard guard(mutex_);
  notes_.clear();
}

bool ControlsTest::WaitForNotes(ULONG msg, size_t count) const {
  return WaitUntil([&] { return Notes({msg}).size() >= count; });
}

void ControlsTest::SetReaction(Reaction reaction) {
  std::lock_guard guard(mutex_);
  reaction_ = std::move(reaction);
}

MRESULT EXPENTRY ControlsTest::OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ControlsTest* self = gFixture;
  if (msg == WM_PAINT) {
    RECTL area;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &area);
    // Switches the presentation space to RGB values; otherwise kOwnerRgb would be taken as a
    // colour index.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    WinFillRect(hps, &area, LONG(kOwnerRgb));
    WinEndPaint(hps);
    return nullptr;
  }
  bool noted = msg == WM_CHAR ||
               std::find(kNotifications.begin(), kNotifications.end(), msg) != kNotifications.end();
  Reaction reaction;
  if (self && noted) {
    Note note{msg, mp1, mp2};
    if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == BN_PAINT) {
      // The states are copied now because the USERBUTTON belongs to the sender and can be relied
      // on only during this message.
      const auto* ub = static_cast<const USERBUTTON*>(PVOIDFROMMP(mp2));
      note.state = ub->fsState;
      note.stateOld = ub->fsStateOld;
    }
    std::lock_guard guard(self->mutex_);
    self->notes_.push_back(note);
    // The reaction is copied and the lock released before it runs, so it may call Notes or
    // SetReaction without locking the mutex twice.
    reaction = self->reaction_;
  }
  if (reaction)
    if (std::optional<MRESULT> answer = reaction(msg, mp1, mp2)) return *answer;
  if (msg == WM_CHAR) return MRFROMLONG(TRUE);  // keys end here rather than anywhere else
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

uint32_t ControlsTest::PelAt(HWND hwnd, LONG x, LONG y) {
  POINTL p{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  // This reads the screen and not the window, so anything covering the window shows up, and a
  // pending paint is missed until Settle.
  return gfx::ScreenSurface().At(p.x, p.y) & gfx::kRgbMask;
}

std::vector<uint32_t> ControlsTest::PelsOf(HWND hwnd, RECTL rect) {
  std::vector<uint32_t> pels;
  // The top and right edges are left out: {0, 0, 16, 20} gives 320 pels, starting at the bottom
  // left.
  for (LONG y = rect.yBottom; y < rect.yTop; ++y)
    for (LONG x = rect.xLeft; x < rect.xRight; ++x) pels.push_back(PelAt(hwnd, x, y));
  return pels;
}

RECTL ControlsTest::RectOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  // The position is relative to the parent, so a button made at 10, 110 with a size of 90 by 40
  // gives {10, 110, 100, 150}.
  return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

std::string ControlsTest::TextOf(HWND hwnd) {
  char buffer[512] = {};
  LONG n = WinQueryWindowText(hwnd, sizeof buffer, buffer);
  return std::string(buffer, size_t(std::max<LONG>(n, 0)));
}

LONG ControlsTest::BeepCount() {
  static EMUBEEP beeps[EMU_BEEPLOG_SIZE];
  ULONG count = 0;
  EmuQueryBeepLog(0, beeps, EMU_BEEPLOG_SIZE, &count);
  return LONG(count);
}

}  // namespace pm::test
