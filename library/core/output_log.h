// The output log "VIMB.out": where the trace lines of every process go. Each write opens the
// file for appending, writes its text in one piece and closes it again, so that lines of
// several processes and threads never mix.
#pragma once

#include <pm/pm.h>

#include <cstddef>

namespace vimb {

// Appends `length` bytes of `text` to the output log. 0 when they were written and the file
// closed; non-zero when the log has no name or cannot be opened, written or closed.
LONG OutputLogAppend(const char* text, size_t length);

// The calling thread's PM system time, for the time stamps of the trace lines.
LONG TraceTime();

}  // namespace vimb
