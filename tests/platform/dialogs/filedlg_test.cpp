// The standard file dialog driven as a user drives it, with injected keys: what it lists, how
// the name field, the lists and the buttons choose a file, filter, change folders and drives,
// what it returns in the FILEDLG record, and what it refuses.
#include <pm/pm.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/filedlg_template.h"
#include "kernel/paths.h"
#include "platform/dialogs/dialog_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
constexpr USHORT kFolderText = dialogs::kFolderTextId;

// The unsigned char parameter matters: tolower is undefined for negative values other than EOF,
// which a plain char above 127 can become.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// A folder with MyApp.EXE, other.exe and notes.txt, a hidden file, and a subfolder Sub holding
// inner.exe; the dialogs run on the dialog thread and the test types into them.
class FileDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "pm-filedlg-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so it needs the string's own
    // writable buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Resolves symbolic links in the temporary path, so root_ names the real folder.
    root_ = fs::canonical(pattern).string();
    fs::create_directory(root_ + "/Sub");
    for (const char* file : {"MyApp.EXE", "other.exe", "notes.txt", ".hidden.exe", "Sub/inner.exe"})
      std::ofstream(root_ + "/" + file) << "x";
    char os2[CCHMAXPATH] = {};
    ASSERT_EQ(EmuOs2Path(root_.c_str(), os2, sizeof os2), NO_ERROR);
    folder_ = os2;
  }
  // The base class ends the dialog thread first, so no dialog is still running in the folder when
  // it is removed.
  void TearDown() override {
    DialogTest::TearDown();
    fs::remove_all(root_);
  }

  // A record as a program fills it: zeroed, its size, flags and the name to start with.
  static FILEDLG Record(ULONG fl, const std::string& first) {
    FILEDLG fd;
    // Zeroing leaves each optional pointer null and each count and coordinate 0, so a test sets
    // only the members it is about.
    std::memset(&fd, 0, sizeof fd);
    fd.cbSize = sizeof fd;
    fd.fl = fl;
    std::snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s", first.c_str());
    return fd;
  }

  // Runs the dialog on the dialog thread and waits until its name field has the focus.
  HWND Start(FILEDLG* fd, const std::string& title, HWND owner = HWND_DESKTOP) {
    // Only the pointer crosses to the dialog thread, which writes its results through it. The
    // record must therefore outlive the dialog, and a test has to end the dialog before its record
    // goes out of scope.
    Ui().Start([fd, owner] { return ULONG(WinFileDlg(HWND_DESKTOP, owner, fd)); });
    HWND dlg = WaitForTopLevel(title);
    EXPECT_TRUE(dlg) << title;
    EXPECT_TRUE(FocusBecomes(WinWindowFromID(dlg, DID_FILENAME_ED)));
    return dlg;
  }

  // Keys, and everything they caused on the dialog thread.
  void Key(ULONG vkey, ULONG chr = 0, const std::vector<ULONG>& held = {}) {
    Press(vkey, chr, held);
    // Press returns once the input has been taken, but its handler may still be running. The empty
    // task can be dispatched only when the thread is back in a message loop, so after Run the
    // effects of the key can be checked.
    Ui().Run([] {});
  }
  void Type(const std::string& text) {
    // Characters go in with virtual key 0; the cast keeps one above 127 from being sign-extended
    // into a large ULONG.
    for (char c : text) Press(0, static_cast<unsigned char>(c));
    Ui().Run([] {});
  }
  // Replaces the name field's text as a user does (Home, Shift+End, Delete), then Enter.
  void Enter(HWND dlg, const std::string& text) {
    // Without the focus in the name field, the editing keys would act on whatever control has it.
    ASSERT_TRUE(FocusBecomes(WinWindowFromID(dlg, DID_FILENAME_ED)));
    Key(VK_HOME);
    Key(VK_END, 0, {VK_SHIFT});
    Key(VK_DELETE);
    Type(text);
    Key(VK_NEWLINE);
  }

  // Reads a list from top to bottom, so comparisons with the result check the order as well. It
  // also serves the drop-down type and drive lists, which answer the same list queries.
  static Names Items(HWND dlg, USHORT id) {
    HWND list = WinWindowFromID(dlg, id);
    Names names;
    LONG count = WinQueryLboxCount(list);
    for (LONG i = 0; i < count; ++i) {
      char text[CCHMAXPATH] = {};
      if (WinQueryLboxItemText(list, i, text, sizeof text) >= 0) names.push_back(text);
    }
    return names;
  }
  static std::string Text(HWND dlg, USHORT id) {
    char text[CCHMAXPATH] = {};
    WinQueryDlgItemText(dlg, id, sizeof text, text);
    return text;
  }
  // The message box that the dialog shows (it is owned by the dialog), or 0.
  static HWND BoxOf(HWND dlg) {
    HWND box = 0;
    HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
    // Ownership tells the box apart from other top-level windows, so its title need not be known.
    for (HWND h = WinGetNextWindow(henum); h; h = WinGetNextWindow(henum))
      if (h != dlg && WinQueryWindow(h, QW_OWNER) == dlg && WinIsWindowVisible(h)) box = h;
    WinEndEnumWindows(henum);
    return box;
  }
  static HWND WaitForBoxOf(HWND dlg) {
    HWND box = 0;
    WaitUntil([&] { return (box = BoxOf(dlg)) != 0; });
    return box;
  }
  // The dialog ran and ended with this lReturn.
  void ExpectEnded(const FILEDLG& fd, LONG lReturn) {
    // WinFileDlg returns TRUE for Cancel too; the button is in lReturn. Waiting for the result
    // first also guarantees that the dialog thread has finished with the record before it is read.
    // A dialog that is still open after the timeout gives an empty optional and fails here.
    EXPECT_EQ(Ui().Result(), std::optional<ULONG>(TRUE));
    EXPECT_EQ(fd.lReturn, lReturn);
    EXPECT_EQ(fd.lSRC, FDS_SUCCESSFUL);
  }

  // The name that the dialog is expected to return for a file given relative to the test folder,
  // as in Os2("Sub\\inner.exe").
  std::string Os2(const std::string& relative) const { return folder_ + "\\" + relative; }

  std::string root_;    // host path
  std::string folder_;  // its OS/2 name
};

TEST_F(FileDlgTest, AnExePatternListsOnlyTheExeFilesOfItsFolder) {
  FILEDLG fd = Record(FDS_CENTER | FDS_OPEN_DIALOG, Os2("*.exe"));
  HWND dlg = Start(&fd, "Open");
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (Names{"MyApp.EXE", "other.exe"}))
      << "matched without regard to case, hidden files left out";
  EXPECT_EQ(Items(dlg, DID_DIRECTORY_LB), (Names{"..", "Sub"}));
  EXPECT_EQ(Text(dlg, DID_FILENAME_ED), "*.exe");
  EXPECT_EQ(Text(dlg, DID_OK), "OK");
  EXPECT_EQ(WinQueryWindowPtr(dlg, QWL_USER), &fd) << "the record, for custom procedures";
  Key(VK_ESC);
  ExpectEnded(fd, DID_CANCEL);
}

// The typed names cover a bare name, a full path, a path through a subfolder, and one that climbs
// to the parent and comes back with a forward slash. The last picks notes.txt although the filter
// is *.exe: a filter limits the list, not what may be typed.
TEST_F(FileDlgTest, ATypedNameInAnyCaseChoosesTheFileAsItIsOnDisk) {
  struct Case {
    std::string typed;
    std::string chosen;  // relative to the folder
  } cases[] = {
      {"myapp.EXE", "MyApp.EXE"},
      {Upper(folder_) + "\\OTHER.EXE", "other.exe"},
      {"sub\\INNER.exe", "Sub\\inner.exe"},
      {"..\\" + Lower(fs::path(root_).filename().string()) + "/notes.TXT", "notes.txt"},
  };
  for (const Case& c : cases) {
    FILEDLG fd = Record(FDS_CENTER | FDS_OPEN_DIALOG, Os2("*.exe"));
    HWND dlg = Start(&fd, "Open");
    Enter(dlg, c.typed);
    ExpectEnded(fd, DID_OK);
    // The comparison is exact, so the name must carry the case found on disk: "sub\INNER.exe" has
    // to come back as "Sub\inner.exe".
    EXPECT_EQ(std::string(fd.szFullFile), Os2(c.chosen)) << c.typed;
    EXPECT_EQ(Lower(fd.szFullFile), Lower(Os2(c.chosen))) << c.typed;
    EXPECT_EQ(fd.ulFQFCount, 1u);
    EXPECT_EQ(fd.papszFQFilename, nullptr) << "a table only for multiple selection";
  }
}

TEST_F(FileDlgTest, ArrowsInTheFileListFillTheNameAndEnterChoosesIt) {
  FILEDLG fd = Record(FDS_OPEN_DIALOG, Os2("*.exe"));
  HWND dlg = Start(&fd, "Open");
  HWND files = WinWindowFromID(dlg, DID_FILES_LB);
  // The tab order is name field, type list, drive list, file list, directory list, so three tabs
  // reach the files and a fourth reaches the directories.
  for (int i = 0; i < 3; ++i) Key(VK_TAB);  // past the type and drive lists
  ASSERT_TRUE(FocusBecomes(files));
  EXPECT_EQ(Text(dlg, DID_FILENAME_ED), "*.exe") << "the focus alone selects nothing";
  // The cursor is on MyApp.EXE but nothing is selected yet, so the first Down goes to the second
  // file.
  Key(VK_DOWN);  // the cursor starts on the first file
  EXPECT_EQ(Text(dlg, DID_FILENAME_ED), "other.exe");
  Key(VK_UP);
  EXPECT_EQ(Text(dlg, DID_FILENAME_ED), "MyApp.EXE");
  Key(VK_NEWLINE);
  ExpectEnded(fd, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), Os2("MyApp.EXE"));
}

TEST_F(FileDlgTest, EscCancelsAndLeavesTheRecordsNameAsItWas) {
  std::string first = Os2("*.exe");
  FILEDLG fd = Record(FDS_OPEN_DIALOG, first);
  HWND dlg = Start(&fd, "Open");
  // The typed name gives Esc something to discard: neither it nor a file count may reach the
  // record.
  Type("notes.txt");
  Key(VK_ESC);
  ExpectEnded(fd, DID_CANCEL);
  EXPECT_EQ(std::string(fd.szFullFile), first);
  EXPECT_EQ(fd.ulFQFCount, 0u);
  EXPECT_FALSE(WinIsWindow(0, dlg));
}

TEST_F(FileDlgTest, APatternTypedIntoTheNameFieldBecomesTheFilter) {
  FILEDLG fd = Record(FDS_OPEN_DIALOG, Os2("*.exe"));
  HWND dlg = Start(&fd, "Open");
  struct Case {
    std::string pattern;
    Names files;
  } cases[] = {
      {"*.TXT", {"notes.txt"}},
      {"*", {"MyApp.EXE", "notes.txt", "other.exe"}},
      {"?????.exe", {"MyApp.EXE", "other.exe"}},
      {"o*", {"other.exe"}},
      {"*.c", {}},
  };
  for (const Case& c : cases) {
    // Enter retypes the whole field, which still holds the previous pattern.
    Enter(dlg, c.pattern);
    EXPECT_EQ(Items(dlg, DID_FILES_LB), c.files) << c.pattern;
    EXPECT_EQ(Text(dlg, DID_FILENAME_ED), c.pattern) << "the filter stays in the field";
    EXPECT_TRUE(WinIsWindowVisible(dlg)) << "a filter does not end the dialog";
  }
  // The folder part changes the current folder and the rest becomes the filter, so a single entry
  // does both.
  Enter(dlg, "Sub\\*.exe");
  EXPECT_EQ(Text(dlg, kFolderText), Os2("Sub")) << "a folder before the pattern is entered";
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (Names{"inner.exe"}));
  Key(VK_ESC);
  ExpectEnded(fd, DID_CANCEL);
}

// Goes down into Sub and back up twice, first with the keys in the directory list, then with names
// typed into the field. The *.exe filter has to survive each move, which shows in the file list
// and in the name field.
TEST_F(FileDlgTest, SubfoldersAreEnteredFromTheDirectoryListAndByName) {
  FILEDLG fd = Record(FDS_OPEN_DIALOG, Os2("*.exe"));
  HWND dlg = Start(&fd, "Open");
  Type("other.exe");  // a file name in the field does not take over Enter in the list
  HWND dirs = WinWindowFromID(dlg, DID_DIRECTORY_LB);
  for (int i = 0; i < 4; ++i) Key(VK_TAB);
  ASSERT_TRUE(FocusBecomes(dirs));
  Key(VK_DOWN);  // from ".." to "Sub"
  Key(VK_NEWLINE);
  EXPECT_EQ(Text(dlg, kFolderText), Os2("Sub"));
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (Names{"inner.exe"})) << "the filter stays";
  EXPECT_EQ(Items(dlg, DID_DIRECTORY_LB), (Names{".."}));
  // A zero timeout gives an empty optional while the dialog runs and leaves the future intact for
  // ExpectEnded later on.
  EXPECT_FALSE(Ui().Result(std::chrono::milliseconds(0))) << "Enter in the list is not OK";
  // In Sub the list holds only "..", so Home and Enter lead back up.
  Key(VK_HOME);
  Key(VK_NEWLINE);
  EXPECT_EQ(Text(dlg, kFolderText), folder_);
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (Names{"MyApp.EXE", "other.exe"}));

  // Four tabs backwards undo the four that led from the name field to the directory list.
  for (int i = 0; i < 4; ++i) Key(VK_TAB, 0, {VK_SHIFT});
  Enter(dlg, "SUB");
  EXPECT_EQ(Text(dlg, kFolderText), Os2("Sub"));
  EXPECT_EQ(Text(dlg, DID_FILENAME_ED), "*.exe") << "the filter comes back into the field";
  Enter(dlg, "..");
  EXPECT_EQ(Text(dlg, kFolderText), folder_);
  // A trailing backslash is accepted after a folder name, and the case still does not matter.
  Enter(dlg, "sub\\");
  EXPECT_EQ(Text(dlg, kFolderText), Os2("Sub"));
  Enter(dlg, "inner.exe");
  ExpectEnded(fd, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), Os2("Sub\\inner.exe"));
}

TEST_F(FileDlgTest, TheMouseSelectsWithAClickAndActsWithADoubleClick) {
  FILEDLG fd = Record(FDS_OPEN_DIALOG, Os2("Sub\\*.exe"));
  HWND dlg = Start(&fd, "Open");
  // The first item of a list lies just below its top edge.
  auto firstItem = [](HWND list) {
    // PlaceOf gives coordinates in the list's parent, which is why the point is mapped from the
    // parent and not from the list. As y grows upwards, 8 less than yTop is 8 pels below the top
    // edge.
    RECTL r = PlaceOf(list);
    POINTL at{r.xLeft + 20, r.yTop - 8};
    WinMapWindowPoints(WinQueryWindow(list, QW_PARENT), HWND_DESKTOP, &at, 1);
    return at;
  };
  auto doubleClick = [](POINTL at) {
    // The pointer is first moved with no button down, then pressed and released twice at the same
    // point, with no wait in between that could separate the clicks.
    EmuInjectMouse(at.x, at.y, 0);
    for (int i = 0; i < 2; ++i) {
      EmuInjectMouse(at.x, at.y, EMU_BUTTON1);
      EmuInjectMouse(at.x, at.y, 0);
    }
    // ASSERT_EQ returns from the lambda only, so the test itself goes on after a failure here.
    ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  };
  doubleClick(firstItem(WinWindowFromID(dlg, DID_DIRECTORY_LB)));  // ".."
  // Waits until the double click has been handled; the injected input being taken is not enough
  // for the texts to have changed.
  Ui().Run([] {});
  EXPECT_EQ(Text(dlg, kFolderText), folder_);
  POINTL file = firstItem(WinWindowFromID(dlg, DID_FILES_LB));
  EmuInjectMouse(file.x, file.y, EMU_BUTTON1);
  EmuInjectMouse(file.x, file.y, 0);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  Ui().Run([] {});
  EXPECT_EQ(Text(dlg, DID_FILENAME_ED), "MyApp.EXE");
  EXPECT_FALSE(Ui().Result(std::chrono::milliseconds(0))) << "a click only selects";
  doubleClick(file);
  ExpectEnded(fd, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), Os2("MyApp.EXE"));
}

TEST_F(FileDlgTest, OpenRefusesAMissingNameAndSaveAsTakesIt) {
  FILEDLG open = Record(FDS_OPEN_DIALOG, Os2("*.exe"));
  HWND dlg = Start(&open, "Open");
  Enter(dlg, "missing.txt");
  HWND box = WaitForBoxOf(dlg);
  ASSERT_TRUE(box) << "the user is told";
  Key(VK_NEWLINE);
  // The box must be gone before Esc is pressed, or the key would go to the box instead of the
  // dialog.
  EXPECT_TRUE(WaitUntil([&] { return !WinIsWindow(0, box); }));
  EXPECT_FALSE(Ui().Result(std::chrono::milliseconds(0))) << "the dialog stays";
  EXPECT_TRUE(WinIsWindowVisible(dlg));
  Key(VK_ESC);
  ExpectEnded(open, DID_CANCEL);

  FILEDLG save = Record(FDS_SAVEAS_DIALOG, Os2("*.txt"));
  dlg = Start(&save, "Save As");
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(dlg, DID_FILES_LB)))
      << "a Save As dialog's file list only shows what is there";
  // With no such file on disk there is no stored spelling to adopt, so the name returns in the
  // case it was typed.
  Enter(dlg, "Missing.txt");
  ExpectEnded(save, DID_OK);
  EXPECT_EQ(std::string(save.szFullFile), Os2("Missing.txt"));
}

TEST_F(FileDlgTest, ANameTooLongForTheRecordIsRefused) {
  FILEDLG fd = Record(FDS_SAVEAS_DIALOG, Os2("*.txt"));
  HWND dlg = Start(&fd, "Save As");
  // The full name is the folder, a backslash and this name, which makes CCHMAXPATH + 1 characters
  // before the terminating null. With CCHMAXPATH 260 and a folder of 20 characters, the name has
  // 240 and the whole 261.
  std::string name(CCHMAXPATH - folder_.size(), 'n');  // the full name would not fit
  // The text is set directly, which spares hundreds of injected key presses.
  ASSERT_TRUE(WinSetDlgItemText(dlg, DID_FILENAME_ED, name.c_str()));
  Key(VK_NEWLINE);
  HWND box = WaitForBoxOf(dlg);
  ASSERT_TRUE(box);
  // The first key closes the message box, the second cancels the dialog beneath it.
  Key(VK_NEWLINE);
  Key(VK_ESC);
  ExpectEnded(fd, DID_CANCEL);
  EXPECT_EQ(std::string(fd.szFullFile), Os2("*.txt"));
}

TEST_F(FileDlgTest, MultipleSelectionReturnsATableOfEveryFileChosen) {
  FILEDLG fd = Record(FDS_OPEN_DIALOG | FDS_MULTIPLESEL, Os2("*.exe"));
  HWND dlg = Start(&fd, "Open");
  for (int i = 0; i < 3; ++i) Key(VK_TAB);
  ASSERT_TRUE(FocusBecomes(WinWindowFromID(dlg, DID_FILES_LB)));
  // In a multiple selection list Space chooses the item under the cursor and the arrows only move,
  // so the first file stays chosen when the second is added.
  Key(VK_SPACE, ' ');
  EXPECT_EQ(Text(dlg, DID_FILENAME_ED), "MyApp.EXE");
  Key(VK_DOWN);
  Key(VK_SPACE, ' ');
  // The name field follows the file chosen last, though the earlier choice still counts.
  EXPECT_EQ(Text(dlg, DID_FILENAME_ED), "other.exe");
  Key(VK_NEWLINE);
  ExpectEnded(fd, DID_OK);
  ASSERT_EQ(fd.ulFQFCount, 2u);
  ASSERT_NE(fd.papszFQFilename, nullptr);
  // The member points to the table as a whole, so one dereference gives the array of names.
  PSZ* chosen = *fd.papszFQFilename;
  EXPECT_EQ(std::string(chosen[0]), Os2("MyApp.EXE"));
  EXPECT_EQ(std::string(chosen[1]), Os2("other.exe"));
  // The record's own name field repeats the first entry of the table.
  EXPECT_EQ(std::string(fd.szFullFile), Os2("MyApp.EXE"));
  // The table belongs to the caller once the dialog has ended and must be given back with this
  // call.
  EXPECT_TRUE(WinFreeFileDlgList(fd.papszFQFilename));
  EXPECT_FALSE(WinFreeFileDlgList(fd.papszFQFilename)) << "a table is freed once";
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_PARAMETERS);
}

// What a custom dialog procedure saw, filled on the dialog thread and read after it finished.
struct CustomSeen {
  PVOID userAtInit = nullptr;
  PVOID paramAtInit = nullptr;
  std::vector<std::string> validated;
  std::vector<USHORT> errors;
  int refusals = 1;  // FDM_VALIDATEs to refuse before accepting
};
// A window procedure receives no context of the test's, so CustomProc finds its log through this
// pointer. It must point to a live object for as long as a dialog with that procedure runs.
CustomSeen* gCustom = nullptr;

// Messages it does not settle itself go on to WinDefFileDlgProc, including FDM_FILTER and
// FDM_VALIDATE when it has no objection. Returning FALSE for those two hides the file or refuses
// the choice.
MRESULT EXPENTRY CustomProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      gCustom->userAtInit = WinQueryWindowPtr(hwnd, QWL_USER);
      gCustom->paramAtInit = PVOIDFROMMP(mp2);
      break;
    case FDM_FILTER:
      if (Lower(static_cast<const char*>(PVOIDFROMMP(mp1))) == "other.exe")
        return MRFROMLONG(FALSE);
      break;
    case FDM_VALIDATE:
      gCustom->validated.push_back(static_cast<const char*>(PVOIDFROMMP(mp1)));
      // The decrement comes after the comparison: with refusals at 1 the first call sees 1 and
      // refuses, the second sees 0 and accepts.
      if (gCustom->refusals-- > 0) return MRFROMLONG(FALSE);
      break;
    case FDM_ERROR:
      gCustom->errors.push_back(SHORT1FROMMP(mp1));
      return MRFROMLONG(MBID_OK);  // answered for the user: no message box
    default:
      break;
  }
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(FileDlgTest, ACustomProcedureFiltersValidatesAndAnswersErrors) {
  CustomSeen seen;
  gCustom = &seen;
  FILEDLG fd = Record(FDS_OPEN_DIALOG, Os2("*.exe"));
  fd.pfnDlgProc = CustomProc;
  HWND dlg = Start(&fd, "Open");
  // The log is filled on the dialog thread but can be read here, because Start has seen the
  // finished dialog with the focus in its name field. Later reads follow Enter, which waits for
  // the handling of its keys.
  EXPECT_EQ(seen.userAtInit, &fd) << "QWL_USER is set before the procedure's WM_INITDLG";
  EXPECT_EQ(seen.paramAtInit, &fd);
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (Names{"MyApp.EXE"})) << "FDM_FILTER said no to other.exe";

  Enter(dlg, "missing.exe");
  // The procedure's MBID_OK stands for the user's answer, so the dialog simply carries on with the
  // next name.
  EXPECT_EQ(seen.errors, (std::vector<USHORT>{FDS_ERR_INVALID_PATHFILE}));
  EXPECT_FALSE(BoxOf(dlg)) << "no message box when the procedure answered";

  Enter(dlg, "myapp.exe");
  // FDM_VALIDATE receives the full name in its spelling on disk, not the text that was typed.
  EXPECT_EQ(seen.validated, (Names{Os2("MyApp.EXE")}));
  EXPECT_FALSE(Ui().Result(std::chrono::milliseconds(0))) << "refused: the dialog stays";
  // A refused name stays in the field, so Enter alone offers it a second time, and this time it is
  // accepted.
  Key(VK_NEWLINE);
  ExpectEnded(fd, DID_OK);
  EXPECT_EQ(seen.validated, (Names{Os2("MyApp.EXE"), Os2("MyApp.EXE")}));
  EXPECT_EQ(std::string(fd.szFullFile), Os2("MyApp.EXE"));
  // Cleared only after ExpectEnded, when the dialog can no longer call CustomProc.
  gCustom = nullptr;
}

constexpr ULONG kCustomDialog = 4200;
// An id that is none of the dialog's own buttons; pressing it ends the dialog with this id in
// lReturn.
constexpr USHORT kLater = 300;
constexpr ULONG kItem = WS_VISIBLE | WS_TABSTOP;
// The frame comes first, and its 6 matches the six items after it, so the two must change
// together. The template has no type list, drive list or folder text, which the dialog has to do
// without.
const EMUDLGITEM kCustomItems[] = {
    {WC_FRAME, "Custom", FS_DLGBORDER, 10, 10, 200, 120, DID_FILE_DIALOG, 6,
     FCF_TITLEBAR | FCF_SYSMENU, nullptr, nullptr},
    {WC_ENTRYFIELD, "", kItem | ES_MARGIN, 8, 100, 184, 10, DID_FILENAME_ED, 0, 0, nullptr,
     nullptr},
    {WC_LISTBOX, nullptr, kItem | WS_GROUP, 6, 24, 90, 70, DID_FILES_LB, 0, 0, nullptr, nullptr},
    {WC_LISTBOX, nullptr, kItem | WS_GROUP, 104, 24, 90, 70, DID_DIRECTORY_LB, 0, 0, nullptr,
     nullptr},
    {WC_BUTTON, "OK", kItem | WS_GROUP | BS_DEFAULT, 6, 4, 50, 14, DID_OK, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "Cancel", kItem, 60, 4, 50, 14, DID_CANCEL, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "~Later", kItem, 114, 4, 50, 14, kLater, 0, 0, nullptr, nullptr},
};
const EMUDLGTEMPLATE kCustomDialogs[] = {
    {kCustomDialog, ULONG(std::size(kCustomItems)), kCustomItems}};
const EMURESOURCES kFileDlgResources = {
    sizeof(EMURESOURCES), 1, kCustomDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kFileDlgResources)

TEST_F(FileDlgTest, ACustomTemplateWorksWithTheItemsItHas) {
  FILEDLG fd = Record(FDS_OPEN_DIALOG | FDS_CUSTOM, Os2("*.exe"));
  fd.usDlgId = kCustomDialog;
  fd.pszTitle = const_cast<PSZ>("Pick one");
  HWND dlg = Start(&fd, "Pick one");
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (Names{"MyApp.EXE", "other.exe"}));
  // With no folder text in this template, the change of folder is checked by the files listed.
  Enter(dlg, "sub");
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (Names{"inner.exe"}));
  Click(WinWindowFromID(dlg, kLater));
  ExpectEnded(fd, kLater);
  EXPECT_EQ(std::string(fd.szFullFile), Os2("*.exe")) << "only OK chooses a name";
}

TEST_F(FileDlgTest, TheCallersTextsAreShownAndBounded) {
  std::string title(400, 'T');  // longer than any title the dialog takes
  // The starting name is empty, so this dialog opens with no pattern or folder from the caller.
  FILEDLG fd = Record(FDS_SAVEAS_DIALOG | FDS_HELPBUTTON | FDS_APPLYBUTTON, "");
  fd.pszTitle = title.data();
  fd.pszOKButton = const_cast<PSZ>("~Save");
  // FindTopLevel reads a title through a 256-byte buffer, so 255 characters are the most it can
  // compare.
  HWND dlg = Start(&fd, std::string(255, 'T'));
  ASSERT_TRUE(dlg);
  // The tilde that marks the mnemonic is part of the text and is returned with it.
  EXPECT_EQ(Text(dlg, DID_OK), "~Save");
  EXPECT_TRUE(WinWindowFromID(dlg, DID_HELP_PB));
  EXPECT_TRUE(WinWindowFromID(dlg, DID_APPLY_PB));
  Key(VK_ESC);
  ExpectEnded(fd, DID_CANCEL);

  FILEDLG plain = Record(FDS_SAVEAS_DIALOG, "");
  dlg = Start(&plain, "Save As");
  EXPECT_FALSE(WinWindowFromID(dlg, DID_HELP_PB)) << "only when asked for";
  EXPECT_FALSE(WinWindowFromID(dlg, DID_APPLY_PB));
  Key(VK_ESC);
  ExpectEnded(plain, DID_CANCEL);
}

TEST_F(FileDlgTest, ApplyTakesTheNameAndKeepsTheDialogOpen) {
  FILEDLG fd = Record(FDS_OPEN_DIALOG | FDS_APPLYBUTTON, Os2("*.exe"));
  HWND dlg = Start(&fd, "Open");
  Type("notes.txt");
  // Alt with the Apply button's mnemonic presses it while the focus stays in the name field.
  Key(0, 'a', {VK_ALT});
  // The record is read while the dialog is still open, which works because Key has waited for the
  // press to be handled.
  EXPECT_EQ(std::string(fd.szFullFile), Os2("notes.txt"));
  EXPECT_EQ(fd.ulFQFCount, 1u);
  EXPECT_FALSE(Ui().Result(std::chrono::milliseconds(0)));
  EXPECT_TRUE(WinIsWindowVisible(dlg));
  Key(VK_ESC);
  // The dialog still ends as cancelled; applying a name does not turn a later Esc into OK.
  ExpectEnded(fd, DID_CANCEL);
  EXPECT_EQ(std::string(fd.szFullFile), Os2("notes.txt")) << "what was applied stays";
}

TEST_F(FileDlgTest, TheDialogIsCentredOverItsOwnerOrPlacedAtXY) {
  HWND owner = 0;
  // The owner is created on the dialog thread, so that thread's queue serves its messages and the
  // modal dialog runs beside it.
  Ui().Run([&] {
    FRAMECDATA fcd{sizeof fcd, FCF_TITLEBAR, 0, 0};
    owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 60, 50, 700, 600, 0,
                            HWND_TOP, 1, &fcd, nullptr);
  });
  ASSERT_TRUE(owner);
  FILEDLG centred = Record(FDS_OPEN_DIALOG | FDS_CENTER, "");
  HWND dlg = Start(&centred, "Open", owner);
  RECTL over = PlaceOf(owner), at = PlaceOf(dlg);
  // Halving in whole numbers can lose half a pel on either side, hence the tolerance of 1.
  EXPECT_NEAR((at.xLeft + at.xRight) / 2, (over.xLeft + over.xRight) / 2, 1);
  EXPECT_NEAR((at.yBottom + at.yTop) / 2, (over.yBottom + over.yTop) / 2, 1);
  EXPECT_FALSE(WinIsWindowEnabled(owner)) << "modal to its owner";
  Key(VK_ESC);
  ExpectEnded(centred, DID_CANCEL);
  EXPECT_TRUE(WinIsWindowEnabled(owner));

  FILEDLG placed = Record(FDS_OPEN_DIALOG, "");
  // Without FDS_CENTER the record's x and y place the lower left corner, so y is compared with
  // yBottom.
  placed.x = 20;
  placed.y = 30;
  dlg = Start(&placed, "Open", owner);
  at = PlaceOf(dlg);
  EXPECT_EQ(at.xLeft, 20);
  EXPECT_EQ(at.yBottom, 30);
  Key(VK_ESC);
  ExpectEnded(placed, DID_CANCEL);
}

// The test files are written as plain files with no type attached. By default a file has to pass
// both the pattern and the type, so none is listed; with FDS_FILTERUNION either is enough, and the
// pattern brings in both executables.
TEST_F(FileDlgTest, TypesFilterTheFilesThatCarryNoTypeUnlessJoined) {
  // The null entry marks the end of the list, since the record has no count for it.
  PSZ types[] = {const_cast<PSZ>("Plain Text"), const_cast<PSZ>("Executable"), nullptr};
  struct Case {
    ULONG fl;
    Names files;
  } cases[] = {
      {FDS_OPEN_DIALOG, {}},
      {FDS_OPEN_DIALOG | FDS_FILTERUNION, {"MyApp.EXE", "other.exe"}},
  };
  for (const Case& c : cases) {
    FILEDLG fd = Record(c.fl, Os2("*.exe"));
    fd.papszITypeList = reinterpret_cast<PAPSZ>(types);
    // The first type is given in lower case and still has to find "Executable".
    fd.pszIType = const_cast<PSZ>("executable");
    HWND dlg = Start(&fd, "Open");
    EXPECT_EQ(Items(dlg, DID_FILTER_CB), (Names{"<All Files>", "Plain Text", "Executable"}));
    EXPECT_EQ(Items(dlg, DID_FILES_LB), c.files) << std::hex << c.fl;
    Key(VK_TAB);  // to the type list, then up to all files
    // "Executable" is the third entry, so two steps up pass "Plain Text" and reach "<All Files>",
    // where only the pattern filters.
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(Items(dlg, DID_FILES_LB), (Names{"MyApp.EXE", "other.exe"}));
    Key(VK_TAB, 0, {VK_SHIFT});
    Enter(dlg, "other.exe");
    ExpectEnded(fd, DID_OK);
    EXPECT_EQ(fd.sEAType, -1) << "all files";
  }
}

TEST_F(FileDlgTest, TheDriveListOffersTheMappedDrivesAndSwitchesBetweenThem) {
  // Maps T: to the Sub folder, so the same files can be reached through two drives. The mapping
  // has to be in place before the dialog fills its drive list.
  ConfigureDrives(("T=" + root_ + "/Sub").c_str());
  FILEDLG fd = Record(FDS_OPEN_DIALOG, Os2("*.exe"));
  HWND dlg = Start(&fd, "Open");
  HWND drives = WinWindowFromID(dlg, DID_DRIVE_CB);
  EXPECT_EQ(Items(dlg, DID_DRIVE_CB), (Names{"C:", "T:"}));
  EXPECT_EQ(WinQueryLboxSelectedItem(drives), 0);
  Key(VK_TAB);
  Key(VK_TAB);
  // From C: to T:, the only other entry. The *.exe filter is kept, so Sub's single executable is
  // listed.
  Key(VK_DOWN);
  EXPECT_EQ(Text(dlg, kFolderText), "T:\\");
  EXPECT_EQ(Items(dlg, DID_FILES_LB), (Names{"inner.exe"}));
  EXPECT_EQ(Items(dlg, DID_DIRECTORY_LB), Names{}) << "no .. in a root";
  Key(VK_TAB, 0, {VK_SHIFT});
  Key(VK_TAB, 0, {VK_SHIFT});
  Enter(dlg, "INNER.EXE");
  ExpectEnded(fd, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), "T:\\inner.exe");

  struct Case {
    const char* what;
    PCSZ drive;
    // papszIDriveList takes pointers that are not const, so the loop below goes over the cases by
    // plain reference.
    std::vector<PSZ> list;  // ends with nullptr; empty for no list
    Names offered;
  } cases[] = {
      {"pszIDrive picks the drive", "T:", {}, {"C:", "T:"}},
      {"the list limits the drives", nullptr, {const_cast<PSZ>("t"), nullptr}, {"T:"}},
  };
  for (Case& c : cases) {
    FILEDLG start = Record(FDS_OPEN_DIALOG, "");
    start.pszIDrive = const_cast<PSZ>(c.drive);
    if (!c.list.empty()) start.papszIDriveList = reinterpret_cast<PAPSZ>(c.list.data());
    dlg = Start(&start, "Open");
    EXPECT_EQ(Items(dlg, DID_DRIVE_CB), c.offered) << c.what;
    EXPECT_EQ(Text(dlg, kFolderText), "T:\\") << c.what;
    Key(VK_ESC);
    ExpectEnded(start, DID_CANCEL);
  }
  // Puts back the mapping the environment asks for; when PM_DRIVES is not set, the null pointer
  // leaves C: alone.
  ConfigureDrives(std::getenv("PM_DRIVES"));
}

// The calls run on the test thread, with no dialog thread, because a refused call returns at once.
// A case that was wrongly accepted would open a modal dialog and block the test here.
TEST_F(FileDlgTest, BadArgumentsAreRefusedWithAnError) {
  ConfigureDrives(nullptr);  // C: alone
  EXPECT_EQ(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr), HWND(0));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_PARAMETERS);

  std::vector<std::string> manyTypes(300, "Type");
  std::vector<PSZ> manyTypeList;
  // The list holds pointers into the strings of manyTypes, which therefore must not be resized or
  // destroyed while the list is used.
  for (std::string& t : manyTypes) manyTypeList.push_back(t.data());
  manyTypeList.push_back(nullptr);
  PSZ oneType[] = {const_cast<PSZ>("Plain Text"), nullptr};
  // The first entry is valid, so the list is refused only if the entries after it are checked as
  // well.
  PSZ badDrives[] = {const_cast<PSZ>("C:"), const_cast<PSZ>("?"), nullptr};
  const std::string first = Os2("*.exe");
  // Put into lSRC before each call, so an untouched member can be told from one that the dialog
  // has written.
  constexpr LONG kUntouched = 77;
  // Each case starts from a valid Open record and spoils one thing, so the error can be traced to
  // that change. The results are checked in two places: lSRC in the record and the thread's last
  // error.
  struct Case {
    const char* what;
    std::function<void(FILEDLG&)> change;
    HWND owner;
    LONG lSRC;  // kUntouched when the record is too small to take it
    USHORT error;
  } cases[] = {
      {"OS/2's record size", [](FILEDLG& f) { f.cbSize = 328; }, HWND_DESKTOP,
       FDS_ERR_INVALID_VERSION, PMERR_INVALID_PARAMETERS},
      {"no size", [](FILEDLG& f) { f.cbSize = 0; }, HWND_DESKTOP, kUntouched,
       PMERR_INVALID_PARAMETERS},
      {"Open and Save As", [](FILEDLG& f) { f.fl = FDS_OPEN_DIALOG | FDS_SAVEAS_DIALOG; },
       HWND_DESKTOP, FDS_ERR_INVALID_DIALOG, PMERR_INVALID_FLAG},
      {"modeless", [](FILEDLG& f) { f.fl |= FDS_MODELESS; }, HWND_DESKTOP, FDS_ERR_INVALID_DIALOG,
       PMERR_INVALID_FLAG},
      {"an unknown flag", [](FILEDLG& f) { f.fl |= 0x1000; }, HWND_DESKTOP, FDS_ERR_INVALID_DIALOG,
       PMERR_INVALID_FLAG},
      {"an owner that is no window", [](FILEDLG&) {}, HWND(0x7ff01234), FDS_ERR_INVALID_DIALOG,
       PMERR_INVALID_HWND},
      {"a name without its end", [](FILEDLG& f) { std::memset(f.szFullFile, 'a', CCHMAXPATH); },
       HWND_DESKTOP, FDS_ERR_INVALID_PATHFILE, PMERR_INVALID_PARAMETERS},
      {"a folder that is not there",
       [&](FILEDLG& f) {
         std::snprintf(f.szFullFile, CCHMAXPATH, "%s", Os2("none\\*.exe").c_str());
       },
       HWND_DESKTOP, FDS_ERR_INVALID_PATHFILE, PMERR_INVALID_PARAMETERS},
      {"a drive that is not mapped",
       [](FILEDLG& f) { std::snprintf(f.szFullFile, CCHMAXPATH, "Q:\\*.exe"); }, HWND_DESKTOP,
       FDS_ERR_INVALID_DRIVE, PMERR_INVALID_PARAMETERS},
      {"a first drive that is not mapped", [](FILEDLG& f) { f.pszIDrive = const_cast<PSZ>("Q:"); },
       HWND_DESKTOP, FDS_ERR_INVALID_DRIVE, PMERR_INVALID_PARAMETERS},
      {"a drive list with a bad entry",
       [&](FILEDLG& f) { f.papszIDriveList = reinterpret_cast<PAPSZ>(badDrives); }, HWND_DESKTOP,
       FDS_ERR_INVALID_DRIVE, PMERR_INVALID_PARAMETERS},
      {"a first type not in the list",
       [&](FILEDLG& f) {
         f.papszITypeList = reinterpret_cast<PAPSZ>(oneType);
         f.pszIType = const_cast<PSZ>("Bitmap");
       },
       HWND_DESKTOP, FDS_ERR_INVALID_FILTER, PMERR_INVALID_PARAMETERS},
      {"too many types",
       [&](FILEDLG& f) { f.papszITypeList = reinterpret_cast<PAPSZ>(manyTypeList.data()); },
       HWND_DESKTOP, FDS_ERR_TOO_MANY_FILE_TYPES, PMERR_INVALID_PARAMETERS},
      {"a custom template that is not there",
       [](FILEDLG& f) {
         // The flag alone asks for a custom template; the id then names one that this test does
         // not define, as only 4200 is.
         f.fl |= FDS_CUSTOM;
         f.usDlgId = 4242;
       },
       HWND_DESKTOP, FDS_ERR_DIALOG_LOAD_ERROR, PMERR_RESOURCE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    FILEDLG fd = Record(FDS_OPEN_DIALOG, first);
    fd.lSRC = kUntouched;
    c.change(fd);
    // Copies the whole array with an explicit length, because one case fills it without a
    // terminating null and a plain string copy would run past its end.
    std::string before(fd.szFullFile, CCHMAXPATH);
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, c.owner, &fd), HWND(0)) << c.what;
    EXPECT_EQ(LastErrorOf(hab_), c.error) << c.what;
    EXPECT_EQ(fd.lSRC, c.lSRC) << c.what;
    // A refused call must leave the caller's name alone, compared here to the last byte of the
    // array.
    EXPECT_EQ(std::string(fd.szFullFile, CCHMAXPATH), before) << c.what;
    EXPECT_FALSE(FindTopLevel("Open")) << c.what;
  }

  // Freeing a null table counts as success, while a table that the dialog did not hand out is
  // refused with an error.
  EXPECT_TRUE(WinFreeFileDlgList(nullptr));
  PSZ notATable[] = {nullptr};
  EXPECT_FALSE(WinFreeFileDlgList(reinterpret_cast<PAPSZ>(notATable)));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_PARAMETERS);
  ConfigureDrives(std::getenv("PM_DRIVES"));
}

}  // namespace
}  // namespace pm::test
