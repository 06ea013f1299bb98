#pragma once

// The byte-level recogniser of control sequences. It consumes the bytes that a
// program writes to its terminal and reports what it recognises to a VtActor;
// it knows nothing of what a sequence means. Malformed input never fails: it
// is dropped, saturated or replaced by U+FFFD.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "escape-parser/limits.h"
#include "escape-parser/vt/csi-param.h"
#include "escape-parser/vt/utf8.h"
#include "escape-parser/vt/vt-actor.h"
#include "escape-parser/vt/vt-table.h"

namespace escape_parser {

class VtParser {
 public:
  static constexpr std::size_t kMaxParams = 256;
  static constexpr std::size_t kMaxIntermediates = 2;
  static constexpr std::size_t kMaxOscParams = 64;

  VtParser() = default;
  // An OSC or APC string longer than its bound is dropped as a whole.
  VtParser(std::size_t max_osc_bytes, std::size_t max_apc_bytes)
      : max_osc_bytes_(max_osc_bytes), max_apc_bytes_(max_apc_bytes) {}

  VtParser(const VtParser&) = delete;
  VtParser& operator=(const VtParser&) = delete;
  VtParser(VtParser&&) = default;
  VtParser& operator=(VtParser&&) = default;

  // Feeds every byte in order; sequences may be split across calls anywhere.
  void parse(std::string_view bytes, VtActor& actor);
  void parse(std::span<const std::uint8_t> bytes, VtActor& actor);
  // The same, but stops right after the byte that ends a DCS header (the
  // one `dcs_hook` reports) and returns how many bytes it took, so that the
  // caller can send what follows elsewhere.
  std::size_t parse_to_dcs_hook(std::span<const std::uint8_t> bytes, VtActor& actor);

  // One step of the machine. Text arrives through `print` one character at a
  // time on this path.
  void parse_byte(std::uint8_t byte, VtActor& actor);

  // What the string terminator does in the current state: a string in
  // progress ends and the machine is back in the ground state.
  void terminate_string(VtActor& actor);

  VtState state() const { return state_; }

 private:
  struct OscState {
    std::string buffer;
    std::array<std::size_t, kMaxOscParams> param_ends{};
    std::size_t num_params = 0;
    bool full = false;       // a 65th parameter was opened; later text is dropped
    bool oversized = false;  // over the byte bound; nothing is dispatched
  };

  void transition(VtState from, VtTransition to, std::uint8_t byte, VtActor& actor);
  void perform(VtAction action, std::uint8_t byte, VtActor& actor);
  // One byte of a UTF-8 sequence.
  void utf8_step(std::uint8_t byte, VtActor& actor);
  void deliver_code_point(char32_t c, VtActor& actor);

  void esc_dispatch(std::uint8_t byte, VtActor& actor);
  void dcs_hook(std::uint8_t byte, VtActor& actor);

  void clear();
  // The CSI, DCS and ESC collection alone, without the string buffers.
  void clear_params();
  void collect(std::uint8_t byte);
  void param(std::uint8_t byte);
  void finish_param();
  void move_intermediates_to_params();
  void push_param(CsiParam param);
  std::size_t integer_params(std::array<std::int64_t, kMaxParams>& out) const;

  void osc_start();
  void osc_put(char32_t c);
  void osc_append_text(std::string_view text);
  void osc_end(VtActor& actor);

  void apc_start();
  void apc_append(std::string_view bytes);
  void apc_end(VtActor& actor);

  // The fast paths of `parse`: each consumes a run of bytes that the current
  // state handles alike and returns the first byte it did not take.
  const std::uint8_t* ground_run(const std::uint8_t* p, const std::uint8_t* end, VtActor& actor);
  // Text runs, C0 controls and whole CSI sequences, for as long as they
  // come: none of them leaves the ground state.
  const std::uint8_t* ground_state_run(const std::uint8_t* p, const std::uint8_t* end,
                                       VtActor& actor);
  const std::uint8_t* whole_csi(const std::uint8_t* p, const std::uint8_t* end, VtActor& actor);
  // One sequence of `whole_csi`, which may read a fixed number of bytes from
  // p on; defined and used in vt-parser.cpp only.
  [[gnu::always_inline]] inline const std::uint8_t* one_whole_csi(const std::uint8_t* p,
                                                                  VtActor& actor);
  // The same for a sequence near the end of the input.
  const std::uint8_t* one_whole_csi_near_end(const std::uint8_t* p, const std::uint8_t* end,
                                             VtActor& actor);
  const std::uint8_t* csi_param_run(const std::uint8_t* p, const std::uint8_t* end);
  const std::uint8_t* osc_run(const std::uint8_t* p, const std::uint8_t* end);
  const std::uint8_t* apc_run(const std::uint8_t* p, const std::uint8_t* end);
  const std::uint8_t* dcs_run(const std::uint8_t* p, const std::uint8_t* end, VtActor& actor);

  VtState state_ = VtState::Ground;
  VtState utf8_return_state_ = VtState::Ground;

  std::array<std::uint8_t, kMaxIntermediates> intermediates_{};
  std::size_t num_intermediates_ = 0;
  bool ignored_extra_intermediates_ = false;

  std::array<CsiParam, kMaxParams> params_{};
  std::size_t num_params_ = 0;
  bool params_full_ = false;
  // Set as a DCS header ends; `parse_to_dcs_hook` stops there.
  bool hooked_ = false;
  bool has_current_param_ = false;
  std::int64_t current_param_ = 0;

  OscState osc_;
  std::string apc_data_;
  bool apc_oversized_ = false;

  Utf8Decoder utf8_;

  std::size_t max_osc_bytes_ = limits::kMaxOscBytes;
  std::size_t max_apc_bytes_ = limits::kMaxApcBytes;
};

}  // namespace escape_parser
