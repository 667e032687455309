// Where the items of a menu go: action bars in rows that wrap at the window's width, title
// buttons as a row of squares, pull-downs in columns (MIS_BREAK starts one) with the texts after
// a tab right-aligned in a column of their own. Owner-drawn items are measured by the owner
// (WM_MEASUREITEM). Only on the menu's thread.
#pragma once

#include "controls/menu_model.h"

namespace pm::controls {

// Sizes shared by the layout and the drawing, in pels.
inline constexpr LONG kBarPadX = 6;         // left and right of an action-bar text
inline constexpr LONG kBarSeparator = 8;    // an MIS_SEPARATOR in an action bar
inline constexpr LONG kItemPadY = 2;        // above and below a pull-down text
inline constexpr LONG kBarPadY = 1;         // above and below an action-bar text
inline constexpr LONG kPullDownBorder = 2;  // the raised edge of a pull-down
inline constexpr LONG kCheckArea = 16;      // left of pull-down texts: the check mark's place
inline constexpr LONG kTextPadRight = 8;
inline constexpr LONG kAccelGap = 16;   // between a text and its accelerator text
inline constexpr LONG kArrowArea = 14;  // right of the items of a pull-down with submenus
inline constexpr LONG kSeparatorHeight = 8;
inline constexpr LONG kColumnGap = 6;  // between columns of MIS_BREAKSEPARATOR

// Gives the PS the menu's font: PP_FONTNAMESIZE of the window or its owners, else the controls'
// default font.
void ApplyMenuFont(HPS hps, HWND hwnd);

// Lays the items out again when they or the window's size changed since the last time. May send
// WM_MEASUREITEM to the owner.
void EnsureLayout(const MenuPtr& menu);
// The size a pull-down needs for its items.
SIZEL NaturalSize(const MenuPtr& menu);
// The height an action bar needs at a width: its rows.
LONG ActionBarHeight(const MenuPtr& menu, LONG cx);
// True when a pull-down keeps room at the right of its items for submenu arrows.
bool HasArrows(const Menu& menu);
// The item under a point of the menu window, -1 for none.
int ItemAt(const MenuPtr& menu, POINTL ptl);

}  // namespace pm::controls
