// Dialog template 107: the Information dialog. The two lineage lists are tab-stop list boxes,
// whose class the program registers before it loads the dialog.
#include <vimb/vimb.h>

#include <iterator>

#include "resource_ids.h"

namespace zoravent {
namespace {

constexpr ULONG kGroupBox = WS_VISIBLE | SS_GROUPBOX;
constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kValue = kLabel;
constexpr ULONG kLineage = WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_HORZSCROLL | LS_NOADJUSTPOS;

#define ITEM(cls, text, style, x, y, cx, cy, id) \
  { cls, text, style, x, y, cx, cy, id, 0, 0, nullptr, nullptr }

constexpr ULONG kChildren = 34;

const EMUDLGITEM kItems[] = {
    {WC_FRAME, "Zoravent Information", FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 240, 176,
     kDlgInfo, kChildren, FCF_TITLEBAR | FCF_SYSMENU | FCF_NOMOVEWITHOWNER, nullptr, nullptr},

    ITEM(WC_STATIC, "Lineage", kGroupBox, 3, 123, 235, 51, kNoId),
    ITEM(WC_STATIC, "Parent:", kLabel, 8, 157, 60, 8, kNoId),
    ITEM(TSLB_CLASS, nullptr, kLineage, 8, 127, 110, 30, kInfoParents),
    ITEM(WC_STATIC, "Owner:", kLabel, 123, 157, 60, 8, kNoId),
    ITEM(TSLB_CLASS, nullptr, kLineage, 123, 127, 110, 30, kInfoOwners),

    ITEM(WC_STATIC, "Window", kGroupBox, 3, 63, 235, 60, kNoId),
    ITEM(WC_STATIC, "Styles:", kLabel, 142, 106, 40, 8, kNoId),
    ITEM(WC_LISTBOX, nullptr, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 142, 82, 90, 24, kInfoStyles),
    ITEM(WC_STATIC, "Style:", kLabel, 8, 106, 60, 8, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 70, 106, 55, 8, kInfoWindowStyle),
    ITEM(WC_STATIC, "Handle:", kLabel, 8, 98, 60, 8, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 70, 98, 55, 8, kInfoHandle),
    ITEM(WC_STATIC, "Data:", kLabel, 8, 90, 60, 8, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 70, 90, 30, 8, kInfoData),
    ITEM(WC_STATIC, "Procedure:", kLabel, 8, 82, 60, 8, kNoId),
    // Wide enough for any address of this host, "0x" and twelve of the widest digits, with the
    // styles list moved over to make room.
    ITEM(WC_STATIC, nullptr, kValue, 70, 82, 70, 8, kInfoProcedure),
    ITEM(WC_STATIC, "Rectangle (x,y,cx,cy):", kLabel, 8, 74, 90, 8, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 100, 74, 125, 8, kInfoRectangle),
    ITEM(WC_STATIC, "Title:", kLabel, 8, 66, 30, 8, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 40, 66, 185, 8, kInfoTitle),

    ITEM(WC_STATIC, "Class", kGroupBox, 3, 34, 235, 29, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 8, 45, 90, 8, kInfoClassName),
    ITEM(WC_STATIC, nullptr, kValue, 112, 45, 100, 8, kInfoClassIndex),
    ITEM(WC_STATIC, "Style:", kLabel, 8, 37, 48, 8, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 58, 37, 55, 8, kInfoClassStyle),

    ITEM(WC_STATIC, "IDs", kGroupBox, 3, 13, 235, 21, kNoId),
    ITEM(WC_STATIC, "Window:", kLabel, 8, 16, 35, 8, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 45, 16, 30, 8, kInfoWindowId),
    ITEM(WC_STATIC, "Thread:", kLabel, 80, 16, 33, 8, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 115, 16, 30, 8, kInfoThread),
    ITEM(WC_STATIC, "Process:", kLabel, 150, 16, 38, 8, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 190, 16, 30, 8, kInfoProcess),

    // The label is as wide as its text, so that the field has room for a file name of 50
    // characters of a path as programs are usually named.
    ITEM(WC_STATIC, "Command Line:", kLabel, 5, 3, 52, 8, kNoId),
    ITEM(WC_STATIC, nullptr, kValue, 58, 3, 180, 8, kInfoCommandLine),
};

#undef ITEM

static_assert(std::size(kItems) == kChildren + 1);

const EMUDLGTEMPLATE kDialogs[] = {{kDlgInfo, ULONG(std::size(kItems)), kItems}};
const EMURESOURCES kInfoResources = {
    sizeof(EMURESOURCES), 1, kDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kInfoResources)

}  // namespace
}  // namespace zoravent
