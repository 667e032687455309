// Trigger tables: filling them, and testing input messages and the held keys against them.
#include "inspect/trigger_table.h"

#include <cstring>

namespace vimb {
namespace {

constexpr SHORT kCharFlags = KC_SHIFT | KC_ALT | KC_CTRL | KC_CHAR | KC_VIRTUALKEY;
constexpr BYTE kKeyDown = 0x80;
constexpr int kKeyCount = 256;

// The mouse messages that PM derives from the raw ones (chords, motion, clicks, and the
// translated drag, select, open and context-menu messages).
constexpr ULONG kDerivedMouseFirst = 0x0410;
constexpr ULONG kDerivedMouseLast = 0x042F;

bool MessageFires(const TriggerTable& t, int i, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ULONG wanted = t.message[i];
  if (msg != wanted) return false;
  switch (wanted) {
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      return SHORT(SHORT1FROMMP(mp1)) == t.key[i];
    case WM_CONTROL:
      return SHORT(SHORT2FROMMP(mp1)) == t.flags[i] && SHORT(SHORT1FROMMP(mp1)) == t.key[i];
    case WM_CHAR: {
      USHORT fs = SHORT1FROMMP(mp1);
      if (fs & KC_KEYUP) return false;
      USHORT code = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : SHORT1FROMMP(mp2);
      USHORT required = USHORT(t.flags[i] & kCharFlags);
      return SHORT(code) == t.key[i] && (fs & required) == required;
    }
    default:
      return true;
  }
}

// The system keyboard state table, read once per search and only if a key-state entry needs it.
class KeyStates {
 public:
  const BYTE* Get() {
    if (!read_) ok_ = WinSetKeyboardStateTable(HWND_DESKTOP, table_, FALSE) != FALSE;
    read_ = true;
    return ok_ ? table_ : nullptr;
  }

  // The trigger's key counts as released until the system sees it pressed again. Only its down
  // bit changes: its toggle bit, the modifiers still held and every other key stay as the
  // system has them for every other program.
  void Release(int key) {
    table_[key] &= BYTE(~kKeyDown);
    WinSetKeyboardStateTable(HWND_DESKTOP, table_, TRUE);
  }

 private:
  BYTE table_[kKeyCount] = {};
  bool read_ = false;
  bool ok_ = false;
};

bool Down(const BYTE* table, int vk) {
  return (table[vk] & kKeyDown) != 0;
}

bool KeyStateFires(const TriggerTable& t, int i, KeyStates& states) {
  int key = t.key[i];
  if (key < 0 || key >= kKeyCount) return false;
  const BYTE* table = states.Get();
  if (!table || !Down(table, key)) return false;
  SHORT fs = t.flags[i];
  if ((fs & KC_SHIFT) && !Down(table, VK_SHIFT)) return false;
  if ((fs & KC_CTRL) && !Down(table, VK_CTRL)) return false;
  if ((fs & KC_ALT) && !Down(table, VK_ALT)) return false;
  states.Release(key);
  return true;
}

}  // namespace

TriggerTable* TriggerClear(TriggerTable* table) {
  std::memset(table, 0, sizeof *table);
  return table;
}

SHORT TriggerAdd(TriggerTable* table, ULONG message, SHORT key, SHORT flags) {
  SHORT i = table->count;
  if (i < 0 || i >= kTriggerCapacity) return 0;
  table->message[i] = message;
  table->key[i] = key;
  table->flags[i] = flags;
  table->count = SHORT(i + 1);
  return i;
}

SHORT TriggerFind(TriggerTable* table, ULONG msg, MPARAM mp1, MPARAM mp2) {
  KeyStates states;
  // The count comes from shared data that another process may be refilling.
  SHORT count = table->count < kTriggerCapacity ? table->count : kTriggerCapacity;
  for (SHORT i = 0; i < count; ++i) {
    bool fires = table->message[i] == 0 ? KeyStateFires(*table, i, states)
                                        : MessageFires(*table, i, msg, mp1, mp2);
    if (fires) return i;
  }
  return kNoTrigger;
}

BOOL TriggerPress(const TriggerTable* table, SHORT index) {
  BYTE keys[kKeyCount] = {};
  if (index >= 0 && index < kTriggerCapacity) {
    int key = table->key[index];
    if (key >= 0 && key < kKeyCount) keys[key] = kKeyDown;
    SHORT fs = table->flags[index];
    if (fs & KC_SHIFT) keys[VK_SHIFT] = kKeyDown;
    if (fs & KC_CTRL) keys[VK_CTRL] = kKeyDown;
    if (fs & KC_ALT) keys[VK_ALT] = kKeyDown;
  }
  return WinSetKeyboardStateTable(HWND_DESKTOP, keys, TRUE);
}

bool IsInputMessage(ULONG msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_CHAR || msg == WM_VIOCHAR ||
         (msg >= kDerivedMouseFirst && msg <= kDerivedMouseLast);
}

}  // namespace vimb
