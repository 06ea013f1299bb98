// Resolving image placements of received lines, and the image data cache.

#include "mux-client/pane/line-images.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "cell/image-cell.h"
#include "logging/log.h"
#include "mux-client/domain/client-domain.h"
#include "mux-client/log-targets.h"
#include "mux-client/pane/lru-map.h"

namespace mux_client {

namespace {

// The hash is a SHA-256 already: its first bytes are as good as any mix.
struct ImageHashHash {
  std::size_t operator()(const cell::ImageHash& hash) const noexcept {
    std::size_t out;
    std::memcpy(&out, hash.data(), sizeof out);
    return out;
  }
};

using ImageDataCache = LruMap<cell::ImageHash, cell::SharedImageData, ImageHashHash>;

// The cache and its lock, made on first use. The lock is taken alone (never
// with a render lock or a link's map lock inside or around it) and held for
// one lookup or one insertion, never across a remote call.
struct ImageDataCacheHolder {
  std::mutex mutex;
  ImageDataCache cache{kImageDataCacheCapacity, kImageDataCacheCapacity};
};

ImageDataCacheHolder& image_data_cache() {
  static ImageDataCacheHolder holder;
  return holder;
}

std::optional<cell::SharedImageData> cached_image(const cell::ImageHash& hash) {
  auto& holder = image_data_cache();
  std::lock_guard lock(holder.mutex);
  if (auto* hit = holder.cache.find(hash)) return *hit;
  return std::nullopt;
}

void cache_image(const cell::ImageHash& hash, cell::SharedImageData data) {
  auto& holder = image_data_cache();
  std::lock_guard lock(holder.mutex);
  holder.cache.put(hash, std::move(data));
}

}  // namespace

std::size_t cached_image_count() {
  auto& holder = image_data_cache();
  std::lock_guard lock(holder.mutex);
  return holder.cache.size();
}

executor::Task<codec::SerializedLines::Lines> resolve_line_images(
    std::shared_ptr<ClientDomainLink> link, mux::PaneId remote_pane_id,
    codec::SerializedLines serialized) {
  auto [lines, images] = codec::SerializedLines::into_lines(std::move(serialized));
  if (images.empty()) co_return std::move(lines);

  std::map<cell::ImageHash, cell::SharedImageData> resolved;
  std::set<cell::ImageHash> requested;
  std::vector<codec::GetImageCell> requests;
  for (const auto& image : images) {
    if (auto hit = cached_image(image.data_hash)) {
      resolved[image.data_hash] = std::move(*hit);
    } else if (requested.insert(image.data_hash).second) {
      requests.push_back({remote_pane_id, image.line_idx, image.cell_idx, image.data_hash});
    }
  }
  for (auto& request : requests) {
    const cell::ImageHash hash = request.data_hash;
    auto reply = co_await link->client.get_image_cell(std::move(request));
    if (!reply) {
      logging::error(kRenderableLogTarget, "failed to retrieve image {}", reply.error().to_string());
      continue;
    }
    if (!reply->data) {
      logging::error(kRenderableLogTarget, "no image data!");
      continue;
    }
    cache_image(hash, *reply->data);
    resolved[hash] = std::move(*reply->data);
  }

  // A row sent twice is stored from its last copy, which gets the images.
  std::unordered_map<mux::StableRowIndex, std::size_t> by_row;
  for (std::size_t i = 0; i < lines.size(); ++i) by_row[lines[i].first] = i;
  for (const auto& image : images) {
    auto data = resolved.find(image.data_hash);
    auto row = by_row.find(image.line_idx);
    if (data == resolved.end() || row == by_row.end()) continue;
    surface::Line& line = lines[row->second].second;
    if (image.cell_idx >= line.len()) continue;
    auto placement = std::make_unique<cell::ImageCell>(cell::ImageCell{
        image.top_left, image.bottom_right, data->second, image.z_index, image.padding_left,
        image.padding_top, image.padding_right, image.padding_bottom, image.image_id,
        image.placement_id});
    line.cells_mut()[image.cell_idx].attrs_mut().attach_image(std::move(placement));
  }
  co_return std::move(lines);
}

}  // namespace mux_client
