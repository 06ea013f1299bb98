#pragma once

// One channel's share of a turn of the session loop: bytes from the local
// input to the channel and from the channel's two output streams to the
// local side, round after round until every side would block, none has
// anything left or the turn's allowance is spent.
//
// Input goes to the channel in chunks of up to `kChannelWriteChunk` bytes
// (a full SSH packet) although the ring holds only 8192: a chunk is the
// ring's bytes followed by those still queued in the input socket, which
// are taken from the socket only once the channel has accepted them. So
// the ring keeps its size and role (what the loop holds for the channel
// before the local writer is held back), the socket's own buffer holds the
// rest, and the server gets full packets.

#include <cstddef>
#include <span>
#include <string_view>

namespace ssh {

struct ChannelInfo;

inline constexpr std::size_t kChannelWriteChunk = 32 * 1024;

// `staging` holds at least `kChannelWriteChunk` bytes; its contents are
// scratch. True when the turn's allowance ran out while bytes were still
// moving: some may wait inside the library, where poll(2) cannot see them,
// so the loop must not sleep before the next turn. A read from the channel
// that fails leaves its descriptor open and marks it failed: whether the
// connection is gone decides what follows.
bool pump_channel(ChannelInfo& info, std::span<char> staging);

// Ends the local side of output stream `index` (1 or 2) once its buffer is
// drained: its reader sees the end of the stream.
void close_output(ChannelInfo& info, int index, std::string_view why);

}  // namespace ssh
