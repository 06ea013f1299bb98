#pragma once

// The images of received lines: each placement names its image data by
// hash; data this process does not hold yet is fetched from the server
// with one `GetImageCell` per distinct hash, however many received lines
// name it at once, and kept in one process-wide cache of the 128 most
// recently used images, shared by every client pane.

#include <cstddef>
#include <memory>

#include "codec/payloads/line-payloads.h"
#include "executor/task/task.h"
#include "mux/pane/pane-types.h"

namespace mux_client {

struct ClientDomainLink;

inline constexpr std::size_t kImageDataCacheCapacity = 128;

// Turns received lines into (row, line) pairs with their images attached.
// A missing or failed image is logged and its cells stay without it.
executor::Task<codec::SerializedLines::Lines> resolve_line_images(
    std::shared_ptr<ClientDomainLink> link, mux::PaneId remote_pane_id,
    codec::SerializedLines serialized);

// The images the process-wide cache holds now.
std::size_t cached_image_count();

}  // namespace mux_client
