/*
 * Describes an image data source as short text and tells whether a delete also frees the data, in
 * both cases by visiting a variant.
 */
#include "escape-parser/kitty/kitty-image.h"

#include <fmt/format.h>

#include "variant-support/overloaded.h"

namespace escape_parser {
namespace {

using variant_support::Overloaded;

std::string optional_text(const std::optional<std::uint32_t>& value) {
  return value ? fmt::format("Some({})", *value) : std::string("None");
}

template <class FileLike>
std::string file_debug(std::string_view kind, std::string_view field, const std::string& where,
                       const FileLike& f) {
  // {:?} quotes and escapes the name, and doubled braces print as single ones: File { path:
  // "/tmp/a", data_offset: None, data_size: Some(16) }.
  return fmt::format("{} {{ {}: {:?}, data_offset: {}, data_size: {} }}", kind, field, where,
                     optional_text(f.data_offset), optional_text(f.data_size));
}

}  // namespace

std::string KittyImageData::debug_string() const {
  return std::visit(
      Overloaded{
          [](const Direct& d) { return fmt::format("Direct({} bytes of data)", d.data.size()); },
          [](const DirectBin& d) {
            return fmt::format("DirectBin({} bytes of data)", d.data.size());
          },
          [](const File& f) { return file_debug("File", "path", f.path, f); },
          [](const TemporaryFile& f) { return file_debug("TemporaryFile", "path", f.path, f); },
          [](const SharedMem& s) { return file_debug("SharedMem", "name", s.name, s); },
      },
      value);
}

bool KittyImageDelete::delete_data() const {
  // One generic lambda serves all the targets, so a new alternative must also have a delete_
  // member to compile.
  return std::visit([](const auto& target) { return target.delete_; }, value);
}

}  // namespace escape_parser
