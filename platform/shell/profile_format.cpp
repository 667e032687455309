#include "shell/profile_format.h"

#include <optional>

namespace pm::shell {
namespace {

// The first line names the form, so that a file of ours is known and a cut one recognised.
constexpr std::string_view kMagic = "; OS/2 profile (text form 1)";
constexpr std::string_view kHeader =
    "; OS/2 profile (text form 1): each [application] line is followed by its keys.\n"
    "; key=string, key==binary data; \\xHH is the byte HH, any other backslash is itself.\n";
constexpr std::string_view kEndLine = "; end of profile";

constexpr char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsEscape(std::string_view s, size_t i) {
  return i + 3 < s.size() && s[i] == '\\' && s[i + 1] == 'x' && HexValue(s[i + 2]) >= 0 &&
         HexValue(s[i + 3]) >= 0;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

enum class Part { kName, kValue };

void AppendEscaped(std::string& out, std::string_view s, Part part) {
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    bool escape = c < 0x20 || c >= 0x7F;
    escape = escape || (c == ' ' && (i == 0 || i + 1 == s.size()));
    escape = escape || (c == '\\' && StartsEscape(s, i));
    if (part == Part::kName) {
      escape = escape || c == '=' || c == '[' || c == ']' || c == ';';
    } else {
      escape = escape || (c == '=' && i == 0);
    }
    if (escape) {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(char(c));
    }
  }
}

// The bytes a written name or value stands for; nothing when it holds a raw control byte,
// which no writer of ours puts there.
std::optional<std::string> Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 && c != '\t') return std::nullopt;
    if (StartsEscape(s, i)) {
      out.push_back(char(HexValue(s[i + 2]) << 4 | HexValue(s[i + 3])));
      i += 3;
    } else {
      out.push_back(char(c));
    }
  }
  return out;
}

// A name must be usable through the API: not empty, no zero byte.
std::optional<std::string> Name(std::string_view written) {
  auto name = Unescape(Trim(written));
  if (!name || name->empty() || name->find('\0') != std::string::npos) return std::nullopt;
  return name;
}

class Parser {
 public:
  explicit Parser(ParsedProfile& out) : out_(out) {}

  void Line(std::string_view line, size_t number) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view t = Trim(line);
    if (t.empty()) return;
    if (t.front() == ';') {
      if (t == kEndLine) sawEnd_ = true;
      return;
    }
    if (t.front() == '[') return Application(t, number);
    if (!app_) return Damage(number);
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return Damage(number);
    auto key = Name(t.substr(0, eq));
    std::string_view rest = t.substr(eq + 1);
    bool binary = !rest.empty() && rest.front() == '=';
    if (binary) rest.remove_prefix(1);
    auto value = Unescape(Trim(rest));
    if (!key || !value) return Damage(number);
    out_.data.Set(*app_, *key, ProfileValue{std::move(*value), binary});
  }

  void Damage(size_t number) {
    if (out_.damagedLines++ == 0) out_.firstDamagedLine = number;
  }

  bool SawEnd() const { return sawEnd_; }

 private:
  void Application(std::string_view t, size_t number) {
    app_.reset();
    if (t.size() < 2 || t.back() != ']') return Damage(number);
    app_ = Name(t.substr(1, t.size() - 2));
    if (!app_) Damage(number);
  }

  ParsedProfile& out_;
  std::optional<std::string> app_;  // unset before the first application and after a bad one
  bool sawEnd_ = false;
};

bool LooksLikeProfile(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view t = Trim(text.substr(start, end - start));
    if (!t.empty() && t.back() == '\r') t = Trim(t.substr(0, t.size() - 1));
    if (!t.empty()) return t.front() == ';' || t.front() == '[';
    start = end + 1;
  }
  return true;  // empty, or only blank lines
}

}  // namespace

std::string FormatProfile(const ProfileData& data) {
  std::string out(kHeader);
  for (const ProfileApp& app : data.Apps()) {
    out.push_back('[');
    AppendEscaped(out, app.name, Part::kName);
    out += "]\n";
    for (const ProfileKey& key : app.keys) {
      AppendEscaped(out, key.name, Part::kName);
      out += key.value.binary ? "==" : "=";
      AppendEscaped(out, key.value.bytes, Part::kValue);
      out.push_back('\n');
    }
  }
  out += kEndLine;
  out.push_back('\n');
  return out;
}

ParsedProfile ParseProfile(std::string_view text) {
  ParsedProfile out;
  if (!LooksLikeProfile(text)) {
    out.recognised = false;
    return out;
  }
  // A file cut inside its first line is still known as ours.
  bool ours = text.starts_with(kMagic) || (!text.empty() && kMagic.starts_with(text));
  Parser parser(out);
  size_t start = 0;
  size_t number = 0;
  while (start < text.size()) {
    ++number;
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (end == std::string_view::npos && ours) {
      // A file of ours always ends its last line, so this one was cut: whatever it holds is
      // not taken for a whole value.
      if (!Trim(line).empty() && parser.SawEnd()) parser.Damage(number);
      break;
    }
    parser.Line(line, number);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (ours && !parser.SawEnd()) out.truncated = true;
  return out;
}

}  // namespace pm::shell
