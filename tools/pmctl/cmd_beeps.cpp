// pmctl beeps: the desktop's log of DosBeep and WinAlarm.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "args.h"
#include "context.h"
#include "pmctl.h"

namespace pmctl {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

std::vector<EMUBEEP> BeepsAfter(Context& context, ULONG after) {
  std::vector<EMUBEEP> beeps(EMU_BEEPLOG_SIZE);
  ULONG count = 0;
  APIRET rc = EmuQueryBeepLog(after, beeps.data(), ULONG(beeps.size()), &count);
  // Runs before rc is looked at, so what it finds out about the desktop takes precedence over the
  // log error.
  context.CheckDesktop();
  if (rc != NO_ERROR)
    throw Failure(kNotFound, "cannot read the beep log (error " + std::to_string(rc) + ")");
  // Cuts the buffer down to the entries reported; the min keeps a larger count from growing it
  // with blank ones.
  beeps.resize(std::min<size_t>(count, beeps.size()));
  return beeps;
}

int RunBeeps(Args& args, Context& context) {
  ULONG after = 0;
  // Without --after the value stays 0, which lies before the first beep, so the whole log is
  // printed.
  if (auto a = args.Option("--after")) after = ULONG(ParseInteger(*a, "--after", 0, 0xFFFFFFFFll));
  std::optional<double> wait;
  if (auto w = args.Option("--wait")) wait = ParseSeconds(*w, "--wait");
  // Called for its checks alone: a leftover option or argument ends the command here, before it
  // joins the desktop.
  args.Positionals(0, 0);

  context.Join();
  // The first read does not depend on --wait, so --wait 0 still looks once.
  std::vector<EMUBEEP> beeps = BeepsAfter(context, after);
  if (wait) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(*wait));
    // The steady clock is not moved by changes to the system time. The loop ends with the first
    // read that brings anything, and all beeps of that read are printed, not just the first.
    while (beeps.empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kPollInterval);
      beeps = BeepsAfter(context, after);
    }
  }
  // The casts make the arguments match %lu whatever the width of ULONG.
  for (const EMUBEEP& b : beeps)
    std::printf("%lu %lu %lu %lu %lu\n", static_cast<unsigned long>(b.ulSeq),
                static_cast<unsigned long>(b.ulFrequency), static_cast<unsigned long>(b.ulDuration),
                static_cast<unsigned long>(b.ulTime), static_cast<unsigned long>(b.pid));
  // An empty log is a failure only for a command that was told to wait; otherwise it prints
  // nothing and returns kOk.
  if (wait && beeps.empty()) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", *wait);
    throw Failure(kNotFound, std::string("no beep within ") + seconds + " s");
  }
  return kOk;
}

}  // namespace

const Command kBeepsCommand{
    "beeps",
    "[--after SEQ] [--wait S]",
    "print the beep log: seq, frequency, duration, time, pid",
    "Prints the beeps of the desktop (DosBeep, and WinAlarm with its frequency and\n"
    "duration), oldest first, one per line:\n"
    "  SEQ FREQUENCY DURATION TIME PID\n"
    "the sequence number (1 for the first beep of the desktop), the frequency in Hz, the\n"
    "duration and the desktop time in milliseconds, and the process that beeped. The log\n"
    "keeps the latest 256 beeps.\n"
    "  --after SEQ   only the beeps after sequence number SEQ\n"
    "  --wait S      wait up to S seconds for at least one such beep\n"
    "A script takes the last SEQ before it acts and asks for the beeps after it.\n"
    "\n"
    "Exit codes: 0 printed (also when there is none); 1 --wait and no beep came.",
    RunBeeps,
};

}  // namespace pmctl
