// The dialog templates the tests load, registered as resources of the test program.
#pragma once

#include <pm/pm.h>

namespace pm::test {

// The dialog of the issue: a check box, two radio groups, a labelled entry field, a list box
// and OK/Cancel, in "8.Helv".
inline constexpr ULONG kFormDialog = 100;
inline constexpr USHORT kCheck = 101, kRed = 201, kGreen = 202, kSmall = 301, kLarge = 302,
                        kNameLabel = 400, kName = 401, kList = 501;

// Three push buttons and no default one.
inline constexpr ULONG kPlainDialog = 110;
inline constexpr USHORT kFirst = 111, kSecond = 112, kThird = 113;

// An entry field, a multi-line entry field that keeps Tab for itself, and OK.
inline constexpr ULONG kNotesDialog = 130;
inline constexpr USHORT kSubject = 131, kNotes = 132;

// A frame without items.
inline constexpr ULONG kEmptyDialog = 120;

extern const EMUDLGTEMPLATE kFormTemplate;

}  // namespace pm::test
