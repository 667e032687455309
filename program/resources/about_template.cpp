// Dialog template 102: the About dialog.
#include <iterator>

#include "resource_ids.h"

namespace zoravent {
namespace {

constexpr ULONG kCentred = WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER;

constexpr ULONG kChildren = 7;

const EMUDLGITEM kItems[] = {
    {WC_FRAME, "About Zoravent", FS_DLGBORDER, 0, 0, 268, 160, kDlgAbout, kChildren,
     FCF_TITLEBAR | FCF_SYSMENU, nullptr, nullptr},
    {WC_STATIC, "Zoravent", kCentred, 5, 136, 258, 14, kNoId, 0, 0, "14.Helv", nullptr},
    {WC_STATIC, nullptr, WS_VISIBLE | SS_GROUPBOX, 109, 135, 50, 20, kNoId, 0, 0, nullptr, nullptr},
    {WC_STATIC, "OS/2 2.0 PM debugging utility, release 1.2.1", kCentred, 5, 126, 258, 8, kNoId, 0,
     0, nullptr, nullptr},
    {WC_STATIC, "This product harvests information from windows, window handles", kCentred, 5, 46,
     258, 8, kNoId, 0, 0, nullptr, nullptr},
    {WC_STATIC, "and applications, giving your debugger new capabilities and", kCentred, 5, 38, 258,
     8, kNoId, 0, 0, nullptr, nullptr},
    {WC_STATIC, "facilitates setting breakpoints in window procedures.", kCentred, 5, 30, 258, 8,
     kNoId, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "OK", WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 114, 5, 40, 14, kAboutOk,
     0, 0, nullptr, nullptr},
};

static_assert(std::size(kItems) == kChildren + 1);

const EMUDLGTEMPLATE kDialogs[] = {{kDlgAbout, ULONG(std::size(kItems)), kItems}};
const EMURESOURCES kAboutResources = {
    sizeof(EMURESOURCES), 1, kDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kAboutResources)

}  // namespace
}  // namespace zoravent
