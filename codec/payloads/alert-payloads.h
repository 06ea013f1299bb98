#pragma once

// Notification payloads: clipboard writes from a pane, a pane's palette,
// and the alerts a pane raises (bell, toasts, titles, user variables,
// progress).

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "codec/payload/wire.h"
#include "codec/payloads/line-payloads.h"
#include "mux/pane/pane-types.h"
#include "term/terminal/alerts.h"
#include "term/terminal/color-palette.h"

namespace codec {

struct SetClipboard {
  mux::PaneId pane_id = 0;
  std::optional<std::string> clipboard;
  term::ClipboardSelection selection = term::ClipboardSelection::Clipboard;
  friend bool operator==(const SetClipboard&, const SetClipboard&) = default;
};
struct SetPalette {
  mux::PaneId pane_id = 0;
  term::ColorPalette palette;
  friend bool operator==(const SetPalette&, const SetPalette&) = default;
};
struct NotifyAlert {
  mux::PaneId pane_id = 0;
  term::Alert alert{term::Alert::Bell{}};
  friend bool operator==(const NotifyAlert&, const NotifyAlert&) = default;
};

template <>
struct EnumInfo<term::ClipboardSelection> {
  using E = term::ClipboardSelection;
  static constexpr std::string_view name = "ClipboardSelection";
  static constexpr std::array<std::pair<E, std::string_view>, 2> variants{{
      {E::Clipboard, "Clipboard"},
      {E::PrimarySelection, "PrimarySelection"},
  }};
};

template <>
struct Wire<term::ColorPalette> {
  static PayloadResult<void> encode(PayloadWriter& out, const term::ColorPalette& palette);
  static PayloadResult<term::ColorPalette> decode(PayloadReader& in);
  static void text(TextWriter& out, const term::ColorPalette& palette);
};
template <>
struct Wire<term::Progress> {
  static PayloadResult<void> encode(PayloadWriter& out, const term::Progress& progress);
  static PayloadResult<term::Progress> decode(PayloadReader& in);
  static void text(TextWriter& out, const term::Progress& progress);
};
template <>
struct Wire<term::Alert> {
  static PayloadResult<void> encode(PayloadWriter& out, const term::Alert& alert);
  static PayloadResult<term::Alert> decode(PayloadReader& in);
  static void text(TextWriter& out, const term::Alert& alert);
};

template <>
struct RecordInfo<SetClipboard> {
  static constexpr std::string_view name = "SetClipboard";
  static constexpr auto fields = std::make_tuple(field("pane_id", &SetClipboard::pane_id),
                                                 field("clipboard", &SetClipboard::clipboard),
                                                 field("selection", &SetClipboard::selection));
  static void text(TextWriter& out, const SetClipboard& value);
};
CODEC_RECORD_2(SetPalette, pane_id, palette);
CODEC_RECORD_2(NotifyAlert, pane_id, alert);

}  // namespace codec
