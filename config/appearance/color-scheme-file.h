#pragma once

// A colour scheme: a palette with a name and descriptive metadata, stored
// as a TOML text with the tables `colors` (the palette) and `metadata`.
// Built-in schemes, the files of `color_scheme_dirs` and the files scripts
// load are all read with from_toml_str; scripts save a scheme with
// save_to_file (the layout of toml-writer.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "config/appearance/palette.h"
#include "dynamic-value/record-schema.h"
#include "errors/error.h"

namespace config {

struct ColorSchemeMetaData {
  std::optional<std::string> name;
  std::optional<std::string> author;
  std::optional<std::string> origin_url;
  std::optional<std::string> corvane_version;  // the program version the scheme was saved with
  std::vector<std::string> aliases;            // further names of the scheme

  static constexpr auto schema() {
    using dynamic_value::field;
    using M = ColorSchemeMetaData;
    return dynamic_value::record("ColorSchemeMetaData", field("name", &M::name),
                                 field("author", &M::author), field("origin_url", &M::origin_url),
                                 field("corvane_version", &M::corvane_version),
                                 field("aliases", &M::aliases));
  }

  friend bool operator==(const ColorSchemeMetaData&, const ColorSchemeMetaData&) = default;
};

struct ColorSchemeFile {
  Palette colors;
  ColorSchemeMetaData metadata;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("ColorSchemeFile",
                                 field("colors", &ColorSchemeFile::colors).required(),
                                 field("metadata", &ColorSchemeFile::metadata));
  }

  // Parses the TOML text and converts it with unknown and deprecated keys
  // reported as warnings. Fails with the TOML reader's error, the text of
  // the conversion error, or "scheme is missing ANSI colors". A missing
  // name stays absent.
  static errors::Result<ColorSchemeFile> from_toml_str(std::string_view text);

  // The scheme as a TOML table: only the entries it has, plus `indexed` and
  // `aliases`, which are always there.
  errors::Result<toml::table> to_toml() const;

  // Writes the scheme's TOML text to `path`, replacing the file as a whole:
  // the text goes to a new file beside it, which is then renamed over it,
  // so a failed write leaves the old file as it was. A failed write reads
  // "writing toml to {path}: {reason}".
  errors::Result<void> save_to_file(const std::string& path) const;

  friend bool operator==(const ColorSchemeFile&, const ColorSchemeFile&) = default;
};

}  // namespace config
