// The exact texts of the tmux commands, and the error every command makes of
// an error reply.

#include "mux/tmux/tmux-commands.h"

#include <gtest/gtest.h>

#include <functional>

namespace mux {
namespace {

namespace cc = escape_parser::tmux_cc;

// An id that no tmux domain is registered under here, so a lookup of the domain's state finds
// nothing.
constexpr DomainId kNoDomain = 999999;

TEST(TmuxCommandTexts, AreByteExact) {
  // Each case holds a function that makes its command, so the loop builds a fresh one per case.
  const std::pair<std::function<std::unique_ptr<TmuxCommand>()>, std::string_view> cases[] = {
      {[] {
         // Bytes are written as upper-case hex without padding, so the carriage return, 13,
         // becomes 0xD. A space follows each byte, which leaves one before the newline.
         return std::make_unique<SendKeys>(std::vector<std::uint8_t>{'l', 's', '\r'}, 3);
       },
       "send-keys -H -t %3 0x6C 0x73 0xD \n"},
      {[] {
         // The two ends of the byte range: a zero byte must be sent as 0x0 and not end the keys.
         return std::make_unique<SendKeys>(std::vector<std::uint8_t>{0, 0xFF}, 12);
       },
       "send-keys -H -t %12 0x0 0xFF \n"},
      {[] { return std::make_unique<SendKeys>(std::vector<std::uint8_t>{}, 4); },
       "send-keys -H -t %4 \n"},
      {[] { return std::make_unique<CapturePane>(5, 2000); },
       "capture-pane -p -t %5 -e -C -S -2000\n"},
      {[] { return std::make_unique<CapturePane>(5, 0); }, "capture-pane -p -t %5 -e -C -S 0\n"},
      {[] { return std::make_unique<SplitPane>(1, SplitDirection::Vertical); },
       "split-window -v -t %1\n"},
      {[] { return std::make_unique<SplitPane>(2, SplitDirection::Horizontal); },
       "split-window -h -t %2\n"},
      {[] { return std::make_unique<SelectWindow>(4); }, "select-window -t @4\n"},
      {[] { return std::make_unique<KillWindow>(4); }, "kill-window -t @4\n"},
      {[] { return std::make_unique<SelectPane>(6); }, "select-pane -t %6\n"},
      {[] { return std::make_unique<NewWindow>(); }, "new-window\n"},
      {[] { return std::make_unique<ListCommands>(); }, "list-commands\n"},
      {[] { return std::make_unique<AttachDone>(); }, "list-sessions\n"},
      {[] { return std::make_unique<ListAllWindows>(3, std::nullopt); },
       "list-windows -F '#{session_id} #{window_id} #{window_width} #{window_height} "
       "#{window_active} #{window_name} #{window_layout} #{history_limit}' -t $3\n"},
      // Only the reply is filtered: the whole session is listed.
      {[] { return std::make_unique<ListAllWindows>(3, 8); },
       "list-windows -F '#{session_id} #{window_id} #{window_width} #{window_height} "
       "#{window_active} #{window_name} #{window_layout} #{history_limit}' -t $3\n"},
  };
  // These commands need no domain state for their text, so an unknown domain id must not change
  // it.
  for (const auto& [make, text] : cases) {
    auto command = make();
    EXPECT_EQ(command->get_command(kNoDomain), text) << command->debug_text();
  }
}

TEST(TmuxCommandTexts, NeedTheirDomainWhereTheyReadItsState) {
  // Without a domain there is nothing to compare with: nothing is sent.
  EXPECT_EQ(ListAllPanes(2, false, "b25d").get_command(kNoDomain), "");
  // An empty text stands for no command here, unlike the lone newline-ended words above.
  EXPECT_EQ(Resize(7, pty::PtySize{40, 60, 0, 0}).get_command(kNoDomain), "");
  // The reply is a well-formed window line, so the failure can only come from the domain that is
  // not found.
  cc::Guarded reply;
  reply.output = "$1 @2 80 24 1 bash b25d,80x24,0,0,3 2000\n";
  auto lost = ListAllWindows(1, std::nullopt).process_result(kNoDomain, reply);
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error().to_string(), "Tmux domain lost");
}

// The expected word is the command's label in errors, which can differ from the text sent:
// list-windows is reported as list-window, and list-sessions as list-session.
TEST(TmuxCommandReplies, AnErrorBlockFailsWithTheCommandWord) {
  // The leading true marks the block as an error; the last field is the message tmux gave.
  cc::Guarded reply{true, 1700000000, 12, 1, "unknown pane\n"};
  const std::pair<std::function<std::unique_ptr<TmuxCommand>()>, std::string_view> cases[] = {
      {[] { return std::make_unique<ListAllWindows>(1, std::nullopt); }, "list-window"},
      {[] { return std::make_unique<ListAllPanes>(1, true, "abcd"); }, "list-pane"},
      {[] { return std::make_unique<CapturePane>(1, 10); }, "capture-pane"},
      {[] { return std::make_unique<SendKeys>(std::vector<std::uint8_t>{'a'}, 1); }, "send-key"},
      {[] { return std::make_unique<SplitPane>(1, SplitDirection::Vertical); }, "split-window"},
      {[] { return std::make_unique<SelectWindow>(1); }, "select-window"},
      {[] { return std::make_unique<KillWindow>(1); }, "kill-window"},
      {[] { return std::make_unique<SelectPane>(1); }, "select-pane"},
      {[] { return std::make_unique<NewWindow>(); }, "new-window"},
      {[] { return std::make_unique<ListCommands>(); }, "list-command"},
      {[] { return std::make_unique<AttachDone>(); }, "list-session"},
      {[] { return std::make_unique<Resize>(1, pty::PtySize{}); }, "resize-pane"},
  };
  for (const auto& [make, word] : cases) {
    // No domain 42 is set up here, yet the window listing must report the error block and not a
    // lost domain, so the error has to be checked before the domain is looked up.
    auto failed = make()->process_result(42, reply);
    ASSERT_FALSE(failed) << word;
    const std::string text = failed.error().to_string();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind(std::string(word) + " in domain=42 failed: Guarded {", 0), 0u) << text;
    // The reply is printed in quoted form: its newline shows as a backslash and an n, which is
    // what the doubled backslash looks for.
    EXPECT_NE(text.find("\"unknown pane\\n\""), std::string::npos) << text;
  }
}

// Whoever asked for the split waits on the promise, so a refusal must settle it too, or that wait
// would not end. The waiter's message drops the reply's newline and has no domain id.
TEST(TmuxCommandReplies, ARefusedSplitEndsItsWaitWithTmuxsMessage) {
  auto waiter = std::make_shared<executor::Promise<std::uint64_t>>();
  SplitPane split(1, SplitDirection::Horizontal, waiter);
  EXPECT_FALSE(split.process_result(kNoDomain, cc::Guarded{true, 1, 2, 1, "no space for new pane\n"}));
  // The promise is settled before its future is taken, so the result must be kept until someone
  // asks.
  auto result = waiter->get_future().wait();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(), "split-window failed: no space for new pane");
}

}  // namespace
}  // namespace mux
