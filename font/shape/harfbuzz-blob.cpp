// Font bytes as HarfBuzz blobs: static bytes in place, shared bytes with a
// reference held, files mapped or, failing that, read into memory. HarfBuzz
// calls the release function when the last reference to the blob goes.

#include <cstdint>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "font/log-targets.h"
#include "font/shape/harfbuzz-font.h"
#include "logging/log.h"
#include "variant-support/overloaded.h"

namespace font::shape {
namespace {

// A blob whose user data is `owner`, released with it.
template <class Owner>
errors::Result<Blob> owning_blob(const std::uint8_t* data, std::size_t size,
                                 std::unique_ptr<Owner> owner) {
  static constexpr hb_destroy_func_t kRelease = [](void* user_data) {
    delete static_cast<Owner*>(user_data);
  };
  // Larger blobs are refused before this; HarfBuzz lengths are 32 bits.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data), static_cast<unsigned>(size),
                                   HB_MEMORY_MODE_READONLY, owner.release(), kRelease);
  // HarfBuzz hands out its empty blob (having released the data) when it
  // cannot make one.
  if (blob == hb_blob_get_empty()) return errors::fail("failed to wrap font as blob");
  return Blob(BlobPtr(blob));
}

errors::Result<Blob> blob_from_file(const std::filesystem::path& path, raster::FileAccess access) {
  auto file = raster::FontFile::open(path);
  if (!file) return std::unexpected(std::move(file).error());
  if (file->size() > std::numeric_limits<std::uint32_t>::max()) {
    return errors::failf("{} is too large to pass to harfbuzz! (len={})", file->name(),
                         file->size());
  }
  if (access == raster::FileAccess::MapWhenPossible) {
    auto map = file->map();
    if (map) {
      const std::uint8_t* data = (*map)->data();
      const std::size_t size = (*map)->size();
      return owning_blob(data, size, std::make_unique<std::shared_ptr<const raster::MappedFontFile>>(
                                         std::move(*map)));
    }
    logging::warn(kHbwrapLogTarget, "Unable to memory map {}: {}, will use regular file IO instead",
                  file->name(), map.error());
  }
  auto bytes = file->read_all();
  if (!bytes) return std::unexpected(std::move(bytes).error());
  auto copy = std::make_unique<std::vector<std::uint8_t>>(std::move(*bytes));
  const std::uint8_t* data = copy->data();
  const std::size_t size = copy->size();
  return owning_blob(data, size, std::move(copy));
}

}  // namespace

std::string Blob::to_string() const {
  return fmt::format("Blob {{ blob: {} }}", fmt::ptr(blob_.get()));
}

errors::Result<Blob> blob_from_source(const FontDataSource& source, raster::FileAccess access) {
  using Shared = std::shared_ptr<const std::vector<std::uint8_t>>;
  return std::visit(
      variant_support::Overloaded{
          [&](const OnDiskSource& s) { return blob_from_file(s.path, access); },
          [](const BuiltInSource& s) -> errors::Result<Blob> {
            hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(s.data.data()),
                                             static_cast<unsigned>(s.data.size()),
                                             HB_MEMORY_MODE_READONLY, nullptr, nullptr);
            if (blob == hb_blob_get_empty()) return errors::fail("failed to wrap font as blob");
            return Blob(BlobPtr(blob));
          },
          [](const MemorySource& s) -> errors::Result<Blob> {
            if (s.data == nullptr || s.data->size() > std::numeric_limits<std::uint32_t>::max()) {
              return errors::fail("failed to wrap font as blob");
            }
            return owning_blob(s.data->data(), s.data->size(), std::make_unique<Shared>(s.data));
          },
      },
      source);
}

}  // namespace font::shape
