// How the parser treats DCS strings: the kinds it decodes itself and the
// stream of DeviceControl actions for the others.

#include <gtest/gtest.h>

#include "escape-parser/parser/parser.h"
#include "escape-parser/parser/tests/parser-test-support.h"

namespace escape_parser {
namespace {

using testing::debug_strings;
using testing::parse_plain;

using Strings = std::vector<std::string>;

// The ESC that closes a DCS string also begins the sequence ESC \, which is reported as an action
// of its own after the string's result.
constexpr std::string_view kSt = "Esc(Code(StringTerminator))";

TEST(DeviceControlStrings, DecodedKinds) {
  struct Case {
    std::string_view name;
    std::string_view bytes;
    Strings actions;
  };
  // Names in an XTGETTCAP request are pairs of hex digits split by semicolons: 54 4e is "TN" and
  // 63 6f is "co". A name that doesn't decode, such as "xyz" or the single digit "4", is kept as
  // written, and an empty request gives one empty name. Of three '$' intermediates two are kept
  // and the flag reports the rest. The last case has no terminator, so no exit action follows its
  // data.
  const Case cases[] = {
      {"decrqss", "\x1bP$qm\x1b\\",
       {"DeviceControl(ShortDeviceControl(ShortDeviceControl(params: [], intermediates: ['$' "
        "0x24, ], byte: 'q' 0x71, data=['m' 0x6d, ])))",
        std::string(kSt)}},
      {"xtgettcap", "\x1bP+q544e;636f\x1b\\", {"XtGetTcap([\"TN\", \"co\"])", std::string(kSt)}},
      {"xtgettcap upper-case hex", "\x1bP+q544E\x1b\\", {"XtGetTcap([\"TN\"])", std::string(kSt)}},
      {"xtgettcap plain name", "\x1bP+qxyz\x1b\\", {"XtGetTcap([\"xyz\"])", std::string(kSt)}},
      {"xtgettcap odd length", "\x1bP+q4\x1b\\", {"XtGetTcap([\"4\"])", std::string(kSt)}},
      {"xtgettcap without data", "\x1bP+q\x1b\\", {"XtGetTcap([\"\"])", std::string(kSt)}},
      {"dcs with another final byte is passed on", "\x1bP$px\x1b\\",
       {"DeviceControl(Enter(EnterDeviceControlMode(params: [], intermediates: ['$' 0x24, ], "
        "byte: 'p' 0x70, ignored_extra_intermediates=false)))",
        "DeviceControl(Data('x' 0x78))", "DeviceControl(Exit)", std::string(kSt)}},
      {"q with another intermediate is passed on", "\x1bP!q\x1b\\",
       {"DeviceControl(Enter(EnterDeviceControlMode(params: [], intermediates: ['!' 0x21, ], "
        "byte: 'q' 0x71, ignored_extra_intermediates=false)))",
        "DeviceControl(Exit)", std::string(kSt)}},
      {"q with too many intermediates is passed on", "\x1bP$$$q\x1b\\",
       {"DeviceControl(Enter(EnterDeviceControlMode(params: [], intermediates: ['$' 0x24, '$' "
        "0x24, ], byte: 'q' 0x71, ignored_extra_intermediates=true)))",
        "DeviceControl(Exit)", std::string(kSt)}},
      {"dcs 2 p does not start control mode", "\x1bP2pab",
       {"DeviceControl(Enter(EnterDeviceControlMode(params: [2], intermediates: [], byte: 'p' "
        "0x70, ignored_extra_intermediates=false)))",
        "DeviceControl(Data('a' 0x61))", "DeviceControl(Data('b' 0x62))"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(debug_strings(parse_plain(c.bytes)), c.actions) << c.name;
  }
}

TEST(DeviceControlStrings, SixelBecomesOneActionAtTheEnd) {
  const auto actions = parse_plain("\x1bPq#0;2;100;0;0#0~~-~\x1b\\");
  ASSERT_EQ(actions.size(), 2u);
  const Sixel* sixel = actions[0].as_sixel();
  ASSERT_NE(sixel, nullptr);
  // The six commands are the colour definition, the colour selection, two data characters, the new
  // line '-' and one more data character.
  EXPECT_EQ(sixel->data.size(), 6u);
  EXPECT_EQ(actions[0].debug_string(),
            "Sixel(Sixel { pan: 2, pad: 1, pixel_width: None, pixel_height: None, "
            "background_is_transparent: false, horizontal_grid_size: None, data: [6 commands] })");
}

TEST(DeviceControlStrings, CancelledDcsStillEndsWithItsUnhookAction) {
  // CAN (0x18) aborts the string, but the sixels read so far are still delivered, ahead of the
  // control itself. The literal is split because the hex escape would otherwise take in the 'a'.
  const auto actions = parse_plain("\x1bPq~~\x18" "a");
  ASSERT_EQ(actions.size(), 3u);
  ASSERT_NE(actions[0].as_sixel(), nullptr);
  EXPECT_EQ(actions[0].as_sixel()->data.size(), 2u);
  EXPECT_EQ(actions[1].debug_string(), "Control(Cancel)");
  EXPECT_EQ(actions[2].debug_string(), "Print('a')");
}

TEST(DeviceControlStrings, NextHookDiscardsAnUnfinishedBuilder) {
  // A DECRQSS request cut off by a new DCS: only the second one counts.
  Parser parser;
  const auto actions = parse_plain(parser, "\x1bP$qab\x1bP$qm\x1b\\");
  const auto strings = debug_strings(actions);
  ASSERT_FALSE(strings.empty());
  // The terminator that closes the second request must come through as the last action, whatever
  // the cut-off request left behind.
  EXPECT_EQ(strings.back(), kSt);
}

TEST(DeviceControlStrings, DecrqssDataIsBounded) {
  const std::string request = "\x1bP$q" + std::string(100000, 'm') + "\x1b\\";
  const auto actions = parse_plain(request);
  // The oversized request still gives its one action plus the terminator; it is neither refused
  // nor split.
  ASSERT_EQ(actions.size(), 2u);
  ASSERT_NE(actions[0].as_device_control(), nullptr);
  const ShortDeviceControl* kept = actions[0].as_device_control()->as_short_device_control();
  ASSERT_NE(kept, nullptr);
  // Bytes past the limit are dropped while the string is read, so the data holds exactly the limit
  // and not the 100000 bytes sent.
  EXPECT_EQ(kept->data.size(), limits::kMaxShortDeviceControlBytes);
}

}  // namespace
}  // namespace escape_parser
