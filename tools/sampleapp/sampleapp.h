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

inline constexpr USHORT kDialogId = 100;
inline constexpr USHORT kHandleFieldId = 101;   // an entry field holding the client's handle
inline constexpr USHORT kPlainButtonId = 102;   // BS_PUSHBUTTON | WS_VISIBLE and nothing else
inline constexpr USHORT kNoTextStaticId = 103;  // a static without text
inline constexpr USHORT kMenuId = 1;

// The handle of a window as the tools write it: "0x" and eight hexadecimal digits.
void FormatHandle(HWND hwnd, char (&text)[11]);

// Creates the dialog of every control kind, owned by `owner`. In sample_dialog.cpp.
HWND CreateControlsDialog(HWND owner, HWND handleToShow);
// Creates the long-titled frame and the owner chain of three frames. In sample_frames.cpp.
void CreateOtherFrames(HWND owner);

}  // namespace sampleapp
