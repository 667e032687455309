// The import and export formats of the multi-line entry field (MLM_FORMAT): MLFIE_CFTEXT (CR LF
// line ends), MLFIE_NOTRANS (the text as the field keeps it, LF line ends) and MLFIE_WINFMT (CR
// LF line ends, CR CR LF where word wrap broke a line). The field keeps its text with LF line
// ends; these convert on the way in and out. No window.
#pragma once

#include <pm/pm.h>

#include <string>
#include <string_view>
#include <vector>

namespace pm::controls {

// `in` in the format, in the field's own form; a zero byte ends the text.
std::string FromFormat(std::string_view in, ULONG format);

// The bytes that `count` characters of `text` from `from` take in the format. `softBreaks` are
// the positions where word wrap starts a new line, in order.
size_t FormattedLength(std::string_view text, const std::vector<size_t>& softBreaks, size_t from,
                       size_t count, ULONG format);

// Writes the text from `from` in the format into `out`, at most `room` bytes, never half a line
// end; stops after `count` characters of the text. Returns the bytes written; *taken is the
// number of characters of the text they hold.
size_t ToFormat(std::string_view text, const std::vector<size_t>& softBreaks, size_t from,
                size_t count, ULONG format, char* out, size_t room, size_t* taken);

}  // namespace pm::controls
