// Dialog template 104: the main dialog, whose title is also its switch-list entry.
#include <iterator>

#include "resource_ids.h"

namespace zoravent {
namespace {

// Describes the main dialog as constant data: a sizeable frame with three check boxes, each of
// which shows or hides one companion dialog.
constexpr ULONG kCheckBox = WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP;

constexpr ULONG kChildren = 3;

// FCF_MENU and FCF_ICON name no resource: PM looks for both under the frame's own id, so the menu
// and the icon have to keep the dialog's number, 104.
const EMUDLGITEM kItems[] = {
    {WC_FRAME, "Quenmarks' Zoravent", WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 120, 40, kDlgMain,
     kChildren, FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_TASKLIST | FCF_ICON,
     nullptr, nullptr},
    {WC_BUTTON, "Show ~Mode Dialog", kCheckBox | WS_GROUP, 5, 19, 110, 8, kShowMode, 0, 0, nullptr,
     nullptr},
    {WC_BUTTON, "Show ~Infomation Dialog", kCheckBox, 5, 11, 110, 8, kShowInfo, 0, 0, nullptr,
     nullptr},
    {WC_BUTTON, "Show ~Window Data", kCheckBox, 5, 3, 110, 8, kShowData, 0, 0, nullptr, nullptr},
};

static_assert(std::size(kItems) == kChildren + 1);

const EMUDLGTEMPLATE kDialogs[] = {{kDlgMain, ULONG(std::size(kItems)), kItems}};
const EMURESOURCES kMainResources = {
    sizeof(EMURESOURCES), 1, kDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kMainResources)

}  // namespace
}  // namespace zoravent
