#pragma once

// Turns the state machine's callbacks into Actions. The text callbacks are
// left to the derived class, which owns the way actions leave the parser, so
// that plain text reaches the caller without a detour.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "escape-parser/parser/action.h"
#include "escape-parser/parser/parse-state.h"
#include "escape-parser/vt/vt-actor.h"

namespace escape_parser {

class ParserActor : public VtActor {
 public:
  explicit ParserActor(ParseState& state) : state_(state) {}

  // Hands one action to the caller.
  void emit(Action&& action) { deliver(std::move(action)); }
  // The same for a CSI value, or an SGR value, as an action.
  void emit_csi(csi::CSI&& value) { deliver_csi(std::move(value)); }
  void emit_sgr(const csi::Sgr& value) { deliver_sgr(value); }
  void emit_cursor(const csi::Cursor& value) { deliver_cursor(value); }
  void emit_edit(const csi::Edit& value) { deliver_edit(value); }

  void execute_c0_or_c1(std::uint8_t control) final;
  void dcs_hook(std::uint8_t final_byte, std::span<const std::int64_t> params,
                std::span<const std::uint8_t> intermediates,
                bool ignored_extra_intermediates) final;
  void dcs_put(std::uint8_t byte) final;
  void dcs_put_run(std::string_view bytes) final;
  void dcs_unhook() final;
  void esc_dispatch(std::span<const std::int64_t> params,
                    std::span<const std::uint8_t> intermediates, bool ignored_extra_intermediates,
                    std::uint8_t final_byte) final;
  void csi_dispatch(std::span<const CsiParam> params, bool parameters_truncated,
                    std::uint8_t final_byte) final;
  // Open to a derived class that takes some plain lists itself first.
  void csi_dispatch_plain(std::span<const CsiParam> params, std::uint8_t final_byte) override;
  void osc_dispatch(std::span<const std::string_view> params) final;
  void apc_dispatch(std::string data) final;

 protected:
  virtual void deliver(Action&& action) = 0;
  // Callers that take decoded sequences apart anyway may skip the Action
  // around them; by default they are wrapped and delivered.
  virtual void deliver_csi(csi::CSI&& value) { deliver(Action(std::move(value))); }
  virtual void deliver_sgr(const csi::Sgr& value) { deliver_csi(csi::CSI(value)); }
  virtual void deliver_cursor(const csi::Cursor& value) { deliver_csi(csi::CSI(value)); }
  virtual void deliver_edit(const csi::Edit& value) { deliver_csi(csi::CSI(value)); }
  // The same for a control code, as frequent as the lines of text. Kept
  // out of line so that callers guessing at it stay small.
  [[gnu::noinline]] virtual void deliver_control(ControlCode code) {
    deliver(Action::control(code));
  }

 private:
  // The data byte rules of a DCS whose header was passed on or that feeds the
  // control-mode reader.
  void put_control_mode_byte(std::uint8_t byte);

  ParseState& state_;
};

}  // namespace escape_parser
