// Dialog templates 103 and 106: the Application and the Debugger dialog, twins that differ in
// their texts and field ids.
#include <iterator>

#include "resource_ids.h"

namespace zoravent {
namespace {

// One macro builds both dialog templates, so layout, styles and tab order stay the same and just
// the title, the first label and the ids vary. Each expansion gives the frame and then its
// children; kDialogs pairs each array with its dialog id and length, and the resource block points
// at kDialogs. It is all constant data linked by pointers, so an array has to be defined before
// the table that refers to it.
constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kField = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

#define ITEM(cls, text, style, x, y, cx, cy, id) \
  { cls, text, style, x, y, cx, cy, id, 0, 0, nullptr, nullptr }

// Counts the children without the frame; the frame item carries it, and the asserts below hold it
// to the arrays.
constexpr ULONG kChildren = 7;

// Heights count from the bottom edge, so the label at 57 stands above its field at 47. Array order
// is the tab order, and WS_GROUP splits it in two: the fields, then the three buttons.
#define FILE_NAME_DIALOG(title, nameLabel, dialogId, nameId, argsId)                    \
  {                                                                                     \
    {                                                                                   \
        WC_FRAME, title,  FS_DLGBORDER, 0,         0,                                   \
        148,      71,     dialogId,     kChildren, FCF_TITLEBAR | FCF_SYSMENU,          \
        nullptr,  nullptr},                                                             \
        ITEM(WC_STATIC, nameLabel, kLabel, 5, 57, 138, 8, kNoId),                       \
        ITEM(WC_ENTRYFIELD, nullptr, kField | WS_GROUP, 7, 47, 133, 8, nameId),         \
        ITEM(WC_STATIC, "Enter command line arguments:", kLabel, 5, 35, 138, 8, kNoId), \
        ITEM(WC_ENTRYFIELD, nullptr, kField, 7, 25, 133, 8, argsId),                    \
        ITEM(WC_BUTTON, "OK", kButton | BS_DEFAULT | WS_GROUP, 5, 5, 40, 14, DID_OK),   \
        ITEM(WC_BUTTON, "File List...", kButton, 50, 5, 50, 14, kFileList),             \
        ITEM(WC_BUTTON, "Cancel", kButton, 105, 5, 40, 14, DID_CANCEL),                 \
  }

const EMUDLGITEM kApplicationItems[] = FILE_NAME_DIALOG(
    "Zoravent Application for Debug", "Enter fully qualified file name:", kDlgApplication,
    kAppFileName, kAppArguments);
const EMUDLGITEM kDebuggerItems[] =
    FILE_NAME_DIALOG("Zoravent Debugger", "Enter full qualified file name:", kDlgDebugger,
                     kDebugFileName, kDebugArguments);

#undef FILE_NAME_DIALOG
#undef ITEM

static_assert(std::size(kApplicationItems) == kChildren + 1);
static_assert(std::size(kDebuggerItems) == kChildren + 1);

const EMUDLGTEMPLATE kDialogs[] = {
    {kDlgApplication, ULONG(std::size(kApplicationItems)), kApplicationItems},
    {kDlgDebugger, ULONG(std::size(kDebuggerItems)), kDebuggerItems},
};
// The 2 is the length of kDialogs, written by hand; a third dialog needs it raised too.
const EMURESOURCES kFileNameResources = {
    sizeof(EMURESOURCES), 2, kDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kFileNameResources)

}  // namespace
}  // namespace zoravent
