/*
 * Defines four dialogs as constant tables and registers them as the program's resources, so that
 * they can be loaded by id with module handle 0. The tables build on each other: an item array
 * describes a frame and its controls, kDialogs ties each array to its id and length, and
 * kResources points to kDialogs. One template is also exported by itself, for tests that need the
 * structure and not the id.
 */
#include "platform/dialogs/test_templates.h"

#include <iterator>

namespace pm::test {
namespace {

constexpr ULONG kFrameStyle = FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU;
constexpr ULONG kVisible = WS_VISIBLE;
// Given to the group boxes, which no test has to find by id.
constexpr ULONG kNoId = 0xffff;

// The first entry is the frame, and its 12 counts the controls after it, so adding a control means
// raising that number too. WS_GROUP starts a group that runs to the next item with the same style:
// Red and Green form one, Small and Large another. Coordinates count upwards from the frame's
// bottom, which puts OK and Cancel, at y 4, below the rest.
const EMUDLGITEM kFormItems[] = {
    {WC_FRAME, "Form", kFrameStyle, 10, 10, 200, 140, kFormDialog, 12, kFrameFlags, "8.Helv",
     nullptr},
    {WC_BUTTON, "C~heck me", kVisible | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 10, 120, 80, 10,
     kCheck, 0, 0, nullptr, nullptr},
    {WC_STATIC, "Colour", kVisible | SS_GROUPBOX, 8, 80, 90, 36, kNoId, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "~Red", kVisible | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 12, 96, 60, 10, kRed,
     0, 0, nullptr, nullptr},
    {WC_BUTTON, "~Green", kVisible | BS_AUTORADIOBUTTON | WS_TABSTOP, 12, 86, 60, 10, kGreen, 0, 0,
     nullptr, nullptr},
    {WC_STATIC, "Size", kVisible | SS_GROUPBOX, 100, 80, 90, 36, kNoId, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "~Small", kVisible | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 104, 96, 60, 10,
     kSmall, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "~Large", kVisible | BS_AUTORADIOBUTTON | WS_TABSTOP, 104, 86, 60, 10, kLarge, 0, 0,
     nullptr, nullptr},
    {WC_STATIC, "~Name:", kVisible | SS_TEXT | DT_MNEMONIC | DT_LEFT | DT_VCENTER | WS_GROUP, 10,
     64, 40, 8, kNameLabel, 0, 0, nullptr, nullptr},
    {WC_ENTRYFIELD, "", kVisible | ES_AUTOSCROLL | WS_TABSTOP, 52, 62, 120, 12, kName, 0, 0,
     nullptr, nullptr},
    {WC_LISTBOX, nullptr, kVisible | LS_NOADJUSTPOS | WS_TABSTOP | WS_GROUP, 10, 24, 180, 34, kList,
     0, 0, nullptr, nullptr},
    {WC_BUTTON, "~OK", kVisible | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 40, 4, 50, 14,
     DID_OK, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "~Cancel", kVisible | BS_PUSHBUTTON | WS_TABSTOP, 110, 4, 50, 14, DID_CANCEL, 0, 0,
     nullptr, nullptr},
};

// None of the three buttons has BS_DEFAULT.
const EMUDLGITEM kPlainItems[] = {
    {WC_FRAME, "Plain", kFrameStyle, 20, 20, 160, 40, kPlainDialog, 3, kFrameFlags, "8.Helv",
     nullptr},
    {WC_BUTTON, "~First", kVisible | WS_TABSTOP | WS_GROUP, 5, 5, 45, 14, kFirst, 0, 0, nullptr,
     nullptr},
    {WC_BUTTON, "~Second", kVisible | WS_TABSTOP, 55, 5, 45, 14, kSecond, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "~Third", kVisible | WS_TABSTOP, 105, 5, 45, 14, kThird, 0, 0, nullptr, nullptr},
};

const EMUDLGITEM kNotesItems[] = {
    {WC_FRAME, "Notes", kFrameStyle, 20, 20, 160, 90, kNotesDialog, 3, kFrameFlags, "8.Helv",
     nullptr},
    {WC_ENTRYFIELD, "", kVisible | ES_MARGIN | WS_TABSTOP | WS_GROUP, 8, 70, 140, 10, kSubject, 0,
     0, nullptr, nullptr},
    {WC_MLE, "", kVisible | MLS_BORDER | WS_TABSTOP | WS_GROUP, 8, 24, 144, 40, kNotes, 0, 0,
     nullptr, nullptr},
    {WC_BUTTON, "OK", kVisible | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 55, 4, 50, 14,
     DID_OK, 0, 0, nullptr, nullptr},
};

// A count of 0 and no font: the smallest template, just a frame.
const EMUDLGITEM kEmptyItems[] = {
    {WC_FRAME, "Empty", kFrameStyle, 0, 0, 100, 50, kEmptyDialog, 0, kFrameFlags, nullptr, nullptr},
};

// The lengths include the frame, so the form has 13 entries here against 12 in its frame item. The
// form must stay first, because kFormTemplate is taken from index 0.
const EMUDLGTEMPLATE kDialogs[] = {
    {kFormDialog, ULONG(std::size(kFormItems)), kFormItems},
    {kPlainDialog, ULONG(std::size(kPlainItems)), kPlainItems},
    {kEmptyDialog, ULONG(std::size(kEmptyItems)), kEmptyItems},
    {kNotesDialog, ULONG(std::size(kNotesItems)), kNotesItems},
};

const EMURESOURCES kResources = {sizeof(EMURESOURCES),
                                 ULONG(std::size(kDialogs)),
                                 kDialogs,
                                 0,
                                 nullptr,
                                 0,
                                 nullptr,
                                 0,
                                 nullptr,
                                 0,
                                 nullptr};

}  // namespace

// A copy of the entry, which still points to the same kFormItems.
const EMUDLGTEMPLATE kFormTemplate = kDialogs[0];

EMU_MODULE_RESOURCES(kResources)

}  // namespace pm::test
