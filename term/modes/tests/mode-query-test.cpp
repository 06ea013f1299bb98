/*
 * Checks the answers to mode queries and to XTQMODKEYS byte for byte. A case feeds optional set-up
 * sequences and then the query to a new terminal, and compares what the terminal writes back with
 * the expected bytes. The set-up matters, since the status reflects the state at the moment of the
 * query.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

struct QueryCase {
  const char* name;
  // Set-up and query go in as one feed, so the query must see changes made by the bytes just
  // before it.
  std::string bytes;
  std::string answer;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class ModeQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(ModeQuery, AnswersByteExact) {
  const QueryCase& c = GetParam();
  auto t = testing::make_terminal();
  t.feed(c.bytes);
  // The size of the expected answer tells the helper how many bytes to wait for; the comparison
  // then catches a wrong status of the same length.
  EXPECT_EQ(t.answers->wait_for(c.answer.size()), c.answer) << c.name;
}

// In autowrap_off, for example, CSI ? 7 l clears the flag and the query gives status 2, where a
// new terminal gives 1. Some modes have a fixed answer: 2026 reports 2 even after being set, 2027
// reports 3, and 1049 reports 0 although the terminal acts on it. Resetting 1005 also ends the SGR
// encoding chosen by 1006. An unset modifyOtherKeys is reported as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ModeQuery,
    ::testing::Values(
        QueryCase{"autowrap_on", "\x1b[?7$p", "\x1b[?7;1$y"},
        QueryCase{"autowrap_off", "\x1b[?7l\x1b[?7$p", "\x1b[?7;2$y"},
        QueryCase{"ignored_mode_not_recognized", "\x1b[?1001$p", "\x1b[?1001;0$y"},
        QueryCase{"alt_screen_not_recognized", "\x1b[?1049$p", "\x1b[?1049;0$y"},
        QueryCase{"insert_off", "\x1b[4$p", "\x1b[4;2$y"},
        QueryCase{"insert_on", "\x1b[4h\x1b[4$p", "\x1b[4;1$y"},
        QueryCase{"newline_mode", "\x1b[20h\x1b[20$p", "\x1b[20;1$y"},
        QueryCase{"ansi_show_cursor_not_recognized", "\x1b[25$p", "\x1b[25;0$y"},
        QueryCase{"keyboard_action_not_recognized", "\x1b[2$p", "\x1b[2;0$y"},
        QueryCase{"grapheme_clustering_permanently_set", "\x1b[?2027$p", "\x1b[?2027;3$y"},
        QueryCase{"synchronized_output_reset", "\x1b[?2026h\x1b[?2026$p", "\x1b[?2026;2$y"},
        QueryCase{"select_132_reset", "\x1b[?3$p", "\x1b[?3;2$y"},
        QueryCase{"unknown_number", "\x1b[?12345$p", "\x1b[?12345;0$y"},
        QueryCase{"show_cursor", "\x1b[?25l\x1b[?25$p", "\x1b[?25;2$y"},
        QueryCase{"sgr_mouse", "\x1b[?1006h\x1b[?1006$p", "\x1b[?1006;1$y"},
        QueryCase{"reset_1005_returns_to_default", "\x1b[?1006h\x1b[?1005l\x1b[?1006$p",
                  "\x1b[?1006;2$y"},
        QueryCase{"win32_off", "\x1b[?9001$p", "\x1b[?9001;2$y"},
        QueryCase{"win32_on", "\x1b[?9001h\x1b[?9001$p", "\x1b[?9001;1$y"},
        QueryCase{"origin", "\x1b[?6h\x1b[?6$p", "\x1b[?6;1$y"},
        QueryCase{"bracketed_paste", "\x1b[?2004h\x1b[?2004$p", "\x1b[?2004;1$y"},
        // XTQMODKEYS, which vim waits for, typed keys and all.
        QueryCase{"other_keys_unset", "\x1b[?4m", "\x1b[>4;0m"},
        QueryCase{"other_keys_2", "\x1b[>4;2m\x1b[?4m", "\x1b[>4;2m"},
        QueryCase{"other_keys_unset_again", "\x1b[>4;2m\x1b[>4m\x1b[?4m", "\x1b[>4;0m"},
        QueryCase{"cursor_keys", "\x1b[?1m", "\x1b[>1;2m"},
        QueryCase{"function_keys", "\x1b[?2m", "\x1b[>2;2m"},
        QueryCase{"keyboard", "\x1b[?0m", "\x1b[>0;0m"}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace term
