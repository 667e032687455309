// Resources of modules: a module's tables are found by its handle while it is loaded, and the
// calling program's by handle 0.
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

}  // namespace
}  // namespace pm::test
