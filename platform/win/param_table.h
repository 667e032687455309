// The one table of the messages whose parameters are pointers: which parameter, how many bytes
// it reaches and whether the receiver reads or writes them, and the pointers inside the records.
// Read by the send, post and dispatch paths for messages that cross processes (param_check.h);
// not a list of what the window procedures implement.
#pragma once

#include <pm/pmwin.h>

#include <cstdint>
#include <span>

namespace pm::win {

struct PointerScope;

enum class Extent : uint8_t {
  kNone,         // no pointer
  kRecord,       // `bytes` bytes
  kShort2OfMp1,  // a buffer of as many bytes as the high short of mp1 says
  kLongOfMp2,    // a buffer of as many bytes as mp2 says
  kText,         // a zero-terminated text that the receiver reads
  kOpen,         // a buffer whose size only the receiver knows: it bounds it by the room there
  kOwnOnly,      // a record only the window's own process gives (the records of WM_CREATE, whose
                 // layout and inner pointers are the class's own): refused from any other
};

struct PointerParam {
  Extent extent = Extent::kNone;
  ULONG access = 0;  // PAG_READ, PAG_WRITE or both
  uint32_t bytes = 0;
  uint32_t align = 1;  // a record must lie at a multiple of its type's alignment
};

struct PointerMessage {
  ULONG msg;
  PointerParam mp1;
  PointerParam mp2;
  // What a receiver that may not use the pointers answers: the message's failure.
  ULONG_PTR refusal = 0;
  // The pointers are there only when this holds; null: always.
  bool (*present)(MPARAM mp1, MPARAM mp2) = nullptr;
  // Checks the pointers inside the records, which have passed themselves; null: none. The
  // records lie in memory their sender may still change, so a receiver reads each inner pointer
  // once and bounds its use by win::ParamRoom as well.
  bool (*inner)(MPARAM mp1, MPARAM mp2, const PointerScope& scope) = nullptr;
};

// Every entry, in ascending order of message number.
std::span<const PointerMessage> PointerMessages();
// The entry of a message, or null when its parameters are no pointers.
const PointerMessage* FindPointerMessage(ULONG msg);

}  // namespace pm::win
