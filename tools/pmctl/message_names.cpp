/*
 * Translates between message names and numbers by scanning one constant table from its first
 * entry, in both directions. MessageByName ignores case, while NameOfMessage compares numbers
 * exactly and gives back the table's own spelling. Since two entries may share a number, looking
 * up a name and then its number can return a different name.
 */
#include "message_names.h"

#include <strings.h>

#include <string>

namespace pmctl {

namespace {

// One table row. Both members come from the same identifier through M, so the text and the value
// cannot drift apart.
struct MessageName {
  const char* name;
  ULONG msg;
};

// The # operator takes the argument as spelled, before macro expansion, while the second use
// becomes its value: M(WM_PAINT) gives the string "WM_PAINT" and the number of WM_PAINT. A name
// the PM headers do not define fails to compile.
#define M(name) \
  { #name, name }
// The messages of the window manager and those of the controls that carry no pointer, which pmctl
// could not send to another process anyway. A number with two names is shown by the first.
const MessageName kMessages[] = {
    M(WM_NULL),
    M(WM_CREATE),
    M(WM_DESTROY),
    M(WM_ENABLE),
    M(WM_SHOW),
    M(WM_MOVE),
    M(WM_SIZE),
    M(WM_ADJUSTWINDOWPOS),
    M(WM_CALCVALIDRECTS),
    M(WM_SETWINDOWPARAMS),
    M(WM_QUERYWINDOWPARAMS),
    M(WM_HITTEST),
    M(WM_ACTIVATE),
    M(WM_SETFOCUS),
    M(WM_SETSELECTION),
    M(WM_PPAINT),
    M(WM_PSETFOCUS),
    M(WM_PSYSCOLORCHANGE),
    M(WM_PSIZE),
    M(WM_PACTIVATE),
    M(WM_PCONTROL),
    M(WM_COMMAND),
    M(WM_SYSCOMMAND),
    M(WM_HELP),
    M(WM_PAINT),
    M(WM_TIMER),
    M(WM_SEM1),
    M(WM_SEM2),
    M(WM_SEM3),
    M(WM_SEM4),
    M(WM_CLOSE),
    M(WM_QUIT),
    M(WM_SYSCOLORCHANGE),
    M(WM_SYSVALUECHANGED),
    M(WM_APPTERMINATENOTIFY),
    M(WM_PRESPARAMCHANGED),
    M(WM_CONTROL),
    M(WM_VSCROLL),
    M(WM_HSCROLL),
    M(WM_INITMENU),
    M(WM_MENUSELECT),
    M(WM_MENUEND),
    M(WM_DRAWITEM),
    M(WM_MEASUREITEM),
    M(WM_CONTROLPOINTER),
    M(WM_QUERYDLGCODE),
    M(WM_INITDLG),
    M(WM_SUBSTITUTESTRING),
    M(WM_MATCHMNEMONIC),
    M(WM_SAVEAPPLICATION),
    M(WM_FLASHWINDOW),
    M(WM_FORMATFRAME),
    M(WM_UPDATEFRAME),
    M(WM_FOCUSCHANGE),
    M(WM_SETBORDERSIZE),
    M(WM_TRACKFRAME),
    M(WM_MINMAXFRAME),
    M(WM_SETICON),
    M(WM_QUERYICON),
    M(WM_SETACCELTABLE),
    M(WM_QUERYACCELTABLE),
    M(WM_TRANSLATEACCEL),
    M(WM_QUERYTRACKINFO),
    M(WM_QUERYBORDERSIZE),
    M(WM_NEXTMENU),
    M(WM_ERASEBACKGROUND),
    M(WM_QUERYFRAMEINFO),
    M(WM_QUERYFOCUSCHAIN),
    M(WM_OWNERPOSCHANGE),
    M(WM_CALCFRAMERECT),
    M(WM_WINDOWPOSCHANGED),
    M(WM_ADJUSTFRAMEPOS),
    M(WM_QUERYFRAMECTLCOUNT),
    M(WM_QUERYHELPINFO),
    M(WM_SETHELPINFO),
    M(WM_ERROR),
    M(WM_REALIZEPALETTE),
    M(WM_RENDERFMT),
    M(WM_RENDERALLFMTS),
    M(WM_DESTROYCLIPBOARD),
    M(WM_PAINTCLIPBOARD),
    M(WM_SIZECLIPBOARD),
    M(WM_HSCROLLCLIPBOARD),
    M(WM_VSCROLLCLIPBOARD),
    M(WM_DRAWCLIPBOARD),
    M(WM_MOUSEMOVE),
    M(WM_BUTTON1DOWN),
    M(WM_BUTTON1UP),
    M(WM_BUTTON1DBLCLK),
    M(WM_BUTTON2DOWN),
    M(WM_BUTTON2UP),
    M(WM_BUTTON2DBLCLK),
    M(WM_BUTTON3DOWN),
    M(WM_BUTTON3UP),
    M(WM_BUTTON3DBLCLK),
    M(WM_CHAR),
    M(WM_VIOCHAR),
    M(WM_JOURNALNOTIFY),
    M(WM_QUERYCONVERTPOS),
    M(WM_CHORD),
    M(WM_BUTTON1MOTIONSTART),
    M(WM_BUTTON1MOTIONEND),
    M(WM_BUTTON1CLICK),
    M(WM_BUTTON2MOTIONSTART),
    M(WM_BUTTON2MOTIONEND),
    M(WM_BUTTON2CLICK),
    M(WM_BUTTON3MOTIONSTART),
    M(WM_BUTTON3MOTIONEND),
    M(WM_BUTTON3CLICK),
    M(WM_BEGINDRAG),
    M(WM_ENDDRAG),
    M(WM_SINGLESELECT),
    M(WM_OPEN),
    M(WM_CONTEXTMENU),
    M(WM_CONTEXTHELP),
    M(WM_TEXTEDIT),
    M(WM_BEGINSELECT),
    M(WM_ENDSELECT),
    M(WM_USER),
    M(BM_CLICK),
    M(BM_QUERYCHECKINDEX),
    M(BM_QUERYHILITE),
    M(BM_SETHILITE),
    M(BM_QUERYCHECK),
    M(BM_SETCHECK),
    M(BM_SETDEFAULT),
    M(EM_QUERYCHANGED),
    M(EM_QUERYSEL),
    M(EM_SETSEL),
    M(EM_SETTEXTLIMIT),
    M(EM_CUT),
    M(EM_COPY),
    M(EM_CLEAR),
    M(EM_PASTE),
    M(EM_SETREADONLY),
    M(EM_SETINSERTMODE),
    M(LM_QUERYITEMCOUNT),
    M(LM_SETTOPINDEX),
    M(LM_DELETEITEM),
    M(LM_SELECTITEM),
    M(LM_QUERYSELECTION),
    M(LM_QUERYTOPINDEX),
    M(LM_DELETEALL),
    M(MM_DELETEITEM),
    M(MM_QUERYITEMCOUNT),
    M(MM_STARTMENUMODE),
    M(MM_ENDMENUMODE),
    M(MM_REMOVEITEM),
    M(MM_SELECTITEM),
    M(MM_QUERYITEMATTR),
    M(MM_SETITEMATTR),
    M(MM_ISITEMVALID),
};
#undef M

}  // namespace

// Matches whole names only: "wm_paint" finds WM_PAINT, but "PAINT" or "WM_USER+5" finds nothing,
// which is why ParseMessage cuts off the offset before it calls.
std::optional<ULONG> MessageByName(std::string_view name) {
  // strcasecmp needs a terminating zero, which a string_view does not promise, hence the copy.
  std::string n(name);
  for (const MessageName& m : kMessages)
    if (strcasecmp(n.c_str(), m.name) == 0) return m.msg;
  return std::nullopt;
}

// The result points to a string literal: it stays valid for the whole run and must not be freed.
// Numbers are not resolved relative to WM_USER, so callers have to handle nullptr.
const char* NameOfMessage(ULONG msg) {
  // The first row with the number wins, so reordering rows that share one changes the name shown.
  for (const MessageName& m : kMessages)
    if (m.msg == msg) return m.name;
  return nullptr;
}

}  // namespace pmctl
