#pragma once

// `Pdu`: every request, reply and push of the multiplexer protocol as one
// variant, each kind holding the record of its own name, plus `Invalid` for
// a received ident that names no kind. The three decoders turn a frame into
// a `DecodedPdu`; `encode_async` (pdu-send.h) sends one.
//
//   auto decoded = co_await Pdu::decode_async(stream, next_serial);
//   if (decoded) logging::debug(..., "{}", decoded->pdu.pdu_name());

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "codec/body/body.h"
#include "codec/payloads/alert-payloads.h"
#include "codec/payloads/control-payloads.h"
#include "codec/payloads/cursor-payloads.h"
#include "codec/payloads/image-payloads.h"
#include "codec/payloads/input-payloads.h"
#include "codec/payloads/line-payloads.h"
#include "codec/payloads/render-payloads.h"
#include "codec/payloads/session-payloads.h"
#include "codec/payloads/spawn-payloads.h"
#include "codec/payloads/tree-payloads.h"
#include "codec/pdu/pdu-kinds.h"
#include "codec/stream/async-stream.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "pty/descriptors/file-descriptor.h"

namespace codec {

inline constexpr std::uint64_t CODEC_VERSION = 46;

// A received unit whose ident names no kind; never sent.
struct Invalid {
  std::uint64_t ident = 0;
  friend bool operator==(const Invalid&, const Invalid&) = default;
};

#define CODEC_PDU_ALTERNATIVE(ident, Name) , Name
using PduVariant = std::variant<Invalid CODEC_PDU_KINDS(CODEC_PDU_ALTERNATIVE)>;
#undef CODEC_PDU_ALTERNATIVE

// The kind's ident, for the record types of the table.
template <class Record>
struct PduIdent;
#define CODEC_PDU_IDENT(ident_value, Name)                        \
  template <>                                                     \
  struct PduIdent<Name> {                                         \
    static constexpr std::uint64_t value = ident_value;           \
  };
CODEC_PDU_KINDS(CODEC_PDU_IDENT)
#undef CODEC_PDU_IDENT

struct DecodedPdu;

class Pdu {
 public:
  template <class Record>
    requires std::is_constructible_v<PduVariant, Record&&>
  Pdu(Record&& record) : value(std::forward<Record>(record)) {}  // NOLINT: each record is a Pdu

  // The kind's name as in the ident table; "Invalid" for Invalid.
  std::string_view pdu_name() const;
  // The ident of the kind; none for Invalid.
  std::optional<std::uint64_t> ident() const;
  // True for the eight kinds a person's input produces.
  bool counts_as_user_input() const;

  // The dispatch by ident after a frame has been read: "pdu.size" gets the
  // body length under the label "pdu" = the kind's name ("??" for an
  // unknown ident, which becomes Invalid without reading the body).
  // `max_bytes` bounds the decompressed body and what its values hold.
  static errors::Result<Pdu> decode_body(std::uint64_t ident, std::span<const std::uint8_t> body,
                                         bool is_compressed,
                                         std::uint64_t max_bytes = kMaxDecompressedBody);
  // Reads one frame and decodes it.
  static executor::Task<errors::Result<DecodedPdu>> decode_async(
      AsyncStream& stream, std::optional<std::uint64_t> serial_limit);
  // The blocking decoder for a stream that carries one unit: takes the
  // stream over and closes it once the body has been read.
  static errors::Result<DecodedPdu> decode(pty::FileDescriptor stream);

  // Sends this unit as one frame with `serial`: logs "encode_async <Name>
  // size={}" at debug level and records the frame size in "pdu.size" and
  // "pdu.size.rate" labelled with the kind. Does not flush.
  executor::Task<errors::Result<void>> encode_async(AsyncStream& stream, std::uint64_t serial) const;
  // The same with blocking writes on a descriptor, without log or metrics.
  errors::Result<void> encode_to(int fd, std::uint64_t serial) const;
  // The frame's body: empty for the kinds without fields, else the record
  // through the body codec. Invalid cannot be sent.
  errors::Result<EncodedBody> serialize_body() const;

  template <class Record>
  const Record* get_if() const {
    return std::get_if<Record>(&value);
  }

  PduVariant value;
};

struct DecodedPdu {
  std::uint64_t serial = 0;
  Pdu pdu;
};

// The text forms: KillPane(KillPane { pane_id: 3 }), Invalid { ident: 19 }.
template <>
struct Wire<Pdu> {
  static void text(TextWriter& out, const Pdu& pdu);
};
template <>
struct Wire<DecodedPdu> {
  static void text(TextWriter& out, const DecodedPdu& decoded);
};

}  // namespace codec

template <>
struct fmt::formatter<codec::Pdu> : fmt::formatter<std::string_view> {
  bool pretty = false;
  constexpr auto parse(fmt::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == '#') {
      pretty = true;
      ++it;
    }
    return it;
  }
  auto format(const codec::Pdu& pdu, fmt::format_context& ctx) const {
    const std::string text = codec::to_text(pdu, pretty);
    return std::copy(text.begin(), text.end(), ctx.out());
  }
};
