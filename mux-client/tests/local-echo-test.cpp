// Local echo and the lag indicator on a render cache whose link carries
// the domain's echo options.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include "mux-client/domain/client-domain.h"
#include "mux-client/pane/paste-wrap.h"
#include "mux-client/pane/renderable.h"

namespace mux_client {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;

std::shared_ptr<ClientDomainLink> link_with(std::optional<std::uint64_t> threshold, bool lag) {
  int pair[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  ::close(pair[1]);
  ClientConnection connection(config::UnixDomain{});
  connection.stream = std::make_unique<UnixStream>(pty::FileDescriptor::adopt(pair[0]));
  return std::make_shared<ClientDomainLink>(Client::from_connection(std::nullopt, std::move(connection)),
                                            threshold, lag, 1);
}

struct Cache {
  explicit Cache(std::optional<std::uint64_t> threshold, const std::string& row0 = "$ ",
                 bool lag = false)
      : renderable(link_with(threshold, lag), 1, 1, dims(), "corvane", 100) {
    renderable.dead = true;  // nothing is fetched
    renderable.lines.put(0, LineEntry{LineEntry::Line{surface::Line::from_text(row0, {}, 5)}});
    renderable.lines.put(1, LineEntry{LineEntry::Line{surface::Line::from_text("old", {}, 5)}});
    renderable.cursor_position.x = row0.size();
  }
  static mux::RenderableDimensions dims() {
    mux::RenderableDimensions d;
    d.cols = 40;
    d.viewport_rows = 5;
    return d;
  }
  std::string row(mux::StableRowIndex y) {
    LineEntry* entry = renderable.lines.find(y);
    if (!entry) return "<absent>";
    const surface::Line* line = nullptr;
    if (auto* l = std::get_if<LineEntry::Line>(&entry->state)) line = &l->line;
    if (!line) return std::string(entry->name());
    std::string text(line->as_str().view());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  Renderable renderable;
};

TEST(LocalEcho, KeysAreDrawnOnlyWhileTheLatencyReachesTheThreshold) {
  Cache off(std::nullopt);
  off.renderable.echo_key_locally(KeyCode::Char('a'), Modifiers::NONE);
  EXPECT_EQ(off.row(0), "$");
  Cache slow(100);
  slow.renderable.input_latency_ms = 99;
  slow.renderable.echo_key_locally(KeyCode::Char('a'), Modifiers::NONE);
  EXPECT_EQ(slow.row(0), "$");

  Cache echo(100);
  echo.renderable.input_latency_ms = 100;
  echo.renderable.echo_key_locally(KeyCode::Char('a'), Modifiers::NONE);
  echo.renderable.echo_key_locally(KeyCode::Char('B'), Modifiers::SHIFT);
  echo.renderable.echo_key_locally(KeyCode::Char('c'), Modifiers::CTRL);
  echo.renderable.echo_key_locally(KeyCode::Char('d'), Modifiers::ALT);
  EXPECT_EQ(echo.row(0), "$ aB");
  EXPECT_EQ(echo.renderable.cursor_position.x, 4u);
  LineEntry* entry = echo.renderable.lines.find(0);
  const auto& line = std::get<LineEntry::Line>(entry->state).line;
  EXPECT_EQ(line.seqno(), 5u) << "echo leaves the sequence number as it was";
  for (const auto& cell : line.visible_cells()) {
    if (cell.cell_index() >= 2 && cell.cell_index() < 4) {
      EXPECT_EQ(cell.attrs().underline(), cell::Underline::Double);
    }
  }
  echo.renderable.echo_key_locally(KeyCode::Char(8), Modifiers::NONE);
  EXPECT_EQ(echo.row(0), "$ a");
  echo.renderable.echo_key_locally(KeyCode::Char('\r'), Modifiers::NONE);
  EXPECT_EQ(echo.renderable.cursor_position.x, 0u);
  EXPECT_EQ(echo.renderable.cursor_position.y, 1);
  EXPECT_EQ(echo.row(1), "old");
  echo.renderable.echo_key_locally(KeyCode::Char(8), Modifiers::NONE);  // at column 0
  EXPECT_EQ(echo.row(1), "old");
  // An absent row changes neither the cache nor the cursor.
  echo.renderable.cursor_position.y = 3;
  echo.renderable.echo_key_locally(KeyCode::Char('z'), Modifiers::NONE);
  EXPECT_EQ(echo.renderable.cursor_position.x, 0u);
  EXPECT_EQ(echo.row(3), "<absent>");
}

TEST(LocalEcho, NeitherKeysNorPastesAreEchoedAtAPasswordPrompt) {
  Cache prompt(0, "Password: ");
  prompt.renderable.echo_key_locally(KeyCode::Char('h'), Modifiers::NONE);
  prompt.renderable.echo_paste_locally("hunter2");
  EXPECT_EQ(prompt.row(0), "Password:");
  Cache shouting(0, "PASSWORD: ");
  shouting.renderable.echo_key_locally(KeyCode::Char('h'), Modifiers::NONE);
  EXPECT_EQ(shouting.row(0), "PASSWORD: h");
}

TEST(LocalEcho, ATwoLinePasteFillsTheCursorRowAndReplacesTheNext) {
  Cache echo(0);
  echo.renderable.echo_paste_locally("ls\nwc");
  EXPECT_EQ(echo.row(0), "$ ls");
  EXPECT_EQ(echo.row(1), "wc");
  EXPECT_EQ(echo.renderable.cursor_position.y, 1);
  EXPECT_EQ(echo.renderable.cursor_position.x, 2u);
}

// The echo had broken a paste only at its line feeds: a long line ran past
// the row and trailing spaces moved the predicted cursor.
TEST(LocalEcho, APasteIsWrappedAtTheColumnsAndLosesItsTrailingSpaces) {
  Cache spaces(0);
  spaces.renderable.echo_paste_locally("ls -la   ");
  EXPECT_EQ(spaces.row(0), "$ ls -la");
  EXPECT_EQ(spaces.renderable.cursor_position.x, 8u);
  EXPECT_EQ(spaces.renderable.cursor_position.y, 0);

  // 49 columns in rows of 40: broken between words.
  Cache long_line(0);
  long_line.renderable.echo_paste_locally("alpha bravo charlie delta echo foxtrot golf hotel  ");
  EXPECT_EQ(long_line.row(0), "$ alpha bravo charlie delta echo foxtrot");
  EXPECT_EQ(long_line.row(1), "golf hotel");
  EXPECT_EQ(long_line.renderable.cursor_position.y, 1);
  EXPECT_EQ(long_line.renderable.cursor_position.x, 10u);
}

TEST(PasteWrap, RowsOfAtMostTheWidth) {
  struct Case {
    std::string text;
    std::size_t width;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"fits  ", 10, {"fits"}},
      {"one two three", 7, {"one two", "three"}},
      {"a\n\nb  ", 10, {"a", "", "b"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"日本語の", 4, {"日本", "語の"}},
      {"aaa bb cc ddddd", 6, {"aaa", "bb cc", "ddddd"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_paste(c.text, c.width), c.rows) << c.text;
  }
}

TEST(LagIndicator, TheTopRowTellsHowLongTheServerHasBeenSilent) {
  Cache cache(std::nullopt, "$ ", true);
  auto& r = cache.renderable;
  const auto now = Renderable::Clock::now();
  r.last_response_time = now - std::chrono::milliseconds(4600);
  r.last_input_time = now;
  auto [first, lines] = r.get_lines({0, 2});
  std::string top(lines[0].as_str().view());
  const std::string text = "tondrel-tty: 5s⏳since last response";
  EXPECT_NE(top.find(text), std::string::npos) << top;
  EXPECT_EQ(std::string(lines[1].as_str().view()).find("tondrel-tty:"), std::string::npos);
  // Nothing sent since the last answer: not late, however long ago.
  r.last_input_time = r.last_response_time - std::chrono::seconds(1);
  auto [again, quiet] = r.get_lines({0, 1});
  EXPECT_EQ(std::string(quiet[0].as_str().view()).find("tondrel-tty:"), std::string::npos);
}

}  // namespace
}  // namespace mux_client
