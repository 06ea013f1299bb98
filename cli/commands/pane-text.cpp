// send-text, get-text and kill-pane.

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "cli/commands/pane-commands.h"
#include "cli/commands/pane-walk.h"
#include "codec/frame/frame.h"
#include "lua-api/vantile-funcs/escape-rendering.h"
#include "utf8/validate.h"

namespace cli {
namespace {

// These three subcommand bodies are coroutines that first turn the optional pane id into a
// definite one through the client, and stop with that error before anything else is asked. Sending
// takes its text from the options or from standard input, checks its size and picks one of two
// requests. Reading fetches the pane's dimensions, works out a row range from them, fetches those
// rows and prints them trimmed. Killing is one request. Failures travel up as results, and only
// the reading command prints anything.
errors::Result<std::string> read_stdin() {
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(errors::system_error("read", errno).add_context("reading stdin"));
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // Checked once at the end of input, because a multi-byte character may straddle two reads and
  // would look broken in either piece.
  if (!utf8::is_valid(text)) {
    return std::unexpected(errors::Error("stream did not contain valid UTF-8").add_context("reading stdin"));
  }
  return text;
}

// A sum overflows only when both operands have the same sign, so the sign of b alone tells which
// limit was passed.
std::int64_t add_saturating(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) return b < 0 ? INT64_MIN : INT64_MAX;
  return out;
}

}  // namespace

mux::RowRange get_text_range(const mux::RenderableDimensions& dimensions,
                             std::optional<std::int32_t> start_line,
                             std::optional<std::int32_t> end_line) {
  const std::int64_t top = dimensions.physical_top;
  const std::int64_t oldest = dimensions.scrollback_top;
  const std::int64_t bottom =
      add_saturating(top, static_cast<std::int64_t>(dimensions.viewport_rows) - 1);
  auto row = [&](std::int32_t line) {
    const std::int64_t at = add_saturating(top, line);
    return line < 0 ? std::max(at, oldest) : std::min(at, bottom);
  };
  std::int64_t first = start_line ? row(*start_line) : top;
  std::int64_t last = end_line ? row(*end_line) : bottom;
  // Ends given the wrong way round still name the rows between them.
  if (first > last) std::swap(first, last);
  // The end is exclusive, so the last row needs one more. Adding it after the swap keeps both
  // named rows in the range whichever order they came in.
  return {first, add_saturating(last, 1)};
}

executor::Task<errors::Result<void>> run_send_text(mux_client::Client client, SendText options) {
  auto pane = co_await client.resolve_pane_id(options.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  std::string text;
  if (options.text) {
    text = *options.text;
  } else {
    // Reached only once the pane is resolved, so a wrong id fails without consuming input. The
    // read blocks this thread until standard input ends.
    auto read = read_stdin();
    if (!read) co_return std::unexpected(std::move(read.error()));
    text = std::move(*read);
  }
  // The pane id and the text's length take the rest of the request.
  constexpr std::size_t kRoomForFields = 32;
  // Text of exactly the limit still passes. The check precedes both forms, so neither builds a
  // request that is too large.
  if (text.size() > codec::kMaxRequestBody - kRoomForFields) {
    co_return errors::failf(
        "the text is {} bytes, more than the {} one request to the server may carry", text.size(),
        codec::kMaxRequestBody - kRoomForFields);
  }
  if (options.no_paste) {
    // Named: g++ 12 destroys a temporary in a co_await argument twice.
    codec::WriteToPane request{*pane, std::vector<std::uint8_t>(text.begin(), text.end())};
    auto sent = co_await client.write_to_pane(std::move(request));
    if (!sent) co_return std::unexpected(std::move(sent.error()));
  } else {
    codec::SendPaste request{*pane, std::move(text)};
    auto sent = co_await client.send_paste(std::move(request));
    if (!sent) co_return std::unexpected(std::move(sent.error()));
  }
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> run_get_text(mux_client::Client client, GetText options) {
  auto pane = co_await client.resolve_pane_id(options.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  codec::GetPaneRenderableDimensions dimensions_request{*pane};
  // Requested lines are relative to the viewport but rows are fetched by absolute position, so
  // this reply has to come before the range can be computed.
  auto dimensions = co_await client.get_dimensions(std::move(dimensions_request));
  if (!dimensions) co_return std::unexpected(std::move(dimensions.error()));
  codec::GetLines request;
  request.pane_id = *pane;
  request.lines.push_back(get_text_range(dimensions->dimensions, options.start_line, options.end_line));
  auto reply = co_await client.get_lines(std::move(request));
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  auto [lines, images] = codec::SerializedLines::into_lines(std::move(reply->lines));
  std::vector<surface::Line> plain;
  plain.reserve(lines.size());
  for (auto& [row, line] : lines) {
    // An erased row holds blank cells, a row never written none: alike here.
    line.trim_trailing_blanks(line.seqno());
    plain.push_back(std::move(line));
  }
  std::string out;
  if (options.escapes) {
    auto rendered = lua_api::vantile_funcs::lines_to_escapes(std::move(plain), "\n");
    if (!rendered) co_return std::unexpected(std::move(rendered.error()));
    if (!utf8::is_valid(*rendered)) co_return errors::fail("rendered text is not valid UTF-8");
    out = std::move(*rendered);
    // Ends the last row, since the separator is passed for use between rows. It is added even when
    // no rows came back, unlike in the plain branch.
    out.push_back('\n');
  } else {
    for (const auto& line : plain) {
      // Kept in a local because the view below is taken from it and must not outlive it.
      const auto row = line.as_str();
      // A row of nothing but spaces shrinks to an empty line and still gets its line feed, so the
      // number of rows is kept.
      std::string_view text = row.view();
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      out += text;
      out.push_back('\n');
    }
  }
  co_return write_stdout(out);
}

executor::Task<errors::Result<void>> run_kill_pane(mux_client::Client client, KillPane options) {
  auto pane = co_await client.resolve_pane_id(options.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  codec::KillPane request{*pane};
  auto killed = co_await client.kill_pane(std::move(request));
  if (!killed) co_return std::unexpected(std::move(killed.error()));
  co_return errors::Result<void>{};
}

}  // namespace cli
