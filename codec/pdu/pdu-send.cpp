// Sending a protocol data unit: its body, its frame, and the accounting of
// every frame sent.

#include <fmt/format.h>

#include "codec/frame/frame.h"
#include "codec/log-targets.h"
#include "codec/pdu/pdu.h"
#include "codec/stream/fd-stream.h"
#include "logging/log.h"
#include "metrics/recorder.h"

namespace codec {

errors::Result<EncodedBody> Pdu::serialize_body() const {
  return std::visit(
      [](const auto& record) -> errors::Result<EncodedBody> {
        using R = std::decay_t<decltype(record)>;
        if constexpr (std::is_same_v<R, Invalid>) {
          return errors::fail("attempted to serialize Pdu::Invalid");
        } else if constexpr (std::tuple_size_v<std::decay_t<decltype(RecordInfo<R>::fields)>> == 0) {
          return EncodedBody{};
        } else {
          return serialize(record);
        }
      },
      value);
}

executor::Task<errors::Result<void>> Pdu::encode_async(AsyncStream& stream,
                                                       std::uint64_t serial) const {
  auto body = serialize_body();
  if (!body) co_return std::unexpected(std::move(body.error()));
  auto size = co_await encode_raw_async(*ident(), serial, body->bytes, body->is_compressed, stream);
  if (!size) co_return std::unexpected(std::move(size.error()));
  const std::string_view name = pdu_name();
  logging::debug(kCodecLogTarget, "encode_async {} size={}", name, *size);
  metrics::MetricKey key("pdu.size", {{"pdu", std::string(name)}});
  metrics::histogram(key).record(static_cast<double>(*size));
  key.name = "pdu.size.rate";
  metrics::histogram(key).record(static_cast<double>(*size));
  co_return errors::Result<void>{};
}

errors::Result<void> Pdu::encode_to(int fd, std::uint64_t serial) const {
  auto body = serialize_body();
  if (!body) return std::unexpected(std::move(body.error()));
  const std::vector<std::uint8_t> frame =
      encode_raw_as_vec(*ident(), serial, body->bytes, body->is_compressed);
  FdStream stream(fd);
  std::size_t written = 0;
  while (written < frame.size()) {
    auto n = stream.write_now(std::span(frame).subspan(written));
    if (!n) return std::unexpected(std::move(n.error()).add_context("writing pdu data buffer"));
    if (*n == 0) {
      return std::unexpected(errors::Error("failed to write whole buffer", errors::ErrorKind::WriteZero)
                                 .add_context("writing pdu data buffer"));
    }
    written += *n;
  }
  return {};
}

}  // namespace codec
