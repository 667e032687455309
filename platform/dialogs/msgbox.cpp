// WinMessageBox and WinMessageBox2: a dialog frame with an icon, the text and a row of push
// buttons whose ids are the answers, run modally on the calling thread.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/control_base.h"
#include "dialogs/dialog_create.h"
#include "dialogs/dialog_state.h"
#include "dialogs/dialog_units.h"
#include "dialogs/msgbox_layout.h"
#include "kernel/lock.h"
#include "win/core.h"

namespace pm::dialogs {
namespace {

// Ids of the box's own statics; the buttons carry their answers as ids.
constexpr USHORT kTextId = 0x7ff0;
constexpr USHORT kIconId = 0x7ff1;
// WinMessageBox2 refuses a request with more buttons than this before it reads any of them.
constexpr ULONG kMaxButtons = 24;

struct BoxButton {
  std::string text;
  USHORT id;
  ULONG style;  // BS_DEFAULT, BS_HELP
};

// Both entry points reduce their arguments to this form, and RunBox and CreateBox work from it
// alone. The default button is already settled by then: it carries BS_DEFAULT in `buttons`.
struct BoxSpec {
  std::string text;
  std::string caption;
  ULONG idWindow = 0;
  ULONG flStyle = 0;
  LONG sysIcon = 0;
  // When set, it takes the place of `sysIcon`. With both 0 the box has no icon and the text moves
  // to the left margin.
  HPOINTER customIcon = 0;
  std::vector<BoxButton> buttons;
  HWND notify = 0;  // where WM_HELP of a help button goes; 0: the help manager
};

// What the box's procedure needs while the box runs.
struct BoxState {
  std::vector<USHORT> answers;  // ids of the buttons that end the box
  bool moveable = false;
  HWND notify = 0;
};

// Guards the map of running boxes, which threads with boxes of their own share. It is not
// recursive, so it must not be held across a call that can send a message to MessageBoxProc.
std::mutex gMutex;
std::unordered_map<HWND, BoxState>& Boxes() {
  // Allocated once and not freed, so the map outlives the static destructors that run at exit.
  static auto* boxes = new std::unordered_map<HWND, BoxState>;
  return *boxes;
}

// Copies the state out, so that the procedure can dismiss the box or send messages with the mutex
// released. False means that the window has no entry, and the default dialog procedure then takes
// its message.
bool BoxStateOf(HWND hwnd, BoxState* state) {
  std::lock_guard guard(gMutex);
  auto it = Boxes().find(hwnd);
  if (it == Boxes().end()) return false;
  *state = it->second;
  return true;
}

bool Answers(const BoxState& s, USHORT id) {
  return std::find(s.answers.begin(), s.answers.end(), id) != s.answers.end();
}

MRESULT EXPENTRY MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BoxState s;
  if (!BoxStateOf(hwnd, &s)) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_COMMAND: {
      // Only the box's own answers end it; Esc arrives as DID_CANCEL, which is MBID_CANCEL.
      USHORT id = SHORT1FROMMP(mp1);
      // An id that is not an answer is dropped here: Esc does nothing in a box with only Yes and
      // No.
      if (Answers(s, id)) WinDismissDlg(hwnd, id);
      return nullptr;
    }
    case WM_CLOSE:
      // Closing the box is its Cancel, or its one answer when it has no other.
      if (Answers(s, MBID_CANCEL))
        WinDismissDlg(hwnd, MBID_CANCEL);
      else if (s.answers.size() == 1)
        WinDismissDlg(hwnd, s.answers.front());
      // With several answers and no Cancel among them, as in Yes and No, the box stays open.
      return nullptr;
    case WM_HELP:
      // The notify window's reply becomes the reply to the message. The box goes on running, as a
      // help button's id is not among the answers.
      if (s.notify) return WinSendMsg(s.notify, WM_HELP, mp1, mp2);
      break;
    case WM_TRACKFRAME:
      // FALSE refuses the tracking, so a box without MB_MOVEABLE cannot be dragged by its title
      // bar either.
      if (!s.moveable) return MRFROMLONG(FALSE);
      break;
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_MOVE && !s.moveable) return nullptr;
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

struct StandardButton {
  const char* text;
  USHORT id;
};

// The buttons of each MB_ button style, in PM's order.
bool StandardButtons(ULONG flStyle, std::vector<BoxButton>* buttons) {
  static const std::vector<StandardButton> kSets[] = {
      {{"~OK", MBID_OK}},
      {{"~OK", MBID_OK}, {"~Cancel", MBID_CANCEL}},
      {{"~Retry", MBID_RETRY}, {"~Cancel", MBID_CANCEL}},
      {{"~Abort", MBID_ABORT}, {"~Retry", MBID_RETRY}, {"~Ignore", MBID_IGNORE}},
      {{"~Yes", MBID_YES}, {"~No", MBID_NO}},
      {{"~Yes", MBID_YES}, {"~No", MBID_NO}, {"~Cancel", MBID_CANCEL}},
      {{"~Cancel", MBID_CANCEL}},
      {{"~Enter", MBID_ENTER}},
      {{"~Enter", MBID_ENTER}, {"~Cancel", MBID_CANCEL}},
  };
  // The low four bits are an index into kSets. The table has entries 0 to 8, so 9 to 15 fail, and
  // the caller answers with an error before any window exists.
  ULONG set = flStyle & 0x000f;
  if (set >= std::size(kSets)) return false;
  for (const StandardButton& b : kSets[set]) buttons->push_back({b.text, b.id, 0});
  // A default beyond the end of the row falls back to the first button: MB_DEFBUTTON3 with OK and
  // Cancel gives index 2 of 2 buttons, so OK is the default.
  size_t def = (flStyle & MB_DEFBUTTON3) ? 2 : (flStyle & MB_DEFBUTTON2) ? 1 : 0;
  (*buttons)[def < buttons->size() ? def : 0].style |= BS_DEFAULT;
  // Added after the default is chosen, so that Help cannot become it: MB_DEFBUTTON2 with a lone OK
  // falls back to OK.
  if (flStyle & MB_HELP) buttons->push_back({"~Help", MBID_HELP, BS_HELP});
  return true;
}

LONG SystemIconOf(ULONG flStyle) {
  switch (flStyle & 0x0070) {
    case MB_ICONQUESTION:
      return SPTR_ICONQUESTION;
    case MB_ICONEXCLAMATION:
      return SPTR_ICONWARNING;
    case MB_ICONASTERISK:
      return SPTR_ICONINFORMATION;
    case MB_ICONHAND:
      return SPTR_ICONERROR;
    default:
      return 0;
  }
}

ULONG AlarmOf(ULONG flStyle) {
  if ((flStyle & 0x0070) == MB_ICONHAND) return WA_ERROR;
  if ((flStyle & 0x0070) == MB_ICONEXCLAMATION) return WA_WARNING;
  return WA_NOTE;
}

// Both functions keep `hps`, so the measure may be used only while the presentation space lives.
// Without a usable font, fixed sizes stand in and the layout still comes out.
TextMeasure MeasureIn(HPS hps) {
  TextMeasure m;
  FONTMETRICS fm{};
  if (hps && GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
    m.charWidth = fm.lAveCharWidth;
    m.lineHeight = fm.lMaxAscender + fm.lMaxDescender;
  } else {
    m.charWidth = 6;
    m.lineHeight = 12;
  }
  // The tilde marks the mnemonic and takes no room: "~Yes" is measured as "Yes", which at the
  // fallback width of 6 makes 18 pels.
  m.width = [hps, cw = m.charWidth](std::string_view text) -> LONG {
    std::string shown;
    for (char c : text)
      if (c != '~') shown.push_back(c);
    if (shown.empty()) return 0;
    POINTL box[TXTBOX_COUNT];
    if (!hps || !GpiQueryTextBox(hps, LONG(shown.size()), shown.data(), TXTBOX_COUNT, box))
      return LONG(shown.size()) * cw;
    // The concatenation point is where a following text would start, so this is the advance width
    // of the whole string.
    return box[TXTBOX_CONCAT].x;
  };
  // As a word-breaking static takes them: WinDrawText places one line at a time.
  m.lines = [hps](std::string_view text, LONG width) -> LONG {
    if (!hps) return 1;
    LONG count = 0;
    size_t at = 0;
    for (size_t pass = 0; pass <= text.size() && at < text.size(); ++pass) {
      // The rectangle is made very tall so that only the width limits what fits.
      RECTL box{0, 0, width, 0x7fff};
      LONG consumed = WinDrawText(hps, LONG(text.size() - at), text.data() + at, &box, 0, 0,
                                  DT_LEFT | DT_TOP | DT_WORDBREAK | DT_QUERYEXTENT);
      // Nothing consumed means no progress, and going on would repeat the same call.
      if (consumed <= 0) break;
      ++count;
      at += size_t(consumed);
    }
    return std::max<LONG>(count, 1);
  };
  return m;
}

// Builds the hidden box and answers its frame, or 0 with nothing left behind. The layout comes
// first, because the frame's size depends on it and the controls' places depend on both. The
// caller destroys the frame and removes its entry in Boxes().
HWND CreateBox(HWND parent, HWND owner, const BoxSpec& spec) {
  bool hasIcon = spec.sysIcon || spec.customIcon;
  MsgBoxMetrics metrics;
  metrics.screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  metrics.screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // Zero sizes tell the layout to leave out the icon and its margin.
  metrics.iconCx = hasIcon ? WinQuerySysValue(HWND_DESKTOP, SV_CXICON) : 0;
  metrics.iconCy = hasIcon ? WinQuerySysValue(HWND_DESKTOP, SV_CYICON) : 0;
  MsgBoxLayout layout;
  {
    // Needed for the measuring only; the block gives it back before the first window is created.
    MeasuringPS ps(controls::kDefaultControlFont);
    std::vector<std::string> texts;
    for (const BoxButton& b : spec.buttons) texts.push_back(b.text);
    layout = LayOutMessageBox(spec.text, texts, metrics, MeasureIn(ps.Get()));
  }

  ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER;
  if (spec.flStyle & MB_MOVEABLE) fcf |= FCF_SYSMENU;
  if (spec.flStyle & MB_SYSTEMMODAL) fcf |= FCF_SYSMODAL;
  FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, 0, 0};
  // Created without a size and without WS_VISIBLE: its size is known only once WinCalcFrameRect
  // has added the borders.
  HWND frame = WinCreateWindow(parent, WC_FRAME, spec.caption.c_str(),
                               FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 0, 0, owner,
                               HWND_TOP, spec.idWindow, &fcd, nullptr);
  if (!frame) return 0;
  {
    // Entered before MessageBoxProc is attached, so that the procedure finds the state from its
    // first message on.
    BoxState state;
    state.moveable = spec.flStyle & MB_MOVEABLE;
    state.notify = spec.notify;
    for (const BoxButton& b : spec.buttons)
      if (!(b.style & BS_HELP)) state.answers.push_back(b.id);
    std::lock_guard guard(gMutex);
    Boxes()[frame] = state;
  }
  auto fail = [&] {
    // Destroyed before the lock is taken, since the messages of the destruction reach
    // MessageBoxProc, which locks the same mutex. Controls already created go with the frame.
    WinDestroyWindow(frame);
    std::lock_guard guard(gMutex);
    Boxes().erase(frame);
    return HWND(0);
  };
  if (!AdoptAsDialog(frame, MessageBoxProc)) return fail();

  // The frame grows around the layout, centred over the parent and kept on the screen.
  RECTL r{0, 0, layout.client.cx, layout.client.cy};
  // FALSE turns a client rectangle into the frame rectangle around it. The client's corner stays
  // at 0,0, so the left and bottom edges come out negative by the border's thickness.
  WinCalcFrameRect(frame, &r, FALSE);
  LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
  RECTL area{0, 0, metrics.screenCx, metrics.screenCy};
  WinQueryWindowRect(parent, &area);
  WinMapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&area), 2);
  POINTL at{area.xLeft + (area.xRight - area.xLeft - cx) / 2,
            area.yBottom + (area.yTop - area.yBottom - cy) / 2};
  // On a screen 800 wide, a box of 300 may start from 0 to 500. For a box of 1000 the inner max
  // keeps the upper limit at 0, as clamp needs a range that is not reversed.
  at.x = std::clamp<LONG>(at.x, 0, std::max<LONG>(metrics.screenCx - cx, 0));
  at.y = std::clamp<LONG>(at.y, 0, std::max<LONG>(metrics.screenCy - cy, 0));
  // The centring was done in desktop coordinates, but a window is positioned in those of its
  // parent.
  WinMapWindowPoints(HWND_DESKTOP, parent, &at, 1);
  if (!WinSetWindowPos(frame, NULLHANDLE, at.x, at.y, cx, cy, SWP_MOVE | SWP_SIZE)) return fail();
  // With a left border of 4, r.xLeft is -4 and dx is 4, which moves the layout's client
  // coordinates into the frame's.
  LONG dx = -r.xLeft, dy = -r.yBottom;  // the client area's corner in the frame

  // Each control goes to the bottom of the z-order, so the order of creation is also the order in
  // which Tab visits the buttons.
  auto place = [&](const RECTL& rc, PCSZ cls, PCSZ text, ULONG style, USHORT id) {
    return WinCreateWindow(frame, cls, text, style, rc.xLeft + dx, rc.yBottom + dy,
                           rc.xRight - rc.xLeft, rc.yTop - rc.yBottom, frame, HWND_BOTTOM, id,
                           nullptr, nullptr);
  };
  if (hasIcon) {
    // A system icon is named by its number as "#n" in the window text; a custom one is handed over
    // by message once the static exists.
    std::string name = spec.customIcon ? std::string() : "#" + std::to_string(spec.sysIcon);
    HWND icon = place(layout.icon, WC_STATIC, name.c_str(),
                      WS_VISIBLE | (spec.customIcon ? SS_ICON : SS_SYSICON), kIconId);
    if (!icon) return fail();
    if (spec.customIcon) WinSendMsg(icon, SM_SETHANDLE, MPFROMLONG(spec.customIcon), nullptr);
  }
  if (!place(layout.text, WC_STATIC, spec.text.c_str(),
             WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, kTextId))
    return fail();
  HWND focus = 0;
  for (size_t i = 0; i < spec.buttons.size(); ++i) {
    const BoxButton& b = spec.buttons[i];
    // Only the first button starts a group, so the arrow keys move through the whole row.
    ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | b.style | (i == 0 ? WS_GROUP : 0);
    if (b.style & BS_HELP) style |= BS_NOPOINTERFOCUS;
    HWND button = place(layout.buttons[i], WC_BUTTON, b.text.c_str(), style, b.id);
    if (!button) return fail();
    // The first button holds the focus until the default one turns up and replaces it.
    if ((b.style & BS_DEFAULT) || !focus) focus = button;
  }
  // Comes after the loop, when all the buttons exist.
  NoteDefaultButton(frame);
  SetDialogWindow(frame, QWL_HWNDFOCUSSAVE, focus);
  return frame;
}

// A queue for the time of one box, for a thread that has none: a worker thread that meets a
// failure must still be able to ask its user. What the thread had before is what it has after.
class QueueForBox {
 public:
  // On a thread that has a queue, both handles stay 0 and the destructor does nothing.
  QueueForBox() {
    {
      ArenaLock lock;
      if (win::CurrentQueue()) return;
    }
    HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
    // Remembered as its own only when created here; an anchor block found on the thread is left to
    // it.
    if (!hab) hab = ownAnchor_ = WinInitialize(0);
    if (hab) ownQueue_ = WinCreateMsgQueue(hab, 0);
  }
  ~QueueForBox() {
    // The queue belongs to the anchor block and so goes first.
    if (ownQueue_) WinDestroyMsgQueue(ownQueue_);
    if (ownAnchor_) WinTerminate(ownAnchor_);
  }
  // A copy would destroy the same queue and anchor block a second time.
  QueueForBox(const QueueForBox&) = delete;
  QueueForBox& operator=(const QueueForBox&) = delete;

 private:
  HAB ownAnchor_ = 0;
  HMQ ownQueue_ = 0;
};

// Checks the windows, sees to a queue, sounds the alarm, then creates, runs and destroys the box.
// `queue` is declared before the box exists and so outlasts it on every return.
ULONG RunBox(HWND parent, HWND owner, const BoxSpec& spec) {
  {
    ArenaLock lock;
    if (!win::FindWindow(parent) || (owner && !win::FindWindow(owner)))
      return win::Fail(PMERR_INVALID_HWND, ULONG(MBID_ERROR));
  }
  QueueForBox queue;
  {
    ArenaLock lock;
    // The constructor cannot report a failure, so the queue is looked for again here.
    if (!win::CurrentQueue()) return win::Fail(PMERR_NO_MSG_QUEUE, ULONG(MBID_ERROR));
  }
  WinAlarm(HWND_DESKTOP, AlarmOf(spec.flStyle));
  HWND box = CreateBox(parent, owner, spec);
  if (!box) return MBID_ERROR;
  ULONG result = WinProcessDlg(box);
  // WinDismissDlg only hides the dialog and ends its loop. The entry is erased afterwards, so that
  // messages sent during the destruction still find their state.
  WinDestroyWindow(box);
  {
    std::lock_guard guard(gMutex);
    Boxes().erase(box);
  }
  return result == DID_ERROR ? ULONG(MBID_ERROR) : result;
}

}  // namespace
}  // namespace pm::dialogs

using namespace pm;
using namespace pm::dialogs;

extern "C" {

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  if (!win::Ready()) return MBID_ERROR;
  BoxSpec spec;
  if (!StandardButtons(flStyle, &spec.buttons))
    return win::Fail(PMERR_INVALID_FLAG, ULONG(MBID_ERROR));
  spec.text = pszText ? pszText : "";
  spec.caption = pszCaption ? pszCaption : "Error";
  spec.idWindow = idWindow;
  spec.flStyle = flStyle;
  spec.sysIcon = SystemIconOf(flStyle);
  return RunBox(hwndParent, hwndOwner, spec);
}

ULONG WinMessageBox2(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                     PMB2INFO pmb2info) {
  if (!win::Ready()) return MBID_ERROR;
  // MB2INFO already holds one MB2D, so three buttons need room for two more. The test for zero
  // comes first, because cButtons - 1 would wrap round.
  if (!pmb2info || pmb2info->cButtons == 0 || pmb2info->cButtons > kMaxButtons ||
      pmb2info->cb < sizeof(MB2INFO) + (pmb2info->cButtons - 1) * sizeof(MB2D))
    return win::Fail(PMERR_INVALID_PARAMETERS, ULONG(MBID_ERROR));
  BoxSpec spec;
  spec.text = pszText ? pszText : "";
  spec.caption = pszCaption ? pszCaption : "Error";
  spec.idWindow = idWindow;
  spec.flStyle = pmb2info->flStyle;
  spec.notify = pmb2info->hwndNotify;
  if (pmb2info->flStyle & MB_CUSTOMICON)
    spec.customIcon = pmb2info->hIcon;
  else
    spec.sysIcon = SystemIconOf(pmb2info->flStyle);
  bool haveDefault = false;
  for (ULONG i = 0; i < pmb2info->cButtons; ++i) {
    const MB2D& d = pmb2info->mb2d[i];
    // The text is copied as a C string, so its end must lie within the array. The id must fit the
    // USHORT that window ids and answers are kept in.
    if (!std::memchr(d.achText, 0, sizeof d.achText) || d.idButton > 0xffff)
      return win::Fail(PMERR_INVALID_PARAMETERS, ULONG(MBID_ERROR));
    ULONG style = ULONG(d.flStyle) & (BS_HELP | BS_DEFAULT);
    // The first button marked as default keeps the mark; later ones lose it, so the box has a
    // single default.
    if (haveDefault) style &= ~ULONG(BS_DEFAULT);
    haveDefault = haveDefault || (style & BS_DEFAULT);
    spec.buttons.push_back({d.achText, USHORT(d.idButton), style});
  }
  if (!haveDefault) spec.buttons.front().style |= BS_DEFAULT;
  return RunBox(hwndParent, hwndOwner, spec);
}

}  // extern "C"
