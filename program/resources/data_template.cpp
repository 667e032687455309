// Dialog template 105: the Window Data dialog, whose one control shows the window words in a
// fixed-pitch font so that the columns line up. Its action bar is menu 105, which the main
// dialog loads onto it.
#include <iterator>

#include "resource_ids.h"

namespace zoravent {
namespace {

constexpr ULONG kChildren = 1;

const EMUDLGITEM kItems[] = {
    {WC_FRAME, "Window Data", 0, 0, 0, 210, 50, kDlgData, kChildren,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_NOMOVEWITHOWNER, nullptr,
     nullptr},
    {WC_MLE, nullptr, WS_VISIBLE | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL | WS_TABSTOP | WS_GROUP,
     5, 5, 200, 30, kDataView, 0, 0, "8.Courier", nullptr},
};

static_assert(std::size(kItems) == kChildren + 1);

const EMUDLGTEMPLATE kDialogs[] = {{kDlgData, ULONG(std::size(kItems)), kItems}};
const EMURESOURCES kDataResources = {
    sizeof(EMURESOURCES), 1, kDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kDataResources)

}  // namespace
}  // namespace zoravent
