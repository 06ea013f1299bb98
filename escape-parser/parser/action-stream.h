#pragma once

// The one interface between the parser and whatever applies what it
// recognises: actions arrive the moment they are recognised, printed text in
// runs, and the most frequent CSI values without an Action around them.
//
//   class Screen final : public ActionStream { ... };
//   parser.parse(bytes, screen);
//
// Every hook but `text` and `action` has a default that wraps its value into
// an Action; override the ones worth taking directly. ForwardingStream hands
// every call on, for decorators that change a few of them.

#include <cstdint>
#include <span>
#include <string_view>

#include "escape-parser/parser/action.h"
#include "escape-parser/vt/csi-param.h"

namespace escape_parser {

// Decodes a plain CSI list (see ActionStream::plain_csi) into the stream's
// calls, as the parser does with every list the stream leaves to it.
class PlainCsiDecoder {
 public:
  virtual void decode_plain_csi(std::span<const CsiParam> params, std::uint8_t final_byte) = 0;

 protected:
  ~PlainCsiDecoder() = default;
};

class ActionStream {
 public:
  virtual ~ActionStream() = default;
  // Well-formed UTF-8 without controls; the same as one Print per character.
  virtual void text(std::string_view utf8) = 0;
  virtual void action(Action&& action) = 0;
  // A decoded CSI sequence, and an SGR, cursor or editing value of one.
  virtual void csi(csi::CSI&& value);
  virtual void sgr(const csi::Sgr& value);
  virtual void cursor(const csi::Cursor& value);
  virtual void edit(const csi::Edit& value);
  // A whole CSI sequence whose list holds numbers and ';' only, undecoded.
  // A stream that can apply some such sequences directly (SGR lists, cursor
  // positions) takes those and hands the rest to `general`, which decodes
  // them into the calls here; by default all go there. Handing on rather
  // than answering keeps the common case one call deep.
  virtual void plain_csi(std::span<const CsiParam> params, std::uint8_t final_byte,
                         PlainCsiDecoder& general);
  // A C0 or C1 control.
  virtual void control(ControlCode code);
  // The defaults are out of line (action-stream.cpp) so that a caller of
  // these hooks is not compiled around a guess that it lands in one of them.
};

// Hands every call to `next`; a decorator derives from it and overrides the
// calls it changes.
class ForwardingStream : public ActionStream {
 public:
  explicit ForwardingStream(ActionStream& next) : next_(next) {}

  void text(std::string_view utf8) override;
  void action(Action&& action) override;
  void csi(csi::CSI&& value) override;
  void sgr(const csi::Sgr& value) override;
  void cursor(const csi::Cursor& value) override;
  void edit(const csi::Edit& value) override;
  void plain_csi(std::span<const CsiParam> params, std::uint8_t final_byte,
                 PlainCsiDecoder& general) override;
  void control(ControlCode code) override;

 protected:
  ActionStream& next() { return next_; }

 private:
  ActionStream& next_;
};

}  // namespace escape_parser
