// MenuItemInsert in a program that holds the library's code but not its module, in a desktop
// where no process has the module: the empty submenu cannot be found.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <string>

#include "vimb_desktop_test.h"

namespace {

class MenuWithoutModuleTest : public vimb::test::VimbDesktopTest {};

// The failure is reported with DosQueryModuleHandle's code, and so is the insertion it spoils.
TEST_F(MenuWithoutModuleTest, ASubmenuItemIsReportedWithTheModulesReturnCode) {
  HMODULE none = NULLHANDLE;
  APIRET rc = DosQueryModuleHandle("VIMB", &none);
  ASSERT_NE(rc, NO_ERROR) << "no process of this desktop has the module";
  pid_t child = SpawnVimbChild({"submenu_without_library"});
  ASSERT_GT(child, 0);
  HWND first = WaitForReportBox(child);
  ASSERT_TRUE(first);
  EXPECT_EQ(BoxText(first), "Error in MenuItemInsert()-1.\nReturn code is " + std::to_string(rc) +
                                ".\nDo you want to exit this process?");
  ClickBoxButton(first, MBID_NO);
  HWND second = WaitForReportBox(child, first);
  ASSERT_TRUE(second);
  EXPECT_EQ(BoxText(second).substr(0, 29), "Error in MenuItemInsert()-3.\n");
  ClickBoxButton(second, MBID_NO);
  EXPECT_EQ(WaitVimbChild(child), 10 + MIT_ERROR) << "nothing was inserted";
}

}  // namespace
