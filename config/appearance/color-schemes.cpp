#include "config/appearance/color-schemes.h"

#include <vector>

#include <fmt/format.h>

#include "config/appearance/builtin-scheme-file.h"
#include "config/appearance/color-scheme-file.h"
#include "errors/panic.h"

namespace config {

namespace {

std::string_view as_text(std::span<const std::uint8_t> data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// index.tsv: one line per scheme, "name<TAB>file<TAB>aliases"; the aliases
// column repeats the scheme's metadata and is not read here.
std::vector<ColorSchemeEntry> read_index() {
  std::unordered_map<std::string_view, std::string_view> files;
  std::string_view index;
  for (const BuiltinSchemeFile& file : builtin_color_scheme_files()) {
    if (file.name == "index.tsv") {
      index = as_text(file.data);
    } else {
      files.emplace(file.name, as_text(file.data));
    }
  }
  std::vector<ColorSchemeEntry> table;
  table.reserve(files.size());
  while (!index.empty()) {
    const std::size_t end = index.find('\n');
    const std::string_view line = index.substr(0, end);
    index.remove_prefix(end == std::string_view::npos ? index.size() : end + 1);
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    const std::size_t tab2 = line.find('\t', tab == std::string_view::npos ? tab : tab + 1);
    if (tab == std::string_view::npos)
      errors::panicf("built-in colour schemes: bad index line `{}`", line);
    const std::string_view file = line.substr(
        tab + 1, tab2 == std::string_view::npos ? std::string_view::npos : tab2 - tab - 1);
    const auto found = files.find(file);
    if (found == files.end())
      errors::panicf("built-in colour schemes: the index names a missing file `{}`", file);
    table.push_back({line.substr(0, tab), found->second});
  }
  return table;
}

}  // namespace

std::span<const ColorSchemeEntry> builtin_color_scheme_table() {
  static const std::vector<ColorSchemeEntry> table = read_index();
  return table;
}

errors::Result<ColorSchemeMap> build_color_schemes(std::span<const ColorSchemeEntry> table) {
  ColorSchemeMap map;
  map.reserve(table.size());
  for (const ColorSchemeEntry& entry : table) {
    auto scheme = ColorSchemeFile::from_toml_str(entry.toml_text);
    if (!scheme) {
      return std::unexpected(
          std::move(scheme.error()).add_context(fmt::format("reading scheme `{}`", entry.name)));
    }
    map.insert_or_assign(std::string(entry.name), scheme->colors);
    for (const std::string& alias : scheme->metadata.aliases) {
      map.insert_or_assign(alias, scheme->colors);
    }
  }
  return map;
}

ColorSchemeMap build_builtin_color_schemes() {
  auto map = build_color_schemes(builtin_color_scheme_table());
  if (!map) errors::panicf("built-in colour schemes: {}", map.error().to_string());
  return std::move(*map);
}

const ColorSchemeMap& color_schemes() {
  static const ColorSchemeMap map = build_builtin_color_schemes();
  return map;
}

}  // namespace config
