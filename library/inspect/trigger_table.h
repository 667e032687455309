// Trigger tables: up to ten input events (message patterns or keys held down) that a hook or a
// subclassed window treats as commands. Every table lives in the library's shared data, so that
// the hook procedures in every process read the table their caller filled. Internal to the
// library.
#pragma once

#include <pm/pm.h>

namespace vimb {

inline constexpr SHORT kTriggerCapacity = 10;
// What TriggerFind answers when no trigger fired.
inline constexpr SHORT kNoTrigger = kTriggerCapacity;

// Entry i is (message[i], key[i], flags[i]). A message of 0 makes a key-state trigger: key is a
// virtual key, and of flags only KC_SHIFT, KC_CTRL and KC_ALT count, as modifiers that must be
// held too. No pointers, so the layout is the same in every build.
struct TriggerTable {
  SHORT count;
  SHORT key[kTriggerCapacity];
  SHORT flags[kTriggerCapacity];
  ULONG message[kTriggerCapacity];
};
static_assert(sizeof(TriggerTable) == 84);

// Empties the table and zeroes all ten entries; returns the table.
TriggerTable* TriggerClear(TriggerTable* table);

// Appends an entry and returns its index; 0 without adding when the table is full, which a
// caller cannot tell from the first entry: callers fill a freshly cleared table.
SHORT TriggerAdd(TriggerTable* table, ULONG message, SHORT key, SHORT flags);

// The index of the first entry that fires for the message, or kNoTrigger. A key-state entry
// fires while its key and modifiers are down in the system keyboard state table; when it fires,
// its key is marked up there (nothing else), so that it fires again only once the system
// records a new press.
SHORT TriggerFind(TriggerTable* table, ULONG msg, MPARAM mp1, MPARAM mp2);

// Writes a system keyboard state in which entry `index`'s key and modifiers are down and every
// other key is up; an index of kNoTrigger or more leaves every key up. The index is not checked
// against the count.
BOOL TriggerPress(const TriggerTable* table, SHORT index);

// True for the messages the mouse and the keyboard produce. Triggers are only looked for in
// these: a posted command, quit or semaphore message of another program must never be taken for
// a trigger, nor make a key-state trigger fire.
bool IsInputMessage(ULONG msg);

}  // namespace vimb
