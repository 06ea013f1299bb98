#include "codec/pdu/pdu.h"

#include <array>

#include "codec/body/body.h"
#include "codec/frame/frame.h"
#include "metrics/recorder.h"

namespace codec {
namespace {

constexpr std::size_t kHighestIdent = 62;

#define CODEC_PDU_NAME(ident, Name) #Name,
constexpr std::array<std::string_view, std::variant_size_v<PduVariant>> kNames{
    "Invalid", CODEC_PDU_KINDS(CODEC_PDU_NAME)};
#undef CODEC_PDU_NAME

#define CODEC_PDU_IDENT_ENTRY(ident, Name) std::uint64_t{ident},
constexpr std::array<std::uint64_t, std::variant_size_v<PduVariant> - 1> kIdents{
    CODEC_PDU_KINDS(CODEC_PDU_IDENT_ENTRY)};
#undef CODEC_PDU_IDENT_ENTRY

using Decoder = errors::Result<Pdu> (*)(std::span<const std::uint8_t>, bool, std::uint64_t);

template <class Record>
errors::Result<Pdu> decode_record(std::span<const std::uint8_t> body, bool is_compressed,
                                  std::uint64_t max_bytes) {
  auto record = deserialize<Record>(body, is_compressed, max_bytes);
  if (!record) return std::unexpected(std::move(record.error()));
  return Pdu(std::move(*record));
}

struct Kind {
  std::string_view name;
  Decoder decode = nullptr;
};

// The kinds by ident; an empty slot names no kind.
const std::array<Kind, kHighestIdent + 1>& kinds_by_ident() {
  static const auto table = [] {
    std::array<Kind, kHighestIdent + 1> kinds{};
#define CODEC_PDU_SLOT(ident, Name) kinds[ident] = Kind{#Name, &decode_record<Name>};
    CODEC_PDU_KINDS(CODEC_PDU_SLOT)
#undef CODEC_PDU_SLOT
    return kinds;
  }();
  return table;
}

void record_size(std::string_view name, std::size_t body_length, bool with_rate) {
  metrics::MetricKey key("pdu.size", {{"pdu", std::string(name)}});
  metrics::histogram(key).record(static_cast<double>(body_length));
  if (with_rate) {
    key.name = "pdu.size.rate";
    metrics::histogram(key).record(static_cast<double>(body_length));
  }
}

errors::Result<Pdu> decode_body_counted(std::uint64_t ident, std::span<const std::uint8_t> body,
                                        bool is_compressed, bool with_rate,
                                        std::uint64_t max_bytes) {
  const auto& kinds = kinds_by_ident();
  if (ident > kHighestIdent || kinds[ident].decode == nullptr) {
    record_size("??", body.size(), with_rate);
    return Pdu(Invalid{ident});
  }
  record_size(kinds[ident].name, body.size(), with_rate);
  return kinds[ident].decode(body, is_compressed, max_bytes);
}

}  // namespace

std::string_view Pdu::pdu_name() const { return kNames[value.index()]; }

std::optional<std::uint64_t> Pdu::ident() const {
  if (value.index() == 0) return std::nullopt;
  return kIdents[value.index() - 1];
}

bool Pdu::counts_as_user_input() const {
  return std::holds_alternative<WriteToPane>(value) || std::holds_alternative<SendKeyDown>(value) ||
         std::holds_alternative<SendMouseEvent>(value) || std::holds_alternative<SendPaste>(value) ||
         std::holds_alternative<Resize>(value) || std::holds_alternative<SetClipboard>(value) ||
         std::holds_alternative<SetPaneZoomed>(value) || std::holds_alternative<SpawnV2>(value);
}

errors::Result<Pdu> Pdu::decode_body(std::uint64_t ident, std::span<const std::uint8_t> body,
                                     bool is_compressed, std::uint64_t max_bytes) {
  return decode_body_counted(ident, body, is_compressed, false, max_bytes);
}

executor::Task<errors::Result<DecodedPdu>> Pdu::decode_async(
    AsyncStream& stream, std::optional<std::uint64_t> serial_limit) {
  auto frame = co_await decode_raw_async(stream, serial_limit);
  if (!frame) co_return std::unexpected(std::move(frame.error()).add_context("decoding a PDU"));
  auto pdu = decode_body_counted(frame->ident, frame->body, frame->is_compressed, false,
                                 kMaxDecompressedBody);
  if (!pdu) co_return std::unexpected(std::move(pdu.error()));
  co_return DecodedPdu{frame->serial, std::move(*pdu)};
}

errors::Result<DecodedPdu> Pdu::decode(pty::FileDescriptor stream) {
  auto frame = decode_raw(std::move(stream));
  if (!frame) return std::unexpected(std::move(frame.error()).add_context("decoding a PDU"));
  auto pdu = decode_body_counted(frame->ident, frame->body, frame->is_compressed, true,
                                 kMaxDecompressedBody);
  if (!pdu) return std::unexpected(std::move(pdu.error()));
  return DecodedPdu{frame->serial, std::move(*pdu)};
}

void Wire<Pdu>::text(TextWriter& out, const Pdu& pdu) {
  if (const auto* invalid = pdu.get_if<Invalid>()) {
    auto items = out.record("Invalid");
    text_field(out, items, "ident", invalid->ident);
    items.finish();
    return;
  }
  auto items = out.tuple(pdu.pdu_name());
  items.item([&] {
    std::visit(
        [&](const auto& record) {
          using R = std::decay_t<decltype(record)>;
          if constexpr (!std::is_same_v<R, Invalid>) text_value(out, record);
        },
        pdu.value);
  });
  items.finish();
}

void Wire<DecodedPdu>::text(TextWriter& out, const DecodedPdu& decoded) {
  auto items = out.record("DecodedPdu");
  text_field(out, items, "serial", decoded.serial);
  text_field(out, items, "pdu", decoded.pdu);
  items.finish();
}

}  // namespace codec
