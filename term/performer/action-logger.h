#pragma once

// The performer's debug records: a stream placed in front of the performer
// for the batches applied while they are on, chosen once per batch. It
// writes the record of each action, then hands the action on unchanged.
// Text that came from the pane is given by size only; consecutive text
// through `text` makes one record, as the parser's list of actions would hold
// it, while an action is recorded as it comes.
//
//   Performer performer(state);
//   ActionLogger logged(performer);
//   parser.parse(bytes, logged);

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "escape-parser/parser/action-stream.h"

namespace term {

class ActionLogger final : public escape_parser::ForwardingStream {
 public:
  using ForwardingStream::ForwardingStream;
  ActionLogger(const ActionLogger&) = delete;
  ActionLogger& operator=(const ActionLogger&) = delete;
  ~ActionLogger() override { end_text(); }

  void text(std::string_view utf8) override;
  void action(escape_parser::Action&& action) override;
  void csi(escape_parser::csi::CSI&& value) override;
  void sgr(const escape_parser::csi::Sgr& value) override;
  void cursor(const escape_parser::csi::Cursor& value) override;
  void edit(const escape_parser::csi::Edit& value) override;
  // Each value of a plain list gets a record of its own: the parser decodes
  // them all.
  void plain_csi(std::span<const escape_parser::CsiParam> params, std::uint8_t final_byte,
                 escape_parser::PlainCsiDecoder& general) override;
  void control(escape_parser::ControlCode code) override;

 private:
  // Writes the record of the text since the last other action.
  void end_text();
  void record(const escape_parser::Action& action);

  std::size_t text_bytes_ = 0;
  std::size_t text_chars_ = 0;
};

}  // namespace term
