// The module's first resource table: a dialog.
#include <pm/pm.h>

#include <iterator>

namespace {

// The frame comes first, and its child count of 1 announces the button after it. Count and items
// must agree, or the template is refused as malformed.
const EMUDLGITEM kItems[] = {
    {WC_FRAME, "From a module", FS_DLGBORDER, 0, 0, 100, 40, 700, 1, FCF_TITLEBAR, "8.Helv",
     nullptr},
    {WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 30, 5, 40, 14, DID_OK, 0, 0, nullptr,
     nullptr},
};
const EMUDLGTEMPLATE kDialogs[] = {{700, ULONG(std::size(kItems)), kItems}};
const EMURESOURCES kDialogTable = {
    sizeof(EMURESOURCES), 1, kDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};

}  // namespace

EMU_MODULE_RESOURCES(kDialogTable)
