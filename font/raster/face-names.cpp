// A face's names: FreeType's family, style and PostScript names, glyph
// names, and the decoded records of the `name` table.

#include <array>
#include <cstring>
#include <string_view>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_SFNT_NAMES_H

#include "font/log-targets.h"
#include "font/raster/face.h"
#include "font/raster/freetype-error.h"
#include "font/raster/name-decoding.h"
#include "logging/log.h"
#include "utf8/validate.h"

namespace font::raster {
namespace {

// Reads a face's names and hands them out as text. FreeType's own strings need a null check first,
// while `name` table records are filtered by id, decoded by platform and encoding, and grouped by
// id in sfnt_names_where. Both get_sfnt_names and name_text run that same walk with different
// filters, and name_text then lets select_name_record pick one text from the group.
constexpr std::uint16_t kWindowsPlatform = 3;
constexpr std::uint16_t kMacintoshPlatform = 1;
constexpr std::uint16_t kUnicodePlatform = 0;
constexpr std::uint16_t kIsoPlatform = 2;

// A null pointer gives empty text, so callers cannot tell a missing name from an empty one.
std::string text_or_empty(const char* text) {
  return text == nullptr ? std::string() : utf8::replace_invalid(text);
}

// The filter behind get_sfnt_names: an id that is not listed here never appears in its result, so
// a new lookup on that result needs its id added here.
bool wanted_for_names(std::uint16_t name_id) {
  return name_id == kFamilyNameId || name_id == kSubfamilyNameId ||
         name_id == kPostscriptNameId || name_id == kTypographicFamilyNameId ||
         name_id == kTypographicSubfamilyNameId;
}

// English in the low 10 bits of a Windows language id.
bool is_english_windows(const SfntName& name) {
  // For example 0x0409 and 0x0809 both mask to 0x09 and count as English, while 0x0407 gives 0x07
  // and does not.
  return name.platform_id == kWindowsPlatform && (name.language_id & 0x3FF) == 0x09;
}

// Nothing when the record's platform and encoding have no decoding.
std::optional<SfntName> decoded(const FT_SfntName& raw) {
  const auto encoding = name_encoding(raw.platform_id, raw.encoding_id);
  if (!encoding) return std::nullopt;
  // The record's bytes carry no terminator, so the length must come from string_len. A null string
  // becomes an empty span.
  const std::span<const std::uint8_t> bytes =
      raw.string == nullptr ? std::span<const std::uint8_t>()
                            : std::span<const std::uint8_t>(raw.string, raw.string_len);
  return SfntName{.name = decode_name(*encoding, bytes),
                  .platform_id = raw.platform_id,
                  .encoding_id = raw.encoding_id,
                  .language_id = raw.language_id,
                  .name_id = raw.name_id};
}

}  // namespace

std::optional<std::string> select_name_record(const SfntNames& names,
                                              std::initializer_list<std::uint16_t> ids) {
  // The order of the ids is their priority: a later id is looked at just when the earlier ones
  // have no records.
  for (const std::uint16_t id : ids) {
    const auto found = names.find(id);
    if (found == names.end() || found->second.empty()) continue;
    const std::vector<SfntName>& records = found->second;
    const SfntName* mac = nullptr;
    const SfntName* windows = nullptr;
    const SfntName* unicode = nullptr;
    for (const SfntName& record : records) {
      // This returns even when a Macintosh record came first. With records Macintosh, Windows
      // 0x0407 and Windows 0x0409, the third one wins; without it, the Macintosh one does.
      if (is_english_windows(record)) return record.name;
      switch (record.platform_id) {
        case kMacintoshPlatform: mac = &record; break;
        case kWindowsPlatform: windows = &record; break;
        case kUnicodePlatform:
        case kIsoPlatform: unicode = &record; break;
        default: break;
      }
    }
    for (const SfntName* choice : {mac, windows, unicode}) {
      if (choice != nullptr) return choice->name;
    }
    // Reached when every record has a platform id outside 0 to 3. The list is known not to be
    // empty here, so front() is valid.
    return records.front().name;
  }
  return std::nullopt;
}

std::string Face::family_name() const { return text_or_empty(face_->family_name); }

std::string Face::style_name() const { return text_or_empty(face_->style_name); }

std::string Face::postscript_name() const { return text_or_empty(FT_Get_Postscript_Name(face_.get())); }

std::optional<std::string> Face::get_glyph_name(std::uint32_t glyph) const {
  std::array<char, 128> buffer{};
  // FreeType cuts longer names to fit the buffer and ends them with a zero byte. It fails for a
  // face without glyph names, which gives nothing.
  if (FT_Get_Glyph_Name(face_.get(), glyph, buffer.data(), buffer.size()) != 0) return std::nullopt;
  return utf8::replace_invalid(std::string_view(buffer.data(), strnlen(buffer.data(), buffer.size())));
}

// The index is a position in the `name` table, not a name id. Unlike the walk in sfnt_names_where,
// a record that has no decoding is an error here, and one with a null string is still decoded,
// from no bytes.
errors::Result<SfntName> Face::get_sfnt_name(std::uint32_t index) const {
  FT_SfntName raw{};
  if (auto ok = check_freetype(FT_Get_Sfnt_Name(face_.get(), index, &raw), "FT_Get_Sfnt_Name");
      !ok) {
    return std::unexpected(std::move(ok).error());
  }
  auto name = decoded(raw);
  if (!name) {
    return errors::failf("Skipping name_id={} because platform_id={} encoding_id={}",
                         raw.name_id, raw.platform_id, raw.encoding_id);
  }
  return std::move(*name);
}

SfntNames Face::sfnt_names_where(const std::function<bool(std::uint16_t)>& wanted) const {
  SfntNames names;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face_.get());
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName raw{};
    // An unreadable record is passed over alone, so it does not cost the face its other names.
    if (FT_Get_Sfnt_Name(face_.get(), i, &raw) != 0 || raw.string == nullptr) continue;
    // Filtering before decoding spares the work, and the trace line, for records nobody asked for.
    if (!wanted(raw.name_id)) continue;
    auto name = decoded(raw);
    if (!name) {
      logging::trace(kFtwrapLogTarget, "Skipping name_id={} because platform_id={} encoding_id={}",
                     raw.name_id, raw.platform_id, raw.encoding_id);
      continue;
    }
    // The list for an id is created together with its first record, so the map holds no empty
    // lists. Appending keeps table order, which decides between records of equal rank.
    names[raw.name_id].push_back(std::move(*name));
  }
  return names;
}

SfntNames Face::get_sfnt_names() const { return sfnt_names_where(wanted_for_names); }

// Each call walks the whole `name` table again, so looking up many ids costs one walk per id.
std::string Face::name_text(std::uint16_t name_id) const {
  const SfntNames names = sfnt_names_where([&](std::uint16_t id) { return id == name_id; });
  return select_name_record(names, {name_id}).value_or("");
}

}  // namespace font::raster
