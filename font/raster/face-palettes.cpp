// Colour palettes (CPAL): what the font offers and which one is selected.

#include <optional>
#include <vector>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "font/raster/face.h"
#include "font/raster/freetype-error.h"

namespace font::raster {
namespace {

// Reads a face's colour palettes, describes them with their names and flags, and makes one of them
// the current palette. Both public methods start from FreeType's palette data; the listing then
// reads the flags from the raw table where it can and looks up names through name_text. Selecting
// stores a view of FreeType's colours in the face, which selected_palette hands out.
errors::Result<FT_Palette_Data> palette_data(FT_Face face) {
  FT_Palette_Data data{};
  if (auto ok = check_freetype(FT_Palette_Data_Get(face, &data), "FT_Palette_Data_Get"); !ok) {
    return std::unexpected(std::move(ok).error());
  }
  return data;
}

// The palette types as the CPAL table stores them: 32-bit values.
// FreeType 2.12 reads that array as 16-bit values and so reports the flags of
// every palette wrongly; we read it ourselves when the table has one.
std::optional<std::vector<std::uint32_t>> palette_types_from_table(FT_Face face) {
  FT_ULong length = 0;
  // With a null buffer FreeType just reports the table's length; the second call fills a buffer of
  // that size.
  if (FT_Load_Sfnt_Table(face, TTAG_CPAL, 0, nullptr, &length) != 0) return std::nullopt;
  std::vector<FT_Byte> table(length);
  if (FT_Load_Sfnt_Table(face, TTAG_CPAL, 0, table.data(), &length) != 0) return std::nullopt;
  // Font tables are big-endian: the bytes 0x01 0x02 read as 0x0102. Neither reader checks bounds,
  // so each use below needs a size test before it.
  const auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(table[at] << 8 | table[at + 1]); };
  const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
  // Twelve bytes is the fixed header, and a version 0 table has no palette types.
  if (table.size() < 12 || u16(0) < 1) return std::nullopt;
  const std::size_t palettes = u16(4);
  // The fixed header is followed by one 16-bit index per palette. With 3 palettes the header ends
  // at byte 18, and the offset of the types is read from bytes 18 to 21.
  const std::size_t header = 12 + 2 * palettes;  // then the three version 1 offsets
  if (table.size() < header + 4) return std::nullopt;
  const std::size_t types = u32(header);
  // An offset of 0 means there is no types array. Subtracting after the range test and dividing
  // instead of multiplying keeps the check free of wraparound: 100 bytes with types at 90 leave
  // room for 2 values, too few for 3 palettes.
  if (types == 0 || types > table.size() || (table.size() - types) / 4 < palettes) return std::nullopt;
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < palettes; ++i) out.push_back(u32(types + 4 * i));
  return out;
}

// Prints whether the optional arrays exist, not their addresses; select_palette adds this to its
// error.
std::string palette_data_text(const FT_Palette_Data& data) {
  return fmt::format(
      "FT_Palette_Data {{ num_palettes: {}, has_palette_name_ids: {}, has_palette_flags: {}, "
      "num_palette_entries: {}, has_palette_entry_name_ids: {} }}",
      data.num_palettes, data.palette_name_ids != nullptr, data.palette_flags != nullptr,
      data.num_palette_entries, data.palette_entry_name_ids != nullptr);
}

}  // namespace

std::string PaletteInfo::to_string() const {
  std::string list;
  for (const Palette& p : palettes) {
    // Every palette adds text, so an empty list can only mean the first one.
    if (!list.empty()) list += ", ";
    list += fmt::format("Palette {{ name: {:?}, flags: {}, entry_names: [", p.name, p.flags);
    for (std::size_t i = 0; i < p.entry_names.size(); ++i) {
      list += fmt::format("{}{:?}", i > 0 ? ", " : "", p.entry_names[i]);
    }
    list += "] }";
  }
  return fmt::format("PaletteInfo {{ num_palettes: {}, palettes: [{}] }}", num_palettes, list);
}

errors::Result<PaletteInfo> Face::get_palette_data() const {
  auto data = palette_data(face_.get());
  if (!data) return std::unexpected(std::move(data).error());
  std::vector<std::string> entry_names;
  if (data->palette_entry_name_ids != nullptr) {
    for (FT_UShort i = 0; i < data->num_palette_entries; ++i) {
      // An id without a name still adds an empty string, so positions keep matching the colour
      // entries.
      entry_names.push_back(name_text(data->palette_entry_name_ids[i]));
    }
  }
  PaletteInfo info{.num_palettes = data->num_palettes, .palettes = {}};
  if (data->num_palettes > 0 && data->palette_name_ids != nullptr &&
      data->palette_flags != nullptr) {
    // Flags 1 and 2 are stored as the 16-bit words 0, 1, 0, 2; read as 16-bit values, the first
    // two palettes would get 0 and 1.
    const auto types = palette_types_from_table(face_.get());
    for (FT_UShort i = 0; i < data->num_palettes; ++i) {
      // The table's value is cut to its low 16 bits to fit the field. FreeType's value is the
      // fallback when the table could not be read.
      const auto flags = types && i < types->size() ? static_cast<std::uint16_t>((*types)[i])
                                                     : data->palette_flags[i];
      info.palettes.push_back({.name = name_text(data->palette_name_ids[i]),
                               .flags = flags,
                               .entry_names = entry_names});
    }
  }
  return info;
}

errors::Result<void> Face::select_palette(std::uint16_t index) {
  // Fetched before selecting because the error text and the number of colours both need it.
  auto data = palette_data(face_.get());
  if (!data) return std::unexpected(std::move(data).error());
  FT_Color* colors = nullptr;
  if (const FT_Error error = FT_Palette_Select(face_.get(), index, &colors); error != 0) {
    return std::unexpected(freetype_error(error).add_context(fmt::format(
        "FT_Palette_Select for index={}. Note: {}", index, palette_data_text(*data))));
  }
  // The span refers to memory the face owns and does not copy it. When selecting fails, the
  // earlier span stays in place.
  palette_ = std::span<const FT_Color>(colors, colors == nullptr ? 0 : data->num_palette_entries);
  return {};
}

}  // namespace font::raster
