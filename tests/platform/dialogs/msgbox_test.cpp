// Message boxes: their buttons, icons and texts, how they answer clicks and keys, and that a
// test or a script finds them by caption and presses their buttons by id.
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dialogs/dialog_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

// Tests here follow one cycle: Show puts a box up on the dialog thread, where WinMessageBox blocks
// in its own message loop, the test thread then clicks or presses a key, and Ui().Result()
// collects the answer once that call has returned. A test that shows another box answers the first
// one before.
class MessageBoxTest : public DialogTest {
 protected:
  // Shows a box on the dialog thread and waits for it to have the focus.
  HWND Show(const char* caption, ULONG style, HWND owner = HWND_DESKTOP,
            const char* text = "Text") {
    // The lambda copies the pointers, not the characters, so the caller's caption and text must
    // live until the box has been answered. Show itself returns while this call is still running.
    Ui().Start([=] { return WinMessageBox(HWND_DESKTOP, owner, text, caption, 5000, style); });
    // A box shown without a caption is titled "Error", so that is the title to look for.
    HWND box = WaitForTopLevel(caption ? caption : "Error");
    EXPECT_TRUE(box);
    // The focus goes to a button, a child of the box, hence the look at the focus window's parent.
    // Keys pressed before this holds could go to some other window.
    EXPECT_TRUE(WaitUntil([&] {
      HWND focus = WinQueryFocus(HWND_DESKTOP);
      return focus && WinQueryWindow(focus, QW_PARENT) == box;
    }));
    return box;
  }
  // Walks the box's children from the top of the z-order and keeps the push buttons, whose class
  // WC_BUTTON reads back as "#3". The ids come out in the order the user sees them, from left to
  // right.
  static std::vector<USHORT> ButtonIds(HWND box) {
    std::vector<std::pair<LONG, USHORT>> found;
    for (HWND h = WinQueryWindow(box, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
      char cls[16] = {};
      WinQueryClassName(h, sizeof cls, cls);
      if (std::string(cls) == "#3")
        found.push_back({PlaceOf(h).xLeft, WinQueryWindowUShort(h, QWS_ID)});
    }
    // Pairs compare by their first member, so the left edge decides the order whatever the z-order
    // was.
    std::sort(found.begin(), found.end());
    std::vector<USHORT> ids;
    for (auto& f : found) ids.push_back(f.second);
    return ids;
  }
  // The low four bits of a static's style hold its type, and SS_SYSICON marks the one with the
  // icon. An empty string means that the box has no icon.
  static std::string IconText(HWND box) {
    for (HWND h = WinQueryWindow(box, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if ((WinQueryWindowULong(h, QWL_STYLE) & 0x000f) == SS_SYSICON) {
        char text[8] = {};
        WinQueryWindowText(h, sizeof text, text);
        return text;
      }
    return "";
  }
  // Gives the sequence number of the newest beep in the log, or 0 while the log is empty. A test
  // takes it before an action and passes it to EmuQueryBeepLog afterwards to get what was added
  // since.
  static ULONG LastBeepSeq() {
    EMUBEEP beeps[EMU_BEEPLOG_SIZE];
    ULONG n = 0;
    EmuQueryBeepLog(0, beeps, EMU_BEEPLOG_SIZE, &n);
    return n ? beeps[n - 1].ulSeq : 0;
  }
};

TEST_F(MessageBoxTest, AClickOnYesAnswersYes) {
  HWND box = Show("Question", MB_YESNO | MB_QUERY);
  HWND yes = WinWindowFromID(box, MBID_YES);
  ASSERT_TRUE(yes);
  Click(yes);
  EXPECT_EQ(Ui().Result(), ULONG(MBID_YES));
  // Result() has waited for WinMessageBox to return, and by then the box must be destroyed, not
  // just hidden.
  EXPECT_FALSE(WinIsWindow(0, box));
}

TEST_F(MessageBoxTest, PressingNAnswersNo) {
  Show("Question", MB_YESNO | MB_QUERY);
  // A plain letter is enough to choose a button by its mnemonic; the Esc test tries the same with
  // Alt held.
  Press(0, 'n');
  EXPECT_EQ(Ui().Result(), ULONG(MBID_NO));
}

TEST_F(MessageBoxTest, EachStyleHasItsButtonsIconAndDefault) {
  // Each row gives a style, the ids from left to right, the button with the focus and the icon's
  // text. In the last row MB_DEFBUTTON3 asks for a third button of two, and the first one, Enter,
  // becomes the default.
  struct Case {
    ULONG style;
    std::vector<USHORT> buttons;
    USHORT focus;
    const char* icon;
  } cases[] = {
      {MB_OK, {MBID_OK}, MBID_OK, ""},
      {MB_OKCANCEL | MB_INFORMATION, {MBID_OK, MBID_CANCEL}, MBID_OK, "#11"},
      {MB_RETRYCANCEL | MB_WARNING, {MBID_RETRY, MBID_CANCEL}, MBID_RETRY, "#14"},
      {MB_ABORTRETRYIGNORE | MB_ERROR | MB_DEFBUTTON3,
       {MBID_ABORT, MBID_RETRY, MBID_IGNORE},
       MBID_IGNORE,
       "#13"},
      {MB_YESNO | MB_QUERY | MB_DEFBUTTON2, {MBID_YES, MBID_NO}, MBID_NO, "#12"},
      {MB_YESNOCANCEL | MB_HELP, {MBID_YES, MBID_NO, MBID_CANCEL, MBID_HELP}, MBID_YES, ""},
      {MB_CANCEL, {MBID_CANCEL}, MBID_CANCEL, ""},
      {MB_ENTER, {MBID_ENTER}, MBID_ENTER, ""},
      {MB_ENTERCANCEL | MB_DEFBUTTON3, {MBID_ENTER, MBID_CANCEL}, MBID_ENTER, ""},
  };
  for (const Case& c : cases) {
    HWND box = Show("Styles", c.style);
    ASSERT_TRUE(box);
    EXPECT_EQ(ButtonIds(box), c.buttons) << std::hex << c.style;
    EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID), c.focus)
        << std::hex << c.style;
    // Focus and default emphasis are separate states of a button, so both are checked on the same
    // id.
    EXPECT_TRUE(WinQueryWindowULong(WinWindowFromID(box, c.focus), QWL_STYLE) & BS_DEFAULT);
    EXPECT_EQ(IconText(box), c.icon) << std::hex << c.style;
    EXPECT_EQ(WinQueryWindowUShort(box, QWS_ID), 5000) << "the window id";
    // The answer also takes the box down. The next round looks for the same caption and must not
    // find this one.
    Press(VK_NEWLINE);
    EXPECT_EQ(Ui().Result(), ULONG(c.focus)) << "Enter answers the default button";
  }
}

TEST_F(MessageBoxTest, TheAlarmSoundsAsTheIconSays) {
  struct Case {
    ULONG style;
    ULONG alarm;
  } cases[] = {{MB_ERROR, WA_ERROR}, {MB_WARNING, WA_WARNING}, {MB_INFORMATION, WA_NOTE}};
  for (const Case& c : cases) {
    // Taken before the box appears, since the alarm sounds while it is being shown.
    ULONG before = LastBeepSeq();
    Show("Alarm", MB_OK | c.style);
    EMUBEEP beep{};
    ULONG n = 0;
    EmuQueryBeepLog(before, &beep, 1, &n);
    ASSERT_EQ(n, 1u);
    // The alarm numbers run in the same order as the frequency values: WA_WARNING is 0, WA_NOTE 1
    // and WA_ERROR 2, so SV_WARNINGFREQ + 2 is SV_ERRORFREQ.
    EXPECT_EQ(beep.ulFrequency,
              ULONG(WinQuerySysValue(HWND_DESKTOP, SV_WARNINGFREQ + LONG(c.alarm))));
    // This box has no Cancel button, so Esc leaves it up and the Enter that follows gives the
    // answer.
    Press(VK_ESC);
    Press(VK_NEWLINE);
    EXPECT_EQ(Ui().Result(), ULONG(MBID_OK));
  }
}

TEST_F(MessageBoxTest, EscCancelsOnlyABoxWithCancel) {
  Show("Esc", MB_OKCANCEL);
  Press(VK_ESC);
  EXPECT_EQ(Ui().Result(), ULONG(MBID_CANCEL));

  HWND box = Show("Esc", MB_YESNO);
  Press(VK_ESC);
  // An empty job on the dialog thread gives that thread a turn to deal with Esc before the box is
  // looked at.
  Ui().Run([] {});
  EXPECT_TRUE(WinIsWindowVisible(box)) << "Yes or No: Esc decides nothing";
  Press(0, 'y', {VK_ALT});
  EXPECT_EQ(Ui().Result(), ULONG(MBID_YES));
}

TEST_F(MessageBoxTest, TheCaptionDefaultsToErrorAndTheOwnerWaits) {
  HWND owner = 0;
  // The owner is made on the dialog thread, so that it belongs to the same message queue as the
  // box that will disable it.
  Ui().Run([&] {
    FRAMECDATA fcd{sizeof fcd, FCF_TITLEBAR, 0, 0};
    owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 0, 0, 300, 200, 0,
                            HWND_TOP, 1, &fcd, nullptr);
  });
  HWND box = Show(nullptr, MB_OK, owner);
  ASSERT_TRUE(box);
  EXPECT_EQ(WinQueryWindow(box, QW_OWNER), owner);
  EXPECT_FALSE(WinIsWindowEnabled(owner));
  Press(0, 'o');
  EXPECT_EQ(Ui().Result(), ULONG(MBID_OK));
  EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, TheTextBreaksIntoLinesInsideTheBox) {
  std::string text;
  // Ten words of 6 characters and fifty of 7, blanks included, make 410 characters: too long for
  // one line, yet well within the 1024 bytes of the copy below.
  for (int i = 0; i < 60; ++i) text += "word" + std::to_string(i) + " ";
  HWND box = Show("Long", MB_OK | MB_ERROR, HWND_DESKTOP, text.c_str());
  ASSERT_TRUE(box);
  HWND textWindow = 0;
  for (HWND h = WinQueryWindow(box, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if ((WinQueryWindowULong(h, QWL_STYLE) & 0x000f) == SS_TEXT) textWindow = h;
  ASSERT_TRUE(textWindow);
  char copy[1024] = {};
  WinQueryWindowText(textWindow, sizeof copy, copy);
  EXPECT_EQ(copy, text) << "the static holds the text as given";
  RECTL frame = PlaceOf(box), area = PlaceOf(textWindow),
        ok = PlaceOf(WinWindowFromID(box, MBID_OK));
  EXPECT_LT(frame.xRight - frame.xLeft, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_GT(area.yTop - area.yBottom, 3 * (ok.yTop - ok.yBottom)) << "several lines";
  EXPECT_GT(area.yBottom, ok.yTop) << "the buttons stay below the text";
  EXPECT_GE(frame.xLeft, 0);
  EXPECT_GE(frame.yBottom, 0);
  Press(VK_NEWLINE);
  EXPECT_EQ(Ui().Result(), ULONG(MBID_OK));
}

TEST_F(MessageBoxTest, MessageBox2ShowsTheCallersButtons) {
  // MB2INFO already ends in one MB2D, so three buttons need room for two more, and cb counts the
  // whole block.
  std::vector<char> storage(sizeof(MB2INFO) + 2 * sizeof(MB2D));
  auto* info = reinterpret_cast<MB2INFO*>(storage.data());
  info->cb = ULONG(storage.size());
  info->cButtons = 3;
  info->flStyle = MB_WARNING | MB_MOVEABLE;
  const char* texts[] = {"~Keep", "~Discard", "~Later"};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(info->mb2d[i].achText, sizeof info->mb2d[i].achText, "%s", texts[i]);
    info->mb2d[i].idButton = 40 + i;
    // The middle button, id 41, is the default and must start with the focus.
    info->mb2d[i].flStyle = i == 1 ? BS_DEFAULT : 0;
  }
  Ui().Start([&] { return WinMessageBox2(HWND_DESKTOP, HWND_DESKTOP, "Changed", "Two", 7, info); });
  HWND box = WaitForTopLevel("Two");
  ASSERT_TRUE(box);
  EXPECT_EQ(ButtonIds(box), (std::vector<USHORT>{40, 41, 42}));
  ASSERT_TRUE(FocusBecomes(WinWindowFromID(box, 41)));
  // The mnemonic of "~Later" answers 42 although the focus is on 41.
  Press(0, 'l');
  EXPECT_EQ(Ui().Result(), 42u);

  // The block is changed only after the first box has been answered, because that call was given
  // the same pointer.
  info->cButtons = 0;
  EXPECT_EQ(WinMessageBox2(HWND_DESKTOP, HWND_DESKTOP, "x", "y", 1, info), ULONG(MBID_ERROR));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_PARAMETERS);
}

TEST_F(MessageBoxTest, OnlyAMoveableBoxFollowsADragOfItsTitleBar) {
  struct Case {
    ULONG style;
    // How far the box follows to the right. The drag goes 40 pels right and 20 up, so the vertical
    // move is half of this: 20 for a moveable box, 0 otherwise.
    LONG moved;
  } cases[] = {{MB_OK, 0}, {MB_OK | MB_MOVEABLE, 40}};
  for (const Case& c : cases) {
    HWND box = Show("Drag", c.style);
    ASSERT_TRUE(box);
    RECTL before = PlaceOf(box), title;
    HWND bar = WinWindowFromID(box, FID_TITLEBAR);
    ASSERT_TRUE(bar);
    WinQueryWindowRect(bar, &title);
    POINTL at{(title.xLeft + title.xRight) / 2, (title.yBottom + title.yTop) / 2};
    WinMapWindowPoints(bar, HWND_DESKTOP, &at, 1);
    // The pointer first reaches the title bar with no button down, then presses, moves in two
    // steps and releases.
    EmuInjectMouse(at.x, at.y, 0);
    EmuInjectMouse(at.x, at.y, EMU_BUTTON1);
    EmuInjectMouse(at.x + 20, at.y + 10, EMU_BUTTON1);
    EmuInjectMouse(at.x + 40, at.y + 20, EMU_BUTTON1);
    EmuInjectMouse(at.x + 40, at.y + 20, 0);
    // Injected input is handled later by other threads, so the position is read after the input
    // has drained and the dialog thread has had a turn.
    ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
    Ui().Run([] {});
    RECTL after = PlaceOf(box);
    EXPECT_EQ(after.xLeft - before.xLeft, c.moved) << std::hex << c.style;
    EXPECT_EQ(after.yBottom - before.yBottom, c.moved / 2) << std::hex << c.style;
    Press(VK_NEWLINE);
    EXPECT_EQ(Ui().Result(), ULONG(MBID_OK));
  }
}

TEST_F(MessageBoxTest, BadArgumentsAnswerError) {
  // Calls that are refused return at once without a box, so they can run on the test's own thread.
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "x", "Bad", 1, 0x0009), ULONG(MBID_ERROR));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_FLAG);
  EXPECT_EQ(WinMessageBox(HWND(0x12345678), HWND_DESKTOP, "x", "Bad", 1, MB_OK), ULONG(MBID_ERROR));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND);
  EXPECT_EQ(FindTopLevel("Bad"), HWND(0));
}

// A worker thread without a queue of its own still reaches its user, and is left without one.
TEST_F(MessageBoxTest, AThreadWithoutAQueueGetsOneForItsBox) {
  // Carries the answer together with the worker's anchor block as it is after the box, which has
  // to be asked for on the worker itself.
  std::promise<std::pair<ULONG, HAB>> answer;
  std::thread worker([&] {
    ULONG result =
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text", "From a worker", 1, MB_YESNO | MB_ERROR);
    answer.set_value({result, WinQueryAnchorBlock(HWND_DESKTOP)});
  });
  HWND box = WaitForTopLevel("From a worker");
  EXPECT_TRUE(box);
  // No ASSERT here: leaving the test before join() would destroy a running std::thread, which ends
  // the whole process.
  HWND no = box ? WinWindowFromID(box, MBID_NO) : 0;
  if (no) Click(no);
  worker.join();
  auto [result, habAfter] = answer.get_future().get();
  EXPECT_EQ(result, ULONG(MBID_NO));
  EXPECT_EQ(habAfter, HAB(0));
  EXPECT_FALSE(WinIsWindow(0, box));
}

TEST_F(MessageBoxTest, AScriptInAnotherProcessFindsTheBoxAndPressesItsButton) {
  pid_t child = SpawnChild({"message_box", "Child asks", "4"});  // MB_YESNO
  ASSERT_GT(child, 0);
  HWND box = WaitForTopLevel("Child asks");
  ASSERT_TRUE(box);
  HWND no = WinWindowFromID(box, MBID_NO);
  ASSERT_TRUE(no);
  Click(no);
  int status = WaitChildExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  // The child passes the box's answer on as its exit code.
  EXPECT_EQ(WEXITSTATUS(status), MBID_NO);
}

}  // namespace
}  // namespace pm::test
