// The gallery's dialog: its template and menu (resources of the program) and its procedure,
// which fills the lists and draws the owner-drawn pieces.
#pragma once

#include <pm/pm.h>

namespace gallery {

inline constexpr ULONG kDialogId = 1;
inline constexpr ULONG kMenuId = 1;

// Item ids.
enum : USHORT {
  kPush = 11,
  kDisabledPush = 12,
  kUserButton = 13,
  kCheckBox = 14,
  kThreeState = 15,
  kRadio1 = 16,
  kRadio2 = 17,
  kRadio3 = 18,
  kEntry = 30,
  kReadOnly = 31,
  kPassword = 32,
  kList = 40,
  kOwnerList = 41,
  kMle = 42,
  kHorzScroll = 50,
  kVertScroll = 51,
  kCombo = 60,
  kSpin = 61,
  kSlider = 62,
  kValueSet = 63,
  kContainer = 64,
  kNotebook = 65,
};

// Menu commands.
enum : USHORT { kCmdMessageBox = 801, kCmdExit = 802, kCmdAbout = 803 };

// The classes the template uses, for a clear message when one of them is missing.
extern const PCSZ kClasses[];
extern const ULONG kClassCount;

MRESULT EXPENTRY GalleryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace gallery
