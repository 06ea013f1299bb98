// Display and ordering of font sources, origins and handles.

#include "font/parse/font-data-handle.h"

#include <fmt/format.h>

#include "utf8/validate.h"
#include "variant-support/overloaded.h"

namespace font {

// The visitor needs one lambda for each source type; a new alternative in FontDataSource fails to
// compile until it is handled. A path is returned without the UTF-8 repair that source_text does.
std::string source_name(const FontDataSource& source) {
  return std::visit(variant_support::Overloaded{
                        [](const OnDiskSource& s) { return s.path.string(); },
                        [](const BuiltInSource& s) { return std::string(s.name); },
                        [](const MemorySource& s) { return s.name; },
                    },
                    source);
}

std::string to_debug_string(const FontDataSource& source) {
  return std::visit(
      variant_support::Overloaded{
          [](const OnDiskSource& s) {
            // A path's native bytes need not be UTF-8, so ill-formed parts are replaced before the
            // text is quoted.
            return fmt::format("OnDisk {{ path: {:?} }}", utf8::replace_invalid(s.path.native()));
          },
          [](const BuiltInSource& s) { return fmt::format("BuiltIn {{ name: {:?} }}", s.name); },
          [](const MemorySource& s) {
            // A null data pointer is reported as length 0 instead of being dereferenced.
            return fmt::format("Memory {{ name: {:?}, data_len: {} }}", s.name,
                               s.data ? s.data->size() : 0);
          },
      },
      source);
}

// Only paths need repairing here; the other sources give the same text as source_name.
std::string source_text(const FontDataSource& source) {
  if (const auto* disk = std::get_if<OnDiskSource>(&source)) {
    return utf8::replace_invalid(disk->path.native());
  }
  return source_name(source);
}

// Only the match origin carries data, its requested family, which is shown quoted.
std::string to_string(const FontOrigin& origin) {
  return std::visit(variant_support::Overloaded{
                        [](const FontConfigOrigin&) { return std::string("FontConfig"); },
                        [](const FontConfigMatchOrigin& o) {
                          return fmt::format("FontConfigMatch({:?})", o.family);
                        },
                        [](const CoreTextOrigin&) { return std::string("CoreText"); },
                        [](const DirectWriteOrigin&) { return std::string("DirectWrite"); },
                        [](const GdiOrigin&) { return std::string("Gdi"); },
                        [](const FontDirsOrigin&) { return std::string("FontDirs"); },
                        [](const BuiltInOrigin&) { return std::string("BuiltIn"); },
                    },
                    origin);
}

// The index is the position in the FontOrigin variant, so reordering its alternatives changes the
// sort order. FontConfig sorts first and BuiltIn last.
int compare_origins(const FontOrigin& a, const FontOrigin& b) {
  if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
  const auto* match_a = std::get_if<FontConfigMatchOrigin>(&a);
  const auto* match_b = std::get_if<FontConfigMatchOrigin>(&b);
  // The indexes are equal by now, so both pointers are null or neither is; origins without data
  // compare equal.
  if (match_a == nullptr || match_b == nullptr) return 0;
  const int order = match_a->family.compare(match_b->family);
  // compare may return any negative or positive number, so the result is reduced to -1, 0 or 1.
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The coverage is not part of the text, so two handles that differ only there read the same.
std::string FontDataHandle::to_string() const {
  return fmt::format("{} index={} variation={} origin={}", to_debug_string(source), index,
                     variation, font::to_string(origin));
}

}  // namespace font
