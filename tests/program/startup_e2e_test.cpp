// The debugging program's start and end as its user meets them: the About dialog first, one
// instance only, its resources found however it is started, and an end by Exit, by Close or by
// the end of its message loop that cleans up exactly once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/shared_data.h"
#include "resource_ids.h"
#include "zoravent_fixture.h"

namespace zoravent::test {
namespace {

TEST_F(ZoraventTest, ShowsItsAboutDialogCentredBeforeTheMainDialogAndEnterClosesIt) {
  pid_ = Spawn({BinPath("zoravent")}, Folder("zoravent"));
  HWND about = WaitTopLevel("About Zoravent", pid_);
  ASSERT_TRUE(about);
  EXPECT_FALSE(TopLevel("Quenmarks' Zoravent", pid_)) << "no main dialog before About is closed";
  // It shows first where its template puts it and places itself from a message it posts.
  EXPECT_TRUE(WaitFor([&] { return CentredOnScreen(about); }))
      << "its centre stays at " << Centre(about).x << "," << Centre(about).y;
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), about);
  Keys({VK_ENTER});
  main_ = WaitTopLevel("Quenmarks' Zoravent", pid_);
  ASSERT_TRUE(main_);
  EXPECT_FALSE(WinIsWindow(hab_, about));
  EXPECT_EQ(ExitZoravent(), 0);
}

TEST_F(ZoraventTest, ASecondInstanceEndsAtOnceAndMakesNothing) {
  StartZoravent();
  std::string second = Folder("second");
  pid_t other = Spawn({BinPath("zoravent")}, second);
  ASSERT_GT(other, 0);
  EXPECT_EQ(WaitExit(other, 5000), 0);
  EXPECT_FALSE(std::filesystem::exists(second + "/ZORAVENT.INI"));
  // The running instance is left as it was: not activated, nothing added.
  EXPECT_FALSE(TopLevel("About Zoravent"));
  EXPECT_EQ(ExitZoravent(), 0);
}

TEST_F(ZoraventTest, AStartThatCannotMakeItsSharedBlockSaysSoAndEndsWithoutGoingOn) {
  // The library's shared data exists already, so that the program's own block is the one that
  // finds the desktop's table of shared memory full.
  ASSERT_TRUE(vimb::SharedDataGet());
  std::vector<PVOID> filler;
  for (;;) {
    PVOID block = nullptr;
    if (DosAllocSharedMem(&block, nullptr, 16, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE))
      break;
    filler.push_back(block);
  }
  ASSERT_FALSE(filler.empty());
  std::string folder = Folder("full");
  pid_ = Spawn({BinPath("zoravent")}, folder);
  HWND box = WaitTopLevel("Utility .dll Error", pid_);
  ASSERT_TRUE(box);
  std::string text;
  HENUM e = WinBeginEnumWindows(box);
  for (HWND w; (w = WinGetNextWindow(e));) text += Text(w) + "\n";
  WinEndEnumWindows(e);
  EXPECT_NE(text.find("Error in main()-2."), std::string::npos) << text;
  // Not ending at the question: start-up stops there all the same, with what it made released.
  Type({"n"});
  EXPECT_GT(WaitExit(pid_), 0);
  EXPECT_FALSE(TopLevel("About Zoravent", pid_));
  EXPECT_FALSE(std::filesystem::exists(folder + "/ZORAVENT.INI"));
  for (PVOID block : filler) DosFreeMem(block);
}

TEST_F(ZoraventTest, FindsItsResourcesHoweverItIsStarted) {
  std::string bin = BinPath("zoravent");
  bin = bin.substr(0, bin.rfind('/'));
  std::string path = bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  ASSERT_EQ(setenv("PATH", path.c_str(), 1), 0);
  std::string folder = Folder("here");
  std::string relative = std::filesystem::relative(bin + "/zoravent", folder).string();
  struct Case {
    const char* how;
    std::vector<std::string> argv;  // empty: DosExecPgm with a bare name
  } cases[] = {
      {"bare name along PATH", {"zoravent"}},
      {"relative path", {relative}},
      {"absolute path", {bin + "/zoravent"}},
      {"DosExecPgm with a bare name", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (c.argv.empty()) {
      ASSERT_EQ(chdir(folder.c_str()), 0);
      CHAR failed[CCHMAXPATH] = {};
      RESULTCODES result{};
      ASSERT_EQ(DosExecPgm(failed, sizeof failed, EXEC_ASYNCRESULT, "zoravent\0", nullptr, &result,
                           "zoravent"),
                ULONG(NO_ERROR));
      pid_ = pid_t(result.codeTerminate);
    } else {
      pid_ = Spawn(c.argv, folder);
    }
    ASSERT_GT(pid_, 0);
    // The dialogs, the menu and the icon are the program's own resources.
    ASSERT_NO_FATAL_FAILURE(CloseAbout());
    main_ = WaitTopLevel("Quenmarks' Zoravent", pid_);
    ASSERT_TRUE(main_);
    ASSERT_TRUE(WaitFor([&] { return WinWindowFromID(main_, FID_MENU) != 0; }));
    EXPECT_TRUE(WinSendMsg(main_, WM_QUERYICON, nullptr, nullptr));
    Activate(main_);
    Type({"Alt+a", "x"});
    if (c.argv.empty()) {
      RESULTCODES result{};
      PID ended = 0;
      ASSERT_TRUE(WaitFor([&] {
        return DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &result, &ended, PID(pid_)) == NO_ERROR;
      }));
      EXPECT_EQ(result.codeTerminate, ULONG(TC_EXIT));
      EXPECT_EQ(result.codeResult, 0u);
    } else {
      EXPECT_EQ(WaitExit(pid_), 0);
    }
  }
}

TEST_F(ZoraventTest, ExitCloseAndTheEndOfItsLoopEachCleanUpOnce) {
  StartSampleApp();
  // A window that does not repaint when the activation moves, as a frame's controls may: the
  // highlight and its removal must see the same pels.
  HWND field = WinWindowFromID(sampleApp_, FID_CLIENT);
  ASSERT_TRUE(field);
  RECTL rect = ScreenRect(field);
  struct Case {
    const char* how;
    std::function<void()> end;
  } cases[] = {
      {"Exit", [this] { ExitZoravent(); }},
      {"Close", [this] { Type({"Alt+F4"}); }},
      {"the end of its message loop", [this] { WinPostMsg(main_, WM_QUIT, nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::string folder = std::string("end-") + c.how;
    StartZoravent(folder);
    // Nothing may change the activation between drawing and removing: a window that repaints in
    // between takes the highlight with it, and removing it draws it again.
    Activate(main_);
    WaitPainted(sampleApp_);
    MoveTo(field);
    std::vector<uint32_t> before = Pels(rect);
    Keys({VK_F12});
    ASSERT_TRUE(WaitShown(field));
    EXPECT_NE(Pels(rect), before) << "the target is highlighted";
    c.end();
    EXPECT_EQ(WaitExit(pid_), 0);
    EXPECT_EQ(Pels(rect), before) << "the highlight is removed, once";
    EXPECT_NE(ReadSetting(folder, "LOC", "ZOR"), "");
    EXPECT_NE(ReadSetting(folder, "LOC", "INFO"), "");
    EXPECT_NE(ReadSetting(folder, "LOC", "MODE"), "");
    for (PCSZ key : {"APP", "BREAK", "DEBUG", "HILITE", "LEVEL", "SOURCE", "VERIFY"})
      EXPECT_NE(ReadSetting(folder, "MODE", key), "") << key;
  }
}

}  // namespace
}  // namespace zoravent::test
