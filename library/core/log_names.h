// The paths of the library's logs ("VIMB.out", "VIMB.err") in the folder that TMP names. The
// exported FileGetName reads TMP from the process's environment and composes with LogName.
#pragma once

#include <pm/pm.h>

namespace vimb {

// Writes the path of the log of `kind` in folder `tmp` (TMP's value, nullptr when it is not
// set: the root of the current drive) into `buffer` of REPORT_TEXT_SIZE bytes. A path that does
// not fit leaves the buffer empty, so that no log is written to a folder nobody named.
void LogName(UCHAR kind, PCSZ tmp, PSZ buffer);

}  // namespace vimb
