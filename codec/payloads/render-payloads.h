#pragma once

// Render and search payloads: asking for a pane's changes and the changes
// themselves, a pane's dimensions with its cursor, scrollback search and
// erasing the scrollback.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "codec/payload/wire.h"
#include "codec/payloads/cursor-payloads.h"
#include "codec/payloads/url-wire.h"
#include "codec/payloads/input-payloads.h"
#include "codec/payloads/line-payloads.h"
#include "mux/pane/pane-types.h"

namespace codec {

struct GetPaneRenderChanges {
  mux::PaneId pane_id = 0;
  friend bool operator==(const GetPaneRenderChanges&, const GetPaneRenderChanges&) = default;
};
struct GetPaneRenderChangesResponse {
  mux::PaneId pane_id = 0;
  bool mouse_grabbed = false;
  bool alt_screen_active = false;
  mux::StableCursorPosition cursor_position;
  mux::RenderableDimensions dimensions;
  std::vector<mux::RowRange> dirty_lines;
  std::string title;
  std::optional<url::Url> working_dir;
  SerializedLines bonus_lines;
  std::optional<InputSerial> input_serial;
  mux::SequenceNo seqno = 0;
};
struct SearchScrollbackRequest {
  mux::PaneId pane_id = 0;
  mux::Pattern pattern;
  mux::RowRange range;
  std::optional<std::uint32_t> limit;
};
struct SearchScrollbackResponse {
  std::vector<mux::SearchResult> results;
  friend bool operator==(const SearchScrollbackResponse&, const SearchScrollbackResponse&) = default;
};
struct GetPaneRenderableDimensions {
  mux::PaneId pane_id = 0;
  friend bool operator==(const GetPaneRenderableDimensions&,
                         const GetPaneRenderableDimensions&) = default;
};
struct GetPaneRenderableDimensionsResponse {
  mux::PaneId pane_id = 0;
  mux::StableCursorPosition cursor_position;
  mux::RenderableDimensions dimensions;
};
struct EraseScrollbackRequest {
  mux::PaneId pane_id = 0;
  mux::ScrollbackEraseMode erase_mode = mux::ScrollbackEraseMode::ScrollbackOnly;
  friend bool operator==(const EraseScrollbackRequest&, const EraseScrollbackRequest&) = default;
};

template <>
struct Wire<mux::Pattern> {
  static PayloadResult<void> encode(PayloadWriter& out, const mux::Pattern& p) {
    out.write_variant(static_cast<std::uint32_t>(p.kind));
    out.write_string(p.text);
    return {};
  }
  static PayloadResult<mux::Pattern> decode(PayloadReader& in) {
    auto index = in.read_variant(4);
    if (!index) return payload_fail(std::move(index.error()));
    auto text = in.read_string();
    if (!text) return payload_fail(std::move(text.error()));
    return mux::Pattern{static_cast<mux::Pattern::Kind>(*index), std::move(*text)};
  }
  static void text(TextWriter& out, const mux::Pattern& p) {
    static constexpr std::string_view kNames[] = {"CaseSensitiveString", "CaseInSensitiveString",
                                                  "CaseSmartString", "Regex"};
    auto items = out.tuple(kNames[static_cast<std::size_t>(p.kind)]);
    items.item([&] { out.write_string(p.text); });
    items.finish();
  }
};

template <>
struct EnumInfo<mux::ScrollbackEraseMode> {
  using E = mux::ScrollbackEraseMode;
  static constexpr std::string_view name = "ScrollbackEraseMode";
  static constexpr std::array<std::pair<E, std::string_view>, 2> variants{{
      {E::ScrollbackOnly, "ScrollbackOnly"},
      {E::ScrollbackAndViewport, "ScrollbackAndViewport"},
  }};
};

template <>
struct RecordInfo<mux::RenderableDimensions> {
  using T = mux::RenderableDimensions;
  static constexpr std::string_view name = "RenderableDimensions";
  static constexpr auto fields = std::make_tuple(
      field("cols", &T::cols), field("viewport_rows", &T::viewport_rows),
      field("scrollback_rows", &T::scrollback_rows), field("physical_top", &T::physical_top),
      field("scrollback_top", &T::scrollback_top), field("dpi", &T::dpi),
      field("pixel_width", &T::pixel_width), field("pixel_height", &T::pixel_height),
      field("reverse_video", &T::reverse_video));
};
template <>
struct RecordInfo<mux::SearchResult> {
  using T = mux::SearchResult;
  static constexpr std::string_view name = "SearchResult";
  static constexpr auto fields =
      std::make_tuple(field("start_y", &T::start_y), field("start_x", &T::start_x),
                      field("end_y", &T::end_y), field("end_x", &T::end_x),
                      field("match_id", &T::match_id));
};
template <>
struct RecordInfo<GetPaneRenderChangesResponse> {
  using T = GetPaneRenderChangesResponse;
  static constexpr std::string_view name = "GetPaneRenderChangesResponse";
  static constexpr auto fields = std::make_tuple(
      field("pane_id", &T::pane_id), field("mouse_grabbed", &T::mouse_grabbed),
      field("alt_screen_active", &T::alt_screen_active),
      field("cursor_position", &T::cursor_position), field("dimensions", &T::dimensions),
      field("dirty_lines", &T::dirty_lines), field("title", &T::title),
      field("working_dir", &T::working_dir), field("bonus_lines", &T::bonus_lines),
      field("input_serial", &T::input_serial), field("seqno", &T::seqno));
};

CODEC_RECORD_1(GetPaneRenderChanges, pane_id);
CODEC_RECORD_4(SearchScrollbackRequest, pane_id, pattern, range, limit);
CODEC_RECORD_1(SearchScrollbackResponse, results);
CODEC_RECORD_1(GetPaneRenderableDimensions, pane_id);
CODEC_RECORD_3(GetPaneRenderableDimensionsResponse, pane_id, cursor_position, dimensions);
CODEC_RECORD_2(EraseScrollbackRequest, pane_id, erase_mode);

}  // namespace codec
