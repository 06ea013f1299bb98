/*
 * Feeds a byte string to a fresh VtParser whose actor turns each dispatched CSI and OSC sequence
 * into typed values and counts other events. The actor writes straight into the DecodedStream it
 * was given by reference, so the result is complete once parse returns. decode_csi runs the same
 * path and drops the OSC values and the counter.
 */
#include "escape-parser/csi/tests/sequence-decoder.h"

#include <fmt/format.h>

#include "escape-parser/vt/vt-actor.h"
#include "escape-parser/vt/vt-parser.h"

namespace escape_parser::testing {

namespace {

class DecodingActor final : public VtActor {
 public:
  explicit DecodingActor(DecodedStream& out) : out_(out) {}

  void print(char32_t) override { ++out_.other_events; }
  void execute_c0_or_c1(std::uint8_t) override { ++out_.other_events; }
  void dcs_hook(std::uint8_t, std::span<const std::int64_t>, std::span<const std::uint8_t>,
                bool) override {
    ++out_.other_events;
  }
  // The hook has already counted the DCS string, so it adds one event however many bytes it
  // carries.
  void dcs_put(std::uint8_t) override {}
  void dcs_unhook() override {}
  void esc_dispatch(std::span<const std::int64_t>, std::span<const std::uint8_t>, bool,
                    std::uint8_t) override {
    ++out_.other_events;
  }
  void csi_dispatch(std::span<const CsiParam> params, bool truncated,
                    std::uint8_t final_byte) override {
    // One sequence can hold several values, as 1;4 with the final byte m does, so the parser is
    // drained until next() returns nothing.
    auto parser = csi::CSI::parse(params, truncated, static_cast<char>(final_byte));
    while (auto value = parser.next()) out_.csi.push_back(std::move(*value));
  }
  void osc_dispatch(std::span<const std::string_view> params) override {
    out_.osc.push_back(osc::OperatingSystemCommand::parse(params));
  }
  void apc_dispatch(std::string) override { ++out_.other_events; }

 private:
  DecodedStream& out_;
};

}  // namespace

DecodedStream decode_stream(std::string_view bytes) {
  DecodedStream out;
  DecodingActor actor(out);
  VtParser parser;
  parser.parse(bytes, actor);
  return out;
}

std::vector<csi::CSI> decode_csi(std::string_view bytes) { return decode_stream(bytes).csi; }

std::string debug_list(const std::vector<csi::CSI>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    out += values[i].debug_string();
  }
  return out + "]";
}

std::string escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative, compare below 0x20 and be
    // escaped; as unsigned char they pass through. ESC comes out as \x1b.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += fmt::format("\\x{:02x}", b);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace escape_parser::testing
