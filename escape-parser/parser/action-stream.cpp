#include "escape-parser/parser/action-stream.h"

#include <utility>

namespace escape_parser {

void ActionStream::csi(csi::CSI&& value) { action(Action(std::move(value))); }
void ActionStream::sgr(const csi::Sgr& value) { csi(csi::CSI(value)); }
void ActionStream::cursor(const csi::Cursor& value) { csi(csi::CSI(value)); }
void ActionStream::edit(const csi::Edit& value) { csi(csi::CSI(value)); }
void ActionStream::control(ControlCode code) { action(Action::control(code)); }

void ActionStream::plain_csi(std::span<const CsiParam> params, std::uint8_t final_byte,
                             PlainCsiDecoder& general) {
  general.decode_plain_csi(params, final_byte);
}

void ForwardingStream::text(std::string_view utf8) { next_.text(utf8); }
void ForwardingStream::action(Action&& action) { next_.action(std::move(action)); }
void ForwardingStream::csi(csi::CSI&& value) { next_.csi(std::move(value)); }
void ForwardingStream::sgr(const csi::Sgr& value) { next_.sgr(value); }
void ForwardingStream::cursor(const csi::Cursor& value) { next_.cursor(value); }
void ForwardingStream::edit(const csi::Edit& value) { next_.edit(value); }
void ForwardingStream::control(ControlCode code) { next_.control(code); }

void ForwardingStream::plain_csi(std::span<const CsiParam> params, std::uint8_t final_byte,
                                 PlainCsiDecoder& general) {
  next_.plain_csi(params, final_byte, general);
}

}  // namespace escape_parser
