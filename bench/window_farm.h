// A desktop of many windows owned by several processes, for the benchmarks that walk the window
// tree: this process is farm process 0 and starts the others as copies of itself ("farm N"),
// each of which owns windows on request. Windows come in frames of ten (a frame and nine static
// texts in it), every one with a text of its own; the farm only grows. Not for the tests.
#pragma once

#include <pm/pm.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace pm::bench {

class WindowFarm {
 public:
  static constexpr int kMaxProcesses = 4;

  // In main: a copy started as a farm process runs it and ends; true when argv says it is one.
  static bool IsFarmProcess(int argc, char** argv) {
    return argc > 2 && std::strcmp(argv[1], "farm") == 0;
  }
  static int FarmMain(const char* sharedName, char** argv) {
    PVOID block = nullptr;
    if (DosGetNamedSharedMem(&block, sharedName, PAG_READ | PAG_WRITE) != NO_ERROR) return 1;
    shared_ = static_cast<Shared*>(block);
    self_ = std::atoi(argv[2]);
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "FarmControl", ControlProc, 0, 0);
    shared_->control[self_] = WinCreateWindow(HWND_OBJECT, "FarmControl", "", 0, 0, 0, 0, 0,
                                              NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
    return 0;
  }

  // Creates the desktop "<name>-<pid>" (256 MB) and the shared block `sharedName`, and starts the
  // other processes; false when any of it fails. Call Stop at the end.
  static bool Start(const std::string& name, const char* sharedName, int processes) {
    if (processes < 1 || processes > kMaxProcesses) return false;
    processes_ = processes;
    std::string desktop = name + "-" + std::to_string(getpid());
    EMUDESKTOPOPTIONS options{};
    options.cb = sizeof options;
    options.pszName = desktop.c_str();
    options.cMegabytes = 256;
    if (EmuCreateDesktop(&options) != NO_ERROR) return false;
    hab_ = WinInitialize(0);
    WinCreateMsgQueue(hab_, 0);
    PVOID block = nullptr;
    if (DosAllocSharedMem(&block, sharedName, sizeof(Shared), PAG_READ | PAG_WRITE | PAG_COMMIT) !=
        NO_ERROR)
      return false;
    std::memset(block, 0, sizeof(Shared));
    shared_ = static_cast<Shared*>(block);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return false;
    for (int p = 1; p < processes; ++p) {
      std::string program = self, mode = "farm", index = std::to_string(p);
      char* argv[] = {program.data(), mode.data(), index.data(), nullptr};
      pid_t pid = 0;
      if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
      Children().push_back(pid);
    }
    return Wait([] {
      for (int p = 1; p < processes_; ++p)
        if (!shared_->control[p]) return false;
      return true;
    });
  }

  // The desktop has `total` windows of the farm, as many in each process (this one takes what
  // does not divide).
  static bool Grow(int total) {
    ULONG each = ULONG(total / processes_);
    GrowTo(0, each + ULONG(total % processes_));
    for (int p = 1; p < processes_; ++p)
      WinPostMsg(shared_->control[p], kGrow, MPFROMLONG(each), nullptr);
    return Wait([&] {
      for (int p = 1; p < processes_; ++p)
        if (shared_->owned[p].load() < each) return false;
      return true;
    });
  }

  // The anchor block of this process's thread, which Start made.
  static HAB Hab() { return hab_; }

  static void Stop() {
    EmuEndDesktop(500);
    for (pid_t pid : Children()) waitpid(pid, nullptr, 0);
  }

 private:
  static constexpr ULONG kGrow = WM_USER + 1;  // mp1: how many windows the process shall own

  struct Shared {
    HWND control[kMaxProcesses];
    std::atomic<ULONG> owned[kMaxProcesses];
  };

  static void GrowTo(int process, ULONG target) {
    ULONG n = shared_->owned[process].load();
    while (n < target) {
      std::string title = "Window " + std::to_string(process) + "." + std::to_string(n);
      HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, title.c_str(), 0, 0, 0, 300, 200,
                                   NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
      ++n;
      for (int k = 0; k < 9 && n < target; ++k, ++n) {
        std::string text = title + " item " + std::to_string(k);
        WinCreateWindow(frame, WC_STATIC, text.c_str(), WS_VISIBLE | SS_TEXT, 10, 10 + 15 * k, 200,
                        12, NULLHANDLE, HWND_TOP, ULONG(100 + k), nullptr, nullptr);
      }
    }
    shared_->owned[process].store(n);
  }

  static MRESULT EXPENTRY ControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kGrow) {
      GrowTo(self_, LONGFROMMP(mp1));
      return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }

  static bool Wait(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      DosSleep(1);
    }
    return true;
  }

  static std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
  }

  static inline Shared* shared_ = nullptr;
  static inline int self_ = 0;
  static inline int processes_ = 1;
  static inline HAB hab_ = 0;
};

}  // namespace pm::bench
