// EmuSnapshot: PNG files of the screen and of windows, read back pel for pel against the
// framebuffer, and the codes of the requests it refuses.
#include <pm/pm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/gpi/gpi_fixture.h"
#include "png_file.h"

namespace pm {
namespace {

// Creates windows on the test's own thread, which therefore needs a message queue before the first
// of them. The snapshots go to a folder made for this process and named by its id.
class SnapshotTest : public test::GpiTest {
 protected:
  void SetUp() override {
    GpiTest::SetUp();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_TRUE(WinRegisterClass(hab_, "SnapshotTest", WinDefWindowProc, 0, 0));
    dir_ = testing::TempDir() + "snapshot-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so the files go first. Removing a name that was never
    // written fails without harm.
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    GpiTest::TearDown();
  }

  // Notes the path before anything is written, so TearDown also finds files of a test that stopped
  // early. The newest path is files_.back(), which the tests use right after a snapshot.
  std::string File(const std::string& name) {
    files_.push_back(dir_ + "/" + name);
    return files_.back();
  }
  HWND Window(HWND parent, LONG x, LONG y, LONG cx, LONG cy) {
    // The position is relative to the parent, with the origin at its lower left corner.
    HWND hwnd = WinCreateWindow(parent, "SnapshotTest", "", WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP,
                                1, nullptr, nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    return hwnd;
  }
  // The file holds exactly `area` of the framebuffer.
  void ExpectPicture(const std::string& path, const RECTL& area) {
    test::Picture p;
    ASSERT_TRUE(test::ReadPng(path, &p)) << path;
    ASSERT_EQ(p.width, uint32_t(area.xRight - area.xLeft)) << path;
    ASSERT_EQ(p.height, uint32_t(area.yTop - area.yBottom)) << path;
    // Row 0 of the file is the highest row of `area`, y = yTop - 1.
    for (uint32_t row = 0; row < p.height; ++row)
      for (uint32_t col = 0; col < p.width; ++col)
        ASSERT_EQ(p.At(col, row), Pel(area.xLeft + LONG(col), area.yTop - 1 - LONG(row)))
            << path << " row " << row << " column " << col;
  }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  std::string dir_;
  std::vector<std::string> files_;
};

TEST_F(SnapshotTest, TheScreenAndWindowsAreWrittenAsTheFramebufferHoldsThem) {
  HWND frame = Window(HWND_DESKTOP, 100, 150, 300, 200);
  // On the screen the child begins at 100 + 20 = 120 and 150 + 30 = 180.
  HWND child = Window(frame, 20, 30, 50, 40);
  // Reaches from x -30 to 70 and from y 700 to 800. Clipped to the screen of 1024 by 768, a
  // picture of 70 by 68 pels is left.
  HWND offEdge = Window(HWND_DESKTOP, -30, 700, 100, 100);
  // Drawn after the windows exist, so the noise covers them and a picture taken from the wrong
  // place does not match.
  FillNoise(5);

  ASSERT_EQ(EmuSnapshot(File("screen.png").c_str(), NULLHANDLE), NO_ERROR);
  ExpectPicture(files_.back(), RECTL{0, 0, 1024, 768});
  ASSERT_EQ(EmuSnapshot(File("desktop.png").c_str(), HWND_DESKTOP), NO_ERROR);
  ExpectPicture(files_.back(), RECTL{0, 0, 1024, 768});
  ASSERT_EQ(EmuSnapshot(File("frame.png").c_str(), frame), NO_ERROR);
  ExpectPicture(files_.back(), RECTL{100, 150, 400, 350});
  ASSERT_EQ(EmuSnapshot(File("child.png").c_str(), child), NO_ERROR);
  ExpectPicture(files_.back(), RECTL{120, 180, 170, 220});
  ASSERT_EQ(EmuSnapshot(File("edge.png").c_str(), offEdge), NO_ERROR);
  ExpectPicture(files_.back(), RECTL{0, 700, 70, 768});

  // The file name is an OS/2 path: drive letter and backslashes.
  std::string host = File("os2.png");
  char os2[CCHMAXPATH] = {};
  // The OS/2 form of the path names the same host file, so the picture is read back under `host`.
  ASSERT_EQ(EmuOs2Path(host.c_str(), os2, sizeof os2), NO_ERROR);
  ASSERT_NE(std::string(os2).find('\\'), std::string::npos) << os2;
  ASSERT_EQ(EmuSnapshot(os2, child), NO_ERROR);
  ExpectPicture(host, RECTL{120, 180, 170, 220});
}

TEST_F(SnapshotTest, RequestsWithoutAFileOrAPictureFailWithTheirCodes) {
  HWND gone = Window(HWND_DESKTOP, 0, 0, 10, 10);
  // Destroyed at once to get a handle that was valid and no longer is.
  ASSERT_TRUE(WinDestroyWindow(gone));
  // Its left edge at x 2000 lies beyond the screen's width of 1024, so no part of it can be seen.
  HWND outside = Window(HWND_DESKTOP, 2000, 100, 50, 50);
  HWND empty = Window(HWND_DESKTOP, 10, 10, 0, 20);
  HWND object = Window(HWND_OBJECT, 10, 10, 20, 20);
  HWND good = Window(HWND_DESKTOP, 10, 10, 20, 20);
  struct Case {
    const char* what;
    std::string file;
    HWND hwnd;
    APIRET rc;
  };
  // The refused windows share one path, which must not exist after any of the cases.
  std::string ok = File("refused.png");
  // The file cases use a good window and the window cases a good path, so each has a single cause.
  // No window (0x1234) and a destroyed one count as bad handles, while a window with nothing on
  // the screen counts as missing data.
  for (const Case& c :
       {Case{"no file name", "", good, ERROR_INVALID_PARAMETER},
        Case{"a destroyed window", ok, gone, ERROR_INVALID_HANDLE},
        Case{"no window at all", ok, HWND(0x1234), ERROR_INVALID_HANDLE},
        Case{"a window beyond the screen", ok, outside, ERROR_INVALID_DATA},
        Case{"a window without pels", ok, empty, ERROR_INVALID_DATA},
        Case{"an object window", ok, object, ERROR_INVALID_DATA},
        Case{"a missing folder", dir_ + "/no/such.png", good, ERROR_PATH_NOT_FOUND}}) {
    EXPECT_EQ(EmuSnapshot(c.file.c_str(), c.hwnd), c.rc) << c.what;
    EXPECT_NE(access(ok.c_str(), F_OK), 0) << c.what << " left a file";
  }
  // Stands apart from the table because a std::string cannot be made from a null pointer.
  EXPECT_EQ(EmuSnapshot(nullptr, good), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace pm
