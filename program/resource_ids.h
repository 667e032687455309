// The resource, control and command ids of the debugging program: its dialog templates, their
// controls, its menus, pointers and help tables. The numbers are part of the program's face
// (help tables, the debugger driving, tests that look for windows), so they never change.
#pragma once

#include <pm/pm.h>

namespace zoravent {

// Dialog templates, also the window ids of the dialogs they make.
inline constexpr USHORT kDlgAbout = 102;
inline constexpr USHORT kDlgApplication = 103;
inline constexpr USHORT kDlgMain = 104;
inline constexpr USHORT kDlgData = 105;
inline constexpr USHORT kDlgDebugger = 106;
inline constexpr USHORT kDlgInfo = 107;
inline constexpr USHORT kDlgMode = 108;
inline constexpr USHORT kDlgWindows = 110;

// Menus and pointers.
inline constexpr USHORT kMenuMain = 104;
inline constexpr USHORT kMenuData = 105;
inline constexpr USHORT kPtrBrowse = 101;
inline constexpr USHORT kPtrIcon = 104;

// Help table and subtables.
inline constexpr USHORT kHelpTable = 1000;

// The main dialog's check boxes.
inline constexpr USHORT kShowData = 301;
inline constexpr USHORT kShowInfo = 302;
inline constexpr USHORT kShowMode = 303;

// The main dialog's action bar.
inline constexpr USHORT kMenuActions = 201;
inline constexpr USHORT kMenuHelp = 202;
inline constexpr USHORT kMenuSettings = 203;
inline constexpr USHORT kCmdBrowse = 211;
inline constexpr USHORT kCmdDebug = 212;
inline constexpr USHORT kCmdEnum = 213;
inline constexpr USHORT kCmdExit = 214;
inline constexpr USHORT kCmdProductInfo = 221;
inline constexpr USHORT kCmdGeneralHelp = 222;
inline constexpr USHORT kCmdHelpIndex = 223;
inline constexpr USHORT kCmdUsingHelp = 224;
inline constexpr USHORT kCmdApplication = 231;
inline constexpr USHORT kCmdDebugger = 232;

// The Window Data dialog's action bar and view.
inline constexpr USHORT kMenuViewAs = 402;
inline constexpr USHORT kCmdViewBytes = 421;
inline constexpr USHORT kCmdViewLongs = 422;
inline constexpr USHORT kCmdViewShorts = 423;
inline constexpr USHORT kDataView = 501;

// The Mode dialog's controls.
inline constexpr USHORT kModeDefaultApp = 301;
inline constexpr USHORT kModeDefaultDebugger = 302;
inline constexpr USHORT kModeBreakSet = 311;
inline constexpr USHORT kModeBreakVerify = 312;
inline constexpr USHORT kModeHiliteBoth = 331;
inline constexpr USHORT kModeHiliteFill = 332;
inline constexpr USHORT kModeHiliteNone = 333;
inline constexpr USHORT kModeHiliteOutline = 334;
inline constexpr USHORT kModeLevelChild = 341;
inline constexpr USHORT kModeLevelFrame = 342;
inline constexpr USHORT kModeSourceHandle = 351;
inline constexpr USHORT kModeSourceWindow = 352;

// The Information dialog's controls.
inline constexpr USHORT kInfoOwners = 331;
inline constexpr USHORT kInfoParents = 332;
inline constexpr USHORT kInfoStyles = 333;
inline constexpr USHORT kInfoData = 341;
inline constexpr USHORT kInfoClassIndex = 342;
inline constexpr USHORT kInfoClassName = 343;
inline constexpr USHORT kInfoCommandLine = 344;
inline constexpr USHORT kInfoHandle = 345;
inline constexpr USHORT kInfoWindowId = 346;
inline constexpr USHORT kInfoProcess = 347;
inline constexpr USHORT kInfoProcedure = 348;
inline constexpr USHORT kInfoRectangle = 349;
inline constexpr USHORT kInfoClassStyle = 350;
inline constexpr USHORT kInfoWindowStyle = 351;
inline constexpr USHORT kInfoThread = 352;
inline constexpr USHORT kInfoTitle = 353;

// The Application and Debugger dialogs: the file name and arguments fields of each, and the
// button that opens the file dialog.
inline constexpr USHORT kAppFileName = 321;
inline constexpr USHORT kAppArguments = 322;
inline constexpr USHORT kDebugFileName = 323;
inline constexpr USHORT kDebugArguments = 324;
inline constexpr USHORT kFileList = 311;

// The Windows List dialog.
inline constexpr USHORT kWindowsRefresh = 313;
inline constexpr USHORT kWindowsList = 334;

// The debugger's windows, command and breakpoint timer.
inline constexpr USHORT kDebuggerBreakpointCommand = 27112;
inline constexpr USHORT kDebuggerAddressField = 27201;
inline constexpr ULONG kBreakpointTimer = 1;

// The About dialog's only control with an id of its own.
inline constexpr USHORT kAboutOk = DID_OK;

// Template items that nothing looks up.
inline constexpr ULONG kNoId = 0xFFFF;

}  // namespace zoravent
