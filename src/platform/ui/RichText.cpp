/*
 * Turns tagged text into styled runs in a single pass. The parser gathers ordinary characters in a
 * buffer and, when a recognised tag changes the style, first emits the buffer in the old style.
 * Open tags sit on a stack with the style to return to. Stripping reuses the same parse, so both
 * agree on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <map>

namespace dl {

namespace {

// Built on the first call and shared afterwards. Lookups are case-sensitive, so "Red" is not
// found.
const std::map<std::string, Color>& colorNames() {
  static const std::map<std::string, Color> names{
      {"black", {0, 0, 0, 1}},      {"white", {1, 1, 1, 1}},   {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},   {"lime", {0, 1, 0, 1}},    {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},     {"cyan", {0, 1, 1, 1}},    {"magenta", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.647f, 0, 1}}};
  return names;
}

// Needs two characters from `at` on, so the caller checks the length first. "80" gives 128 / 255,
// about 0.502; "8g" stops after one digit and fails with `out` untouched.
bool hexByte(const std::string& s, size_t at, float& out) {
  unsigned v = 0;
  auto [end, err] = std::from_chars(s.data() + at, s.data() + at + 2, v, 16);
  if (err != std::errc() || end != s.data() + at + 2) return false;
  out = static_cast<float>(v) / 255.0f;
  return true;
}

std::string unquote(const std::string& s) {
  bool quoted = s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front();
  return quoted ? s.substr(1, s.size() - 2) : s;
}

// The whole string must be a number above zero: "12px", "" and "0" all fail. A rejected number may
// already be in `out`, so tag() passes in a copy of the style.
bool positiveInt(const std::string& s, int& out) {
  auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
  return err == std::errc() && end == s.data() + s.size() && out > 0;
}

// Walks the text once, keeping the open tags with the style in force before each.
class Parser {
 public:
  explicit Parser(const TextStyle& base) : style_(base) {}

  std::vector<TextRun> run(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      size_t end = text[i] == '<' ? text.find('>', i) : std::string::npos;
      // A refused tag adds only its '<' to the buffer, and the scan goes on with the next
      // character. That way "<3 <b>x" still finds the <b>, although the first '<' was paired with
      // the same '>'.
      if (end != std::string::npos && tag(text.substr(i + 1, end - i - 1))) {
        i = end;
        continue;
      }
      pending_ += text[i];
    }
    // Emits what follows the last tag; tags left open simply last to the end of the text.
    flush();
    return std::move(runs_);
  }

 private:
  bool tag(const std::string& inner) {
    if (inner.starts_with('/')) return close(inner.substr(1));
    size_t eq = inner.find('=');
    std::string value = eq == std::string::npos ? "" : unquote(inner.substr(eq + 1));
    TextStyle next = style_;
    // A null value means there was no '=', which <b> and <i> require and <color> and <size>
    // refuse. On failure neither the style nor the stack has changed.
    if (!apply(inner.substr(0, eq), eq == std::string::npos ? nullptr : &value, next)) return false;
    // Must come before style_ changes, because flush stamps the buffer with the current style.
    flush();
    open_.emplace_back(inner.substr(0, eq), style_);
    style_ = next;
    return true;
  }

  // Applies a known opening tag to `next`; false for anything else.
  static bool apply(const std::string& name, const std::string* value, TextStyle& next) {
    if (!value) {
      if (name == "b") next.bold = true;
      else if (name == "i") next.italic = true;
      else return false;
      return true;
    }
    if (name == "color") return RichText::parseColor(*value, next.color);
    if (name == "size") return positiveInt(*value, next.size);
    return false;
  }

  bool close(const std::string& name) {
    // In "<b><i>x</b>" the innermost open tag is i, so "</b>" is refused and shown as text.
    if (open_.empty() || open_.back().first != name) return false;
    flush();
    style_ = open_.back().second;
    open_.pop_back();
    return true;
  }

  void flush() {
    // An empty buffer makes no run, so neighbouring tags such as "<b><i>" leave nothing between
    // them.
    if (!pending_.empty()) runs_.push_back({pending_, style_});
    pending_.clear();
  }

  TextStyle style_;
  std::string pending_;
  std::vector<TextRun> runs_;
  std::vector<std::pair<std::string, TextStyle>> open_;
};

}  // namespace

bool RichText::parseColor(const std::string& text, Color& out) {
  if (auto it = colorNames().find(text); it != colorNames().end()) {
    out = it->second;
    return true;
  }
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return false;
  // Filled separately so that a bad later pair leaves `out` unchanged. With six digits, alpha
  // keeps Color's default.
  Color c;
  bool ok = hexByte(text, 1, c.r) && hexByte(text, 3, c.g) && hexByte(text, 5, c.b) &&
            (text.size() == 7 || hexByte(text, 7, c.a));
  if (ok) out = c;
  return ok;
}

std::vector<TextRun> RichText::parse(const std::string& text, const TextStyle& base) {
  return Parser(base).run(text);
}

std::string RichText::strip(const std::string& text) {
  std::string out;
  for (const TextRun& r : parse(text)) out += r.text;
  return out;
}

}  // namespace dl
