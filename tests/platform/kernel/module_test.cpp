// Modules: names, lookups, loading and freeing, the initialisation and termination routine run
// once per desktop across processes, and procedures found in another process by module and
// offset. The test module PMTESTMOD posts \SEM32\PMTESTMOD\INIT and ...\TERM from its routine.
#include <gtest/gtest.h>
#include <pm/pmdos.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/module_registry.h"
#include "kernel/modules.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm {
namespace {

using test::WaitUntil;

// Events are found by name across the desktop, so a post from the module's routine in a child
// counts here as well.
constexpr char kInit[] = "\\SEM32\\PMTESTMOD\\INIT";
constexpr char kTerm[] = "\\SEM32\\PMTESTMOD\\TERM";
// Handed to the children by name: each posts the first when it has loaded the module and stays
// until the second is posted.
constexpr char kLoaded[] = "\\SEM32\\TEST\\LOADED";
constexpr char kRelease[] = "\\SEM32\\TEST\\RELEASE";

std::string Os2FormOf(const std::string& host) {
  std::string os2 = "C:" + host;
  for (char& c : os2)
    if (c == '/') c = '\\';
  return os2;
}

// Creates the two events that the test module's routine posts and counts the posts. The number of
// initialisations and terminations can thus be checked whichever process ran them.
class ModuleTest : public test::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    init_ = CreateEvent(kInit);
    term_ = CreateEvent(kTerm);
  }

  static HEV CreateEvent(const char* name) {
    HEV hev = 0;
    EXPECT_EQ(DosCreateEventSem(name, &hev, 0, FALSE), NO_ERROR) << name;
    return hev;
  }
  static HEV Open(const char* name) {
    HEV hev = 0;
    EXPECT_EQ(DosOpenEventSem(name, &hev), NO_ERROR) << name;
    return hev;
  }
  // Asking for the count does not reset it, so the numbers add up over a test: a second
  // initialisation shows as 2.
  static ULONG Posts(HEV hev) {
    ULONG count = 0;
    EXPECT_EQ(DosQueryEventSem(hev, &count), NO_ERROR);
    return count;
  }
  ULONG InitCalls() const { return Posts(init_); }
  ULONG TermCalls() const { return Posts(term_); }

  // A child that died of a signal gives -1, which no exit code can equal.
  int ExitCode(pid_t pid) {
    int status = WaitChildExit(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static HMODULE Load(const char* name) {
    char failed[64] = {};
    HMODULE hmod = 0;
    EXPECT_EQ(DosLoadModule(failed, sizeof failed, name, &hmod), NO_ERROR) << name << failed;
    return hmod;
  }
  // Gives 0 for a module that is not found, without failing the test, so it serves for checking
  // absence too.
  static HMODULE Find(const char* name) {
    HMODULE hmod = 0;
    return DosQueryModuleHandle(name, &hmod) == NO_ERROR ? hmod : 0;
  }
  // The caller names the type, and nothing checks it against the procedure; F must be its real
  // signature. If the look-up fails, the result is a null pointer.
  template <class F>
  static F Proc(HMODULE hmod, const char* name) {
    PFN pfn = nullptr;
    EXPECT_EQ(DosQueryProcAddr(hmod, 0, name, &pfn), NO_ERROR) << name;
    return reinterpret_cast<F>(reinterpret_cast<void*>(pfn));
  }

 private:
  HEV init_ = 0;
  HEV term_ = 0;
};

TEST(ModuleNames, FollowTheFileName) {
  // The folder goes, the name ends at the suffix, and the rest is put in upper case. A leading
  // "lib" is dropped for shared objects only: libvimb.so is VIMB, but libsomething.dll and library
  // keep theirs. lib.so stays LIB, since nothing would be left of it.
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {{"libvimb.so", "VIMB"},
               {"/usr/lib/libpm.so.0.1.0", "PM"},
               {"ipmd.exe", "IPMD"},
               {"sampleapp", "SAMPLEAPP"},
               {"C:\\OS2\\DLL\\libx.so", "X"},
               {"library", "LIBRARY"},
               {"lib.so", "LIB"},
               {"libpm_test.so.1", "PM_TEST"},
               {"/a.b/prog", "PROG"},
               {"libsomething.dll", "LIBSOMETHING"}};
  for (const auto& c : cases) {
    char name[kModuleNameMax];
    ModuleNameOf(c.path, name);
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

TEST_F(ModuleTest, TheProgramAndLibpmAreModulesFoundByNameInAnyCase) {
  HMODULE exe = ExecutableModule();
  ASSERT_NE(exe, 0u);
  for (const char* name : {"kernel_tests", "KERNEL_TESTS", "Kernel_Tests"})
    EXPECT_EQ(Find(name), exe) << name;
  HMODULE libpm = Find("pm");
  EXPECT_NE(libpm, 0u);
  EXPECT_NE(libpm, exe);
  EXPECT_EQ(Find("PM"), libpm);
  // Just this process uses the program's module.
  EXPECT_EQ(ModuleUseCount(exe), 1u);

  char self[4096] = {};
  // Resolves the running program's full host path, which is then looked up both as it is and in
  // OS/2 form.
  ASSERT_NE(realpath("/proc/self/exe", self), nullptr);
  std::string os2 = Os2FormOf(self);
  EXPECT_EQ(Find(self), exe);
  EXPECT_EQ(Find(os2.c_str()), exe);
  char name[4096];
  // The length has to cover the closing NUL. One byte less is refused below with ERROR_BAD_LENGTH
  // rather than answered with a cut name.
  EXPECT_EQ(DosQueryModuleName(exe, ULONG(os2.size() + 1), name), NO_ERROR);
  EXPECT_EQ(name, os2);
  EXPECT_EQ(DosQueryModuleName(exe, ULONG(os2.size()), name), uint32_t(ERROR_BAD_LENGTH));

  HMODULE h = 0;
  EXPECT_EQ(DosQueryModuleHandle("NOSUCHMOD", &h), uint32_t(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(DosQueryModuleHandle(nullptr, &h), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosQueryModuleHandle("PM", nullptr), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosQueryModuleName(0x1234, sizeof name, name), uint32_t(ERROR_INVALID_HANDLE));
  // What came with the program cannot be freed.
  EXPECT_EQ(DosFreeModule(libpm), uint32_t(ERROR_INVALID_ACCESS));
  EXPECT_EQ(DosFreeModule(0x1234), uint32_t(ERROR_INVALID_HANDLE));
  PFN pfn = nullptr;
  EXPECT_EQ(DosQueryProcAddr(libpm, 0, "DosLoadModule", &pfn), NO_ERROR);
  // The look-up must give the same address that this program itself is linked to.
  EXPECT_EQ(reinterpret_cast<void*>(pfn), reinterpret_cast<void*>(&DosLoadModule));
}

TEST_F(ModuleTest, ALoadedModuleExportsItsOwnProceduresAndInitialisesOnce) {
  HMODULE hmod = Load("pmtestmod");
  ASSERT_NE(hmod, 0u);
  EXPECT_EQ(InitCalls(), 1u);
  EXPECT_EQ(TermCalls(), 0u);
  EXPECT_EQ(Find("PMTESTMOD"), hmod);
  EXPECT_EQ((Proc<int (*)(int, int)>(hmod, "TestModAdd")(2, 3)), 5);
  EXPECT_EQ(Proc<HMODULE (*)()>(hmod, "TestModHandle")(), hmod);  // what the routine was given
  char name[CCHMAXPATH];
  ASSERT_EQ(DosQueryModuleName(hmod, sizeof name, name), NO_ERROR);
  // The name that comes back is a full OS/2 path, of which the part from the last backslash on is
  // compared.
  EXPECT_EQ(std::string(name).substr(std::string(name).rfind('\\')), "\\libpmtestmod.so");

  PFN pfn = nullptr;
  // Ordinals do not exist; the libraries it uses (libc, libpm) do not export through it.
  for (const char* other : {"NoSuchProc", "malloc", "DosLoadModule"})
    EXPECT_EQ(DosQueryProcAddr(hmod, 0, other, &pfn), uint32_t(ERROR_PROC_NOT_FOUND)) << other;
  // A null name asks by ordinal, here 1.
  EXPECT_EQ(DosQueryProcAddr(hmod, 1, nullptr, &pfn), uint32_t(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "TestModAdd", nullptr), uint32_t(ERROR_INVALID_PARAMETER));

  // A second load gives the same handle and counts one more use without initialising again. It
  // therefore takes two frees to end the module: the first leaves TERM at 0, the second brings it
  // to 1.
  EXPECT_EQ(Load("PMTESTMOD"), hmod);
  EXPECT_EQ(InitCalls(), 1u);
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(TermCalls(), 0u);
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(TermCalls(), 1u);
  EXPECT_EQ(DosFreeModule(hmod), uint32_t(ERROR_INVALID_HANDLE));
  // After the last free the handle is dead for the other calls as well.
  EXPECT_EQ(DosQueryProcAddr(hmod, 0, "TestModAdd", &pfn), uint32_t(ERROR_INVALID_HANDLE));
  EXPECT_EQ(Find("PMTESTMOD"), 0u);

  // A new first use initialises again.
  hmod = Load("libpmtestmod.so");
  // The counts run on from the first round, so 2 means one more initialisation.
  EXPECT_EQ(InitCalls(), 2u);
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(TermCalls(), 2u);
}

TEST_F(ModuleTest, LoadFailuresNameTheModuleThatFailed) {
  // The pid makes the file's name unique, and it shows up in the module name too: libjunk77.so
  // would be reported as JUNK77.
  std::string junk = testing::TempDir() + "libjunk" + std::to_string(getpid()) + ".so";
  FILE* f = std::fopen(junk.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a shared object\n", f);
  std::fclose(f);
  // The failing module is reported by its module name, even when a whole path was asked for; an
  // empty argument has no name to report.
  struct Case {
    std::string argument;
    APIRET rc;
    std::string failed;
  } cases[] = {{"nosuchmodule", ERROR_FILE_NOT_FOUND, "NOSUCHMODULE"},
               {"C:\\no\\such\\libfoo.so", ERROR_FILE_NOT_FOUND, "FOO"},
               {junk, ERROR_BAD_EXE_FORMAT, "JUNK" + std::to_string(getpid())},
               {"", ERROR_INVALID_NAME, ""}};
  for (const auto& c : cases) {
    char failed[64] = {};
    HMODULE hmod = 0;
    EXPECT_EQ(DosLoadModule(failed, sizeof failed, c.argument.c_str(), &hmod), c.rc) << c.argument;
    EXPECT_EQ(failed, c.failed) << c.argument;
  }
  std::remove(junk.c_str());
  // Three characters and the NUL fit, so NOSUCHMODULE is cut to NOS.
  char small[4];
  HMODULE hmod = 0;
  EXPECT_EQ(DosLoadModule(small, sizeof small, "nosuchmodule", &hmod),
            uint32_t(ERROR_FILE_NOT_FOUND));
  EXPECT_STREQ(small, "NOS");
  EXPECT_EQ(DosLoadModule(small, sizeof small, "pmtestmod", nullptr),
            uint32_t(ERROR_INVALID_PARAMETER));

  // Makes the module's routine refuse. Such a load must leave nothing behind: no module to find,
  // no counted initialisation, and a later load that starts afresh.
  setenv("PMTESTMOD_REFUSE", "1", 1);
  char failed[64] = {};
  EXPECT_EQ(DosLoadModule(failed, sizeof failed, "pmtestmod", &hmod),
            uint32_t(ERROR_INIT_ROUTINE_FAILED));
  unsetenv("PMTESTMOD_REFUSE");
  EXPECT_STREQ(failed, "PMTESTMOD");
  EXPECT_EQ(Find("PMTESTMOD"), 0u);
  EXPECT_EQ(InitCalls(), 0u);
  hmod = Load("pmtestmod");
  EXPECT_NE(hmod, 0u);
  EXPECT_EQ(InitCalls(), 1u);
}

TEST_F(ModuleTest, AModuleNameIsSearchedAlongTheLibraryPathWithoutRegardToCase) {
  std::string folder = testing::TempDir() + "pmsearch" + std::to_string(getpid());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // The copy has a name of its own, so finding PMSEARCH proves that it came from this folder and
  // not from where the test module normally lies.
  std::string copy = folder + "/libpmsearch.so";
  {
    // The inner scope closes both streams, so the copy is complete on disk before it is loaded.
    std::ifstream in(BinPath("libpmtestmod.so"), std::ios::binary);
    std::ofstream out(copy, std::ios::binary);
    out << in.rdbuf();
  }
  const char* saved = std::getenv("LD_LIBRARY_PATH");
  // Copied as a string, because the pointer from getenv may not outlive the setenv that follows.
  std::string savedValue = saved ? saved : "";
  // The search has to get past a folder that does not exist and an empty entry before it reaches
  // the right one.
  setenv("LD_LIBRARY_PATH", ("/nonexistent::" + folder).c_str(), 1);
  HMODULE hmod = Load("PmSearch");
  // Put back before the handle is checked, as a failing ASSERT leaves the test at once.
  if (saved) {
    setenv("LD_LIBRARY_PATH", savedValue.c_str(), 1);
  } else {
    unsetenv("LD_LIBRARY_PATH");
  }
  ASSERT_NE(hmod, 0u);
  EXPECT_EQ(Find("PMSEARCH"), hmod);
  char name[CCHMAXPATH];
  ASSERT_EQ(DosQueryModuleName(hmod, sizeof name, name), NO_ERROR);
  // The temporary folder may be reached through a link, so the expected path is made canonical
  // first.
  EXPECT_EQ(name, Os2FormOf(module::Canonical(copy)));
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  std::remove(copy.c_str());
  rmdir(folder.c_str());
}

TEST_F(ModuleTest, InitRunsOnceForTheDesktopHoweverManyProcessesLoadTheModule) {
  HEV loaded = CreateEvent(kLoaded);
  HEV release = CreateEvent(kRelease);
  std::vector<pid_t> children;
  for (int i = 0; i < 3; ++i) {
    children.push_back(SpawnChild({"module_load_and_stay", kLoaded, kRelease}));
  }
  // All three children hold the module at this point, yet the next line expects a single
  // initialisation.
  EXPECT_TRUE(WaitUntil([&] { return Posts(loaded) == 3; }));
  EXPECT_EQ(InitCalls(), 1u);
  EXPECT_EQ(TermCalls(), 0u);
  HMODULE hmod = Find("PMTESTMOD");  // this process did not load it, but it is in the desktop
  EXPECT_NE(hmod, 0u);
  // One for each child; finding the module by name did not add a use for this process.
  EXPECT_EQ(ModuleUseCount(hmod), 3u);
  // A single post lets all three go, as an event stays posted until it is reset.
  EXPECT_EQ(DosPostEventSem(release), NO_ERROR);
  for (pid_t child : children) EXPECT_EQ(ExitCode(child), 0);
  EXPECT_EQ(InitCalls(), 1u);
  EXPECT_EQ(TermCalls(), 1u);
  EXPECT_EQ(Find("PMTESTMOD"), 0u);
}

TEST_F(ModuleTest, ALibraryLoadedBeforeTheDesktopRegistersWhenTheProcessJoins) {
  // The child is given the library's full path and attaches it before it joins, so the
  // initialisation has to be caught up on when it joins.
  pid_t child = SpawnChild({"module_attach_before_join", BinPath("libpmtestmod.so")});
  EXPECT_EQ(ExitCode(child), 0);
  EXPECT_EQ(InitCalls(), 1u);
  EXPECT_EQ(TermCalls(), 1u);  // when the child left the desktop
}

TEST_F(ModuleTest, AProcedureIsFoundInAnotherProcessByModuleAndOffset) {
  HMODULE hmod = Load("pmtestmod");
  auto add = Proc<int (*)(int, int)>(hmod, "TestModAdd");
  ASSERT_NE(add, nullptr);
  HMODULE found = 0;
  uintptr_t offset = 0;
  // An address means nothing in another process, which may have the library mapped elsewhere. The
  // module's handle and the offset in it do carry over, and AddressInModule turns them back into
  // the local address.
  ASSERT_TRUE(ModuleFromAddress(reinterpret_cast<void*>(add), &found, &offset));
  EXPECT_EQ(found, hmod);
  EXPECT_EQ(AddressInModule(hmod, offset), reinterpret_cast<void*>(add));

  HMODULE libpm = 0;
  uintptr_t pmOffset = 0;
  ASSERT_TRUE(ModuleFromAddress(reinterpret_cast<void*>(&DosLoadModule), &libpm, &pmOffset));
  EXPECT_EQ(libpm, Find("PM"));
  EXPECT_EQ(AddressInModule(libpm, pmOffset), reinterpret_cast<void*>(&DosLoadModule));
  // An offset of 2 to the power of 40 lies far beyond the module, so no address is given for it.
  EXPECT_EQ(AddressInModule(hmod, uintptr_t(1) << 40), nullptr);
  EXPECT_EQ(AddressInModule(0x1234, 0), nullptr);
  // A variable on the stack belongs to no module.
  int local = 0;
  EXPECT_FALSE(ModuleFromAddress(&local, &found, &offset));
  EXPECT_FALSE(ModuleFromAddress(nullptr, &found, &offset));

  // The child gets the handle and the offset as decimal text and reports through its exit code, 42
  // if all went well.
  pid_t child = SpawnChild({"module_call", std::to_string(hmod), std::to_string(offset)});
  EXPECT_EQ(ExitCode(child), 42);
  EXPECT_EQ(InitCalls(), 1u);  // the desktop had it in use already
}

TEST_F(ModuleTest, AnInitialisationThatDoesNotReturnHoldsOtherLoadsUpOnlyForAWhile) {
  HEV loaded = CreateEvent(kLoaded);
  // The hanging routine is let go by a post to this event.
  HEV go = CreateEvent("\\SEM32\\PMTESTMOD\\GO");
  // The handle is not kept; the event is opened again by name when the child is to leave.
  CreateEvent(kRelease);
  // Set just for the moment of the start, so the child inherits it while this process's own load
  // further down does not hang.
  setenv("PMTESTMOD_HANG", "1", 1);
  pid_t child = SpawnChild({"module_load_and_stay", kLoaded, kRelease});
  unsetenv("PMTESTMOD_HANG");
  // Its initialisation runs, and holds the desktop's loader while it does.
  ASSERT_TRUE(WaitUntil([&] { return InitCalls() == 1; }));
  testing::internal::CaptureStderr();
  char failed[64] = {};
  HMODULE hmod = 0;
  // The load gives up after a limited wait instead of hanging along with the child, and it still
  // names the module.
  EXPECT_EQ(DosLoadModule(failed, sizeof failed, "pmtestmod", &hmod), ULONG(ERROR_TIMEOUT));
  EXPECT_STREQ(failed, "PMTESTMOD");
  std::string err = testing::internal::GetCapturedStderr();
  // The message must tell how long the loader was waited for and which process held it, here the
  // child.
  EXPECT_NE(err.find("the desktop's loader stayed busy for " + std::to_string(kLoaderWaitMs) +
                     " ms (process " + std::to_string(child)),
            std::string::npos)
      << err;
  // Once the routine returns, loading works as ever.
  EXPECT_EQ(DosPostEventSem(go), NO_ERROR);
  ASSERT_TRUE(WaitUntil([&] { return Posts(loaded) == 1; }));
  hmod = Load("pmtestmod");
  // The child's use and this process's; the load that timed out left none behind.
  EXPECT_EQ(ModuleUseCount(hmod), 2u);
  EXPECT_EQ(InitCalls(), 1u);
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(Open(kRelease)), NO_ERROR);
  EXPECT_EQ(ExitCode(child), 0);
}

TEST_F(ModuleTest, AKilledProcessGivesUpItsReferences) {
  HEV loaded = CreateEvent(kLoaded);
  CreateEvent(kRelease);
  pid_t child = SpawnChild({"module_load_and_stay", kLoaded, kRelease});
  // Waits at most ten seconds for the child to have loaded the module, so that its use is counted
  // before this process adds its own.
  ASSERT_EQ(DosWaitEventSem(loaded, 10000), NO_ERROR);
  HMODULE hmod = Load("pmtestmod");
  EXPECT_EQ(ModuleUseCount(hmod), 2u);
  EXPECT_EQ(InitCalls(), 1u);
  // SIGKILL cannot be caught, so the child has no chance to free the module itself; the desktop
  // has to take its use back.
  kill(child, SIGKILL);
  WaitChildExit(child);
  // The clean-up need not be finished when the child is collected, so the count is polled until
  // this process's use alone is left.
  EXPECT_TRUE(WaitUntil([&] { return ModuleUseCount(hmod) == 1; }));
  EXPECT_EQ(DosFreeModule(hmod), NO_ERROR);
  // The free just above gave up the last use, so the termination routine ran here, and it ran once
  // in spite of the killed child.
  EXPECT_EQ(TermCalls(), 1u);
  EXPECT_EQ(Find("PMTESTMOD"), 0u);
}

}  // namespace
}  // namespace pm
