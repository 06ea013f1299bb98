// Parsing the embedded fonts.

#include "font/builtin/builtin-fonts.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "config/appearance/text-style.h"
#include "font/raster/face.h"
#include "font/raster/library.h"

namespace font {
namespace {

// Parsing reads names and coverage from all over each file, and the kernel
// maps whole blocks around every page read: megabytes of fonts that most
// windows never draw from. The bytes are the program file's own, read-only,
// so the process can let go of those pages; a face drawn from the file later
// maps them again from the file.
void release_pages(std::span<const std::uint8_t> data) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(data.data());
  const std::uintptr_t begin = (first + page - 1) & ~(page - 1);
  const std::uintptr_t end = (first + data.size()) & ~(page - 1);
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

// The icon set ships under its own family name; the fallback list asks for
// the symbols family by the name users know, which this font also answers to.
void name_symbols_font(const BuiltinFontFile& file, ParsedFont& font) {
  if (file.name != kSymbolsFontFile) return;
  font.names.aliases.emplace_back(config::kSymbolsFallbackFamily);
}

}  // namespace

errors::Result<void> load_built_in_fonts(std::vector<ParsedFont>& fonts,
                                         const raster::FontOptions& options) {
  auto library = raster::Library::create(options);
  if (!library) return std::unexpected(std::move(library).error());
  for (const BuiltinFontFile& file : builtin_font_files()) {
    const FontDataHandle handle{.source = BuiltInSource{file.name, file.data},
                                .index = 0,
                                .variation = 0,
                                .origin = BuiltInOrigin{},
                                .coverage = std::nullopt};
    auto face = library->face_from_locator(handle);
    if (!face) return std::unexpected(std::move(face).error());
    auto parsed = ParsedFont::from_face(*face, handle);
    if (!parsed) return std::unexpected(std::move(parsed).error());
    name_symbols_font(file, *parsed);
    fonts.push_back(std::move(*parsed));
    release_pages(file.data);
  }
  return {};
}

}  // namespace font
