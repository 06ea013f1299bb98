#pragma once

// Where a face's bytes are and how to open the face again: a file on disk, a
// font built into the program or bytes held in memory, plus the face index,
// the named instance and where the handle came from.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "font/ranges/range-set.h"

namespace font {

struct OnDiskSource {
  std::filesystem::path path;
};

// A font compiled into the program: the bytes live as long as the program.
struct BuiltInSource {
  std::string_view name;
  std::span<const std::uint8_t> data;
};

struct MemorySource {
  std::string name;
  std::shared_ptr<const std::vector<std::uint8_t>> data;
};

using FontDataSource = std::variant<OnDiskSource, BuiltInSource, MemorySource>;

// The name used in messages: the path of a file, otherwise the source's name.
std::string source_name(const FontDataSource& source);
// `OnDisk { path: "/f.ttf" }`, `BuiltIn { name: "x" }`,
// `Memory { name: "x", data_len: 1234 }`; never the bytes.
std::string to_debug_string(const FontDataSource& source);
// The path rendered as text (ill-formed UTF-8 replaced) or the name; what
// orders parsed fonts and what a family request may name.
std::string source_text(const FontDataSource& source);

// Where a handle came from, in this order.
struct FontConfigOrigin {};
struct FontConfigMatchOrigin {
  std::string family;  // the requested family
};
struct CoreTextOrigin {};
struct DirectWriteOrigin {};
struct GdiOrigin {};
struct FontDirsOrigin {};
struct BuiltInOrigin {};

using FontOrigin = std::variant<FontConfigOrigin, FontConfigMatchOrigin, CoreTextOrigin,
                                DirectWriteOrigin, GdiOrigin, FontDirsOrigin, BuiltInOrigin>;

// "FontConfig", `FontConfigMatch("Fira Code")`, "BuiltIn", ...
std::string to_string(const FontOrigin& origin);
// By variant order; two FontConfigMatch origins by their family texts.
int compare_origins(const FontOrigin& a, const FontOrigin& b);

struct FontDataHandle {
  FontDataSource source;
  std::uint32_t index = 0;      // face within the file
  std::uint32_t variation = 0;  // named instance; 0 is the default instance
  FontOrigin origin = FontConfigOrigin{};
  // What the source already knows the face covers (fontconfig's charset).
  std::optional<RangeSet> coverage;

  // `OnDisk { path: "/f.ttc" } index=1 variation=0 origin=FontConfig`
  std::string to_string() const;
  // For font listings: "/f.ttc, FontConfig", "<built-in>, BuiltIn",
  // "/f.ttf index=0 variation=2, FontDirs".
  std::string diagnostic_text() const;
};

}  // namespace font
