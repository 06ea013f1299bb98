// Building font databases from the built-in fonts and from font directories,
// and searching them by name and by coverage.

#include "font/locate/font-database.h"

#include <filesystem>
#include <system_error>

#include "font/builtin/builtin-fonts.h"
#include "font/log-targets.h"
#include "font/parse/font-parsing.h"
#include "logging/log.h"

namespace font::locate {
namespace {

// Calls visit(path) for the root and then every entry below it, in the order
// the file system gives them, each directory before its contents. Symbolic
// links below the root are not followed; unreadable directories are skipped.
// A directory's entries are read in full before descending, so only one
// directory is open at a time however deep the tree.
template <class Visit>
void walk(const std::filesystem::path& root, Visit&& visit) {
  visit(root);
  std::vector<std::vector<std::filesystem::path>> pending;
  const auto read_dir = [&](const std::filesystem::path& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      entries.push_back(it->path());
    }
    // Reversed, so that the next entry is at the back.
    pending.emplace_back(entries.rbegin(), entries.rend());
  };
  std::error_code ec;
  if (std::filesystem::is_directory(root, ec)) read_dir(root);
  while (!pending.empty()) {
    if (pending.back().empty()) {
      pending.pop_back();
      continue;
    }
    const std::filesystem::path entry = std::move(pending.back().back());
    pending.back().pop_back();
    visit(entry);
    if (std::filesystem::symlink_status(entry, ec).type() ==
        std::filesystem::file_type::directory) {
      read_dir(entry);
    }
  }
}

}  // namespace

errors::Result<FontDatabase> FontDatabase::with_built_in(const raster::FontOptions& options) {
  std::vector<ParsedFont> fonts;
  if (auto loaded = load_built_in_fonts(fonts, options); !loaded) {
    return std::unexpected(std::move(loaded).error());
  }
  FontDatabase database;
  database.store(std::move(fonts));
  return database;
}

FontDatabase FontDatabase::with_font_dirs(const raster::FontOptions& options) {
  std::vector<ParsedFont> fonts;
  for (const std::filesystem::path& dir : options.font_dirs) {
    walk(dir, [&](const std::filesystem::path& path) {
      const FontDataSource source = OnDiskSource{path};
      if (auto parsed = parse_and_collect_font_info(source, fonts, FontDirsOrigin{}, options);
          !parsed) {
        logging::trace(kDbLogTarget, "failed to read {}: {}", path.string(), parsed.error());
      }
    });
  }
  FontDatabase database;
  database.store(std::move(fonts));
  return database;
}

void FontDatabase::store(std::vector<ParsedFont> fonts) {
  for (ParsedFont& font : fonts) {
    if (std::holds_alternative<OnDiskSource>(font.handle.source)) {
      by_name_[source_text(font.handle.source)].push_back(font);
    }
    std::string key = font.names.full_name;
    by_name_[std::move(key)].push_back(std::move(font));
  }
}

std::vector<ParsedFont> FontDatabase::list_available() const {
  std::vector<ParsedFont> fonts;
  for (const auto& [key, entries] : by_name_)
    fonts.insert(fonts.end(), entries.begin(), entries.end());
  return fonts;
}

std::vector<const ParsedFont*> FontDatabase::matching_name(const FontAttributes& request) const {
  std::vector<const ParsedFont*> fonts;
  for (const auto& [key, entries] : by_name_) {
    for (const ParsedFont& font : entries) {
      if (font.matches_name(request)) fonts.push_back(&font);
    }
  }
  return fonts;
}

errors::Result<std::vector<ParsedFont>> FontDatabase::candidates_for_codepoints(
    std::span<const char32_t> codepoints) const {
  RangeSet wanted;
  for (const char32_t c : codepoints) wanted.add_range(c, c + 1);
  std::vector<ParsedFont> fonts;
  for (const auto& [key, entries] : by_name_) {
    for (const ParsedFont& font : entries) {
      // The resort of last resorts shows a box for everything: never a fallback.
      if (font.names.family == "Last Resort High-Efficiency") continue;
      auto covered = font.coverage_intersection(wanted);
      if (!covered) {
        return std::unexpected(
            std::move(covered).error().add_context("coverage_interaction for " + font.to_string()));
      }
      if (!covered->is_empty()) fonts.push_back(font);
    }
  }
  return fonts;
}

}  // namespace font::locate
