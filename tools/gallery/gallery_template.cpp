// The gallery's resources: the dialog of every control kind, in "8.Helv", and its action bar.
#include <iterator>

#include "gallery.h"

namespace gallery {
namespace {

// These tables describe the gallery's dialog and action bar as constant data. The item table holds
// the frame followed by its children, the menu table is a flat list with its submenus folded in,
// and both are gathered into one resource record that is registered for the program. The dialog
// and the menu are loaded separately by their ids, and the procedure reaches the controls through
// the item ids written here. The class list at the end lets the program check that the needed
// window classes exist before it loads the dialog.
constexpr ULONG kV = WS_VISIBLE;
// The base style of the plain left-aligned texts. The labels with a '~' in them add DT_MNEMONIC,
// so that the marked letter is shown as a mnemonic.
constexpr ULONG kText = kV | SS_TEXT | DT_LEFT | DT_VCENTER;
// Shared by the items that the dialog procedure never addresses, so it need not be unique.
constexpr ULONG kNoId = 0xffff;
// The number of items after the frame, kept by hand because the frame's own entry inside kItems
// needs it.
constexpr ULONG kChildren = 54;

// Builds a child entry from the fields that differ between children. The rest stay zero or null: a
// child has no children of its own, no frame flags and no font, which only the frame entry sets.
#define ITEM(cls, text, style, x, y, cx, cy, id) \
  { cls, text, style, x, y, cx, cy, id, 0, 0, nullptr, nullptr }

// The frame must come first, as it announces how many entries after it are its children. Positions
// are in dialog units from the bottom left, so OK at y = 8 is near the bottom and the "Buttons"
// box, reaching 162 + 104 = 266, is near the top. The order matters too: Tab follows it, and a
// WS_GROUP item starts a group that runs to the next one. "Radio 1" starts the group of the three
// radio buttons, and the "Statics" box ends it.
const EMUDLGITEM kItems[] = {
    {WC_FRAME, "Control Gallery", FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS, 20, 20, 420, 270,
     kDialogId, kChildren, FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_TASKLIST, "8.Helv", nullptr},

    // Buttons of each kind.
    ITEM(WC_STATIC, "Buttons", kV | SS_GROUPBOX, 4, 162, 132, 104, kNoId),
    ITEM(WC_BUTTON, "~Push", kV | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 10, 242, 56, 14, kPush),
    ITEM(WC_BUTTON, "Disabled", kV | BS_PUSHBUTTON | WS_DISABLED, 72, 242, 56, 14, kDisabledPush),
    ITEM(WC_BUTTON, "User", kV | BS_USERBUTTON | WS_TABSTOP, 10, 224, 56, 14, kUserButton),
    ITEM(WC_BUTTON, "~Check box", kV | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 10, 208, 118, 10,
         kCheckBox),
    ITEM(WC_BUTTON, "~Three state", kV | BS_AUTO3STATE | WS_TABSTOP, 10, 196, 118, 10, kThreeState),
    ITEM(WC_BUTTON, "Radio ~1", kV | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 10, 182, 56, 10,
         kRadio1),
    ITEM(WC_BUTTON, "Radio ~2", kV | BS_AUTORADIOBUTTON, 70, 182, 56, 10, kRadio2),
    ITEM(WC_BUTTON, "Radio ~3", kV | BS_AUTORADIOBUTTON | WS_DISABLED, 10, 170, 56, 10, kRadio3),

    // Statics of each kind.
    ITEM(WC_STATIC, "Statics", kV | SS_GROUPBOX | WS_GROUP, 4, 60, 132, 98, kNoId),
    ITEM(WC_STATIC, "Left aligned text", kText, 10, 140, 120, 8, kNoId),
    ITEM(WC_STATIC, "Centred text", kV | SS_TEXT | DT_CENTER | DT_VCENTER, 10, 130, 120, 8, kNoId),
    ITEM(WC_STATIC, "Right aligned text", kV | SS_TEXT | DT_RIGHT | DT_VCENTER, 10, 120, 120, 8,
         kNoId),
    ITEM(WC_STATIC, "#11", kV | SS_SYSICON, 10, 94, 22, 22, kNoId),
    ITEM(WC_STATIC, "#12", kV | SS_SYSICON, 38, 94, 22, 22, kNoId),
    ITEM(WC_STATIC, "#13", kV | SS_SYSICON, 66, 94, 22, 22, kNoId),
    ITEM(WC_STATIC, "#14", kV | SS_SYSICON, 94, 94, 22, 22, kNoId),
    ITEM(WC_STATIC, nullptr, kV | SS_FGNDRECT, 10, 68, 16, 16, kNoId),
    ITEM(WC_STATIC, nullptr, kV | SS_HALFTONERECT, 30, 68, 16, 16, kNoId),
    ITEM(WC_STATIC, nullptr, kV | SS_BKGNDRECT, 50, 68, 16, 16, kNoId),
    ITEM(WC_STATIC, nullptr, kV | SS_FGNDFRAME, 70, 68, 16, 16, kNoId),
    ITEM(WC_STATIC, nullptr, kV | SS_HALFTONEFRAME, 90, 68, 16, 16, kNoId),
    ITEM(WC_STATIC, nullptr, kV | SS_BKGNDFRAME, 110, 68, 16, 16, kNoId),

    // Entry fields.
    ITEM(WC_STATIC, "Entry fields", kV | SS_GROUPBOX | WS_GROUP, 142, 196, 136, 70, kNoId),
    ITEM(WC_STATIC, "~Name:", kText | DT_MNEMONIC, 148, 243, 36, 8, kNoId),
    ITEM(WC_ENTRYFIELD, "Entry field", kV | ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP, 190, 243, 80, 8,
         kEntry),
    ITEM(WC_STATIC, "Read only:", kText, 148, 227, 40, 8, kNoId),
    ITEM(WC_ENTRYFIELD, "Read only", kV | ES_MARGIN | ES_READONLY | WS_TABSTOP, 190, 227, 80, 8,
         kReadOnly),
    ITEM(WC_STATIC, "Pass~word:", kText | DT_MNEMONIC, 148, 211, 40, 8, kNoId),
    ITEM(WC_ENTRYFIELD, "secret", kV | ES_MARGIN | ES_UNREADABLE | WS_TABSTOP, 190, 211, 80, 8,
         kPassword),

    // Lists and the multi-line entry field.
    ITEM(WC_STATIC, "Lists", kV | SS_GROUPBOX | WS_GROUP, 142, 60, 136, 132, kNoId),
    ITEM(WC_LISTBOX, nullptr, kV | WS_TABSTOP | WS_GROUP, 148, 118, 60, 64, kList),
    ITEM(WC_LISTBOX, nullptr, kV | LS_OWNERDRAW | WS_TABSTOP | WS_GROUP, 212, 118, 60, 64,
         kOwnerList),
    ITEM(WC_MLE, nullptr, kV | MLS_BORDER | MLS_VSCROLL | MLS_WORDWRAP | WS_TABSTOP | WS_GROUP, 148,
         66, 124, 46, kMle),

    // Scroll bars.
    ITEM(WC_STATIC, "Scroll bars", kV | SS_GROUPBOX | WS_GROUP, 284, 196, 132, 70, kNoId),
    ITEM(WC_SCROLLBAR, nullptr, kV | SBS_HORZ, 290, 240, 100, 10, kHorzScroll),
    ITEM(WC_SCROLLBAR, nullptr, kV | SBS_VERT, 398, 202, 10, 52, kVertScroll),
    ITEM(WC_STATIC, "Horizontal and vertical", kText, 290, 222, 100, 8, kNoId),

    // The rarer classes.
    ITEM(WC_STATIC, "Other classes", kV | SS_GROUPBOX | WS_GROUP, 284, 60, 132, 132, kNoId),
    ITEM(WC_COMBOBOX, "Combination box", kV | CBS_DROPDOWN | WS_TABSTOP, 290, 132, 120, 48, kCombo),
    ITEM(WC_SPINBUTTON, nullptr, kV | SPBS_MASTER | SPBS_NUMERICONLY | WS_TABSTOP, 290, 118, 60, 10,
         kSpin),
    ITEM(WC_SLIDER, nullptr, kV | SLS_HORIZONTAL | SLS_CENTER | WS_TABSTOP, 290, 100, 120, 14,
         kSlider),
    ITEM(WC_VALUESET, nullptr, kV | VS_COLORINDEX | VS_BORDER | WS_TABSTOP, 290, 82, 56, 16,
         kValueSet),
    ITEM(WC_CONTAINER, nullptr, kV | CCS_SINGLESEL | WS_TABSTOP, 352, 82, 58, 16, kContainer),
    ITEM(WC_NOTEBOOK, nullptr, kV | BKS_BACKPAGESBR | BKS_MAJORTABRIGHT, 290, 64, 120, 16,
         kNotebook),

    // The status windows of double-byte input.
    ITEM(WC_STATIC, "Input status", kV | SS_GROUPBOX | WS_GROUP, 284, 4, 132, 52, kNoId),
    ITEM(WC_APPSTAT, nullptr, kV, 290, 30, 56, 12, kNoId),
    ITEM(WC_KBDSTAT, nullptr, kV, 352, 30, 56, 12, kNoId),
    ITEM(WC_PECIC, nullptr, kV, 290, 10, 56, 12, kNoId),
    ITEM(WC_DBE_KKPOPUP, nullptr, kV, 352, 10, 56, 12, kNoId),

    ITEM(WC_STATIC, "A window of every control kind, in 8.Helv.", kText, 142, 36, 136, 8, kNoId),
    ITEM(WC_BUTTON, "OK", kV | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 10, 8, 50, 14,
         DID_OK),
    ITEM(WC_BUTTON, "Cancel", kV | BS_PUSHBUTTON | WS_TABSTOP, 66, 8, 50, 14, DID_CANCEL),
    ITEM(WC_BUTTON, "~Message box", kV | BS_PUSHBUTTON | WS_TABSTOP, 122, 8, 70, 14,
         kCmdMessageBox),
};
// The table has 55 entries, the frame and its 54 children. Adding or removing an item without
// changing kChildren stops the build here.
static_assert(std::size(kItems) == kChildren + 1, "the frame announces every item");

#undef ITEM

// The last number of a submenu entry says how many of the following entries belong to it: 3 for
// File (message box, separator, exit) and 1 for Help. It must change together with the entries, or
// items end up under the wrong menu.
const EMUMENUITEM kMenuItems[] = {
    {"~File", 901, MIS_TEXT | MIS_SUBMENU, 0, 3},
    {"~Message box...", kCmdMessageBox, MIS_TEXT, 0, 0},
    {nullptr, 0, MIS_SEPARATOR, 0, 0},
    {"E~xit", kCmdExit, MIS_TEXT, 0, 0},
    {"~Help", 902, MIS_TEXT | MIS_SUBMENU, 0, 1},
    {"~About the gallery", kCmdAbout, MIS_TEXT, 0, 0},
};

const EMUDLGTEMPLATE kDialogs[] = {{kDialogId, ULONG(std::size(kItems)), kItems}};
const EMUMENUTEMPLATE kMenus[] = {{kMenuId, 437, ULONG(std::size(kMenuItems)), kMenuItems}};

// The record starts with its own size, then holds pairs of a count and a table. Dialogs and menus
// are filled in, and the three remaining pairs are empty. It stores only pointers, which stay
// valid because the tables are static.
const EMURESOURCES kResources = {sizeof(EMURESOURCES),
                                 ULONG(std::size(kDialogs)),
                                 kDialogs,
                                 ULONG(std::size(kMenus)),
                                 kMenus,
                                 0,
                                 nullptr,
                                 0,
                                 nullptr,
                                 0,
                                 nullptr};
EMU_MODULE_RESOURCES(kResources)

}  // namespace

// Holds each class used in kItems, plus WC_MENU, which no item names but the action bar needs. A
// class newly used in the template has to be added here too, or its absence is not reported by
// name. The extern declaration in gallery.h gives this const array external linkage; without it
// the array would be private to this source.
const PCSZ kClasses[] = {WC_FRAME,    WC_BUTTON,      WC_STATIC,   WC_ENTRYFIELD, WC_LISTBOX,
                         WC_MLE,      WC_SCROLLBAR,   WC_COMBOBOX, WC_SPINBUTTON, WC_SLIDER,
                         WC_VALUESET, WC_CONTAINER,   WC_NOTEBOOK, WC_APPSTAT,    WC_KBDSTAT,
                         WC_PECIC,    WC_DBE_KKPOPUP, WC_MENU};
const ULONG kClassCount = ULONG(std::size(kClasses));

}  // namespace gallery
