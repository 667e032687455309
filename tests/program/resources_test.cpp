// The program's resources: its dialog templates make dialogs with the controls they name, every
// panel its help tables name is in its help library, and every command and control that has
// help of its own is in its dialog's subtable.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <set>
#include <vector>

#include "dialogs/resources.h"
#include "resource_ids.h"
#include "support/desktop_fixture.h"

namespace zoravent {
namespace {

class ProgramResources : public pm::test::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_TRUE(hmq_);
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    DesktopTest::TearDown();
  }

  static const HELPTABLE* Table() {
    const EMUHELPTABLERES* res = pm::res::FindHelpTable(0, kHelpTable);
    return res ? static_cast<const HELPTABLE*>(res->pTable) : nullptr;
  }
  static const HELPTABLE* EntryOf(USHORT dialog) {
    for (const HELPTABLE* e = Table(); e && e->idAppWindow; ++e)
      if (e->idAppWindow == dialog) return e;
    return nullptr;
  }
  static std::set<USHORT> SubtableIds(USHORT dialog) {
    std::set<USHORT> ids;
    const HELPTABLE* e = EntryOf(dialog);
    if (!e || !e->phstHelpSubTable) return ids;
    const USHORT* p = e->phstHelpSubTable;
    USHORT size = *p++;
    for (; *p; p += size) ids.insert(*p);
    return ids;
  }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
};

TEST_F(ProgramResources, EveryDialogTemplateMakesItsDialog) {
  ASSERT_TRUE(TSLBRegisterClass(hab_));
  for (USHORT id : {kDlgAbout, kDlgApplication, kDlgMain, kDlgData, kDlgDebugger, kDlgInfo,
                    kDlgMode, kDlgWindows}) {
    SCOPED_TRACE(id);
    const EMUDLGTEMPLATE* t = pm::res::FindDialog(0, id);
    ASSERT_TRUE(t);
    HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, id, nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(WinQueryWindowUShort(dialog, QWS_ID), id);
    for (ULONG i = 1; i < t->cItems; ++i) {
      if (t->aItems[i].id == kNoId) continue;
      HWND item = WinWindowFromID(dialog, t->aItems[i].id);
      ASSERT_TRUE(item) << t->aItems[i].id;
      CHAR text[128] = {};
      WinQueryWindowText(item, sizeof text, text);
      EXPECT_STREQ(text, t->aItems[i].pszText ? t->aItems[i].pszText : "");
    }
    EXPECT_TRUE(WinDestroyWindow(dialog));
  }
}

TEST_F(ProgramResources, TheLibraryHasEveryPanelTheTablesName) {
  ASSERT_TRUE(Table());
  HELPINIT init{};
  init.cb = sizeof init;
  init.phtHelpTable = reinterpret_cast<PHELPTABLE>(MAKELONG(kHelpTable, 0xFFFF));
  init.pszHelpWindowTitle = const_cast<PSZ>("Zoravent Help");
  init.pszHelpLibraryName = const_cast<PSZ>("ZORAVENT.HLP");
  HWND instance = WinCreateHelpInstance(hab_, &init);
  ASSERT_TRUE(instance);
  ASSERT_EQ(init.ulReturnCode, 0u);
  std::vector<USHORT> panels;
  for (const HELPTABLE* e = Table(); e->idAppWindow; ++e) {
    panels.push_back(e->idExtPanel);
    if (const USHORT* p = e->phstHelpSubTable)
      for (USHORT size = *p++; *p; p += size) panels.push_back(p[1]);
  }
  EXPECT_EQ(panels.size(), 7u + 13u + 3u + 14u);
  for (USHORT panel : panels) {
    SCOPED_TRACE(panel);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(panel),
                                    MPFROMSHORT(HM_RESOURCEID))),
              0);
  }
  EXPECT_TRUE(WinDestroyHelpInstance(instance));
}

TEST_F(ProgramResources, EveryCommandAndControlWithHelpIsInItsSubtable) {
  const EMUMENUTEMPLATE* menu = pm::res::FindMenu(0, kMenuMain);
  ASSERT_TRUE(menu);
  std::set<USHORT> main = SubtableIds(kDlgMain);
  for (ULONG i = 0; i < menu->cItems; ++i) {
    const EMUMENUITEM& item = menu->aItems[i];
    if (item.pszText && !(item.afStyle & MIS_SUBMENU)) {
      EXPECT_TRUE(main.count(item.id)) << item.pszText;
    }
  }
  for (USHORT id : {kShowData, kShowInfo, kShowMode}) EXPECT_TRUE(main.count(id)) << id;

  const EMUDLGTEMPLATE* mode = pm::res::FindDialog(0, kDlgMode);
  ASSERT_TRUE(mode);
  std::set<USHORT> modeIds = SubtableIds(kDlgMode);
  for (ULONG i = 1; i < mode->cItems; ++i) {
    if (mode->aItems[i].id != kNoId) {
      EXPECT_TRUE(modeIds.count(USHORT(mode->aItems[i].id))) << mode->aItems[i].pszText;
    }
  }

  std::set<USHORT> info = SubtableIds(kDlgInfo);
  EXPECT_EQ(info, (std::set<USHORT>{kInfoOwners, kInfoParents, kInfoStyles}));
}

}  // namespace
}  // namespace zoravent
