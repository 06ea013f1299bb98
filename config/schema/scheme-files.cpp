// Scanning the scheme directories.

#include "config/schema/scheme-files.h"

#include <system_error>

#include "config/log-targets.h"
#include "config/schema/utf8-file.h"
#include "logging/log.h"
#include "utf8/validate.h"

namespace config {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kSchemeExtension = ".toml";

// The file name is checked to be UTF-8 before it gets this far, but the directories in front of it
// are not, so the whole path is repaired before it goes into a log message.
std::string display(const fs::path& path) { return utf8::replace_invalid(path.native()); }

// Reading a FIFO would hold the load until some writer came, and a device
// need never end.
bool is_special_file(const fs::file_status& status) {
  return fs::is_fifo(status) || fs::is_socket(status) || fs::is_block_file(status) ||
         fs::is_character_file(status);
}

}  // namespace

errors::Result<ColorSchemeFile> read_color_scheme_file(const fs::path& path) {
  auto text = read_utf8_file(path);
  // Only the message is passed on here, with no context added; the "parsing TOML" context below
  // belongs to errors in the text itself.
  if (!text) return errors::fail(std::move(text.error().message));
  return with_context(ColorSchemeFile::from_toml_str(*text), "parsing TOML");
}

void add_color_scheme_files(std::map<std::string, Palette>& schemes,
                            std::span<const fs::path> dirs) {
  for (const fs::path& dir : dirs) {
    std::error_code error;
    fs::directory_iterator entries(dir, error);
    if (error) continue;
    // An entry the listing cannot deliver ends this directory's listing.
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
      if (error) break;
      const fs::path& path = entries->path();
      const std::string name = path.filename().native();
      if (name.size() < kSchemeExtension.size() || !name.ends_with(kSchemeExtension) ||
          !utf8::is_valid(name)) {
        continue;
      }
      std::string stem = name.substr(0, name.size() - kSchemeExtension.size());
      // Only the stem is compared. If "a.toml" registered as "Night" through its metadata, "a" is
      // still free and an "a.toml" in a later directory is read too.
      if (schemes.contains(stem)) continue;
      // status() follows links, so a link to a FIFO is refused as well. When status() itself
      // fails, the entry does not count as special and goes on to the read; the next increment
      // sets `error` afresh, so the listing continues.
      if (is_special_file(entries->status(error))) {
        logging::error(kConfigLogTarget, "Color scheme in `{}` failed to load: not a regular file",
                       display(path));
        continue;
      }
      auto scheme = read_color_scheme_file(path);
      if (!scheme) {
        logging::error(kConfigLogTarget, "Color scheme in `{}` failed to load: {}", display(path),
                       scheme.error().to_string());
        continue;
      }
      // The stem serves only when the metadata has no name. The result is logged before it is
      // moved into the map, because the move leaves the string unspecified.
      std::string scheme_name = scheme->metadata.name.value_or(std::move(stem));
      logging::trace(kConfigLogTarget, "Loaded color scheme `{}` from {}", scheme_name,
                     display(path));
      schemes.insert_or_assign(std::move(scheme_name), std::move(scheme->colors));
    }
  }
}

}  // namespace config
