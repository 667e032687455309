// Menu mode: the user working in a menu. It starts in one menu (the root: an action bar, a title
// button, a pop-up) and runs there, with the keyboard focus and the mouse captured, while
// pull-downs open and close below it. The owner hears WM_INITMENU before a menu shows,
// WM_MENUSELECT as the selection moves and when an item is chosen, and WM_MENUEND as each menu
// closes; a chosen item posts WM_COMMAND, WM_SYSCOMMAND or WM_HELP. Every step that sends to
// the owner looks again afterwards: the owner may have ended the mode or destroyed the menus.
#pragma once

#include "controls/menu_model.h"

namespace pm::controls {

// How a newly opened menu's selection starts: none (the mouse opened it), the first or the last
// item the selection can rest on.
enum class OpenSelect { kNone, kFirst, kLast };

// Starts menu mode in a shown menu; true when it runs (also when it already did).
bool StartSession(const MenuPtr& root, bool popup, ULONG buttons);
// MM_STARTMENUMODE: starts it with an item selected (the one of the last time when resuming,
// else the first) and, when asked, that item's submenu open.
bool StartMenuMode(const MenuPtr& root, bool showSubmenu, bool resume);
// Ends it: every pull-down closes, the focus goes back where it was (unless the menu lost it),
// and the owner hears WM_MENUEND for each menu. A pop-up root hides unless `dismiss` is false.
void EndSession(const MenuPtr& root, bool restoreFocus = true, bool dismiss = true);
// True while the root's menu mode runs.
bool InSession(const MenuPtr& root);
// The root of the menu mode a menu is open in, nullptr for none.
MenuPtr SessionRootOf(const MenuPtr& menu);
// The menu open at a level of the root's menu mode (0 is the root), nullptr past the last.
MenuPtr LevelMenu(const MenuPtr& root, size_t level);
size_t LevelCount(const MenuPtr& root);

// Moves the selection of the menu at `level` to an item (-1: none), closing what was open below
// it; the owner hears WM_MENUSELECT for an item.
void SelectAt(const MenuPtr& root, size_t level, int index);
// Opens the submenu of the item selected at `level`, after WM_INITMENU; false when it has none
// or it could not be shown.
bool OpenSubmenu(const MenuPtr& root, size_t level, OpenSelect select);
// Closes the menus open below `level`.
void CloseBelow(const MenuPtr& root, size_t level);
// The user chose an item of the menu at `level`: a submenu opens, an enabled item is posted
// (when the owner agrees to WM_MENUSELECT) and the menu mode ends.
void Choose(const MenuPtr& root, size_t level, int index, bool pointer);
// Chooses the default item of a submenu (MM_SETDEFAULTITEMID, else its first item that can
// be chosen) without opening it: what a conditional cascade or a double click on a title button
// does.
void ChooseDefault(const MenuPtr& root, HWND submenu, bool pointer);
// Selects an item (if it is not already) and, with `open`, opens its submenu when it has one.
void MoveTo(const MenuPtr& root, size_t level, int index, bool open, OpenSelect select);

// The next item the selection can rest on after `from` in the direction `step` (+1 or -1),
// wrapping around when asked; -1 when there is none. `from` -1 starts before the first (or
// after the last) item.
int NextSelectable(const Menu& menu, int from, int step, bool wrap);

// Before an item goes away or loses its submenu: that submenu closes if it is open, and the
// selection leaves the item.
void ForgetItem(const MenuPtr& menu, int index);
// The menu window is going away or was hidden: the menu mode it takes part in ends.
void MenuGone(const MenuPtr& menu);

// MM_STARTMENUMODE, MM_ENDMENUMODE, MM_SELECTITEM and MM_QUERYSELITEMID.
MRESULT ModeMessage(const MenuPtr& menu, ULONG msg, MPARAM mp1, MPARAM mp2);

// WM_CHAR of a menu (menu_keys.cpp): in menu mode the keys move, open, close and choose;
// otherwise F10, a lone Alt, or Alt with an action-bar mnemonic starts it. TRUE when used.
MRESULT MenuChar(const MenuPtr& menu, MPARAM mp1, MPARAM mp2);
// WM_MATCHMNEMONIC: TRUE when one of the menu's own items has the mnemonic.
MRESULT MatchMnemonic(const MenuPtr& menu, MPARAM mp1);
// The mouse messages of a menu (menu_mouse.cpp). TRUE when used.
MRESULT MenuMouse(const MenuPtr& menu, ULONG msg, MPARAM mp1);

}  // namespace pm::controls
