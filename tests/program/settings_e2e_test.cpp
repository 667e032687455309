// The settings in ZORAVENT.INI as the user meets them: their defaults, what the Mode dialog
// shows of stored values, what an Exit stores, and where the dialogs go for stored places.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "resource_ids.h"
#include "zoravent_fixture.h"

namespace zoravent::test {
namespace {

using Settings = std::vector<std::tuple<PCSZ, PCSZ, PCSZ>>;

// Each test writes a profile if it needs one, starts zoravent, reads its dialogs and ends it, then
// may read back what the exit stored. Settings have to be written before the start that should see
// them, and read after the exit that stores them.
class SettingsTest : public ZoraventTest {
 protected:
  // The Mode dialog's check boxes and radio buttons that are checked.
  std::set<USHORT> CheckedInMode() {
    std::set<USHORT> on;
    // Check boxes and radio buttons are gathered into one set, so comparing it with the expected
    // ids also catches a button that is checked but should not be.
    for (USHORT id : {kModeDefaultApp, kModeDefaultDebugger, kModeBreakSet, kModeBreakVerify,
                      kModeHiliteBoth, kModeHiliteFill, kModeHiliteNone, kModeHiliteOutline,
                      kModeLevelChild, kModeLevelFrame, kModeSourceHandle, kModeSourceWindow})
      if (Checked(WinWindowFromID(mode_, id))) on.insert(id);
    return on;
  }
  static SWP PosOf(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
  // Where a frame of this size goes by default: centred on the screen.
  static void ExpectCentred(HWND hwnd) {
    SWP swp = PosOf(hwnd);
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // One pel of slack allows for either way of halving: on a 1024 wide screen a 301 wide frame
    // goes to 512 - 150 = 362 here, while (1024 - 301) / 2 gives 361.
    EXPECT_LE(std::abs(swp.x - (cx / 2 - swp.cx / 2)), 1);
    EXPECT_LE(std::abs(swp.y - (cy / 2 - swp.cy / 2)), 1);
  }
};

TEST_F(SettingsTest, WithoutAProfileEverySettingTakesItsDefault) {
  StartZoravent("zoravent", true);
  EXPECT_EQ(CheckedInMode(),
            (std::set<USHORT>{kModeLevelChild, kModeSourceWindow, kModeHiliteOutline}));
  ExpectCentred(main_);
  ExpectCentred(info_);
  ExpectCentred(mode_);
  EXPECT_EQ(ExitZoravent(), 0);
  // Nothing was changed in this run, so these are the defaults themselves, written out by the
  // exit.
  std::map<std::string, std::string> stored = {{"APP", "N"},    {"BREAK", "N"},  {"DEBUG", "N"},
                                               {"VERIFY", "N"}, {"HILITE", "O"}, {"LEVEL", "C"},
                                               {"SOURCE", "W"}};
  for (auto& [key, value] : stored)
    EXPECT_EQ(ReadSetting("zoravent", "MODE", key.c_str()), value) << key;
  for (PCSZ key : {"ZOR", "INFO", "MODE"})
    EXPECT_NE(ReadSetting("zoravent", "LOC", key), "") << key;
}

TEST_F(SettingsTest, WhatTheModeDialogChangesIsStoredAtExitAndBackAtTheNextStart) {
  WriteSetting("zoravent", "LOC", "MODE", "300,40");
  StartZoravent();
  ClickOn(WinWindowFromID(main_, kShowMode));
  ASSERT_TRUE(WaitFor([&] { return WinIsWindowVisible(mode_); }));
  // Frame and Fill replace the default radio buttons of their groups, while the other two are
  // check boxes that start off. Source is not clicked and must still be Window after the restart.
  for (USHORT id : {kModeLevelFrame, kModeHiliteFill, kModeBreakSet, kModeDefaultDebugger})
    ClickOn(WinWindowFromID(mode_, id));
  // Taken while the dialog exists, since the exit ends it and the next start makes a new one to
  // compare with.
  SWP placed = PosOf(mode_);
  EXPECT_EQ(placed.x, 300);
  EXPECT_EQ(ExitZoravent(), 0);
  EXPECT_EQ(ReadSetting("zoravent", "MODE", "LEVEL"), "F");
  EXPECT_EQ(ReadSetting("zoravent", "MODE", "HILITE"), "F");
  EXPECT_EQ(ReadSetting("zoravent", "MODE", "BREAK"), "Y");
  EXPECT_EQ(ReadSetting("zoravent", "MODE", "DEBUG"), "Y");
  // rfind from position 0 tests for a prefix; the comma after 40 shows that more fields follow,
  // though only two were stored.
  EXPECT_EQ(ReadSetting("zoravent", "LOC", "MODE").rfind("300,40,", 0), 0u);
  StartZoravent();
  EXPECT_EQ(CheckedInMode(), (std::set<USHORT>{kModeLevelFrame, kModeSourceWindow, kModeHiliteFill,
                                               kModeBreakSet, kModeDefaultDebugger}));
  EXPECT_EQ(PosOf(mode_).x, placed.x);
  EXPECT_EQ(PosOf(mode_).cy, placed.cy);
  EXPECT_EQ(ExitZoravent(), 0);
}

TEST_F(SettingsTest, StoredValuesThatNeedCareComeOutUsable) {
  struct Case {
    const char* what;
    Settings stored;
    std::set<USHORT> checked;
    // Null where a case has no place to check. The others read mode_ when called, and so see the
    // dialog of that case's own run.
    std::function<void(const SWP& modeDefault)> place;
  } cases[] = {
      {"Source Handle with Level Frame ends up as Level Child",
       {{"MODE", "SOURCE", "H"}, {"MODE", "LEVEL", "F"}},
       {kModeLevelChild, kModeSourceHandle, kModeHiliteOutline},
       nullptr},
      {"an unknown highlight checks none",
       {{"MODE", "HILITE", "X"}},
       {kModeLevelChild, kModeSourceWindow},
       nullptr},
      {"every check box stored on",
       {{"MODE", "APP", "Y"},
        {"MODE", "BREAK", "Y"},
        {"MODE", "DEBUG", "Y"},
        {"MODE", "VERIFY", "Y"}},
       {kModeLevelChild, kModeSourceWindow, kModeHiliteOutline, kModeDefaultApp, kModeBreakSet,
        kModeDefaultDebugger, kModeBreakVerify},
       nullptr},
      {"a place of two fields keeps the default size",
       {{"LOC", "MODE", "10,20"}},
       {kModeLevelChild, kModeSourceWindow, kModeHiliteOutline},
       [this](const SWP& d) {
         // "10,20" sets the position alone; the size has to match the one measured in the run
         // without a profile.
         SWP swp = PosOf(mode_);
         EXPECT_EQ(swp.x, 10);
         EXPECT_EQ(swp.y, 20);
         EXPECT_EQ(swp.cx, d.cx);
         EXPECT_EQ(swp.cy, d.cy);
       }},
      {"a place off the screen is centred",
       {{"LOC", "MODE", "5000,-4000,300,200"}},
       {kModeLevelChild, kModeSourceWindow, kModeHiliteOutline},
       [this](const SWP&) {
         // Only the position is replaced: the stored 300 by 200 still holds, and centring is
         // judged with that size.
         SWP swp = PosOf(mode_);
         EXPECT_EQ(swp.cx, 300);
         EXPECT_EQ(swp.cy, 200);
         ExpectCentred(mode_);
       }},
  };
  // The Mode dialog's default place, from a run without a profile.
  StartZoravent("default", true);
  // Must be read before the loop, where each start brings another Mode dialog.
  SWP modeDefault = PosOf(mode_);
  EXPECT_EQ(ExitZoravent(), 0);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case keeps one case's stored values out of the next. The number is the
    // case's index in the array, and the check after the loop relies on it: "case1" is the unknown
    // highlight, so moving that entry means changing the name there.
    std::string folder = "case" + std::to_string(n++);
    for (auto& [app, key, value] : c.stored) WriteSetting(folder, app, key, value);
    StartZoravent(folder);
    EXPECT_EQ(CheckedInMode(), c.checked);
    if (c.place) c.place(modeDefault);
    EXPECT_EQ(ExitZoravent(), 0);
  }
  // With no highlight radio button checked the highlight in effect is Both, and so it is stored.
  EXPECT_EQ(ReadSetting("case1", "MODE", "HILITE"), "B");
}

}  // namespace
}  // namespace zoravent::test
