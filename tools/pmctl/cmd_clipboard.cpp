// pmctl clipboard: the clipboard's text, read or set.
#include <cstdio>
#include <cstring>
#include <string>

#include "args.h"
#include "context.h"
#include "pmctl.h"

namespace pmctl {

namespace {

constexpr size_t kMaxText = 16 * 1024 * 1024;

// Open for as short a time as possible: every program of the desktop waits while it is.
class OpenClipboard {
 public:
  OpenClipboard(Context& context, HAB hab) : hab_(hab) {
    context.Expect("waiting for the clipboard, which another program holds open");
    open_ = WinOpenClipbrd(hab) != FALSE;
    context.Answered();
    context.CheckDesktop();
    if (!open_) throw Failure(kNotFound, "cannot open the clipboard");
  }
  ~OpenClipboard() {
    if (open_) WinCloseClipbrd(hab_);
  }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;

 private:
  HAB hab_;
  bool open_ = false;
};

void SetText(Context& context, HAB hab, const std::string& text) {
  // The clipboard takes text as giveable shared memory, which it owns from then on.
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1),
                        PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE) != NO_ERROR)
    throw Failure(kNotFound, "no shared memory for " + std::to_string(text.size()) + " bytes");
  std::memcpy(block, text.c_str(), text.size() + 1);
  bool set;
  {
    OpenClipboard clipboard(context, hab);
    set = WinEmptyClipbrd(hab) &&
          WinSetClipbrdData(hab, reinterpret_cast<ULONG_PTR>(block), CF_TEXT, CFI_POINTER);
  }
  if (!set) {
    DosFreeMem(block);
    throw Failure(kNotFound, "the clipboard refused the text");
  }
}

std::string GetText(Context& context, HAB hab) {
  OpenClipboard clipboard(context, hab);
  ULONG_PTR data = WinQueryClipbrdData(hab, CF_TEXT);
  if (!data) throw Failure(kNotFound, "the clipboard holds no text");
  // A block without its zero byte must not send the reading off into the rest of the arena.
  const char* text = reinterpret_cast<const char*>(data);
  return std::string(text, strnlen(text, kMaxText));
}

int RunClipboard(Args& args, Context& context) {
  std::optional<std::string> text = args.Option("--set");
  args.Positionals(0, 0);
  HAB hab = context.Join();
  if (text) {
    SetText(context, hab, *text);
    return kOk;
  }
  std::string got = GetText(context, hab);
  std::fwrite(got.data(), 1, got.size(), stdout);
  return kOk;
}

}  // namespace

const Command kClipboardCommand{
    "clipboard",
    "[--set TEXT]",
    "print the clipboard's text, or set it",
    "Prints the clipboard's text (format CF_TEXT) exactly as it is, without a line feed\n"
    "added, or with --set TEXT puts TEXT there in its place, for any program of the\n"
    "desktop to paste.\n"
    "\n"
    "Exit codes: 0 printed or set; 1 the clipboard holds no text, or cannot be opened.",
    RunClipboard,
};

}  // namespace pmctl
