// A gdb process driven through its machine interface: started with pipes in a session of its
// own, its output read and parsed on a thread of its own and handed to the PM thread, which is
// told by a message posted to a window. Only the PM thread calls the methods; the reader thread
// calls nothing of PM but WinPostMsg.
#pragma once

#include <pm/pm.h>
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mi_record.h"

namespace ipmd {

class GdbSession {
 public:
  GdbSession() = default;
  GdbSession(const GdbSession&) = delete;
  GdbSession& operator=(const GdbSession&) = delete;
  ~GdbSession();

  // Starts gdb (the one IPMD_GDB names, else "gdb" along the host's PATH) with the host
  // environment `env`. fd 3 and fd 4 of gdb are this process's standard input and output, for
  // the program it starts. `notify` is posted `msg` when records wait to be taken. False, with the
  // reason, when gdb cannot be started.
  bool Start(HWND notify, ULONG msg, const std::vector<std::string>& env, std::string* why);
  bool Started() const { return pid_ > 0; }

  // Writes one command with a token of its own and returns the token; 0 when gdb is gone.
  uint64_t Send(const std::string& command);

  // The records read since the last call, in order. A record of type 'E' says that gdb's output
  // has ended.
  std::vector<MiRecord> Take();

  // Asks gdb to end (it kills a program it started), waits up to `grace` for it and kills it
  // then. The reader thread has ended when this returns.
  void End(std::chrono::milliseconds grace);

 private:
  void Read();

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int commands_ = -1;  // gdb's standard input
  int output_ = -1;    // gdb's standard output
  uint64_t nextToken_ = 1;
  std::thread reader_;
  HWND notify_ = NULLHANDLE;
  ULONG msg_ = 0;

  std::mutex mutex_;
  std::deque<MiRecord> records_;  // guarded by mutex_
  bool posted_ = false;           // guarded by mutex_: a notice is on its way
};

}  // namespace ipmd
