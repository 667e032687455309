// Dialog template 110: the Windows List, whose list is a tab-stop list box (the program
// registers its class before it opens the dialog).
#include <vimb/vimb.h>

#include <iterator>

#include "resource_ids.h"

namespace zoravent {
namespace {

constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

constexpr ULONG kChildren = 3;

const EMUDLGITEM kItems[] = {
    {WC_FRAME, "Windows List", FS_DLGBORDER, 0, 0, 157, 75, kDlgWindows, kChildren,
     FCF_TITLEBAR | FCF_SYSMENU, nullptr, nullptr},
    // A tab stop, so that a line can be chosen from the keyboard.
    {TSLB_CLASS, nullptr, WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_NOADJUSTPOS | LS_HORZSCROLL, 5,
     24, 150, 45, kWindowsList, 0, 0, "8.Helv", nullptr},
    {WC_BUTTON, "OK", kButton | BS_DEFAULT | WS_GROUP, 5, 5, 40, 14, DID_OK, 0, 0, nullptr,
     nullptr},
    {WC_BUTTON, "Refresh", kButton, 50, 5, 40, 14, kWindowsRefresh, 0, 0, nullptr, nullptr},
};

static_assert(std::size(kItems) == kChildren + 1);

const EMUDLGTEMPLATE kDialogs[] = {{kDlgWindows, ULONG(std::size(kItems)), kItems}};
const EMURESOURCES kWindowsResources = {
    sizeof(EMURESOURCES), 1, kDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kWindowsResources)

}  // namespace
}  // namespace zoravent
