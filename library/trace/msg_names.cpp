// Names of PM messages and of the library's own messages, by message number.
#include "trace/msg_names.h"

#include <vimb/vimbtrace.h>

#include <cstring>

namespace vimb {

namespace {

// One switch over the whole table: the compiler turns its dense runs into jump tables, so a
// lookup is a few range tests and one indexed jump, never a search. It is inlined into both
// callers, so that the exported conversion makes no further call for a number without a name.
// One line per message, so that the switch reads as the table it is.
// clang-format off
[[gnu::always_inline]] inline const char* Lookup(ULONG msg) {
  // The full 32-bit number is compared, with no masking or narrowing first, so 0x00010023 falls to
  // the default and is not taken for 0x0023, WM_PAINT. Each case returns a string literal, which
  // lives in the library's static data: nothing is allocated, nothing is locked, and any thread
  // may look up at any time. A number can have one label only, since a second case with the same
  // value does not compile; where two names share a number, one of them has to be chosen.
  switch (msg) {
    case 0x0000: return "WM_NULL";
    case 0x0001: return "WM_CREATE";
    case 0x0002: return "WM_DESTROY";
    case 0x0004: return "WM_ENABLE";
    case 0x0005: return "WM_SHOW";
    case 0x0006: return "WM_MOVE";
    case 0x0007: return "WM_SIZE";
    case 0x0008: return "WM_ADJUSTWINDOWPOS";
    case 0x0009: return "WM_CALCVALIDRECTS";
    case 0x000A: return "WM_SETWINDOWPARAMS";
    case 0x000B: return "WM_QUERYWINDOWPARAMS";
    case 0x000C: return "WM_HITTEST";
    case 0x000D: return "WM_ACTIVATE";
    case 0x000F: return "WM_SETFOCUS";
    case 0x0010: return "WM_SETSELECTION";
    case 0x0011: return "WM_PPAINT";
    // The names from here to 0x0016 carry an extra P and are entries of their own, not
    // misspellings: 0x0011 gives WM_PPAINT, while 0x0023 gives WM_PAINT.
    case 0x0012: return "WM_PSETFOCUS";
    case 0x0013: return "WM_PSYSCOLORCHANGE";
    case 0x0014: return "WM_PSIZE";
    case 0x0015: return "WM_PACTIVATE";
    case 0x0016: return "WM_PCONTROL";
    case 0x0020: return "WM_COMMAND";
    case 0x0021: return "WM_SYSCOMMAND";
    case 0x0022: return "WM_HELP";
    case 0x0023: return "WM_PAINT";
    case 0x0024: return "WM_TIMER";
    case 0x0025: return "WM_SEM1";
    case 0x0026: return "WM_SEM2";
    case 0x0027: return "WM_SEM3";
    case 0x0028: return "WM_SEM4";
    case 0x0029: return "WM_CLOSE";
    case 0x002A: return "WM_QUIT";
    case 0x002B: return "WM_SYSCOLORCHANGE";
    case 0x002D: return "WM_SYSVALUECHANGED";
    case 0x002E: return "WM_APPTERMINATENOTIFY";
    case 0x002F: return "WM_PRESPARAMCHANGED";
    case 0x0030: return "WM_CONTROL";
    case 0x0031: return "WM_VSCROLL";
    case 0x0032: return "WM_HSCROLL";
    case 0x0033: return "WM_INITMENU";
    case 0x0034: return "WM_MENUSELECT";
    case 0x0035: return "WM_MENUEND";
    case 0x0036: return "WM_DRAWITEM";
    case 0x0037: return "WM_MEASUREITEM";
    case 0x0038: return "WM_CONTROLPOINTER";
    case 0x003A: return "WM_QUERYDLGCODE";
    case 0x003B: return "WM_INITDLG";
    case 0x003C: return "WM_SUBSTITUTESTRING";
    case 0x003D: return "WM_MATCHMNEMONIC";
    case 0x003E: return "WM_SAVEAPPLICATION";
    case 0x0040: return "WM_FLASHWINDOW";
    case 0x0041: return "WM_FORMATFRAME";
    case 0x0042: return "WM_UPDATEFRAME";
    case 0x0043: return "WM_FOCUSCHANGE";
    case 0x0044: return "WM_SETBORDERSIZE";
    case 0x0045: return "WM_TRACKFRAME";
    case 0x0046: return "WM_MINMAXFRAME";
    case 0x0047: return "WM_SETICON";
    case 0x0048: return "WM_QUERYICON";
    case 0x0049: return "WM_SETACCELTABLE";
    case 0x004A: return "WM_QUERYACCELTABLE";
    case 0x004B: return "WM_TRANSLATEACCEL";
    case 0x004C: return "WM_QUERYTRACKINFO";
    case 0x004D: return "WM_QUERYBORDERSIZE";
    case 0x004E: return "WM_NEXTMENU";
    case 0x004F: return "WM_ERASEBACKGROUND";
    case 0x0050: return "WM_QUERYFRAMEINFO";
    case 0x0051: return "WM_QUERYFOCUSCHAIN";
    case 0x0052: return "WM_OWNERPOSCHANGE";
    case 0x0053: return "WM_CALCFRAMERECT";
    case 0x0055: return "WM_WINDOWPOSCHANGED";
    case 0x0056: return "WM_ADJUSTFRAMEPOS";
    case 0x0059: return "WM_QUERYFRAMECTLCOUNT";
    case 0x005B: return "WM_QUERYHELPINFO";
    case 0x005C: return "WM_SETHELPINFO";
    case 0x005D: return "WM_ERROR";
    case 0x005E: return "WM_REALIZEPALETTE";
    case 0x0060: return "WM_RENDERFMT";
    case 0x0061: return "WM_RENDERALLFMTS";
    case 0x0062: return "WM_DESTROYCLIPBOARD";
    case 0x0063: return "WM_PAINTCLIPBOARD";
    case 0x0064: return "WM_SIZECLIPBOARD";
    case 0x0065: return "WM_HSCROLLCLIPBOARD";
    case 0x0066: return "WM_VSCROLLCLIPBOARD";
    case 0x0067: return "WM_DRAWCLIPBOARD";
    case 0x0070: return "WM_MOUSEMOVE";
    case 0x0071: return "WM_BUTTON1DOWN";
    case 0x0072: return "WM_BUTTON1UP";
    case 0x0073: return "WM_BUTTON1DBLCLK";
    case 0x0074: return "WM_BUTTON2DOWN";
    case 0x0075: return "WM_BUTTON2UP";
    case 0x0076: return "WM_BUTTON2DBLCLK";
    case 0x0077: return "WM_BUTTON3DOWN";
    case 0x0078: return "WM_BUTTON3UP";
    case 0x0079: return "WM_BUTTON3DBLCLK";
    case 0x007A: return "WM_CHAR";
    case 0x007B: return "WM_VIOCHAR";
    case 0x007C: return "WM_JOURNALNOTIFY";
    case 0x00A0: return "WM_DDE_INITIATE";
    case 0x00A1: return "WM_DDE_REQUEST";
    case 0x00A2: return "WM_DDE_ACK";
    case 0x00A3: return "WM_DDE_DATA";
    case 0x00A4: return "WM_DDE_ADVISE";
    case 0x00A5: return "WM_DDE_UNADVISE";
    case 0x00A6: return "WM_DDE_POKE";
    case 0x00A7: return "WM_DDE_EXECUTE";
    case 0x00A8: return "WM_DDE_TERMINATE";
    case 0x00A9: return "WM_DDE_INITIATEACK";
    // The numbers between the last DDE transaction and this one, 0x00AA to 0x00AE, have no label
    // and so yield nullptr.
    case 0x00AF: return "WM_DDE_LAST";
    case 0x00B0: return "WM_QUERYCONVERTPOS";
    // From here to 0x01E4 the control messages lie in blocks, one per name prefix: SM_ from
    // 0x0100, BM_ from 0x0120, EM_ from 0x0140, LM_ from 0x0160, CBM_ from 0x0170, MM_ from
    // 0x0180, SBM_ from 0x01A0 and TBM_ from 0x01E3.
    case 0x0100: return "SM_SETHANDLE";
    case 0x0101: return "SM_QUERYHANDLE";
    case 0x0120: return "BM_CLICK";
    case 0x0121: return "BM_QUERYCHECKINDEX";
    case 0x0122: return "BM_QUERYHILITE";
    case 0x0123: return "BM_SETHILITE";
    case 0x0124: return "BM_QUERYCHECK";
    case 0x0125: return "BM_SETCHECK";
    case 0x0126: return "BM_SETDEFAULT";
    case 0x0140: return "EM_QUERYCHANGED";
    case 0x0141: return "EM_QUERYSEL";
    case 0x0142: return "EM_SETSEL";
    case 0x0143: return "EM_SETTEXTLIMIT";
    case 0x0144: return "EM_CUT";
    case 0x0145: return "EM_COPY";
    case 0x0146: return "EM_CLEAR";
    case 0x0147: return "EM_PASTE";
    case 0x0148: return "EM_QUERYFIRSTCHAR";
    case 0x0149: return "EM_SETFIRSTCHAR";
    case 0x014A: return "EM_QUERYREADONLY";
    case 0x014B: return "EM_SETREADONLY";
    case 0x014C: return "EM_SETINSERTMODE";
    case 0x0160: return "LM_QUERYITEMCOUNT";
    case 0x0161: return "LM_INSERTITEM";
    case 0x0162: return "LM_SETTOPINDEX";
    case 0x0163: return "LM_DELETEITEM";
    case 0x0164: return "LM_SELECTITEM";
    case 0x0165: return "LM_QUERYSELECTION";
    case 0x0166: return "LM_SETITEMTEXT";
    case 0x0167: return "LM_QUERYITEMTEXTLENGTH";
    // With its counterpart MM_QUERYITEMTEXTLENGTH this is the longest name in the table: 22
    // characters, which with the zero fill the 23 bytes of MSGNAME_SIZE exactly.
    case 0x0168: return "LM_QUERYITEMTEXT";
    case 0x0169: return "LM_SETITEMHANDLE";
    case 0x016A: return "LM_QUERYITEMHANDLE";
    case 0x016B: return "LM_SEARCHSTRING";
    case 0x016C: return "LM_SETITEMHEIGHT";
    case 0x016D: return "LM_QUERYTOPINDEX";
    case 0x016E: return "LM_DELETEALL";
    case 0x0170: return "CBM_SHOWLIST";
    case 0x0171: return "CBM_HILITE";
    case 0x0172: return "CBM_ISLISTSHOWING";
    case 0x0180: return "MM_INSERTITEM";
    case 0x0181: return "MM_DELETEITEM";
    case 0x0182: return "MM_QUERYITEM";
    case 0x0183: return "MM_SETITEM";
    case 0x0184: return "MM_QUERYITEMCOUNT";
    case 0x0185: return "MM_STARTMENUMODE";
    case 0x0186: return "MM_ENDMENUMODE";
    case 0x0188: return "MM_REMOVEITEM";
    case 0x0189: return "MM_SELECTITEM";
    case 0x018A: return "MM_QUERYSELITEMID";
    case 0x018B: return "MM_QUERYITEMTEXT";
    case 0x018C: return "MM_QUERYITEMTEXTLENGTH";
    case 0x018D: return "MM_SETITEMHANDLE";
    case 0x018E: return "MM_SETITEMTEXT";
    case 0x018F: return "MM_ITEMPOSITIONFROMID";
    case 0x0190: return "MM_ITEMIDFROMPOSITION";
    case 0x0191: return "MM_QUERYITEMATTR";
    case 0x0192: return "MM_SETITEMATTR";
    case 0x0193: return "MM_ISITEMVALID";
    case 0x0194: return "MM_QUERYITEMRECT";
    case 0x01A0: return "SBM_SETSCROLLBAR";
    case 0x01A1: return "SBM_SETPOS";
    case 0x01A2: return "SBM_QUERYPOS";
    case 0x01A3: return "SBM_QUERYRANGE";
    case 0x01A6: return "SBM_SETTHUMBSIZE";
    case 0x01E3: return "TBM_SETHILITE";
    case 0x01E4: return "TBM_QUERYHILITE";
    case 0x0410: return "WM_CHORD";
    // The click messages stand three numbers apart, 0x0413, 0x0416 and 0x0419; the numbers between
    // them yield nullptr.
    case 0x0413: return "WM_BUTTON1CLICK";
    case 0x0416: return "WM_BUTTON2CLICK";
    case 0x0419: return "WM_BUTTON3CLICK";
    case 0x0420: return "WM_BEGINDRAG";
    case 0x0421: return "WM_ENDDRAG";
    case 0x0422: return "WM_SINGLESELECT";
    case 0x0423: return "WM_OPEN";
    case 0x0424: return "WM_CONTEXTMENU";
    case 0x0425: return "WM_CONTEXTHELP";
    case 0x0426: return "WM_TEXTEDIT";
    case 0x0427: return "WM_BEGINSELECT";
    case 0x0428: return "WM_ENDSELECT";
    // These two menu messages lie far from the MM_ block at 0x0180, so a prefix cannot be derived
    // from a number range; each number needs its own label.
    case 0x0431: return "MM_QUERYDEFAULTITEMID";
    case 0x0432: return "MM_SETDEFAULTITEMID";
    // This label and the next name the two ends of a range, not the range itself: 0x0F00 and
    // 0x0FFF have names, but 0x0F01 to 0x0FFE yield nullptr.
    case 0x0F00: return "WM_HELPBASE";
    case 0x0FFF: return "WM_HELPTOP";
    // The library's own messages: hook services, the tab-stop list box, and item queries
    // that only this table names.
    case 0x1001: return "HKM_DONE";
    // These numbers lie in PM's range for application-defined messages, which starts at WM_USER,
    // 0x1000. The lookup sees the number alone and not the window it was sent to, so another
    // program's private message 0x1002 is also reported as HKM_INSTALL.
    case 0x1002: return "HKM_INSTALL";
    case 0x1003: return "HKM_RELEASE";
    case 0x1004: return "HKM_SUSPEND";
    // The prefix LM_ is shared with PM's list-box messages at 0x0160 to 0x016E; only the number
    // tells the two groups apart.
    case 0x1005: return "LM_INITIALIZE";
    case 0x1006: return "LM_SETFOCUS";
    case 0x1007: return "LM_SETHDGTEXT";
    case 0x1008: return "LM_SETTABSTOPS";
    case 0x1009: return "CLBM_GETFIRSTITEM";
    case 0x100A: return "CLBM_GETITEMTEXT";
    case 0x100B: return "CLBM_GETLASTITEM";
    case 0x100C: return "CLBM_GETNEXTITEM";
    case 0x100D: return "CLBM_GETPREVITEM";
    // Gaps inside the table, such as 0x0003, end here as well as numbers beyond it. Both callers
    // rely on nullptr to mean that there is no name.
    default: return nullptr;
  }
}
// clang-format on

}  // namespace

// Hands out the table's own string without copying it, so the caller must neither change nor free
// it. Unlike ConvertMsgToText, it reports a number without a name as nullptr, which has to be
// tested before the result is used as text.
const char* MsgName(ULONG msg) {
  return Lookup(msg);
}

}  // namespace vimb

// Copies the name into the caller's buffer, so the caller never holds a pointer into the library's
// data. The size of the buffer is not passed and cannot be checked: a non-null pszBuffer must have
// room for MSGNAME_SIZE characters, whatever the number.
extern "C" PSZ ConvertMsgToText(ULONG msg, PSZ pszBuffer) {
  // A null buffer is handed back before the lookup, as there is nowhere to write; the caller then
  // gets NULL and not an empty string.
  if (!pszBuffer) return pszBuffer;
  const char* name = vimb::Lookup(msg);
  if (name) {
    // The copy is bounded only by the length of the names in the table. A new name of more than 22
    // characters would run past a buffer of MSGNAME_SIZE, and raising that constant does not help
    // programs already built with the old value.
    std::strcpy(pszBuffer, name);
  } else {
    // Only the first byte is written. That is enough to end the text, so a name left from an
    // earlier call does not show, though its remaining bytes stay in the buffer.
    pszBuffer[0] = '\0';
  }
  // Returning the buffer lets the call stand directly where a string is expected, for example as
  // an argument.
  return pszBuffer;
}
