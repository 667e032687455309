// Dialog template 108: the Mode dialog. Nothing is checked here: every setting in effect comes
// from the profile.
#include <iterator>

#include "resource_ids.h"

namespace zoravent {
namespace {

// Describes the Mode dialog as a frame and five titled boxes of buttons, with radio buttons where
// one choice excludes the others and check boxes where each setting stands alone. The buttons are
// of the AUTO kind, so they change their own state when clicked.
constexpr ULONG kGroupBox = WS_VISIBLE | SS_GROUPBOX;
constexpr ULONG kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr ULONG kCheckBox = WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP;

#define ITEM(cls, text, style, x, y, cx, cy, id) \
  { cls, text, style, x, y, cx, cy, id, 0, 0, nullptr, nullptr }

constexpr ULONG kChildren = 17;

// WS_GROUP on the first button of a box starts a group that runs to the next WS_GROUP. An auto
// radio button clears the others of its group, so without the flag on ~Window a choice under
// Source would clear the one under Level. The four Highlight buttons are one group although they
// stand in two columns.
const EMUDLGITEM kItems[] = {
    {WC_FRAME, "Zoravent Mode", FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 185, 77,
     kDlgMode, kChildren, FCF_TITLEBAR | FCF_SYSMENU | FCF_NOMOVEWITHOWNER, nullptr, nullptr},
    ITEM(WC_STATIC, "Level", kGroupBox, 5, 39, 55, 33, kNoId),
    ITEM(WC_BUTTON, "~Frame", kRadio | WS_GROUP, 10, 52, 39, 10, kModeLevelFrame),
    ITEM(WC_BUTTON, "~Child", kRadio, 10, 42, 39, 10, kModeLevelChild),
    ITEM(WC_STATIC, "Source", kGroupBox, 65, 39, 55, 33, kNoId),
    ITEM(WC_BUTTON, "~Window", kRadio | WS_GROUP, 70, 52, 45, 10, kModeSourceWindow),
    ITEM(WC_BUTTON, "~Handle", kRadio, 70, 42, 45, 10, kModeSourceHandle),
    ITEM(WC_STATIC, "Breakpoint", kGroupBox, 125, 39, 55, 33, kNoId),
    ITEM(WC_BUTTON, "~Set", kCheckBox | WS_GROUP, 130, 52, 36, 10, kModeBreakSet),
    ITEM(WC_BUTTON, "~Verify", kCheckBox, 130, 42, 38, 10, kModeBreakVerify),
    ITEM(WC_STATIC, "Highlight", kGroupBox, 5, 3, 80, 33, kNoId),
    ITEM(WC_BUTTON, "~Outline", kRadio | WS_GROUP, 10, 17, 39, 10, kModeHiliteOutline),
    ITEM(WC_BUTTON, "~Fill", kRadio, 10, 7, 39, 10, kModeHiliteFill),
    ITEM(WC_BUTTON, "~Both", kRadio, 50, 17, 31, 10, kModeHiliteBoth),
    ITEM(WC_BUTTON, "~None", kRadio, 50, 7, 34, 10, kModeHiliteNone),
    ITEM(WC_STATIC, "File Names", kGroupBox, 90, 3, 90, 33, kNoId),
    ITEM(WC_BUTTON, "Default ~Application", kCheckBox | WS_GROUP, 95, 17, 84, 10, kModeDefaultApp),
    ITEM(WC_BUTTON, "Default ~Debugger", kCheckBox, 95, 7, 84, 10, kModeDefaultDebugger),
};

#undef ITEM

// The 17 children are five group boxes and 2 + 2 + 2 + 4 + 2 buttons; the frame makes 18 items.
static_assert(std::size(kItems) == kChildren + 1);

const EMUDLGTEMPLATE kDialogs[] = {{kDlgMode, ULONG(std::size(kItems)), kItems}};
const EMURESOURCES kModeResources = {
    sizeof(EMURESOURCES), 1, kDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kModeResources)

}  // namespace
}  // namespace zoravent
