// The help compiler: what help source becomes, and the faults it reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "help/library_file.h"
#include "ipf_compiler.h"

namespace pm::ipfc {
namespace {

// The source and the expected text are to be read side by side. Runs of blanks and line ends
// shrink to one blank, and the blank before :hp2. goes into the emphasised run, hence the two
// blanks after EMPHASIS. Text after :eol. becomes a paragraph at list depth 1, because the outer
// list is still open. Between :lines. and :elines. blanks are kept, each line end becomes a BREAK,
// and the tab after F1 fills up to column 8.
TEST(HelpCompiler, TurnsHeadingsParagraphsListsAndSymbolsIntoPanels) {
  const char* source =
      ":userdoc.\n"
      ":title.Sample &amp. Help\n"
      ".* A comment line leaves nothing behind.\n"
      ":h1 res=1001 id=main.Main   window\n"
      ":p.The main window   shows\n"
      ":hp2.everything:ehp2.&colon. see\n"
      "below.\n"
      ":ul compact.\n"
      ":li.First\n"
      ":li.Second\n"
      ":ol.\n"
      ":li.One\n"
      ":eol.\n"
      "more of the second\n"
      ":eul.\n"
      ":sl.:li.Plain:esl.\n"
      ":p.Before\n"
      ".br\n"
      "after the break.\n"
      ":h2 res=1002 name=Keys.Keys\n"
      ":lines.\n"
      "F1\thelp\n"
      "  Esc   close\n"
      ":elines.\n"
      ":euserdoc.\n";
  Compiled c = Compile(source);
  ASSERT_TRUE(c.Ok()) << c.errors[0].line << ": " << c.errors[0].message;
  EXPECT_EQ(help::FormatLibrary(c.library),
            "PMHELP 1\n"
            "TITLE Sample & Help\n"
            "PANEL 1001 1 main\n"
            "HEADING Main window\n"
            "PARAGRAPH 0\n"
            "TEXT The main window shows\n"
            "EMPHASIS  everything\n"
            "TEXT : see below.\n"
            "ITEM ul 1 1 compact\n"
            "TEXT First\n"
            "ITEM ul 1 2 compact\n"
            "TEXT Second\n"
            "ITEM ol 2 1 spaced\n"
            "TEXT One\n"
            "PARAGRAPH 1\n"
            "TEXT more of the second\n"
            "ITEM sl 1 1 spaced\n"
            "TEXT Plain\n"
            "PARAGRAPH 0\n"
            "TEXT Before\n"
            "BREAK\n"
            "TEXT after the break.\n"
            "PANEL 1002 2 Keys\n"
            "HEADING Keys\n"
            "LINES 0\n"
            "TEXT F1      help\n"
            "BREAK\n"
            "TEXT   Esc   close\n"
            "END\n");
  // The file form reads back to the same library.
  help::LibraryParse back = help::ParseLibrary(help::FormatLibrary(c.library));
  ASSERT_TRUE(back.ok) << back.errorLine << ": " << back.error;
  EXPECT_TRUE(back.library == c.library);
}

TEST(HelpCompiler, ReportsEachFaultWithItsLine) {
  struct Case {
    const char* source;
    size_t line;
    const char* message;  // a part of the message
  } cases[] = {
      {"text\n:userdoc.\n:h1.A\n:euserdoc.\n", 1, "text before :userdoc."},
      {":userdoc.\n:h1.A\n", 2, "without :euserdoc."},
      {":userdoc.\n:euserdoc.\n", 2, "no panels"},
      {":userdoc.\n:h1.A\n:p.x :artwork name='a.bmp'.\n:euserdoc.\n", 3, ":artwork. is not part"},
      {":userdoc.\n:h1.A\n:ul.\n:li.x\n:h1.B\n:euserdoc.\n", 3, ":ul. is not ended"},
      {":userdoc.\n:h1.A\n:ul.\n:eol.\n:eul.\n:euserdoc.\n", 4, ":eol. does not end :ul."},
      {":userdoc.\n:h1.A\n:li.x\n:euserdoc.\n", 3, ":li. outside a list"},
      {":userdoc.\n:h1 res=7.A\n:h1 res=7.B\n:euserdoc.\n", 3, "already the panel at line 2"},
      {":userdoc.\n:h1 res=70000.A\n:euserdoc.\n", 2, "1 to 65535"},
      {":userdoc.\n:h1 id=x.A\n:h1 name=X.B\n:euserdoc.\n", 3, "name X is already"},
      {":userdoc.\n:h1.\n:euserdoc.\n", 2, "heading has no text"},
      {":userdoc.\n:h1.A\n:h3.C\n:euserdoc.\n", 3, "one level below"},
      {":userdoc.\n:h1.A\n:title.T\n:euserdoc.\n", 3, "before the first heading"},
      {":userdoc.\n:h1.A\n:p.x &nosuch. y\n:euserdoc.\n", 3, "unknown symbol &nosuch."},
      {":userdoc.\n:h1.A\n.ce centred\n:euserdoc.\n", 3, "unknown control word"},
      {":userdoc.\n:h1.A\n:p.\xE2\x82\xAC\n:euserdoc.\n", 3, "code page 850"},
      {":userdoc.\n:h1.A\n:p.\xFF\xFE\n:euserdoc.\n", 3, "not UTF-8"},
      {":userdoc.\n:h1.A\n:hp2.x :hp1.y\n:euserdoc.\n", 3, "inside :hp2."},
      {":userdoc.\n:h1.A\n:hp2.x\n:euserdoc.\n", 3, ":hp2. is not ended"},
      {":userdoc.\n:h1.A\n:lines.\nx\n:euserdoc.\n", 3, ":lines. is not ended"},
      {":userdoc.\n:h1 res=1 x=2.A\n:euserdoc.\n", 2, "attribute 'x' is not supported"},
      {":userdoc.\n:h1.A\n:p.x\n:ul\n", 4, "has no '.' at its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Compiled compiled = Compile(c.source);
    // Ends the test if the source compiled, because the failure message further down reads
    // errors[0].
    ASSERT_FALSE(compiled.Ok());
    bool found = false;
    // One source may give several diagnostics, so it is enough that one of them has both the
    // expected line and the expected words. A match of the line in one and the words in another
    // does not count.
    for (const Diagnostic& d : compiled.errors)
      found = found || (d.line == c.line && d.message.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << "first: " << compiled.errors[0].line << ": "
                       << compiled.errors[0].message;
  }
}

// The colons here are followed by a blank, a digit or the line end, and the ampersand by a blank,
// so none of them begins a tag or symbol. The text must also stay in one block and its first run,
// not be split at each of these characters.
TEST(HelpCompiler, ColonsAndAmpersandsThatStartNoMarkupAreText) {
  Compiled c = Compile(":userdoc.\n:h1.A\n:p.Time: 10:30 & more:\n:euserdoc.\n");
  ASSERT_TRUE(c.Ok()) << c.errors[0].message;
  ASSERT_EQ(c.library.panels[0].blocks.size(), 1u);
  EXPECT_EQ(c.library.panels[0].blocks[0].runs[0].text, "Time: 10:30 & more:");
}

// The program itself: a bad source leaves no library behind, not even one from before.
TEST(HelpCompilerProgram, WritesTheLibraryOnlyForASourceWithoutFaults) {
  // The test runs the built compiler as a separate process, so it needs to be told where the
  // program is and fails without the variable.
  const char* bin = std::getenv("PM_TEST_BIN");
  ASSERT_TRUE(bin) << "PM_TEST_BIN names the folder of the built programs";
  std::string program = std::string(bin) + "/pmipfc";
  auto dir = std::filesystem::temp_directory_path() / ("pmipfc-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Writes the source, runs the compiler on it and returns the raw wait status, with what the
  // program wrote to standard error in errors. A status of 0 means a normal exit with code 0; -1
  // remains if the program could not be started.
  auto run = [&](const std::string& source, std::string* errors) {
    // The temporary stream is closed at the end of this statement, so the whole source is on disk
    // before the program starts.
    std::ofstream(dir / "in.ipf") << source;
    std::string in = (dir / "in.ipf").string(), out = (dir / "OUT.HLP").string();
    std::string err = (dir / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 of the child goes to a file. O_TRUNC empties it for every run, so the messages
    // of an earlier run cannot satisfy a later check.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The argument array needs writable char pointers, which data() of these non-const strings
    // gives; the strings live until the child has ended.
    char* argv[] = {program.data(), in.data(), out.data(), nullptr};
    pid_t pid = 0;
    int status = -1;
    // posix_spawn returns 0 on success. Waiting here also makes sure the error file is complete
    // before it is read below.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0)
      waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    std::stringstream text;
    // An empty error file puts the stream into a failed state, but str() still gives the empty
    // string that is wanted.
    text << std::ifstream(err).rdbuf();
    *errors = text.str();
    return status;
  };
  std::string errors;
  EXPECT_EQ(run(":userdoc.\n:h1 res=5.Fine\n:p.ok\n:euserdoc.\n", &errors), 0) << errors;
  EXPECT_TRUE(std::filesystem::exists(dir / "OUT.HLP"));
  int status = run(":userdoc.\n:h1 res=5.Fine\n:ul.\n:euserdoc.\n", &errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(errors.find("in.ipf:3: error: the list :ul. is not ended"), std::string::npos)
      << errors;
  EXPECT_FALSE(std::filesystem::exists(dir / "OUT.HLP"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pm::ipfc
