// The message trace: one line in the output log per message, with names for the message and,
// for keys, the virtual key.
#include <vimb/vimbtrace.h>

#include <cstdarg>
#include <cstdio>

#include "core/output_log.h"
#include "trace/virtual_key_names.h"

namespace {

// The label is cut at this many characters, so that every line fits the buffer whole.
constexpr int kLabelMax = 255;

// A trace line composed piece by piece; a piece that would not fit spoils the line.
class TraceLine {
 public:
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text_ + length_, sizeof text_ - length_, format, args);
    va_end(args);
    if (n < 0 || size_t(n) >= sizeof text_ - length_) {
      spoiled_ = true;
    } else {
      length_ += size_t(n);
    }
  }
  // A character as it is, even a zero byte.
  void Char(char c) {
    if (length_ + 1 >= sizeof text_) {
      spoiled_ = true;
    } else {
      text_[length_++] = c;
    }
  }
  LONG Append() const { return spoiled_ ? 1 : vimb::OutputLogAppend(text_, length_); }

 private:
  char text_[512];
  size_t length_ = 0;
  bool spoiled_ = false;
};

// Mouse and key messages, whose parameters are shown as their 16-bit halves.
bool InInputGroup(ULONG msg) {
  return (msg >= WM_MOUSEMOVE && msg <= WM_CHAR) || msg == WM_BUTTON1CLICK ||
         msg == WM_BUTTON2CLICK || msg == WM_BUTTON3CLICK;
}

unsigned long Whole(ULONG_PTR value) {
  return static_cast<unsigned long>(value);
}

void PrintKey(TraceLine& line, USHORT flags, MPARAM mp2) {
  if (flags & KC_VIRTUALKEY) {
    USHORT vk = SHORT2FROMMP(mp2);
    const char* name = vimb::VirtualKeyName(vk);
    if (name) {
      line.Print(", %s", name);
    } else {
      line.Print(", 0x%X", unsigned(vk));
    }
  } else {
    line.Print(", ");
    line.Char(char(SHORT1FROMMP(mp2)));
  }
}

}  // namespace

extern "C" {

LONG ReportQmsg(PCSZ pszLabel, PQMSG pqmsg, MRESULT mr, PFNMSGNAME pfnName) {
  if (!pqmsg) return 1;
  LONG time = vimb::TraceTime();
  const QMSG& q = *pqmsg;
  CHAR name[MSGNAME_CALLBACK_SIZE];
  ConvertMsgToText(q.msg, name);
  if (!name[0] && pfnName) {
    pfnName(q.msg, name);
    name[MSGNAME_CALLBACK_SIZE - 1] = '\0';
  }

  TraceLine line;
  line.Print("QMSG(%4.*s):  SysTime %ld, hw 0x%8lX, msg ", kLabelMax, pszLabel ? pszLabel : "",
             long(time), Whole(q.hwnd));
  if (name[0]) {
    line.Print("%-23s", name);
  } else {
    line.Print("0x%-21lX", Whole(q.msg));
  }
  if (InInputGroup(q.msg)) {
    if (q.msg == WM_CHAR) PrintKey(line, SHORT1FROMMP(q.mp1), q.mp2);
    line.Print("\n    mp1 0x(%4X,%4X), mp2 0x(%4X,%4X), mr 0x%8lX\n", SHORT1FROMMP(q.mp1),
               SHORT2FROMMP(q.mp1), SHORT1FROMMP(q.mp2), SHORT2FROMMP(q.mp2), Whole(ULONG_PTR(mr)));
  } else {
    line.Print("\n    mp1 0x%8lX, mp2 0x%8lX, mr 0x%8lX\n", Whole(ULONG_PTR(q.mp1)),
               Whole(ULONG_PTR(q.mp2)), Whole(ULONG_PTR(mr)));
  }
  return line.Append();
}

LONG ReportMsg(PCSZ pszLabel, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT mr,
               PFNMSGNAME pfnName) {
  QMSG qmsg{};
  qmsg.hwnd = hwnd;
  qmsg.msg = msg;
  qmsg.mp1 = mp1;
  qmsg.mp2 = mp2;
  return ReportQmsg(pszLabel, &qmsg, mr, pfnName);
}

}  // extern "C"
