// Help table 1000 and its subtables: each dialog's extended help panel, and the panels of the
// controls and menu items that have one of their own.
#include <iterator>

#include "resource_ids.h"

namespace zoravent {
namespace {

// Entries of two: the control or menu item id, then its panel; a 0 id ends the subtable.
HELPSUBTABLE kNoItems[] = {2, 0};
HELPSUBTABLE kMainItems[] = {2,    kCmdBrowse,      1101, kCmdDebug,
                             1102, kCmdEnum,        1103, kCmdExit,
                             1104, kShowData,       1105, kShowInfo,
                             1106, kShowMode,       1107, kCmdProductInfo,
                             1111, kCmdGeneralHelp, 1112, kCmdHelpIndex,
                             1113, kCmdUsingHelp,   1114, kCmdApplication,
                             1121, kCmdDebugger,    1122, 0};
HELPSUBTABLE kInfoItems[] = {2, kInfoOwners, 1301, kInfoParents, 1302, kInfoStyles, 1303, 0};
// Id 302 is listed twice; the first entry is the one that answers.
HELPSUBTABLE kModeItems[] = {2,    kModeDefaultApp,
                             1201, kModeDefaultDebugger,
                             1202, kModeBreakSet,
                             1211, kModeBreakVerify,
                             1212, 302,
                             1221, 303,
                             1222, kModeHiliteBoth,
                             1231, kModeHiliteFill,
                             1232, kModeHiliteNone,
                             1233, kModeHiliteOutline,
                             1234, kModeLevelChild,
                             1241, kModeLevelFrame,
                             1242, kModeSourceHandle,
                             1251, kModeSourceWindow,
                             1252, 0};

HELPTABLE kTable[] = {
    {kDlgApplication, kNoItems, 1001}, {kDlgMain, kMainItems, 1002},
    {kDlgData, kNoItems, 1003},        {kDlgDebugger, kNoItems, 1004},
    {kDlgInfo, kInfoItems, 1005},      {kDlgMode, kModeItems, 1006},
    {kDlgWindows, kNoItems, 1008},     {0, nullptr, 0},
};

const EMUHELPTABLERES kHelpTables[] = {{kHelpTable, kTable}};
const EMURESOURCES kHelpResources = {
    sizeof(EMURESOURCES),          0,          nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
    ULONG(std::size(kHelpTables)), kHelpTables};
EMU_MODULE_RESOURCES(kHelpResources)

}  // namespace
}  // namespace zoravent
