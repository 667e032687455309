/*
 * Parses gdb's machine interface output and quotes text for commands. MiLineBuffer collects bytes
 * as they arrive and hands out whole lines, and ParseMiLine turns one line into a record or
 * refuses it altogether. It does so with Reader, a cursor over the line whose Value and Result
 * call each other for nested tuples and lists. A refused line gives no partial record, since a
 * failed step makes the whole parse return nullopt.
 */
#include "mi_record.h"

#include <cctype>
#include <cstdio>

namespace ipmd {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool AtEnd() const { return i_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
  bool Take(char c) {
    // Peek gives '\0' at the end as well, so the AtEnd test keeps a request for '\0' from moving
    // past the text.
    if (Peek() != c || AtEnd()) return false;
    ++i_;
    return true;
  }
  std::string_view Rest() const { return s_.substr(std::min(i_, s_.size())); }

  bool Token(std::optional<uint64_t>* token) {
    uint64_t value = 0;
    size_t digits = 0;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) {
      // Eighteen digits stay below 10^18 and so fit in 64 bits; a nineteenth refuses the line
      // instead of risking overflow. No digits at all is fine and leaves the token unset.
      if (++digits > 18) return false;
      value = value * 10 + uint64_t(s_[i_++] - '0');
    }
    if (digits) *token = value;
    return true;
  }

  // A variable or class name: letters, digits, '-' and '_'.
  bool Name(std::string* name) {
    size_t begin = i_;
    while (!AtEnd() &&
           (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '-' || Peek() == '_'))
      ++i_;
    *name = std::string(s_.substr(begin, i_ - begin));
    return !name->empty();
  }

  // Undoes the C escapes between two quotes and stops just after the closing one. On failure `out`
  // may hold part of the text.
  bool CString(std::string* out) {
    if (!Take('"')) return false;
    out->clear();
    while (!AtEnd()) {
      char c = s_[i_++];
      if (c == '"') return true;
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (AtEnd()) return false;
      char e = s_[i_++];
      switch (e) {
        case 'n':
          *out += '\n';
          break;
        case 't':
          *out += '\t';
          break;
        case 'r':
          *out += '\r';
          break;
        case 'a':
          *out += '\a';
          break;
        case 'b':
          *out += '\b';
          break;
        case 'f':
          *out += '\f';
          break;
        case 'v':
          *out += '\v';
          break;
        case 'e':
          *out += '\x1b';
          break;
        case 'x': {
          int value = 0, digits = 0;
          // At most two hex digits are taken: \x41 gives 4 * 16 + 1 = 65, and a third digit would
          // be ordinary text.
          while (digits < 2 && !AtEnd() && std::isxdigit(static_cast<unsigned char>(Peek()))) {
            char h = s_[i_++];
            value = value * 16 + (std::isdigit(static_cast<unsigned char>(h))
                                      ? h - '0'
                                      : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
            ++digits;
          }
          if (!digits) return false;
          *out += char(value);
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            int value = e - '0', digits = 1;
            // Up to three octal digits make one byte: \303 gives (3 * 8 + 0) * 8 + 3 = 195. \400
            // would be 256, which no byte holds, so it is refused below.
            while (digits < 3 && Peek() >= '0' && Peek() <= '7') {
              value = value * 8 + (s_[i_++] - '0');
              ++digits;
            }
            if (value > 0xFF) return false;
            *out += char(value);
          } else {
            *out += e;  // \" \\ and whatever else stands for itself
          }
      }
    }
    return false;  // no closing quote
  }

  // Nesting is bounded, so that a hostile line cannot exhaust the stack.
  bool Value(MiValue* v, int depth) {
    // Each tuple or list passes depth + 1 to what it contains, while Result hands its depth on
    // unchanged.
    if (depth > 64) return false;
    if (Peek() == '"') {
      v->kind = MiValue::Kind::kString;
      return CString(&v->text);
    }
    if (Take('{')) {
      v->kind = MiValue::Kind::kTuple;
      if (Take('}')) return true;
      // An item must follow every comma, so a trailing comma before the closing brace is refused.
      do {
        std::pair<std::string, MiValue> item;
        if (!Result(&item, depth + 1)) return false;
        v->items.push_back(std::move(item));
      } while (Take(','));
      return Take('}');
    }
    if (Take('[')) {
      v->kind = MiValue::Kind::kList;
      if (Take(']')) return true;
      do {
        std::pair<std::string, MiValue> item;
        // A list may hold bare values or name=value pairs. The first character tells which, as no
        // name starts with a quote or bracket; a bare value keeps an empty name.
        if (Peek() == '"' || Peek() == '{' || Peek() == '[') {
          if (!Value(&item.second, depth + 1)) return false;
        } else if (!Result(&item, depth + 1)) {
          return false;
        }
        v->items.push_back(std::move(item));
      } while (Take(','));
      return Take(']');
    }
    return false;
  }

  bool Result(std::pair<std::string, MiValue>* item, int depth) {
    return Name(&item->first) && Take('=') && Value(&item->second, depth);
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

const MiValue* MiValue::Find(std::string_view name) const {
  // With duplicate names the first wins. The pointer refers into `items`, so it lasts only while
  // they stay unchanged.
  for (const auto& item : items)
    if (item.first == name) return &item.second;
  return nullptr;
}

std::string MiValue::TextOf(std::string_view name) const {
  const MiValue* v = Find(name);
  // A missing name, a tuple or list, and an empty string all give the same empty text; use Find to
  // tell them apart.
  return v && v->kind == Kind::kString ? v->text : std::string();
}

std::optional<MiRecord> ParseMiLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  MiRecord record;
  // Set before parsing, so a record without results still carries an empty tuple.
  record.results.kind = MiValue::Kind::kTuple;
  if (line == "(gdb)") {
    record.type = '(';
    return record;
  }
  Reader r(line);
  if (!r.Token(&record.token)) return std::nullopt;
  char type = r.Peek();
  switch (type) {
    case '~':
    case '@':
    case '&':
      // Stream text belongs to no command, so a token in front of it makes the line malformed.
      if (record.token) return std::nullopt;
      r.Take(type);
      record.type = type;
      if (!r.CString(&record.cls) || !r.AtEnd()) return std::nullopt;
      return record;
    case '^':
    case '*':
    case '+':
    case '=':
      r.Take(type);
      record.type = type;
      if (!r.Name(&record.cls)) return std::nullopt;
      // For 5^done,bkpt={number="1"} the token is 5, the type '^', the class "done", and this loop
      // adds one item, bkpt, a tuple that holds number.
      while (r.Take(',')) {
        std::pair<std::string, MiValue> item;
        if (!r.Result(&item, 0)) return std::nullopt;
        record.results.items.push_back(std::move(item));
      }
      if (!r.AtEnd()) return std::nullopt;
      return record;
    default:
      return std::nullopt;
  }
}

void MiLineBuffer::Append(std::string_view bytes) {
  // What has been handed out goes before the buffer grows, so it never holds more than the
  // line being read and what came after it.
  if (start_ > 0) {
    pending_.erase(0, start_);
    start_ = 0;
  }
  pending_.append(bytes);
}

bool MiLineBuffer::Next(std::string* line) {
  size_t end = pending_.find('\n', start_);
  // An unfinished line stays in the buffer, and the next Append completes it.
  if (end == std::string::npos) return false;
  // The test against start_ keeps an empty line from looking at a byte before its own start. With
  // "ab\r\n" at 0, end is 3 and stop is 2, so the line is "ab" and the next one starts at 4.
  size_t stop = end > start_ && pending_[end - 1] == '\r' ? end - 1 : end;
  line->assign(pending_, start_, stop - start_);
  start_ = end + 1;
  return true;
}

// The counterpart of Reader::CString: quotes, backslashes and control characters below 0x20 are
// escaped, so a newline in the text cannot end the command early.
std::string MiQuote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char octal[8];
          // Always three digits, so a digit that follows is not read as part of the escape: byte 1
          // before '2' becomes \0012.
          std::snprintf(octal, sizeof octal, "\\%03o", unsigned(static_cast<unsigned char>(c)));
          out += octal;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string ShellQuote(std::string_view text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'. Empty text gives '', still one argument.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace ipmd
