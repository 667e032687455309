// The Application and Debugger dialogs as the user meets them: what they show from the profile,
// what OK, the notification's Retry and Cancel, and Cancel store (the profile read after each
// case), and "File List..." with the standard file dialog, including a name that does not fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "resource_ids.h"
#include "session_fixture.h"

namespace zoravent::test {
namespace {

namespace fs = std::filesystem;

// Drives the Application and Debugger dialogs with keys and clicks, then compares the fields on
// screen and the profile with what each case expects. One Dialog record describes either dialog,
// so the same helpers and the same table of cases serve both. A case writes the profile first,
// then opens the dialog, plays its steps, waits until the dialog is gone and only then reads the
// profile back. The second test goes through the standard file dialog and follows the name field,
// which must change only for a name that fits.
class FileNameTest : public ZoraventSessionTest {
 protected:
  struct Dialog {
    const char* title;
    const char* menuKey;  // its item in the Settings menu
    PCSZ app;
    USHORT nameField, argsField;
  };
  static constexpr Dialog kApplication = {"Zoravent Application for Debug", "a", "APP",
                                          kAppFileName, kAppArguments};
  static constexpr Dialog kDebugger = {"Zoravent Debugger", "d", "DEBUG", kDebugFileName,
                                       kDebugArguments};

  HWND Open(const Dialog& d) {
    ChooseMenu(main_, {"Alt+s", d.menuKey});
    return WaitTopLevel(d.title, pid_);
  }
  // Replaces a field's text by typing.
  void Fill(HWND dialog, USHORT field, const std::string& text) {
    // The click gives the field the focus; End and then Shift+Home select its whole text for
    // Delete. An empty text leaves the field cleared.
    ClickOn(WinWindowFromID(dialog, field));
    Type({"End", "Shift+Home", "Delete"});
    if (!text.empty()) TypeText(text);
    // The field must show the typed text in full, so the case with 51 characters expects all 51
    // here and the cut to 50 only in the profile. A failure leaves Fill alone, not the calling
    // test.
    ASSERT_EQ(Text(WinWindowFromID(dialog, field)), text);
  }
  // A profile value, nullopt when there is none.
  std::optional<std::string> Stored(PCSZ app, PCSZ key) {
    // ReadSetting gives a plain string, so a missing key and a key with an empty value both count
    // as no value.
    std::string value = ReadSetting("zoravent", app, key);
    return value.empty() ? std::nullopt : std::optional(value);
  }
  void Forget(PCSZ app) {
    std::string path = Folder("zoravent") + "/ZORAVENT.INI";
    HINI hini = PrfOpenProfile(hab_, path.c_str());
    ASSERT_TRUE(hini);
    // A null key removes the whole application with all its keys, so nothing stored by an earlier
    // case is left for the next one.
    PrfWriteProfileString(hini, app, nullptr, nullptr);
    PrfCloseProfile(hini);
  }
};

TEST_F(FileNameTest, WhatTheDialogsShowAndStore) {
  // A program whose name has 50 characters, found along PATH.
  std::string fifty(50, 'p');
  fs::path apps = Folder("apps");
  fs::create_symlink(BinPath("sampleapp"), apps / fifty);
  // PATH is extended before zoravent starts, so that the new process can inherit it and find the
  // link with the 50-character name.
  setenv("PATH", (apps.string() + ":" + std::getenv("PATH")).c_str(), 1);
  StartZoravent();

  // kOk and kCancel press Enter and Esc in the dialog itself; kRetry and kCancelBox answer the
  // notification that an earlier kOk brought up, so they must follow one.
  enum Kind { kName, kArgs, kOk, kRetry, kCancelBox, kCancel };
  struct Step {
    Kind kind;
    std::string text = "";
  };
  // In a case's after list, no value means that the key must be absent. Entries of a before list
  // must have a value, since it is dereferenced when written.
  struct Setting {
    PCSZ key;
    std::optional<std::string> value;
  };
  struct Case {
    const char* what;
    const Dialog* dialog;
    std::vector<Setting> before;  // the dialog's application holds only these
    std::string shownName, shownArgs;
    std::vector<Step> steps;
    std::vector<Setting> after;
  } cases[] = {
      {"an empty profile: the debugger's defaults",
       &kDebugger,
       {},
       "ipmd.exe",
       "/i",
       {{kCancel}},
       {{"DEBUG", {}}, {"ARG", {}}, {"FLG", {}}}},
      {"an empty profile: no application",
       &kApplication,
       {},
       "",
       "",
       {{kCancel}},
       {{"APP", {}}, {"ARG", {}}, {"FLG", {}}}},
      {"a stored name shows in lower case, the arguments as stored",
       &kApplication,
       {{"APP", "C:\\Tools\\MyApp.EXE"}, {"ARG", "One TWO"}},
       "c:\\tools\\myapp.exe",
       "One TWO",
       {{kCancel}},
       {{"APP", "C:\\Tools\\MyApp.EXE"}, {"ARG", "One TWO"}, {"FLG", {}}}},
      {"OK with a debugger found along PATH stores it and its arguments",
       &kDebugger,
       {},
       "ipmd.exe",
       "/i",
       {{kOk}},
       {{"DEBUG", "ipmd.exe"}, {"ARG", "/i"}, {"FLG", "Y"}}},
      {"a name not found: Retry keeps the dialog, Cancel goes on without the name",
       &kApplication,
       {{"APP", "sampleapp"}, {"ARG", "old"}},
       "sampleapp",
       "old",
       {{kName, "nosuchprogram"}, {kArgs, "new"}, {kOk}, {kRetry}, {kOk}, {kCancelBox}},
       {{"APP", "sampleapp"}, {"ARG", "new"}, {"FLG", "Y"}}},
      {"a debugger not found leaves the debugger unconfirmed",
       &kDebugger,
       {{"DEBUG", "ipmd.exe"}},
       "ipmd.exe",
       "/i",
       {{kName, "nosuchdebugger"}, {kOk}, {kCancelBox}},
       {{"DEBUG", "ipmd.exe"}, {"ARG", "/i"}, {"FLG", {}}}},
      {"empty arguments leave the stored ones",
       &kApplication,
       {{"APP", "sampleapp"}, {"ARG", "keep"}},
       "sampleapp",
       "keep",
       {{kArgs, ""}, {kOk}},
       {{"APP", "sampleapp"}, {"ARG", "keep"}, {"FLG", "Y"}}},
      {"Cancel stores nothing",
       &kApplication,
       {},
       "",
       "",
       {{kName, "sampleapp"}, {kArgs, "x"}, {kCancel}},
       {{"APP", {}}, {"ARG", {}}, {"FLG", {}}}},
      {"51 characters typed are stored as their first 50",
       &kApplication,
       {},
       "",
       "",
       {{kName, fifty + "x"}, {kArgs, std::string(50, 'a') + "b"}, {kOk}},
       {{"APP", fifty}, {"ARG", std::string(50, 'a')}, {"FLG", "Y"}}},
  };
  // All cases run against one zoravent process, so each clears its dialog's application, writes
  // its own settings and only then opens the dialog.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Dialog& d = *c.dialog;
    Forget(d.app);
    for (const Setting& s : c.before) WriteSetting("zoravent", d.app, s.key, s.value->c_str());
    HWND dialog = Open(d);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(WinWindowFromID(dialog, d.nameField)), c.shownName);
    EXPECT_EQ(Text(WinWindowFromID(dialog, d.argsField)), c.shownArgs);
    // In the Retry case, the first Enter brings the box and Retry returns to the dialog with
    // "nosuchprogram" still in it; the second Enter brings the box again, and Cancel closes both.
    // APP stays "sampleapp" while ARG becomes "new" and FLG "Y".
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case kName:
          Fill(dialog, d.nameField, step.text);
          break;
        case kArgs:
          Fill(dialog, d.argsField, step.text);
          break;
        case kOk:
          Type({"Enter"});
          break;
        case kRetry:
        case kCancelBox: {
          std::string message;
          HWND box = WaitNotificationBox(&message);
          ASSERT_TRUE(box);
          // This compares pointers, not characters. It works because d refers to one of the two
          // static records, so the debugger's case has the very same pointer.
          EXPECT_EQ(message, d.app == kDebugger.app
                                 ? "The debugger file name can not be found."
                                 : "The application file name can not be found.");
          // The name is read before the box is answered, to be compared with the field after
          // Retry.
          std::string name = Text(WinWindowFromID(dialog, d.nameField));
          AnswerBox(box, step.kind == kRetry ? MBID_RETRY : MBID_CANCEL);
          if (step.kind == kRetry) {
            // The send returns only when the dialog has handled the message, so the checks below
            // don't run ahead of it.
            WinSendMsg(dialog, WM_QUERYDLGCODE, nullptr, nullptr);
            EXPECT_TRUE(WinIsWindowVisible(dialog));
            EXPECT_EQ(Text(WinWindowFromID(dialog, d.nameField)), name);
          }
          break;
        }
        case kCancel:
          Type({"Esc"});
          break;
      }
    }
    // Each list of steps ends with one that closes the dialog. Waiting for that keeps the profile
    // from being read too early and the next case from meeting the old dialog.
    ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, dialog); }));
    for (const Setting& s : c.after) EXPECT_EQ(Stored(d.app, s.key), s.value) << s.key;
  }
  EXPECT_EQ(ExitZoravent(), 0);
}

TEST_F(FileNameTest, FileListPutsTheChosenNameInLowerCaseUnlessItDoesNotFit) {
  fs::path tools = Folder("Tools");
  std::ofstream(tools / "MyApp.EXE") << "a program";
  // The folder's 40 characters, a separator and the 11 of "Program.EXE" make 52, so the path
  // exceeds 50 wherever the test's folder lies.
  fs::path deep = Folder(std::string(40, 'd'));
  std::ofstream(deep / "Program.EXE") << "a program with a long name";
  StartZoravent();
  HWND dialog = Open(kApplication);
  ASSERT_TRUE(dialog);
  HWND name = WinWindowFromID(dialog, kAppFileName);
  HWND fileList = WinWindowFromID(dialog, kFileList);

  // Opens the file dialog and checks its preset filter each time. A lambda that returns a value
  // can't use ASSERT, so it may return 0 and its callers assert the handle.
  auto openFileDialog = [&] {
    ClickOn(fileList);
    HWND files = WaitTopLevel("Select Application File Name", pid_);
    EXPECT_TRUE(files);
    if (files) {
      EXPECT_EQ(Text(WinWindowFromID(files, DID_FILENAME_ED)), "*.exe");
    }
    return files;
  };
  std::string chosen = Os2Path((tools / "MyApp.EXE").string());
  std::string lower = chosen;
  // The cast keeps characters above 127 from reaching tolower as negative values, for which its
  // behaviour is undefined.
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  // The first choice must fit the field, or the test would meet the refusal meant for the long
  // name.
  ASSERT_LE(lower.size(), 50u);
  HWND files = openFileDialog();
  ASSERT_TRUE(files);
  TypeText(chosen);
  Type({"Enter"});
  ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, files); }));
  // The field's text is polled, as it may change only after the file dialog's window is gone.
  EXPECT_TRUE(WaitFor([&] { return Text(name) == lower; })) << Text(name);

  // Cancelled, the file dialog leaves the field as it was.
  files = openFileDialog();
  ASSERT_TRUE(files);
  Type({"Esc"});
  ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, files); }));
  // An unchanged field gives nothing to wait for, so a sent message lets the dialog catch up
  // before the text is compared.
  WinSendMsg(dialog, WM_QUERYDLGCODE, nullptr, nullptr);
  EXPECT_EQ(Text(name), lower);

  // A name longer than the field holds is not cut: the user is told, the field stays.
  std::string tooLong = Os2Path((deep / "Program.EXE").string());
  ASSERT_GT(tooLong.size(), 50u);
  files = openFileDialog();
  ASSERT_TRUE(files);
  TypeText(tooLong);
  Type({"Enter"});
  std::string message;
  HWND box = WaitNotificationBox(&message);
  ASSERT_TRUE(box);
  // The message has to give the real length of the refused name as well as the limit of 50.
  EXPECT_NE(message.find(std::to_string(tooLong.size()) + " characters"), std::string::npos)
      << message;
  EXPECT_NE(message.find("at most 50"), std::string::npos) << message;
  AnswerBox(box, MBID_OK);
  EXPECT_EQ(Text(name), lower);
  EXPECT_TRUE(WinIsWindowVisible(dialog));

  Type({"Esc"});
  ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, dialog); }));
  // The dialog was left with Esc, so even the name that "File List..." put in the field must not
  // be in the profile.
  EXPECT_EQ(ReadSetting("zoravent", "APP", "APP"), "");
  EXPECT_EQ(ExitZoravent(), 0);
}

}  // namespace
}  // namespace zoravent::test
