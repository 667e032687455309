// Menus 104 (the main dialog's action bar) and 105 (the Window Data dialog's action bar).
#include <iterator>

#include "resource_ids.h"

namespace zoravent {
namespace {

// Holds two action bars as flat lists. A MIS_SUBMENU entry is followed directly by its own items,
// and its last number says how many belong to it: Actions takes the next 4, Settings 2 and Help 5,
// since the separator counts. Adding or removing an item means changing that number too, or the
// entries after it land in the wrong menu. The main bar comes with its frame through FCF_MENU,
// while the other is loaded by ZoraventProcInit once its dialog exists.
const EMUMENUITEM kMainItems[] = {
    {"~Actions", kMenuActions, MIS_TEXT | MIS_SUBMENU, 0, 4},
    {"~Browse", kCmdBrowse, MIS_TEXT, 0, 0},
    {"~Debug start", kCmdDebug, MIS_TEXT, 0, 0},
    {"~Enum", kCmdEnum, MIS_TEXT, 0, 0},
    {"E~xit", kCmdExit, MIS_TEXT, 0, 0},
    {"~Settings", kMenuSettings, MIS_TEXT | MIS_SUBMENU, 0, 2},
    {"~Debugger...", kCmdDebugger, MIS_TEXT, 0, 0},
    {"~Application...", kCmdApplication, MIS_TEXT, 0, 0},
    {"Help", kMenuHelp, MIS_TEXT | MIS_SUBMENU, 0, 5},
    {"Help ~index", kCmdHelpIndex, MIS_TEXT, 0, 0},
    {"~General help", kCmdGeneralHelp, MIS_TEXT, 0, 0},
    {"~Using help", kCmdUsingHelp, MIS_TEXT, 0, 0},
    {nullptr, 0, MIS_SEPARATOR, 0, 0},
    {"~Product information", kCmdProductInfo, MIS_TEXT, 0, 0},
};

const EMUMENUITEM kDataItems[] = {
    {"~View as", kMenuViewAs, MIS_TEXT | MIS_SUBMENU, 0, 3},
    {"~Bytes", kCmdViewBytes, MIS_TEXT, 0, 0},
    {"~Longs", kCmdViewLongs, MIS_TEXT, 0, 0},
    {"~Shorts", kCmdViewShorts, MIS_TEXT, 0, 0},
};

const EMUMENUTEMPLATE kMenus[] = {
    {kMenuMain, 437, ULONG(std::size(kMainItems)), kMainItems},
    {kMenuData, 437, ULONG(std::size(kDataItems)), kDataItems},
};
// Counts and tables go in pairs, dialogs first and menus second; an unused pair is 0 and nullptr.
const EMURESOURCES kMenuResources = {sizeof(EMURESOURCES),
                                     0,
                                     nullptr,
                                     ULONG(std::size(kMenus)),
                                     kMenus,
                                     0,
                                     nullptr,
                                     0,
                                     nullptr,
                                     0,
                                     nullptr};
EMU_MODULE_RESOURCES(kMenuResources)

}  // namespace
}  // namespace zoravent
