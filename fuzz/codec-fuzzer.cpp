// Feeds a peer's bytes to the wire codec: the first byte picks the ident
// (0 to 63) and whether the body is flagged compressed, the rest is the
// body for `Pdu::decode_body`; the same input is also read as a stream of
// frames. A unit that decodes is encoded again, and that body must decode
// to a unit with the same text form.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "codec/frame/frame.h"
#include "codec/pdu/pdu.h"
#include "executor/schedule/block-on.h"

namespace {

// The input as a stream that ends where the input does.
class InputStream final : public codec::AsyncStream {
 public:
  explicit InputStream(std::span<const std::uint8_t> input) : input_(input) {}
  executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) override {
    const std::size_t n = std::min(buffer.size(), input_.size() - pos_);
    std::copy_n(input_.begin() + static_cast<std::ptrdiff_t>(pos_), n, buffer.begin());
    pos_ += n;
    co_return n;
  }
  executor::Task<errors::Result<std::size_t>> write_some(std::span<const std::uint8_t> bytes) override {
    co_return bytes.size();
  }

 private:
  std::span<const std::uint8_t> input_;
  std::size_t pos_ = 0;
};

void check_round_trip(const codec::Pdu& pdu) {
  if (pdu.get_if<codec::Invalid>() != nullptr) return;
  auto body = pdu.serialize_body();
  if (!body) return;  // a value a peer may send but this side cannot (a lease it cannot fetch)
  auto again = codec::Pdu::decode_body(*pdu.ident(), body->bytes, body->is_compressed);
  if (!again) {
    std::fprintf(stderr, "re-encoded %s does not decode: %s\n", std::string(pdu.pdu_name()).c_str(),
                 again.error().to_string().c_str());
    std::abort();
  }
  if (codec::to_text(*again) != codec::to_text(pdu)) {
    std::fprintf(stderr, "re-encoded %s decodes to another value\n", std::string(pdu.pdu_name()).c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> input(data, size);
  const std::uint64_t ident = input[0] & 0x3F;
  const bool compressed = (input[0] & 0x40) != 0;
  if (auto pdu = codec::Pdu::decode_body(ident, input.subspan(1), compressed)) check_round_trip(*pdu);

  InputStream stream(input);
  for (int frames = 0; frames < 8; ++frames) {
    auto decoded = executor::block_on(codec::Pdu::decode_async(stream, std::nullopt));
    if (!decoded) break;
    check_round_trip(decoded->pdu);
  }
  return 0;
}
