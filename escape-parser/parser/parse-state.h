#pragma once

// What the parser remembers of the DCS string in progress, and the tmux
// control-mode reader while control mode lasts. All parts are absent when a
// parser is made.

#include <memory>
#include <optional>

#include "escape-parser/dcs/device-control.h"
#include "escape-parser/dcs/xtgettcap-builder.h"
#include "escape-parser/sixel/sixel-builder.h"
#include "escape-parser/tmux-cc/stream-reader.h"

namespace escape_parser {

struct ParseState {
  // From a DCS with final byte "p" and the single parameter 1000 until the
  // reader reports an error.
  std::unique_ptr<tmux_cc::Parser> tmux_state;
  // While a sixel DCS is being received.
  std::optional<SixelBuilder> sixel;
  // While a DECRQSS request is being received.
  std::optional<ShortDeviceControl> dcs;
  // While an XTGETTCAP request is being received.
  std::optional<XtGetTcapBuilder> get_tcap;
};

}  // namespace escape_parser
