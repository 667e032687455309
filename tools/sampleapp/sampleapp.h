// What sampleapp shows, for the tests and tools that inspect it: window ids, titles and the values
// of its client's window words.
#pragma once

#include <pm/pm.h>

namespace sampleapp {

inline constexpr const char* kClientClass = "SampleClient";
inline constexpr const char* kMainTitle = "Sample Application";
// Longer than the 100 characters an inspector's title buffer holds.
inline constexpr const char* kLongTitle =
    "Sample Application with a title that is much longer than one hundred characters, so that "
    "whoever reads it must cut it somewhere";
inline constexpr const char* kOwnerTitles[3] = {"Sample Owner 1", "Sample Owner 2",
                                                "Sample Owner 3"};
inline constexpr const char* kDialogTitle = "Sample Controls";

// The client's window words: kClientWords ULONGs with these values (48 bytes).
inline constexpr ULONG kClientWords = 12;
inline constexpr ULONG ClientWord(ULONG i) {
  return 0x5A000000u | (i + 1) * 0x00010101u;
}

// Window ids of the frames, which the help table names.
inline constexpr USHORT kMainFrameId = 1;
inline constexpr USHORT kLongTitleId = 300;
inline constexpr USHORT kFirstOwnerId = 301;  // the owner chain: 301, 302, 303
inline constexpr USHORT kDialogId = 100;
inline constexpr USHORT kHandleFieldId = 101;   // an entry field holding the client's handle
inline constexpr USHORT kPlainButtonId = 102;   // BS_PUSHBUTTON | WS_VISIBLE and nothing else
inline constexpr USHORT kNoTextStaticId = 103;  // a static without text
inline constexpr USHORT kComboId = 140;         // a drop-down combination box with four items
inline constexpr USHORT kMenuId = kMainFrameId;

// Menu commands.
inline constexpr USHORT kCmdExit = 2;
inline constexpr USHORT kCmdAbout = 3;
inline constexpr USHORT kCmdOpen = 4;
inline constexpr USHORT kCmdHelpIndex = 20;
inline constexpr USHORT kCmdGeneralHelp = 21;
inline constexpr USHORT kCmdUsingHelp = 22;
inline constexpr USHORT kCmdKeysHelp = 23;

// The help library, compiled from sampleapp.ipf at build time and found beside the program, and
// the title of its help window.
inline constexpr const char* kHelpLibrary = "SAMPLE.HLP";
inline constexpr const char* kHelpTitle = "Sample Application Help";
inline constexpr const char* kAboutTitle = "About Sample Application";

// The handle of a window as the tools write it: "0x" and eight hexadecimal digits.
void FormatHandle(HWND hwnd, char (&text)[11]);

// Creates the dialog of every control kind, owned by `owner`. In sample_dialog.cpp.
HWND CreateControlsDialog(HWND owner, HWND handleToShow);
// Creates the long-titled frame and the owner chain of three frames, each of which closes alone.
// In sample_frames.cpp.
void CreateOtherFrames(HWND owner);

// The help instance of the application's windows, tied to the main frame; 0 (and a message on
// standard error) when there is no help. Help menu commands and the help manager's questions go
// to HelpCommand and KeysHelpPanel. In sample_help.cpp.
HWND CreateHelp(HAB hab, HWND mainFrame);
void HelpCommand(HWND client, USHORT command);
USHORT KeysHelpPanel();

}  // namespace sampleapp
