// Resources of modules: a module's tables are found by its handle while it is loaded, and the
// calling program's by handle 0, whatever name it was started by.
#include "platform/dialogs/dialog_fixture.h"
#include "platform/dialogs/test_templates.h"

namespace pm::test {
namespace {

using ResourcesTest = DialogTest;

constexpr ULONG kModuleDialog = 700, kModuleString = 701;

TEST_F(ResourcesTest, AModulesTablesServeItsHandleUntilItIsFreed) {
  char failed[64] = {};
  HMODULE hmod = 0;
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, "PMDLGMOD", &hmod), NO_ERROR) << failed;

  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, hmod, kModuleDialog, nullptr);
  ASSERT_TRUE(dlg);
  char text[64] = {};
  WinQueryWindowText(dlg, sizeof text, text);
  EXPECT_STREQ(text, "From a module");
  WinDestroyWindow(dlg);
  // The string comes from the module's second table.
  EXPECT_EQ(WinLoadString(hab_, hmod, kModuleString, sizeof text, text), 22);
  EXPECT_STREQ(text, "A string of the module");

  // Each module has its own resources: the program has none of these, the module not the
  // program's.
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, kModuleDialog, nullptr), HWND(0));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, hmod, kFormDialog, nullptr), HWND(0));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_RESOURCE_NOT_FOUND);

  ASSERT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, hmod, kModuleDialog, nullptr), HWND(0));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(WinLoadString(hab_, hmod, kModuleString, sizeof text, text), 0);
}

// The program string of an argument block becomes the child's argv[0]: an OS/2 name, a bare name
// found along PATH, or one that names no file at all.
TEST_F(ResourcesTest, AProgramFindsItsOwnResourcesWhateverNameItWasStartedBy) {
  std::string child = BinPath("pm_test_child");
  char os2[CCHMAXPATH] = {};
  ASSERT_EQ(EmuOs2Path(child.c_str(), os2, sizeof os2), NO_ERROR);
  const std::string names[] = {child, os2, "pm_test_child", "C:\\NO\\SUCH\\PROGRAM.EXE"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string block = name + '\0' + "own_string" + '\0' + '\0';
    char failed[CCHMAXPATH] = {};
    RESULTCODES result{};
    ASSERT_EQ(DosExecPgm(failed, sizeof failed, EXEC_SYNC, block.c_str(), nullptr, &result,
                         child.c_str()),
              NO_ERROR);
    EXPECT_EQ(result.codeTerminate, ULONG(TC_EXIT));
    EXPECT_EQ(result.codeResult, 0u);
  }
}

}  // namespace
}  // namespace pm::test
