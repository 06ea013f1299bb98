#pragma once

// Turns the state machine's callbacks into Actions and hands them to an
// ActionStream as they are recognised: printed text in runs, decoded CSI
// values without an Action around them, and plain CSI lists to the stream
// first, so that what it applies directly takes one call from the machine.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "escape-parser/parser/action-stream.h"
#include "escape-parser/parser/action.h"
#include "escape-parser/parser/parse-state.h"
#include "escape-parser/vt/vt-actor.h"

namespace escape_parser {

class ParserActor final : public VtActor, private PlainCsiDecoder {
 public:
  ParserActor(ParseState& state, ActionStream& sink) : state_(state), sink_(sink) {}

  // Hands one action to the stream.
  void emit(Action&& action) { sink_.action(std::move(action)); }

  // A character the machine decoded on its own (one split across pieces,
  // or next to a byte that may start a device-control string) joins the
  // text around it, as text is the same as one Print per character.
  void print(char32_t c) override;
  void print_run(std::string_view text) override { sink_.text(text); }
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
  void csi_dispatch_plain(std::span<const CsiParam> params, std::uint8_t final_byte) override {
    sink_.plain_csi(params, final_byte, *this);
  }
  void osc_dispatch(std::span<const std::string_view> params) override;
  void apc_dispatch(std::string data) override;

 private:
  // A plain list the stream left to the parser: SGR, cursor and editing
  // values decoded without a CSI around them, the rest the general way.
  void decode_plain_csi(std::span<const CsiParam> params, std::uint8_t final_byte) override;
  // The data byte rules of a DCS whose header was passed on or that feeds the
  // control-mode reader.
  void put_control_mode_byte(std::uint8_t byte);

  ParseState& state_;
  ActionStream& sink_;
};

}  // namespace escape_parser
