// The named-colour table: three fixed names plus the X11 colour-name list.

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "color/srgba.h"
#include "color/text-scan.h"

namespace color {
namespace {

// The list is text built into the program, one entry per line: three numbers, then the name.
// build_table parses it at run time.
constexpr std::string_view kX11ColorList =
#include "color/generated/x11-rgb.inc"
    ;

// Folds only A to Z, so the result does not depend on the locale. Stored keys and looked-up names
// both pass through here and must fold alike, or lookups miss.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

using NameTable = std::unordered_map<std::string, SrgbaTuple>;

NameTable build_table() {
  NameTable table;
  for (const char* name : {"transparent", "none", "clear"}) table[name] = SrgbaTuple{0, 0, 0, 0};
  std::string_view rest = kX11ColorList;
  while (!rest.empty()) {
    std::size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    // A last line without a newline leaves rest empty, which ends the loop.
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::vector<std::string_view> pieces = split_ascii_white_space(line);
    if (pieces.size() < 4) continue;
    float comps[3];
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
      auto v = parse_float_text(pieces[i]);
      ok = ok && v.has_value();
      comps[i] = v.value_or(0.0f) / 255.0f;
    }
    if (!ok) continue;
    std::string key;
    // Joins the words of a name with single spaces: pieces "Dark", "Slate", "Gray" become the key
    // "dark slate gray".
    for (std::size_t i = 3; i < pieces.size(); ++i) {
      if (i > 3) key.push_back(' ');
      key.append(pieces[i]);
    }
    table[ascii_lower(key)] = SrgbaTuple{comps[0], comps[1], comps[2], 1.0f};
  }
  return table;
}

const NameTable& name_table() {
  // Built on the first call; initialising a local static is thread-safe, and later calls share the
  // table.
  static const NameTable table = build_table();
  return table;
}

}  // namespace

std::optional<SrgbaTuple> SrgbaTuple::from_named(std::string_view name) {
  const NameTable& table = name_table();
  auto it = table.find(ascii_lower(name));
  if (it == table.end()) return std::nullopt;
  return it->second;
}

}  // namespace color
