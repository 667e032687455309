// pmctl record and pmctl play: the desktop's input into a journal file with its timing, and a
// journal file played back into a desktop, through the library's journal modes. The trigger key
// suspends and resumes either; an interrupt (Ctrl+C, SIGTERM) ends it. The library is loaded by
// name for these two commands only, as a program of the desktop loads a module, so that every
// other command stays a program of the platform alone.
#include <pthread.h>
#include <signal.h>

#include <vimb/vimbhook.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "args.h"
#include "context.h"
#include "journal_file.h"
#include "key_names.h"
#include "pmctl.h"

namespace pmctl {

namespace {

constexpr char kOwnerClass[] = "PmctlJournalOwner";
// Messages a batch of playback holds before the library asks for the next.
constexpr size_t kBatch = 50;

struct Trigger {
  SHORT key = VK_F12;
  SHORT flags = 0;
};

Trigger ParseTrigger(const std::optional<std::string>& name) {
  Trigger trigger;
  if (!name) return trigger;
  std::string error;
  std::optional<KeyChord> chord = ParseKeyChord(*name, &error);
  if (!chord || chord->action != KeyAction::kTap || chord->keys.empty())
    throw UsageError("--trigger: " + (error.empty() ? "a key such as F12 or Ctrl+F9" : error));
  trigger.flags = 0;
  trigger.key = 0;
  for (const Key& key : chord->keys) {
    if (key.vkey == VK_SHIFT) {
      trigger.flags |= KC_SHIFT;
    } else if (key.vkey == VK_CTRL) {
      trigger.flags |= KC_CTRL;
    } else if (key.vkey == VK_ALT) {
      trigger.flags |= KC_ALT;
    } else {
      trigger.key = SHORT(key.vkey);
    }
  }
  if (trigger.key == 0) throw UsageError("--trigger: " + *name + " has no virtual key");
  return trigger;
}

// The library's functions that the commands call.
struct HookApi {
  decltype(&HookModeInit) init = nullptr;
  decltype(&HookInstall) install = nullptr;
  decltype(&HookModeTerminate) terminate = nullptr;
};

template <typename Proc>
PFN AsPfn(Proc proc) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(proc));
}

template <typename Proc>
void Resolve(HMODULE module, PCSZ name, Proc* proc) {
  PFN pfn = nullptr;
  if (DosQueryProcAddr(module, 0, name, &pfn) != NO_ERROR || !pfn)
    throw Failure(kNotFound, std::string("the library VIMB has no ") + name);
  *proc = reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(pfn));
}

// Loads the library into this process of the desktop (joined before).
HookApi LoadHookApi() {
  CHAR failed[CCHMAXPATH] = {};
  HMODULE module = NULLHANDLE;
  if (APIRET rc = DosLoadModule(failed, sizeof failed, "VIMB", &module); rc != NO_ERROR)
    throw Failure(kNotFound, "cannot load the library VIMB (" + std::string(failed) + ", error " +
                                 std::to_string(rc) + ")");
  HookApi api;
  Resolve(module, "HookModeInit", &api.init);
  Resolve(module, "HookInstall", &api.install);
  Resolve(module, "HookModeTerminate", &api.terminate);
  return api;
}

// What the owner window of a mode shares with the rest of the command.
struct Session {
  HookApi api;
  PHOOKMODEBLOCK block = nullptr;
  std::atomic<bool> running{false};  // the mode's thread has made its first pass
  std::atomic<bool> ended{false};
  // Recording. The header goes first, written by whichever thread comes first: the owner's
  // once the hook is set, or the mode's with the first message.
  std::mutex fileMutex;
  bool headerWritten = false;
  FILE* file = nullptr;
  ULONG lastTime = 0;
  size_t count = 0;
  bool writeFailed = false;
  // Playback.
  std::vector<JournalEntry> entries;
  size_t next = 0;
};

Session* gSession = nullptr;

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SEM1:
      if (LONGFROMMP(mp1) & HOOK_SEM_CHANGED) gSession->running.store(true);
      if (LONGFROMMP(mp1) & HOOK_SEM_ENDED) {
        gSession->ended.store(true);
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      }
      return nullptr;
    case HKM_INSTALL:
      gSession->api.install(gSession->block);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void WriteHeaderLocked(Session& session) {
  if (session.headerWritten) return;
  if (std::fputs(kJournalHeader, session.file) < 0 || std::fflush(session.file) != 0)
    session.writeFailed = true;
  session.headerWritten = true;
}

void WriteHeader(Session& session) {
  std::lock_guard<std::mutex> guard(session.fileMutex);
  WriteHeaderLocked(session);
}

VOID APIENTRY Record(PQMSG pqmsg, ULONG first, PVOID data) {
  auto* session = static_cast<Session*>(data);
  std::lock_guard<std::mutex> guard(session->fileMutex);
  WriteHeaderLocked(*session);
  JournalEntry entry{first ? 0 : pqmsg->time - session->lastTime, *pqmsg};
  session->lastTime = pqmsg->time;
  std::string line = FormatJournalLine(entry);
  // Flushed line by line: a recording that is killed keeps what it had.
  if (std::fputs(line.c_str(), session->file) < 0 || std::fflush(session->file) != 0)
    session->writeFailed = true;
  ++session->count;
}

SHORT APIENTRY Play(PQMSG pqmsg, PULONG delay, ULONG, PVOID data) {
  auto* session = static_cast<Session*>(data);
  if (session->next >= session->entries.size()) return -1;
  const JournalEntry& entry = session->entries[session->next++];
  *pqmsg = entry.qmsg;
  *delay = entry.delay;
  bool last = session->next == session->entries.size() || session->next % kBatch == 0;
  return last ? 0 : 1;
}

// Ends the mode on SIGINT or SIGTERM, or after `seconds` (0: never). The signals are blocked in
// every thread and taken here, so no handler runs in the middle of the platform's calls.
class Interrupts {
 public:
  Interrupts() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
  }
  ~Interrupts() {
    if (thread_.joinable()) {
      stop_.store(true);
      thread_.join();
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  Interrupts(const Interrupts&) = delete;
  Interrupts& operator=(const Interrupts&) = delete;

  void Watch(const HookApi& api, PHOOKMODEBLOCK block, double seconds) {
    thread_ = std::thread([this, api, block, seconds] {
      auto deadline = std::chrono::steady_clock::now() +
                      std::chrono::duration<double>(seconds > 0 ? seconds : 1e9);
      timespec slice{0, 100000000L};  // 100 ms
      while (!stop_.load()) {
        if (sigtimedwait(&set_, nullptr, &slice) > 0 ||
            std::chrono::steady_clock::now() > deadline) {
          api.terminate(block);
          return;
        }
      }
    });
  }

 private:
  sigset_t set_;
  sigset_t old_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

HWND CreateOwner(HAB hab) {
  HWND owner = NULLHANDLE;
  if (WinRegisterClass(hab, kOwnerClass, OwnerProc, 0, 0))
    owner = WinCreateWindow(HWND_OBJECT, kOwnerClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1,
                            nullptr, nullptr);
  if (!owner) throw Failure(kNotFound, "cannot create a window on the desktop");
  return owner;
}

// Runs the mode until it has ended, serving its owner window.
void RunMode(HAB hab, Context& context, Session& session, double seconds, Interrupts& interrupts,
             const std::function<void()>& onRunning) {
  interrupts.Watch(session.api, session.block, seconds);
  QMSG qmsg;
  bool told = false;
  while (!session.ended.load() && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(hab, &qmsg);
    if (!told && session.running.load()) {
      onRunning();
      told = true;
    }
  }
  context.CheckDesktop();
}

PHOOKMODEBLOCK Start(HWND owner, UCHAR mode, PFN callback, const Trigger& trigger,
                     Session& session) {
  PHOOKMODEBLOCK block = session.api.init(owner, mode, NULLHANDLE, callback, trigger.key,
                                          trigger.flags, 0, 0, &session);
  if (!block) throw Failure(kNotFound, "another journal mode runs on the desktop");
  return block;
}

int RunRecord(Args& args, Context& context) {
  Trigger trigger = ParseTrigger(args.Option("--trigger"));
  std::optional<std::string> limit = args.Option("--seconds");
  double seconds = limit ? ParseSeconds(*limit, "--seconds") : 0;
  std::string path = args.Positionals(1, 1)[0];
  if (path.empty()) throw UsageError("the file name is empty");
  Interrupts interrupts;
  Session session;
  session.file = std::fopen(path.c_str(), "w");
  if (!session.file) throw Failure(kNotFound, "cannot write " + path);
  gSession = &session;
  HAB hab = context.Join();
  session.api = LoadHookApi();
  HWND owner = CreateOwner(hab);
  session.block = Start(owner, HOOKMODE_RECORD, AsPfn(Record), trigger, session);
  // The header once the hook is set: a script that waits for it knows that input from then on
  // is recorded.
  RunMode(hab, context, session, seconds, interrupts, [&] { WriteHeader(session); });
  WriteHeader(session);
  bool closed = std::fclose(session.file) == 0;
  if (session.writeFailed || !closed) throw Failure(kNotFound, "cannot write " + path);
  std::printf("recorded %zu messages into %s\n", session.count, path.c_str());
  return kOk;
}

int RunPlay(Args& args, Context& context) {
  Trigger trigger = ParseTrigger(args.Option("--trigger"));
  std::string path = args.Positionals(1, 1)[0];
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(kNotFound, "cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<std::vector<JournalEntry>> entries = ParseJournal(text.str(), &error);
  if (!entries) throw Failure(kUsage, path + ": " + error);
  Interrupts interrupts;
  Session session;
  session.entries = std::move(*entries);
  gSession = &session;
  HAB hab = context.Join();
  session.api = LoadHookApi();
  HWND owner = CreateOwner(hab);
  session.block = Start(owner, HOOKMODE_PLAY, AsPfn(Play), trigger, session);
  RunMode(hab, context, session, 0, interrupts, [] {});
  std::printf("played %zu of %zu messages from %s\n", session.next, session.entries.size(),
              path.c_str());
  return kOk;
}

const std::string kRecordHelp =
    std::string(
        "Records the input of the desktop, every key and every mouse event in the order the\n"
        "desktop routes them and with the time between them, into FILE, until pmctl is\n"
        "interrupted (Ctrl+C, SIGTERM) or --seconds S have passed. The trigger key (F12, or\n"
        "--trigger KEY such as Ctrl+F9) suspends the recording and resumes it; nothing typed\n"
        "or clicked in between is recorded, nor the trigger key itself. The file's header is\n"
        "written once the recording runs; each message is written as it comes.\n"
        "\n") +
    kJournalFormatHelp +
    "\n"
    "pmctl loads the library VIMB (libvimb.so, beside libpm.so) for it.\n"
    "\n"
    "Exit codes: 0 recorded; 1 the file cannot be written, the library cannot be loaded, or\n"
    "another journal mode runs (the library's report box says so first, and waits for its\n"
    "answer).";

const std::string kPlayHelp =
    std::string(
        "Plays FILE, as pmctl record wrote it, into the desktop: each message in order after\n"
        "its delay, as if the user typed and clicked, to the windows at the recorded places.\n"
        "The desktop's own input waits meanwhile. The trigger key (F12, or --trigger KEY)\n"
        "suspends the playback after the messages already queued and resumes it; an\n"
        "interrupt (Ctrl+C, SIGTERM) ends it. pmctl record --help describes the file.\n"
        "\n") +
    "pmctl loads the library VIMB (libvimb.so, beside libpm.so) for it.\n"
    "\n"
    "Exit codes: 0 played; 1 the file cannot be read, the library cannot be loaded, or\n"
    "another journal mode runs (the library's report box says so first, and waits for its\n"
    "answer); 2 the file is no journal (the message names the line).";

}  // namespace

const Command kRecordCommand{
    "record",
    "FILE [--trigger KEY] [--seconds S]",
    "record the desktop's input with its timing into a file",
    kRecordHelp.c_str(),
    RunRecord,
};

const Command kPlayCommand{
    "play",
    "FILE [--trigger KEY]",
    "play a recorded file back into the desktop",
    kPlayHelp.c_str(),
    RunPlay,
};

}  // namespace pmctl
