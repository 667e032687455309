// Commands of the library's test child for the output log: log names, free-form trace lines and
// message trace lines, written in a process whose TMP the test chose.
#include <vimb/vimb.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_command.h"

namespace {

std::string gCallbackName;

PSZ APIENTRY NameFromCommandLine(ULONG, PSZ pszBuffer) {
  std::snprintf(pszBuffer, MSGNAME_CALLBACK_SIZE, "%s", gCallbackName.c_str());
  return pszBuffer;
}

std::vector<std::string> Fields(const std::string& message) {
  std::vector<std::string> fields;
  std::stringstream stream(message);
  for (std::string field; std::getline(stream, field, '|');) fields.push_back(field);
  return fields;
}

ULONG_PTR Number(const std::string& text) {
  return ULONG_PTR(std::strtoull(text.c_str(), nullptr, 0));
}

// A caller's callback that fills the whole name buffer and leaves no room for the zero.
PSZ APIENTRY NameWithoutZero(ULONG, PSZ pszBuffer) {
  for (int i = 0; i < MSGNAME_CALLBACK_SIZE; ++i) pszBuffer[i] = 'N';
  return pszBuffer;
}

}  // namespace

// report_msgs_bad: trace lines for what a careless caller gives: no message record, no label, a
// label of 300 characters, and a name callback that leaves no zero. Exit code 0 when the record
// was refused and every other line written; 10 + n when call n answered otherwise.
PM_CHILD_COMMAND(report_msgs_bad) {
  if (ReportQmsg("None", nullptr, nullptr, nullptr) == 0) return 10;
  if (ReportMsg(nullptr, 0, WM_PAINT, nullptr, nullptr, nullptr, nullptr) != 0) return 11;
  std::string label(300, 'L');
  if (ReportMsg(label.c_str(), 0, WM_PAINT, nullptr, nullptr, nullptr, nullptr) != 0) return 12;
  if (ReportMsg("Own", 0, 0x7777, nullptr, nullptr, nullptr, NameWithoutZero) != 0) return 13;
  return 0;
}

// file_get_names: prints the names of the logs of kinds 0, 1 and 2, one a line.
PM_CHILD_COMMAND(file_get_names) {
  for (UCHAR kind : {UCHAR(0), UCHAR(1), UCHAR(2)}) {
    CHAR name[REPORT_TEXT_SIZE];
    if (FileGetName(kind, name) != name) return 3;
    std::printf("%s\n", name);
  }
  return 0;
}

// report_args: three free-form lines, the second without a line end of its own. Exit code 0 when
// each was written.
PM_CHILD_COMMAND(report_args) {
  LONG failed = ReportArgs("Main", "count %d of %s\n", 3, "three");
  failed |= ReportArgs("LongLabel", "no line end");
  failed |= ReportArgs("X", "%s\n", "after");
  return failed ? 3 : 0;
}

// report_msgs MESSAGE...: one trace line per MESSAGE "label|hwnd|msg|mp1|mp2|mr[|name]"; with a
// name, a name callback that gives it. Exit code 0 when each line was written.
PM_CHILD_COMMAND(report_msgs) {
  for (int i = 1; i < argc; ++i) {
    std::vector<std::string> f = Fields(argv[i]);
    if (f.size() < 6) return 2;
    PFNMSGNAME callback = nullptr;
    if (f.size() > 6) {
      gCallbackName = f[6];
      callback = NameFromCommandLine;
    }
    if (ReportMsg(f[0].c_str(), HWND(Number(f[1])), ULONG(Number(f[2])), MPARAM(Number(f[3])),
                  MPARAM(Number(f[4])), MRESULT(Number(f[5])), callback) != 0)
      return 3;
  }
  return 0;
}

// trace_burst LABEL COUNT: COUNT free-form lines and COUNT message trace lines, in turn, as
// fast as they go.
PM_CHILD_COMMAND(trace_burst) {
  if (argc < 3) return 2;
  int count = std::atoi(argv[2]);
  for (int i = 0; i < count; ++i) {
    if (ReportArgs(argv[1], "line %d of %s\n", i, argv[1]) != 0) return 3;
    if (ReportMsg(argv[1], HWND(i), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1),
                  MPFROM2SHORT(0, VK_F12), MRFROMLONG(i), nullptr) != 0)
      return 4;
  }
  return 0;
}
