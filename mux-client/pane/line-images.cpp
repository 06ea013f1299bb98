// Resolving image placements of received lines, and the image data cache.

#include "mux-client/pane/line-images.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "cell/image-cell.h"
#include "executor/promise/promise.h"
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
using ImageWaiter = executor::Promise<cell::SharedImageData>;

// The cache and its lock, made on first use, with the hashes asked of a
// server and not answered yet: a resolve that meets one waits for that
// answer instead of asking again (the same row arrives both as bonus lines
// and as the reply to a fetch). The lock is taken alone (never with a
// render lock or a link's map lock inside or around it) and held for one
// lookup or one insertion, never across a remote call.
struct ImageDataCacheHolder {
  std::mutex mutex;
  ImageDataCache cache{kImageDataCacheCapacity, kImageDataCacheCapacity};
  std::unordered_map<cell::ImageHash, std::vector<ImageWaiter>, ImageHashHash> fetching;
};

ImageDataCacheHolder& image_data_cache() {
  static ImageDataCacheHolder holder;
  return holder;
}

// What a resolve does about one hash: the cached data; or the answer of the
// fetch under way to wait for; or neither, and the caller fetches it.
struct Lookup {
  std::optional<cell::SharedImageData> hit;
  std::optional<executor::PromiseFuture<cell::SharedImageData>> wait;
};

Lookup look_up(const cell::ImageHash& hash) {
  auto& holder = image_data_cache();
  std::lock_guard lock(holder.mutex);
  if (auto* hit = holder.cache.find(hash)) return {*hit, std::nullopt};
  auto [fetch, first] = holder.fetching.try_emplace(hash);
  if (first) return {};
  ImageWaiter waiter;
  auto future = waiter.get_future();
  fetch->second.push_back(std::move(waiter));
  return {std::nullopt, std::move(future)};
}

// Ends the fetch of `hash`: caches what came and hands it to the waiters.
void end_fetch(const cell::ImageHash& hash, std::optional<cell::SharedImageData> data) {
  auto& holder = image_data_cache();
  std::vector<ImageWaiter> waiters;
  {
    std::lock_guard lock(holder.mutex);
    if (data) holder.cache.put(hash, *data);
    if (auto fetch = holder.fetching.find(hash); fetch != holder.fetching.end()) {
      waiters = std::move(fetch->second);
      holder.fetching.erase(fetch);
    }
  }
  for (auto& waiter : waiters) {
    if (data) {
      waiter.result(*data);
    } else {
      waiter.result(errors::fail("the image's fetch failed"));
    }
  }
}

// The fetches a resolve has taken on: those left unended (the task was
// dropped) end without data, so that their waiters go on.
class OwnedFetches {
 public:
  OwnedFetches() = default;
  OwnedFetches(const OwnedFetches&) = delete;
  OwnedFetches& operator=(const OwnedFetches&) = delete;
  ~OwnedFetches() {
    for (const auto& hash : open_) end_fetch(hash, std::nullopt);
  }
  void take(const cell::ImageHash& hash) { open_.insert(hash); }
  void end(const cell::ImageHash& hash, std::optional<cell::SharedImageData> data) {
    open_.erase(hash);
    end_fetch(hash, std::move(data));
  }

 private:
  std::set<cell::ImageHash> open_;
};

// Asks the server for one image's data; logs what fails.
executor::Task<std::optional<cell::SharedImageData>> fetch_image(std::shared_ptr<ClientDomainLink> link,
                                                                 codec::GetImageCell request) {
  auto reply = co_await link->client.get_image_cell(std::move(request));
  if (!reply) {
    logging::error(kRenderableLogTarget, "failed to retrieve image {}", reply.error().to_string());
    co_return std::nullopt;
  }
  if (!reply->data) {
    logging::error(kRenderableLogTarget, "no image data!");
    co_return std::nullopt;
  }
  co_return std::move(*reply->data);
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
  std::set<cell::ImageHash> seen;
  std::vector<codec::GetImageCell> requests;
  std::vector<std::pair<codec::GetImageCell, executor::PromiseFuture<cell::SharedImageData>>> waits;
  OwnedFetches owned;
  for (const auto& image : images) {
    if (!seen.insert(image.data_hash).second) continue;
    codec::GetImageCell request{remote_pane_id, image.line_idx, image.cell_idx, image.data_hash};
    Lookup found = look_up(image.data_hash);
    if (found.hit) {
      resolved[image.data_hash] = std::move(*found.hit);
    } else if (found.wait) {
      waits.emplace_back(request, std::move(*found.wait));
    } else {
      owned.take(image.data_hash);
      requests.push_back(request);
    }
  }
  // Every fetch of this resolve ends before it waits for another's.
  for (auto& request : requests) {
    const cell::ImageHash hash = request.data_hash;
    auto data = co_await fetch_image(link, std::move(request));
    if (data) resolved[hash] = *data;
    owned.end(hash, std::move(data));
  }
  for (auto& [request, wait] : waits) {
    const cell::ImageHash hash = request.data_hash;
    auto data = co_await wait;
    if (data) {
      resolved[hash] = std::move(*data);
      continue;
    }
    // Another fetch failed (its server went, say): this pane's asks itself.
    if (auto own = co_await fetch_image(link, std::move(request))) resolved[hash] = std::move(*own);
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
