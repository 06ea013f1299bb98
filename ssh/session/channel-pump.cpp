#include "ssh/session/channel-pump.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "logging/log.h"
#include "ssh/log-targets.h"
#include "ssh/session/session-inner.h"
#include "ssh/session/socket-io.h"

namespace ssh {

namespace {

// Bytes one direction of a channel may move in one round, and the rounds
// of one turn: enough to keep a fast channel going without a poll between
// packets, little enough that other channels and requests wait for one
// turn only briefly (256 KiB a direction: some milliseconds).
constexpr std::size_t kRoundAllowance = 64 * 1024;
constexpr int kRoundsPerTurn = 4;

// The local writer closed its end or reading it failed: the bytes already
// in the ring still go to the channel, then its end.
void end_input(ChannelInfo& info, const std::string& why) {
  logging::debug(kSessionInnerLogTarget, "error reading from channel {} stdin pipe: {}",
                 info.channel_id, why);
  info.input_ended = true;
  info.descriptors[0].fd.reset();
}

// Writing to the channel failed: nothing more goes to it.
void drop_input(ChannelInfo& info, errors::Error error) {
  logging::trace(kSessionInnerLogTarget,
                 "Failed to write data to channel {} stdin: {}, closing pipe", info.channel_id,
                 error.add_context("writing to channel").to_string());
  DescriptorState& in = info.descriptors[0];
  in.fd.reset();
  in.buf.consume(in.buf.len());
  in.failed = true;
  info.input_ended = true;
  info.eof_sent = true;
}

// Local input to the channel, a chunk at a time; the bytes moved.
std::size_t pump_input(ChannelInfo& info, std::span<char> staging) {
  DescriptorState& in = info.descriptors[0];
  std::size_t moved = 0;
  while (moved < kRoundAllowance) {
    std::size_t staged = in.buf.len();
    std::memcpy(staging.data(), in.buf.data().data(), staged);
    if (in.fd) {
      auto peeked =
          peek_waiting(in.fd->raw(), staging.subspan(staged, kChannelWriteChunk - staged));
      if (peeked && *peeked > 0) {
        staged += *peeked;
      } else if (peeked) {
        end_input(info, "EOF");
      } else if (!would_block(peeked.error())) {
        end_input(info, peeked.error().to_string());
      }
    }
    if (staged == 0) break;

    auto written = info.channel->write({staging.data(), staged});
    if (!written) {
      drop_input(info, written.error());
      break;
    }
    const std::size_t accepted = written->value_or(0);
    if (accepted == 0) break;
    const std::size_t from_ring = std::min(accepted, in.buf.len());
    in.buf.consume(from_ring);
    if (accepted > from_ring) {
      if (auto taken = take_waiting(in.fd->raw(), accepted - from_ring, staging); !taken) {
        // The channel has bytes the socket still holds: the stream is no
        // longer whole, so it ends here.
        drop_input(info, errors::Error(taken.error().to_string()));
        break;
      }
    }
    moved += accepted;
    // Less offered than a chunk: nothing more is waiting. Less taken than
    // offered goes on: a library may take one packet a call, a little short
    // of a chunk; a full window answers nothing taken on the next offer.
    if (staged < kChannelWriteChunk || !in.fd) break;
  }
  // The end of the input follows the last of its bytes.
  if (info.input_ended && !info.eof_sent && in.buf.len() == 0) {
    info.channel->send_eof();
    info.eof_sent = true;
  }
  return moved;
}

// One output stream of the channel (`index` 1 or 2) through its ring to the
// local side; the bytes moved.
std::size_t pump_output(ChannelInfo& info, int index) {
  DescriptorState& out = info.descriptors[index];
  std::size_t moved = 0;
  while (out.fd && moved < kRoundAllowance) {
    bool filled = false;
    if (out.buf.free_space() > 0) {
      const std::size_t space = out.buf.free_space();
      auto read = info.channel->read(index - 1, out.buf.space());
      if (read && *read && **read > 0) {
        out.buf.commit(**read);
        filled = **read == space;
      } else if (!read) {
        logging::trace(kSessionInnerLogTarget, "Failed to read data from channel {} stream {}: {}",
                       info.channel_id, index, read.error().to_string());
        out.failed = true;
      } else if (*read && out.buf.len() == 0) {
        close_output(info, index, "EOF");
        break;
      } else if (*read) {
        logging::trace(kSessionInnerLogTarget,
                       "Failed to read data from channel {} stream {}: EOF, but still have some "
                       "buffer to drain",
                       info.channel_id, index);
      }
    }
    if (out.buf.len() == 0) break;
    auto sent = send_nosignal(out.fd->raw(), out.buf.data());
    if (!sent) {
      if (!would_block(sent.error())) {
        logging::debug(kSessionInnerLogTarget, "error while writing to channel {} fd {}: {}",
                       info.channel_id, index, sent.error().to_string());
        out.fd.reset();
      }
      break;
    }
    out.buf.consume(*sent);
    moved += *sent;
    // The local side is full, or the channel had no more for now.
    if (out.buf.len() > 0 || !filled) break;
  }
  return moved;
}

}  // namespace

void close_output(ChannelInfo& info, int index, std::string_view why) {
  DescriptorState& out = info.descriptors[index];
  logging::trace(kSessionInnerLogTarget,
                 "Failed to read data from channel {} stream {}: {}, closing pipe", info.channel_id,
                 index, why);
  if (index == 1 && info.half_close_output) (void)::shutdown(out.fd->raw(), SHUT_WR);
  out.fd.reset();
}

bool pump_channel(ChannelInfo& info, std::span<char> staging) {
  for (int round = 0; round < kRoundsPerTurn; ++round) {
    const std::size_t moved =
        pump_input(info, staging) + pump_output(info, 1) + pump_output(info, 2);
    if (moved == 0) return false;
  }
  return true;
}

}  // namespace ssh
