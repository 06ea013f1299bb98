#pragma once

// Line and cell payloads: a line in either storage form, its cells,
// attributes, colours, hyperlinks and zones; the lines payload that pairs
// lines with their stable row indices and carries their hyperlinks and
// image placements beside them; and the request and reply for lines.

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "cell/cell.h"
#include "codec/payload/wire.h"
#include "codec/payloads/image-payloads.h"
#include "color/srgba.h"
#include "mux/pane/pane-types.h"
#include "surface/line/line.h"

namespace codec {

// Columns start..end (end excluded) of one line.
struct ColumnRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  friend bool operator==(const ColumnRange&, const ColumnRange&) = default;
};

// The cells of one line that carry a link: `line_idx` is the line's position
// in the payload's list, not its row index.
struct CellCoordinates {
  std::uint64_t line_idx = 0;
  ColumnRange cols;
  friend bool operator==(const CellCoordinates&, const CellCoordinates&) = default;
};

struct LineHyperlink {
  cell::Hyperlink link;
  std::vector<CellCoordinates> coords;
  friend bool operator==(const LineHyperlink&, const LineHyperlink&) = default;
};

// Lines with their stable row indices, their links lifted out of the cells
// (one entry per run of cells sharing a link object) and their image
// placements reduced to hashes. The receiver puts the links back with
// `into_lines` and fetches or finds the image data by hash itself.
struct SerializedLines {
  using Lines = std::vector<std::pair<mux::StableRowIndex, surface::Line>>;

  Lines lines;
  std::vector<LineHyperlink> hyperlinks;
  std::vector<SerializedImageCell> images;

  // Takes every link and placement out of the cells; the lines come out in
  // the plain per-cell form, but for a line holding a cell whose width the
  // receiver would work out otherwise from its text: that one is sent in
  // the compact form, which carries the widths.
  static SerializedLines from_lines(Lines lines);
  // Puts the links back, one shared object per entry; coordinates outside
  // the lines are skipped. The image entries come back as received.
  static std::pair<Lines, std::vector<SerializedImageCell>> into_lines(SerializedLines serialized);
};

struct GetLines {
  mux::PaneId pane_id = 0;
  std::vector<mux::RowRange> lines;
};
struct GetLinesResponse {
  mux::PaneId pane_id = 0;
  SerializedLines lines;
};

template <>
struct Wire<mux::RowRange> {
  static PayloadResult<void> encode(PayloadWriter& out, const mux::RowRange& r) {
    out.write_i64(r.start);
    out.write_i64(r.end);
    return {};
  }
  static PayloadResult<mux::RowRange> decode(PayloadReader& in) {
    auto start = in.read_i64();
    if (!start) return payload_fail(std::move(start.error()));
    auto end = in.read_i64();
    if (!end) return payload_fail(std::move(end.error()));
    return mux::RowRange{*start, *end};
  }
  static void text(TextWriter& out, const mux::RowRange& r) {
    out.write_signed(r.start);
    out.raw("..");
    out.write_signed(r.end);
  }
};

template <>
struct Wire<ColumnRange> {
  static PayloadResult<void> encode(PayloadWriter& out, const ColumnRange& r) {
    out.write_u64(r.start);
    out.write_u64(r.end);
    return {};
  }
  static PayloadResult<ColumnRange> decode(PayloadReader& in) {
    auto start = in.read_u64();
    if (!start) return payload_fail(std::move(start.error()));
    auto end = in.read_u64();
    if (!end) return payload_fail(std::move(end.error()));
    return ColumnRange{*start, *end};
  }
  static void text(TextWriter& out, const ColumnRange& r) {
    out.write_unsigned(r.start);
    out.raw("..");
    out.write_unsigned(r.end);
  }
};

template <>
struct Wire<color::SrgbaTuple> {
  static PayloadResult<void> encode(PayloadWriter& out, const color::SrgbaTuple& c) {
    out.write_f32(c.r);
    out.write_f32(c.g);
    out.write_f32(c.b);
    out.write_f32(c.a);
    return {};
  }
  static PayloadResult<color::SrgbaTuple> decode(PayloadReader& in);
  static void text(TextWriter& out, const color::SrgbaTuple& c);
};

template <>
struct Wire<cell::ColorAttribute> {
  static PayloadResult<void> encode(PayloadWriter& out, const cell::ColorAttribute& c);
  static PayloadResult<cell::ColorAttribute> decode(PayloadReader& in);
  static void text(TextWriter& out, const cell::ColorAttribute& c);
};
template <>
struct Wire<cell::SmallColor> {
  static PayloadResult<void> encode(PayloadWriter& out, const cell::SmallColor& c);
  static PayloadResult<cell::SmallColor> decode(PayloadReader& in);
  static void text(TextWriter& out, const cell::SmallColor& c);
};
template <>
struct Wire<cell::CellAttributes> {
  static PayloadResult<void> encode(PayloadWriter& out, const cell::CellAttributes& attrs);
  static PayloadResult<cell::CellAttributes> decode(PayloadReader& in);
  static void text(TextWriter& out, const cell::CellAttributes& attrs);
};
template <>
struct Wire<cell::Cell> {
  static PayloadResult<void> encode(PayloadWriter& out, const cell::Cell& c);
  static PayloadResult<cell::Cell> decode(PayloadReader& in);
  static void text(TextWriter& out, const cell::Cell& c);
};
template <>
struct Wire<surface::Line> {
  static PayloadResult<void> encode(PayloadWriter& out, const surface::Line& line);
  static PayloadResult<surface::Line> decode(PayloadReader& in);
  static void text(TextWriter& out, const surface::Line& line);
};

template <>
struct EnumInfo<cell::SemanticType> {
  using E = cell::SemanticType;
  static constexpr std::string_view name = "SemanticType";
  static constexpr std::array<std::pair<E, std::string_view>, 3> variants{{
      {E::Output, "Output"},
      {E::Input, "Input"},
      {E::Prompt, "Prompt"},
  }};
};

template <>
struct RecordInfo<cell::Hyperlink> {
  using T = cell::Hyperlink;
  static constexpr std::string_view name = "Hyperlink";
  static constexpr auto fields = std::make_tuple(
      field("params", &T::params), field("uri", &T::uri), field("implicit", &T::implicit));
};

CODEC_RECORD_2(CellCoordinates, line_idx, cols);
CODEC_RECORD_2(LineHyperlink, link, coords);
CODEC_RECORD_3(SerializedLines, lines, hyperlinks, images);
CODEC_RECORD_2(GetLines, pane_id, lines);
CODEC_RECORD_2(GetLinesResponse, pane_id, lines);

}  // namespace codec
