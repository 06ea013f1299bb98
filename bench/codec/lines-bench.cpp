// Lines on the wire: a GetLinesResponse of 1,000 coloured 80-column lines
// and the render changes of a full coloured 80x24 screen, encoded and
// decoded (plain and compressed), beside the terminal parsing the escape
// text of the same lines. Goal: the codec's round trip takes at most the
// parse's time.

#include <benchmark/benchmark.h>

#include <string>

#include "codec/pdu/pdu.h"
#include "lua-api/vantile-funcs/escape-rendering.h"
#include "term/terminal/terminal.h"

namespace {

// A line of words in changing true colours and palette colours.
surface::Line coloured_line(std::size_t row) {
  // The line starts with no cells, and the loop below sets columns 0 to 79 in order, one ASCII
  // character per cell.
  surface::Line line = surface::Line::with_width(0, 1);
  std::size_t x = 0;
  // Words 0 to 12 are enough to fill a line: words 0 to 9 take 6 columns each, 10 and 11 take 7
  // each, and word 12 starts at column 74.
  for (std::size_t word = 0; x < 80; ++word) {
    cell::CellAttributes attrs;
    // The remainder is at most 255, so the shade stays within 0 and 1 as a colour component. Row
    // 1, word 2 gives 7 + 26 = 33, a shade of about 0.13.
    const float shade = static_cast<float>((row * 7 + word * 13) % 256) / 255.0f;
    if (word % 2 == 0) {
      attrs.set_foreground(cell::ColorAttribute::true_color_with_default_fallback({shade, 0.5f, 1 - shade, 1}));
    } else {
      attrs.set_foreground(cell::ColorAttribute::palette(static_cast<std::uint8_t>(word % 16)));
    }
    attrs.set_italic(word % 3 == 0);
    const std::string text = "word" + std::to_string(word) + " ";
    for (char c : text) {
      // This leaves the character loop alone; the outer condition then ends the word loop. Word 12
      // has room for its six letters and digits, and its trailing space is dropped.
      if (x == 80) break;
      line.set_cell(x++, cell::Cell::new_ascii(c, attrs), 1);
    }
  }
  return line;
}

std::vector<surface::Line> coloured_lines(std::size_t count) {
  std::vector<surface::Line> lines;
  for (std::size_t row = 0; row < count; ++row) lines.push_back(coloured_line(row));
  return lines;
}

codec::SerializedLines serialized(const std::vector<surface::Line>& lines) {
  codec::SerializedLines::Lines pairs;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The input is const, so the scrollback compression works on a copy, which then moves into the
    // pair with its row number, counted from 0.
    surface::Line copy = lines[i];
    copy.compress_for_scrollback();
    pairs.emplace_back(static_cast<std::int64_t>(i), std::move(copy));
  }
  return codec::SerializedLines::from_lines(std::move(pairs));
}

// Encodes and decodes one message per iteration. The compressed path goes through serialize_body,
// which reports the form of its result in is_compressed; the plain path writes the record straight
// into a PayloadWriter.
void round_trip(benchmark::State& state, const codec::Pdu& pdu, bool compress) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    codec::EncodedBody body;
    if (compress) {
      auto encoded = pdu.serialize_body();
      body = std::move(*encoded);
    } else {
      codec::PayloadWriter out;
      std::visit(
          [&](const auto& record) {
            // The Invalid alternative is discarded at compile time, so encode_value is not
            // instantiated for it.
            if constexpr (!std::is_same_v<std::decay_t<decltype(record)>, codec::Invalid>) {
              (void)codec::encode_value(out, record);
            }
          },
          pdu.value);
      body.bytes = out.take_bytes();
    }
    // The kind of message and the compression flag are handed over beside the bytes, so the
    // decoder gets both from here.
    auto decoded = codec::Pdu::decode_body(*pdu.ident(), body.bytes, body.is_compressed);
    benchmark::DoNotOptimize(decoded);
    // Overwritten in each iteration, so the counter shows the size of one body and not a sum.
    bytes = body.bytes.size();
  }
  state.counters["body_bytes"] = static_cast<double>(bytes);
}

void BM_GetLinesResponse(benchmark::State& state) {
  // The message is built before the timed loop, which keeps making and compressing the lines out
  // of the measurement.
  const codec::Pdu pdu(codec::GetLinesResponse{1, serialized(coloured_lines(1000))});
  round_trip(state, pdu, state.range(0) != 0);
}
BENCHMARK(BM_GetLinesResponse)->ArgName("compressed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RenderChangesFullScreen(benchmark::State& state) {
  codec::GetPaneRenderChangesResponse changes;
  changes.pane_id = 1;
  changes.dimensions = {80, 24, 24, 0, 0, 96, 640, 384, false};
  changes.dirty_lines = {{0, 24}};
  changes.bonus_lines = serialized(coloured_lines(24));
  const codec::Pdu pdu(std::move(changes));
  round_trip(state, pdu, state.range(0) != 0);
}
BENCHMARK(BM_RenderChangesFullScreen)->ArgName("compressed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg: the number of lines, as in the GetLinesResponse (1000) and the
// screen of render changes (24).
void BM_TerminalParsesTheSameLines(benchmark::State& state) {
  auto escapes =
      lua_api::vantile_funcs::lines_to_escapes(coloured_lines(static_cast<std::size_t>(state.range(0))));
  // The escape text is made ahead of the loop, and a failure there skips the benchmark before a
  // terminal exists.
  if (!escapes) {
    state.SkipWithError(escapes.error().to_string().c_str());
    return;
  }
  term::TerminalSize size;
  auto terminal = term::Terminal::create(size, term::default_terminal_configuration(), "Corvane",
                                         "bench", term::discarding_sink());
  // One terminal serves the whole run, so later iterations parse into a screen and scrollback that
  // earlier ones have filled.
  for (auto _ : state) (*terminal)->advance_bytes(*escapes);
  state.counters["text_bytes"] = static_cast<double>(escapes->size());
}
BENCHMARK(BM_TerminalParsesTheSameLines)
    ->ArgName("lines")
    ->Arg(1000)
    ->Arg(24)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
