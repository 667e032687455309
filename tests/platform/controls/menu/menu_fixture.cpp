/*
 * Gives the menu tests a live frame window with an action bar, run by a thread of its own while
 * the test thread drives it. Work that must happen on the windows' thread goes through
 * UiThread::Run, which posts a task and waits for it; injected keys and clicks are followed by
 * Sync before results are read. FrameProc notes the menu messages it receives in a list shared
 * under a mutex, and a test can replace its answers with a reaction. Tests then compare the notes
 * with an expected sequence through SequenceIs.
 */
#include "menu_fixture.h"

#include <algorithm>
#include <sstream>

namespace pm::test::menu {
namespace {

// The tree is flattened: the last number of a submenu entry says how many of the entries right
// after it belong to it. "~Actions" has 4, so Browse to Exit are its items and "~Settings" is the
// next one on the bar. The separator counts too, which makes 5 under Help. Adding an item to a
// submenu means raising its number.
const EMUMENUITEM kBarItems[] = {
    {"~Actions", kActions, MIS_TEXT | MIS_SUBMENU, 0, 4},
    {"~Browse", kBrowse, MIS_TEXT, 0, 0},
    {"~Debug start", kDebug, MIS_TEXT, 0, 0},
    {"~Enum", kEnum, MIS_TEXT, 0, 0},
    {"E~xit\tF3", kExit, MIS_TEXT, 0, 0},
    {"~Settings", kSettings, MIS_TEXT | MIS_SUBMENU, 0, 2},
    {"~Debugger...", kDebugger, MIS_TEXT, 0, 0},
    {"~Application...", kApplication, MIS_TEXT, 0, 0},
    {"Help", kHelp, MIS_TEXT | MIS_SUBMENU, 0, 5},
    {"Help ~index", kHelpIndex, MIS_TEXT, 0, 0},
    {"~General help", kGeneral, MIS_TEXT, 0, 0},
    {"~Using help", kUsing, MIS_TEXT, 0, 0},
    {nullptr, 0, MIS_SEPARATOR, 0, 0},
    {"~Product information", kProduct, MIS_TEXT, 0, 0},
};

const EMUMENUTEMPLATE kMenus[] = {{kBarMenuId, 437, ULONG(std::size(kBarItems)), kBarItems}};
const EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 0, nullptr, 1, kMenus, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)

constexpr ULONG kTaskMsg = WM_USER + 0x7F0;
constexpr char kFrameClass[] = "MenuTestFrame";

// Guards both variables below, which the UI thread uses in FrameProc while the test thread reads
// or sets them.
std::mutex gNotesMutex;
std::vector<Note> gNotes;
Reaction gReaction;

// Keeps painting, focus and key traffic out of the notes, so that expected sequences hold menu
// messages only.
bool Recorded(ULONG msg) {
  switch (msg) {
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_HELP:
    case WM_NEXTMENU:
    case WM_UPDATEFRAME:
      return true;
  }
  return false;
}

MRESULT EXPENTRY FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Reaction reaction;
  {
    std::lock_guard guard(gNotesMutex);
    if (Recorded(msg)) gNotes.push_back(Note{msg, ULONG_PTR(mp1), ULONG_PTR(mp2)});
    // Copied so that it runs with the mutex released; a reaction that sends the frame another
    // message, or calls Notes or SetReaction, would otherwise lock the mutex twice.
    reaction = gReaction;
  }
  // An empty optional falls through to the handling below. The message is already noted by then,
  // whatever the reaction answers.
  if (reaction)
    if (auto answer = reaction(hwnd, msg, mp1, mp2)) return *answer;
  switch (msg) {
    case WM_MENUSELECT:
      // TRUE lets the menu carry on with the choice; a test that wants it held back answers FALSE
      // in its reaction.
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      // As a frame does: the action bar gets the keys the window does not use itself.
      if (HWND bar = WinWindowFromID(hwnd, FID_MENU))
        if (LONGFROMMR(WinSendMsg(bar, WM_CHAR, mp1, mp2))) return MRFROMLONG(TRUE);
      break;
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      WinFillRect(hps, &r, SYSCLR_WINDOW);
      WinEndPaint(hps);
      return nullptr;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A message not listed comes out as a decimal number, even in the hexadecimal report of
// SequenceIs.
std::string Name(ULONG msg) {
  switch (msg) {
    case WM_INITMENU:
      return "WM_INITMENU";
    case WM_MENUSELECT:
      return "WM_MENUSELECT";
    case WM_MENUEND:
      return "WM_MENUEND";
    case WM_COMMAND:
      return "WM_COMMAND";
    case WM_SYSCOMMAND:
      return "WM_SYSCOMMAND";
    case WM_HELP:
      return "WM_HELP";
    case WM_NEXTMENU:
      return "WM_NEXTMENU";
    case WM_UPDATEFRAME:
      return "WM_UPDATEFRAME";
  }
  return std::to_string(msg);
}

}  // namespace

::testing::AssertionResult SequenceIs(const std::vector<Note>& actual,
                                      const std::vector<Expected>& expected) {
  // The sizes are compared first, so the loop cannot index past the end of the shorter list. An
  // expected mp2 left empty matches any value and prints as "*".
  bool same = actual.size() == expected.size();
  for (size_t i = 0; same && i < actual.size(); ++i)
    same = actual[i].msg == expected[i].msg && actual[i].mp1 == expected[i].mp1 &&
           (!expected[i].mp2 || actual[i].mp2 == *expected[i].mp2);
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << std::hex << "\nexpected:\n";
  for (const Expected& e : expected)
    out << "  " << Name(e.msg) << " mp1=0x" << e.mp1 << " mp2="
        << (e.mp2 ? "0x" +
                        [&] {
                          std::ostringstream s;
                          s << std::hex << *e.mp2;
                          return s.str();
                        }()
                  : std::string("*"))
        << "\n";
  out << "actual:\n";
  for (const Note& n : actual)
    out << "  " << Name(n.msg) << " mp1=0x" << n.mp1 << " mp2=0x" << n.mp2 << "\n";
  return ::testing::AssertionFailure() << out.str();
}

// Waits until Main has made the queue and registered the frame class, so Run can post as soon as
// the constructor returns.
UiThread::UiThread() {
  std::promise<void> started;
  auto ready = started.get_future();
  thread_ = std::thread(&UiThread::Main, this, &started);
  ready.wait();
}

// WM_QUIT makes WinGetMsg return FALSE and ends the loop. The join must come before the members
// go, since Main still uses hab_ and hmq_ to clean up.
UiThread::~UiThread() {
  WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
  thread_.join();
}

void UiThread::Main(std::promise<void>* started) {
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  WinRegisterClass(hab_, kFrameClass, FrameProc, CS_FRAME, 0);
  started->set_value();
  QMSG qmsg;
  while (WinGetMsg(hab_, &qmsg, 0, 0, 0)) {
    // Tasks are posted to the queue and have no window; a message with the same number meant for a
    // window is dispatched normally.
    if (!qmsg.hwnd && qmsg.msg == kTaskMsg) {
      auto* task = static_cast<std::function<void()>*>(PVOIDFROMMP(qmsg.mp1));
      (*task)();
      delete task;
      continue;
    }
    WinDispatchMsg(hab_, &qmsg);
  }
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

// Blocks until the task has run, which is why the posted function may capture locals by reference.
// Calling it on the UI thread itself would deadlock, as the loop that runs the task would be
// waiting for it. The loop deletes the posted function; Run does so only if posting fails.
void UiThread::Run(const std::function<void()>& task) {
  std::promise<void> done;
  auto finished = done.get_future();
  auto* posted = new std::function<void()>([&] {
    task();
    done.set_value();
  });
  if (!WinPostQueueMsg(hmq_, kTaskMsg, posted, nullptr)) {
    delete posted;
    ADD_FAILURE() << "cannot post a task to the UI thread";
    return;
  }
  finished.wait();
}

void MenuTest::SetUp() {
  DesktopTest::SetUp();
  hab_ = WinInitialize(0);
  // The test thread needs a queue of its own to send messages to windows of the UI thread.
  hmq_ = WinCreateMsgQueue(hab_, 0);
  ClearNotes();
  SetReaction(nullptr);
  ui_ = std::make_unique<UiThread>();
  // The windows belong to the thread that creates them, so they are made where the message loop
  // runs.
  Run([&] {
    frame_ = WinCreateWindow(HWND_DESKTOP, kFrameClass, "Menu test", WS_VISIBLE, kFrameX, kFrameY,
                             kFrameCx, kFrameCy, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    bar_ = WinLoadMenu(frame_, NULLHANDLE, kBarMenuId);
    LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    // PM's y axis points up from the bottom edge, so kFrameCy - cy puts the bar at the top of the
    // frame.
    WinSetWindowPos(bar_, NULLHANDLE, 0, kFrameCy - cy, kFrameCx, cy, SWP_MOVE | SWP_SIZE);
    WinSetFocus(HWND_DESKTOP, frame_);
    WinUpdateWindow(frame_);
  });
  ASSERT_NE(frame_, 0u);
  ASSERT_NE(bar_, 0u);
  // Drops whatever building the windows caused, so a test starts with an empty list.
  ClearNotes();
}

void MenuTest::TearDown() {
  if (ui_) {
    Run([&] {
      if (frame_) WinDestroyWindow(frame_);
    });
    // Ends the UI thread before the reaction is cleared and the desktop goes away, so FrameProc
    // can no longer run.
    ui_.reset();
  }
  SetReaction(nullptr);
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
  DesktopTest::TearDown();
}

void MenuTest::Sync() {
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  // The first task runs once the input's handling returned; the second once what that
  // handling posted was handled too.
  Run([] {});
  Run([] {});
}

// Does not wait, so a test can hold a key down across other input; Key presses, releases and then
// waits.
void MenuTest::KeyDown(ULONG vk, ULONG ch) {
  ASSERT_EQ(EmuInjectKey(vk, 0, ch, TRUE), NO_ERROR);
}
void MenuTest::KeyUp(ULONG vk, ULONG ch) {
  ASSERT_EQ(EmuInjectKey(vk, 0, ch, FALSE), NO_ERROR);
}

void MenuTest::Key(ULONG vk, ULONG ch) {
  KeyDown(vk, ch);
  KeyUp(vk, ch);
  Sync();
}

void MenuTest::Click(POINTL p) {
  // The last argument is the state of the buttons, not a change: the pointer arrives with none
  // down, then button 1 is down, then up again.
  ASSERT_EQ(EmuInjectMouse(p.x, p.y, 0), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(p.x, p.y, EMU_BUTTON1), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(p.x, p.y, 0), NO_ERROR);
  Sync();
}

RECTL MenuTest::ItemRect(HWND menu, USHORT id) {
  RECTL r{};
  // The rectangle is in the coordinates of the menu that holds the item: find that menu.
  HWND holder = menu;
  if (!LONGFROMMR(Send(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r))) {
    SHORT count = SHORT(SHORT1FROMMR(Send(menu, MM_QUERYITEMCOUNT)));
    // Tries the submenus of the items in turn and stops at the first that knows the id. For
    // kBrowse the bar itself says no, then kActions at position 0 has a submenu that answers, and
    // that becomes the holder.
    for (SHORT pos = 0; pos < count && holder == menu; ++pos) {
      MENUITEM mi{};
      USHORT itemId = SHORT1FROMMR(Send(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(pos)));
      if (LONGFROMMR(Send(menu, MM_QUERYITEM, MPFROM2SHORT(itemId, FALSE), &mi)) &&
          mi.hwndSubMenu &&
          LONGFROMMR(Send(mi.hwndSubMenu, MM_QUERYITEMRECT, MPFROM2SHORT(id, TRUE), &r)))
        holder = mi.hwndSubMenu;
    }
  }
  POINTL corners[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
  WinMapWindowPoints(holder, HWND_DESKTOP, corners, 2);
  return RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

POINTL MenuTest::ItemCenter(HWND menu, USHORT id) {
  RECTL r = ItemRect(menu, id);
  return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
}

HWND MenuTest::MakeMenu(ULONG style, HWND parent, HWND owner) {
  HWND menu = 0;
  Run([&] {
    menu = WinCreateWindow(parent, WC_MENU, nullptr, style, 0, 0, 0, 0, owner, HWND_TOP, 77,
                           nullptr, nullptr);
  });
  EXPECT_NE(menu, 0u);
  return menu;
}

SHORT MenuTest::Insert(HWND menu, SHORT position, USHORT style, USHORT id, const char* text,
                       HWND submenu, USHORT attr) {
  // The record takes the attribute before the id, unlike the parameters of this method.
  MENUITEM mi{position, style, attr, id, submenu, 0};
  // The reply's low half is unsigned; the cast to SHORT brings back negative error codes.
  return SHORT(SHORT1FROMMR(Send(menu, MM_INSERTITEM, &mi, const_cast<char*>(text))));
}

HWND MenuTest::Submenu(HWND menu, USHORT id) {
  MENUITEM mi{};
  // TRUE searches submenus as well. The result is 0 both for an unknown id and for an item without
  // a submenu.
  if (!LONGFROMMR(Send(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), &mi))) return 0;
  return mi.hwndSubMenu;
}

std::string MenuTest::ItemText(HWND menu, USHORT id) {
  char buffer[256] = {};
  SHORT n =
      SHORT(SHORT1FROMMR(Send(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buffer), buffer)));
  // A negative length would turn into a huge size_t, so it counts as 0 and gives an empty string.
  return std::string(buffer, size_t(std::max<SHORT>(n, 0)));
}

// Returns a copy, so the caller can examine it while the UI thread adds more notes.
std::vector<Note> MenuTest::Notes() {
  std::lock_guard guard(gNotesMutex);
  return gNotes;
}

void MenuTest::ClearNotes() {
  std::lock_guard guard(gNotesMutex);
  gNotes.clear();
}

void MenuTest::SetReaction(Reaction reaction) {
  std::lock_guard guard(gNotesMutex);
  gReaction = std::move(reaction);
}

}  // namespace pm::test::menu
