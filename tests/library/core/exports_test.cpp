// libvimb.so as a module: it exports its export list and nothing else, is known as "VIMB", and
// its initialisation and termination routine sets up and gives up the shared data.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <set>
#include <string>

#include "core/shared_data.h"
#include "support/elf_symbols.h"
#include "vimb_desktop_test.h"

namespace {

const std::set<std::string> kExports = {
    "ClassNameQueryIndex",
    "ConvertMsgToText",
    "DlgQueryDlgScale",
    "EnumChildWindows",
    "EnumWindows",
    "FileBufferLoad",
    "FileDirGetINI",
    "FileDirQueryCurDir",
    "FileDirSearch",
    "FileGetName",
    "FileIsValid",
    "FileSearchEnvPath",
    "FindWindow",
    "HookInstall",
    "HookModeInit",
    "HookModeQuery",
    "HookModeResume",
    "HookModeSuspend",
    "HookModeTerminate",
    "HookModeTogglePlay",
    "HookQuerySuspend",
    "HookQueryType",
    "InputHookCallback",
    "KBHookCallback",
    "KBHookInstall",
    "KBHookRelease",
    "LBItemIsSelected",
    "LBItemQuery",
    "LBItemSelect",
    "LBSelectAll",
    "ListAdd",
    "ListCreate",
    "ListDestroy",
    "ListFind",
    "ListIsEmpty",
    "ListPop",
    "ListQuery",
    "ListRemove",
    "MemCopy",
    "MemManager",
    "MenuItemCheck",
    "MenuItemDelete",
    "MenuItemEnable",
    "MenuItemInsert",
    "MenuItemModify",
    "MenuItemQueryWindow",
    "MenuQueryItem",
    "PlayHookCallback",
    "ProcessInfoCallback",
    "ProcessInfoInit",
    "ProcessInfoQueryEnvironment",
    "ProcessInfoQueryFPath",
    "ProcessInfoQueryHmod",
    "ProcessInfoQueryPID",
    "ProcessInfoQueryPPID",
    "ProcessInfoQueryProc",
    "ProcessInfoQueryStatus",
    "ProcessInfoQueryTID",
    "ProcessInfoQueryText",
    "ProcessInfoQueryType",
    "ProcessInfoQueryWindow",
    "ProcessInfoRelease",
    "ProcessInfoSetBrowse",
    "ProcessInfoSetLevel",
    "RecordHookCallback",
    "ReportArgs",
    "ReportError",
    "ReportMsg",
    "ReportQmsg",
    "StrFromWC",
    "StyleAddStyles",
    "SwitchListItemQuery",
    "TSLBOwnerProc",
    "TSLBRegisterClass",
    "TextCopy",
    "TreeCreate",
    "TreeDestroy",
    "TreeIsEmpty",
    "TreeNodeDelete",
    "TreeNodeFind",
    "TreeNodeInsert",
    "TreeTraverse",
    "WinFrameFromWindow",
    "WinMouseCallback",
    "WinMouseInit",
    "WinMouseTerm",
    "WinSizeFrame",
    "WinWindowFind",
};

std::string LibraryPath() {
  return vimb::test::VimbDesktopTest::BinPath("libvimb.so");
}

TEST(VimbExports, TheDynamicSymbolTableHoldsTheExportListOnly) {
  std::set<std::string> defined = pm::test::DefinedDynamicSymbols(LibraryPath());
  EXPECT_EQ(defined, kExports);
}

class VimbModuleTest : public vimb::test::VimbDesktopTest {};

TEST_F(VimbModuleTest, LoadsAsVimbAndHoldsTheSharedDataWhileLoaded) {
  char failed[CCHMAXPATH] = {};
  HMODULE loaded = NULLHANDLE;
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, LibraryPath().c_str(), &loaded), NO_ERROR)
      << failed;
  // The loaded library, looked at through the host's loader without loading it again.
  void* module = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr) << dlerror();

  auto queryIndex = reinterpret_cast<USHORT (*)(PCSZ)>(dlsym(module, "ClassNameQueryIndex"));
  ASSERT_NE(queryIndex, nullptr);
  EXPECT_EQ(queryIndex("#1"), CLASSINDEX_FRAME);
  for (const std::string& name : kExports) EXPECT_NE(dlsym(module, name.c_str()), nullptr) << name;
  EXPECT_EQ(dlsym(module, "JournalPut"), nullptr);
  EXPECT_EQ(dlsym(module, "_ZN4vimb10JournalPutEPNS_11JournalRingEPK5_QMSGj"), nullptr);
  EXPECT_EQ(dlsym(module, "_ZN4vimb13SharedDataGetEv"), nullptr);
  dlclose(module);

  HMODULE hmod = NULLHANDLE;
  EXPECT_EQ(DosQueryModuleHandle("VIMB", &hmod), NO_ERROR);
  EXPECT_EQ(hmod, loaded);

  // The first load of the desktop ran the initialisation, which set up the shared data.
  PVOID block = nullptr;
  ASSERT_EQ(DosGetNamedSharedMem(&block, vimb::kSharedDataName, PAG_READ), NO_ERROR);
  EXPECT_EQ(static_cast<vimb::SharedData*>(block)->header.ready, vimb::kSharedDataReady);
  DosFreeMem(block);

  // The last user freeing the library ran the termination, which gave the block up.
  ASSERT_EQ(DosFreeModule(loaded), NO_ERROR);
  EXPECT_EQ(DosGetNamedSharedMem(&block, vimb::kSharedDataName, PAG_READ), ERROR_FILE_NOT_FOUND);
}

TEST_F(VimbModuleTest, AProgramLinkedWithTheLibrarySetsUpTheSharedDataWhenItJoins) {
  pid_t pid = SpawnVimbProgram("vimb_module_child", {});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitVimbChild(pid), 0);
  // It was the library's only user, so its end ran the termination.
  PVOID block = nullptr;
  EXPECT_EQ(DosGetNamedSharedMem(&block, vimb::kSharedDataName, PAG_READ), ERROR_FILE_NOT_FOUND);
}

}  // namespace
