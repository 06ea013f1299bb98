#pragma once

// The number of a channel within one session: from 1 upwards, never reused.

#include <cstdint>

namespace ssh {

using ChannelId = std::uint64_t;

}  // namespace ssh
