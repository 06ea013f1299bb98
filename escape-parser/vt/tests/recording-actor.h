#pragma once

// A VtActor for tests that writes every callback as one short text line.
// Consecutive prints merge into one "print:" line and consecutive DCS data
// into one "put:" line, so that the way a stream was chunked does not show.

#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/vt/vt-actor.h"
#include "escape-parser/vt/vt-parser.h"
#include "test-support/capture-logger.h"

namespace escape_parser::testing {

// Control bytes as \xNN; everything else as it is.
std::string escape_bytes(std::string_view bytes);

class RecordingActor : public VtActor {
 public:
  std::vector<std::string> events;
  std::size_t print_calls = 0;
  std::size_t print_run_calls = 0;

  void print(char32_t c) override;
  void print_run(std::string_view text) override;
  void execute_c0_or_c1(std::uint8_t control) override;
  void dcs_hook(std::uint8_t final_byte, std::span<const std::int64_t> params,
                std::span<const std::uint8_t> intermediates,
                bool ignored_extra_intermediates) override;
  void dcs_put(std::uint8_t byte) override;
  void dcs_put_run(std::string_view bytes) override;
  void dcs_unhook() override;
  void esc_dispatch(std::span<const std::int64_t> params,
                    std::span<const std::uint8_t> intermediates, bool ignored_extra_intermediates,
                    std::uint8_t final_byte) override;
  void csi_dispatch(std::span<const CsiParam> params, bool parameters_truncated,
                    std::uint8_t final_byte) override;
  void osc_dispatch(std::span<const std::string_view> params) override;
  void apc_dispatch(std::string data) override;

 private:
  void append_merged(std::string_view kind, std::string_view text);
};

// Parses the bytes with a fresh machine in one call.
std::vector<std::string> parse_all(std::string_view bytes);

// The escape parser's records in the shared test logger, in the form the
// kitty and sixel tests still read; new tests use test_support directly.
struct CapturedLog {
  struct Entries {
    void clear() const;
    bool empty() const;
    test_support::LogRecord operator[](std::size_t i) const;

   private:
    static std::vector<test_support::LogRecord> records();
  };
  static CapturedLog& instance();
  bool installed() const { return true; }
  Entries entries;
};

}  // namespace escape_parser::testing
