// Every string capability of common terminfo entries, expanded by tput for
// sample arguments, decodes to the expected values. Capabilities that expand
// to no CSI or OSC sequence (plain controls, ESC sequences, character maps)
// are left out by that rule; so are the ones that describe input, which the
// terminal sends rather than receives.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/tests/sequence-decoder.h"
#include "test-support/command-output.h"

namespace escape_parser::csi {
namespace {

using cell::ColorSpec;
using osc::OperatingSystemCommand;
using testing::csi_of;
using testing::debug_list;
using testing::escaped;
using testing::I;
using testing::unspecified;
using Osc = OperatingSystemCommand;

// Each entry has to be installed where the test runs. xterm-direct differs from the others in its
// colours: setaf and setab take larger numbers there as packed RGB values.
constexpr const char* kTerms[] = {"xterm-256color", "xterm-direct", "tmux-256color",
                                  "screen-256color"};

// One row of the table: a capability, the entries it applies to, the arguments to expand it with
// and the values to expect. Several rows may name the same capability, either to try other
// arguments or because the entries expand it differently.
struct Expectation {
  std::string cap;
  std::set<std::string> terms;  // empty: every entry that has the capability
  // Handed to tput in this order, each in single quotes, so an argument must not contain a single
  // quote itself.
  std::vector<std::string> args;
  std::string after;  // bytes written after the capability (the end of a status line)
  // CSI and OSC values are held in separate lists. The order within each list is checked, the
  // order between a CSI and an OSC sequence is not.
  std::vector<CSI> csi;
  std::vector<Osc> osc;
};

// Rows limited to such a set leave the capability uncovered for the other entries. These need a
// row of their own if the capability expands to CSI or OSC there, or the second half of the test
// fails.
const std::set<std::string> kXterm{"xterm-256color", "xterm-direct"};
const std::set<std::string> kMux{"tmux-256color", "screen-256color"};
const std::set<std::string> kNotScreen{"xterm-256color", "xterm-direct", "tmux-256color"};

// Expands a capability through the shell: term xterm-256color, cap cup and args 5 and 10 run tput
// -T xterm-256color cup '5' '10'. The quotes keep the shell from reading characters in an
// argument, and error text is dropped. The test treats an empty optional as a failure.
std::optional<std::string> tput(const std::string& term, const std::string& cap,
                                const std::vector<std::string>& args) {
  std::string command = "tput -T " + term + " " + cap;
  for (const std::string& arg : args) command += " '" + arg + "'";
  return test_support::command_output(command + " 2>/dev/null");
}

// The string capabilities of an entry, from `infocmp -1 -x`.
std::vector<std::string> string_caps(const std::string& term) {
  std::vector<std::string> caps;
  // The option -1 prints one capability per line, which the loop below relies on; -x adds the
  // user-defined ones, such as Smulx and Ms.
  auto listing = test_support::command_output("infocmp -1 -x " + term + " 2>/dev/null");
  // A failed command gives an empty list rather than an error here; the size check in the test
  // then reports the missing entry.
  if (!listing) return caps;
  std::size_t pos = 0;
  while (pos < listing->size()) {
    std::size_t end = listing->find('\n', pos);
    // A last line without a newline runs to the end of the text. pos then moves past the size and
    // the loop ends.
    if (end == std::string::npos) end = listing->size();
    const std::string line = listing->substr(pos, end - pos);
    pos = end + 1;
    // Capability lines are indented with a tab. The heading comment and the line with the entry's
    // names are not, and are skipped.
    if (line.empty() || line[0] != '\t') continue;
    // The first of the three characters tells the kind: '=' a string, '#' a number, ',' a flag. It
    // has to be the first one, since a string's own value may contain the others. For a tab
    // followed by bold=, the '=' is at index 5, and the name is the 4 characters from index 1.
    const std::size_t name_end = line.find_first_of("=#,", 1);
    if (name_end != std::string::npos && line[name_end] == '=')
      caps.push_back(line.substr(1, name_end - 1));
  }
  return caps;
}

// Sequences the terminal sends to the program: keys, mouse reports, paste markers.
bool describes_input(const std::string& cap) {
  // In terminfo, key capabilities begin with k, such as kcuu1. The test asks this only for
  // capabilities without a row, so a row for one of these names would still be checked.
  return cap[0] == 'k' || cap == "xm" || cap == "PS" || cap == "PE";
}

CSI dec_set(DecPrivateMode code) { return csi_of(Mode::SetDecPrivateMode{code}); }
CSI dec_reset(DecPrivateMode code) { return csi_of(Mode::ResetDecPrivateMode{code}); }
// The parameter is an Sgr, so a payload such as Sgr::Reset{} converts on the way in and the rows
// stay short.
CSI sgr(Sgr value) { return CSI(std::move(value)); }
// Scales components from 0..255 to 0..1 with full opacity: 200 becomes about 0.784. The divisor
// must be a float, as integer division would turn everything below 255 into 0.
ColorSpec rgb(int r, int g, int b) {
  return ColorSpec::true_color({r / 255.0f, g / 255.0f, b / 255.0f, 1.0f});
}

// Builds the whole table. A row whose capability an entry lacks is passed over without a message,
// so a misspelt name checks nothing. The capability that was meant then stays uncovered, and the
// test fails on it if it decodes to CSI or OSC values.
std::vector<Expectation> expectations() {
  using D = DecPrivateModeCode;
  using cell::Intensity;
  // The sequence carries no parameters, and a missing row or column counts as 1.
  const CSI home = csi_of(Cursor::Position{{1}, {1}});
  const CSI erase_scrollback = csi_of(Edit::EraseInDisplay{EraseInDisplay::EraseScrollback});
  // Shared by ed and by the clear of tmux and screen, which go home and erase from there to the
  // end, while xterm erases the whole display.
  const CSI erase_below = csi_of(Edit::EraseInDisplay{EraseInDisplay::EraseToEndOfDisplay});
  const CSI soft_reset = csi_of(Device::SoftReset{});
  const CSI insert_off = csi_of(Mode::ResetMode{TerminalModeCode::Insert});
  // sgr sets all attributes at once, so its expansions begin with a reset that removes whatever
  // was on before.
  const CSI reset = sgr(Sgr::Reset{});
  // Arguments and expected values often differ. Terminfo counts rows and columns from 0 and CSI
  // from 1, so cup with 5 and 10 gives 6 and 11; u6 holds the column first. smglp sends no right
  // margin, which reads as kMaxOneBased. For xterm-direct, 1193046 is 0x123456 and splits into
  // 0x12, 0x34 and 0x56. initc scales 0..1000 to 0..255, so 1000, 500 and 0 become FF, 7F and 00.
  // The sgr rows switch on the first seven of nine attributes.
  return {
      {"blink", {}, {}, "", {sgr(Sgr::Blink{cell::Blink::Slow})}, {}},
      {"bold", {}, {}, "", {sgr(Sgr::Intensity{Intensity::Bold})}, {}},
      {"dim", {}, {}, "", {sgr(Sgr::Intensity{Intensity::Half})}, {}},
      {"invis", {}, {}, "", {sgr(Sgr::Invisible{true})}, {}},
      {"rev", {}, {}, "", {sgr(Sgr::Inverse{true})}, {}},
      {"sitm", {}, {}, "", {sgr(Sgr::Italic{true})}, {}},
      {"ritm", {}, {}, "", {sgr(Sgr::Italic{false})}, {}},
      {"smul", {}, {}, "", {sgr(Sgr::Underline{cell::Underline::Single})}, {}},
      {"rmul", {}, {}, "", {sgr(Sgr::Underline{cell::Underline::None})}, {}},
      {"smxx", {}, {}, "", {sgr(Sgr::StrikeThrough{true})}, {}},
      {"rmxx", {}, {}, "", {sgr(Sgr::StrikeThrough{false})}, {}},
      {"smso", kNotScreen, {}, "", {sgr(Sgr::Inverse{true})}, {}},
      {"rmso", kNotScreen, {}, "", {sgr(Sgr::Inverse{false})}, {}},
      // screen shows standout as italics.
      {"smso", {"screen-256color"}, {}, "", {sgr(Sgr::Italic{true})}, {}},
      {"rmso", {"screen-256color"}, {}, "", {sgr(Sgr::Italic{false})}, {}},
      {"sgr0", {}, {}, "", {reset}, {}},
      {"op",
       {},
       {},
       "",
       {sgr(Sgr::Foreground{ColorSpec::default_color()}),
        sgr(Sgr::Background{ColorSpec::default_color()})},
       {}},
      {"setaf", {}, {"3"}, "", {sgr(Sgr::Foreground{ColorSpec::palette(3)})}, {}},
      {"setab", {}, {"3"}, "", {sgr(Sgr::Background{ColorSpec::palette(3)})}, {}},
      {"setaf",
       {"xterm-256color", "tmux-256color", "screen-256color"},
       {"12"},
       "",
       {sgr(Sgr::Foreground{ColorSpec::palette(12)})},
       {}},
      {"setab",
       {"xterm-256color", "tmux-256color", "screen-256color"},
       {"200"},
       "",
       {sgr(Sgr::Background{ColorSpec::palette(200)})},
       {}},
      {"setaf",
       {"xterm-direct"},
       {"1193046"},
       "",
       {sgr(Sgr::Foreground{rgb(0x12, 0x34, 0x56)})},
       {}},
      {"setab", {"xterm-direct"}, {"200"}, "", {sgr(Sgr::Background{rgb(0, 0, 200)})}, {}},
      {"Smulx", {}, {"3"}, "", {sgr(Sgr::Underline{cell::Underline::Curly})}, {}},
      {"sgr",
       kXterm,
       {"1", "1", "1", "1", "1", "1", "1", "0", "0"},
       "",
       {reset, sgr(Sgr::Intensity{Intensity::Bold}), sgr(Sgr::Intensity{Intensity::Half}),
        sgr(Sgr::Underline{cell::Underline::Single}), sgr(Sgr::Inverse{true}),
        sgr(Sgr::Blink{cell::Blink::Slow}), sgr(Sgr::Invisible{true})},
       {}},
      {"sgr",
       {"tmux-256color"},
       {"1", "1", "1", "1", "1", "1", "1", "0", "0"},
       "",
       {reset, sgr(Sgr::Intensity{Intensity::Bold}), sgr(Sgr::Underline{cell::Underline::Single}),
        sgr(Sgr::Inverse{true}), sgr(Sgr::Blink{cell::Blink::Slow}),
        sgr(Sgr::Intensity{Intensity::Half}), sgr(Sgr::Invisible{true})},
       {}},
      {"sgr",
       {"screen-256color"},
       {"1", "1", "1", "1", "1", "1", "1", "0", "0"},
       "",
       {reset, sgr(Sgr::Intensity{Intensity::Bold}), sgr(Sgr::Italic{true}),
        sgr(Sgr::Underline{cell::Underline::Single}), sgr(Sgr::Inverse{true}),
        sgr(Sgr::Blink{cell::Blink::Slow}), sgr(Sgr::Intensity{Intensity::Half})},
       {}},

      {"cbt", {}, {}, "", {csi_of(Cursor::BackwardTabulation{1})}, {}},
      {"cub", {}, {"3"}, "", {csi_of(Cursor::Left{3})}, {}},
      {"cud", {}, {"3"}, "", {csi_of(Cursor::Down{3})}, {}},
      {"cuf", {}, {"3"}, "", {csi_of(Cursor::Right{3})}, {}},
      {"cuu", {}, {"3"}, "", {csi_of(Cursor::Up{3})}, {}},
      {"cuf1", {}, {}, "", {csi_of(Cursor::Right{1})}, {}},
      {"cuu1", kXterm, {}, "", {csi_of(Cursor::Up{1})}, {}},
      {"cup", {}, {"5", "10"}, "", {csi_of(Cursor::Position{{6}, {11}})}, {}},
      {"home", {}, {}, "", {home}, {}},
      {"hpa", {}, {"7"}, "", {csi_of(Cursor::CharacterAbsolute{{8}})}, {}},
      {"vpa", {}, {"7"}, "", {csi_of(Cursor::LinePositionAbsolute{8})}, {}},
      {"csr", {}, {"2", "20"}, "", {csi_of(Cursor::SetTopAndBottomMargins{{3}, {21}})}, {}},
      {"tbc",
       {},
       {},
       "",
       {csi_of(Cursor::TabulationClear{TabulationClear::ClearAllCharacterTabStops})},
       {}},
      {"smglp",
       {},
       {"4"},
       "",
       {dec_set(D::LeftRightMarginMode),
        csi_of(Cursor::SetLeftAndRightMargins{{5}, {kMaxOneBased}})},
       {}},
      {"smglr",
       {},
       {"4", "70"},
       "",
       {dec_set(D::LeftRightMarginMode), csi_of(Cursor::SetLeftAndRightMargins{{5}, {71}})},
       {}},
      {"smgrp",
       {},
       {"70"},
       "",
       {dec_set(D::LeftRightMarginMode), csi_of(Cursor::SetLeftAndRightMargins{{1}, {71}})},
       {}},
      {"mgc", {}, {}, "", {dec_reset(D::LeftRightMarginMode)}, {}},
      {"u6", {}, {"5", "10"}, "", {csi_of(Cursor::ActivePositionReport{{11}, {6}})}, {}},
      {"u7", {}, {}, "", {csi_of(Cursor::RequestActivePositionReport{})}, {}},
      {"Ss", {}, {"3"}, "", {csi_of(Cursor::CursorStyle{CursorStyle::BlinkingUnderline})}, {}},
      {"Se", {}, {}, "", {csi_of(Cursor::CursorStyle{CursorStyle::SteadyBlock})}, {}},

      {"clear",
       kXterm,
       {},
       "",
       {home, csi_of(Edit::EraseInDisplay{EraseInDisplay::EraseDisplay}), erase_scrollback},
       {}},
      {"clear", {"tmux-256color"}, {}, "", {home, erase_below, erase_scrollback}, {}},
      {"clear", {"screen-256color"}, {}, "", {home, erase_below}, {}},
      {"ed", {}, {}, "", {erase_below}, {}},
      {"E3", {}, {}, "", {erase_scrollback}, {}},
      {"el", {}, {}, "", {csi_of(Edit::EraseInLine{EraseInLine::EraseToEndOfLine})}, {}},
      {"el1", {}, {}, "", {csi_of(Edit::EraseInLine{EraseInLine::EraseToStartOfLine})}, {}},
      {"dch", {}, {"3"}, "", {csi_of(Edit::DeleteCharacter{3})}, {}},
      {"dch1", {}, {}, "", {csi_of(Edit::DeleteCharacter{1})}, {}},
      {"dl", {}, {"3"}, "", {csi_of(Edit::DeleteLine{3})}, {}},
      {"dl1", {}, {}, "", {csi_of(Edit::DeleteLine{1})}, {}},
      {"ech", {}, {"3"}, "", {csi_of(Edit::EraseCharacter{3})}, {}},
      {"ich", {}, {"3"}, "", {csi_of(Edit::InsertCharacter{3})}, {}},
      {"il", {}, {"3"}, "", {csi_of(Edit::InsertLine{3})}, {}},
      {"il1", {}, {}, "", {csi_of(Edit::InsertLine{1})}, {}},
      {"indn", {}, {"3"}, "", {csi_of(Edit::ScrollUp{3})}, {}},
      {"rin", {}, {"3"}, "", {csi_of(Edit::ScrollDown{3})}, {}},
      // The character, then the number of further copies.
      {"rep", {}, {"65", "3"}, "", {csi_of(Edit::Repeat{2})}, {}},

      {"civis", {}, {}, "", {dec_reset(D::ShowCursor)}, {}},
      {"cnorm", kXterm, {}, "", {dec_reset(D::StartBlinkingCursor), dec_set(D::ShowCursor)}, {}},
      {"cnorm",
       kMux,
       {},
       "",
       {csi_of(Mode::SetMode{TerminalMode::Unspecified{34}}), dec_set(D::ShowCursor)},
       {}},
      {"cvvis", kXterm, {}, "", {dec_set(D::StartBlinkingCursor), dec_set(D::ShowCursor)}, {}},
      {"cvvis", kMux, {}, "", {csi_of(Mode::ResetMode{TerminalMode::Unspecified{34}})}, {}},
      {"flash", kXterm, {}, "", {dec_set(D::ReverseVideo), dec_reset(D::ReverseVideo)}, {}},
      {"smam", {}, {}, "", {dec_set(D::AutoWrap)}, {}},
      {"rmam", {}, {}, "", {dec_reset(D::AutoWrap)}, {}},
      {"smir", {}, {}, "", {csi_of(Mode::SetMode{TerminalModeCode::Insert})}, {}},
      {"rmir", {}, {}, "", {insert_off}, {}},
      {"smkx", {}, {}, "", {dec_set(D::ApplicationCursorKeys)}, {}},
      {"rmkx", {}, {}, "", {dec_reset(D::ApplicationCursorKeys)}, {}},
      {"smm", {}, {}, "", {dec_set(DecPrivateMode::Unspecified{1034})}, {}},
      {"rmm", {}, {}, "", {dec_reset(DecPrivateMode::Unspecified{1034})}, {}},
      {"BE", {}, {}, "", {dec_set(D::BracketedPaste)}, {}},
      {"BD", {}, {}, "", {dec_reset(D::BracketedPaste)}, {}},
      {"XM", {}, {"1"}, "", {dec_set(D::SGRMouse), dec_set(D::MouseTracking)}, {}},
      {"XM", {}, {"0"}, "", {dec_reset(D::SGRMouse), dec_reset(D::MouseTracking)}, {}},
      {"smcup",
       kXterm,
       {},
       "",
       {dec_set(D::ClearAndEnableAlternateScreen), csi_of(Window::PushIconAndWindowTitle{})},
       {}},
      {"rmcup",
       kXterm,
       {},
       "",
       {dec_reset(D::ClearAndEnableAlternateScreen), csi_of(Window::PopIconAndWindowTitle{})},
       {}},
      {"smcup", kMux, {}, "", {dec_set(D::ClearAndEnableAlternateScreen)}, {}},
      {"rmcup", kMux, {}, "", {dec_reset(D::ClearAndEnableAlternateScreen)}, {}},
      {"is2",
       kXterm,
       {},
       "",
       {soft_reset, dec_reset(D::Select132Columns), dec_reset(D::SmoothScroll), insert_off},
       {}},
      {"rs2",
       kXterm,
       {},
       "",
       {soft_reset, dec_reset(D::Select132Columns), dec_reset(D::SmoothScroll), insert_off},
       {}},
      {"rs2", kMux, {}, "", {dec_reset(D::MouseTracking), dec_set(D::ShowCursor)}, {}},

      {"u9", {}, {}, "", {csi_of(Device::RequestPrimaryDeviceAttributes{})}, {}},
      {"u8",
       kMux,
       {},
       "",
       {csi_of(Device::DeviceAttributes{DeviceAttributes::Vt100WithAdvancedVideoOption{}})},
       {}},
      // Media copy has no typed value.
      {"mc0", {}, {}, "", {unspecified({}, 'i')}, {}},
      {"mc4", {}, {}, "", {unspecified({I(4)}, 'i')}, {}},
      {"mc5", {}, {}, "", {unspecified({I(5)}, 'i')}, {}},

      {"initc",
       {},
       {"1", "1000", "500", "0"},
       "",
       {},
       {Osc::ChangeColorNumber{{{1, *color::SrgbaTuple::from_str("rgb:FF/7F/00")}}}}},
      {"oc", {}, {}, "", {}, {Osc::ResetColors{}}},
      {"rs1", {"xterm-256color"}, {}, "", {}, {Osc::ResetColors{}}},
      {"Cr", {}, {}, "", {}, {Osc::ResetDynamicColor{osc::DynamicColorNumber::TextCursorColor}}},
      {"Cs",
       {},
       {"red"},
       "",
       {},
       {Osc::ChangeDynamicColors{osc::DynamicColorNumber::TextCursorColor,
                                 {color::SrgbaTuple{1, 0, 0, 1}}}}},
      {"Ms", {}, {"c", "aGk="}, "", {}, {Osc::SetSelection{osc::Selection::CLIPBOARD, "hi"}}},
      {"dsl", {}, {}, "", {}, {Osc::SetIconNameAndWindowTitle{""}}},
      // The status line opened by tsl ends with fsl.
      {"tsl", {}, {}, "build: ok\x07", {}, {Osc::SetIconNameAndWindowTitle{"build: ok"}}},
      {"TS", {}, {}, "build: ok\x07", {}, {Osc::SetIconNameAndWindowTitle{"build: ok"}}},
      // An ESC sequence that needs its argument to expand at all.
      {"S0", {}, {"66"}, "", {}, {}},
  };
}

// Works in two passes per entry. The first checks the rows that apply to it; the second expands
// the capabilities without a row and requires that they hold no CSI or OSC sequence.
TEST(TerminfoCaps, EveryCsiAndOscCapabilityDecodesToItsValue) {
  // Checked up front, so that a missing tool is reported by name and not as a failure of the first
  // capability.
  ASSERT_TRUE(test_support::command_output("tput -V 2>/dev/null").has_value()) << "tput is missing (package ncurses-bin)";
  const auto table = expectations();
  std::size_t checked = 0;
  for (const std::string term : kTerms) {
    const auto caps = string_caps(term);
    // An entry that cannot be listed gives no capabilities, and both passes would then succeed
    // without checking anything.
    ASSERT_GT(caps.size(), 20u) << "no terminfo entry " << term << " (package ncurses-term)";
    const std::set<std::string> present(caps.begin(), caps.end());
    // Starts empty for each entry, since a row that covers a capability in one entry says nothing
    // about its expansion in another.
    std::set<std::string> covered;
    for (const Expectation& e : table) {
      if (!present.contains(e.cap) || (!e.terms.empty() && !e.terms.contains(term))) continue;
      covered.insert(e.cap);
      auto bytes = tput(term, e.cap, e.args);
      ASSERT_TRUE(bytes.has_value()) << term << " " << e.cap;
      // The extra bytes finish what the capability leaves open: tsl starts an OSC string without
      // ending it, and the string is dispatched only when its terminator arrives.
      const auto decoded = testing::decode_stream(*bytes + e.after);
      // Both lists are compared for every row, so an unexpected OSC fails a CSI row and the
      // reverse. other_events is not looked at, which lets ESC sequences and plain controls stand
      // next to the expected values.
      EXPECT_EQ(decoded.csi, e.csi) << term << " " << e.cap << ": " << escaped(*bytes)
                                    << "\n  got: " << debug_list(decoded.csi);
      EXPECT_EQ(decoded.osc, e.osc) << term << " " << e.cap << ": " << escaped(*bytes);
      ++checked;
    }
    std::vector<std::string> left_out;
    for (const std::string& cap : caps) {
      if (covered.contains(cap) || describes_input(cap)) continue;
      // Expanded without arguments. A capability that cannot expand that way needs a row even if
      // it holds no CSI or OSC, as S0 has with two empty lists.
      auto bytes = tput(term, cap, {});
      ASSERT_TRUE(bytes.has_value()) << term << " " << cap;
      // A reply pattern such as "\E[?%[;0123456789]c" is no sequence.
      if (bytes->find('%') != std::string::npos) {
        left_out.push_back(cap + " (pattern)");
        continue;
      }
      const auto decoded = testing::decode_stream(*bytes);
      // Keeps the table complete: when a terminfo update adds a capability with a CSI or OSC
      // sequence, the test fails here until a row describes it.
      EXPECT_TRUE(decoded.csi.empty() && decoded.osc.empty())
          << term << " " << cap << " has CSI or OSC but no expectation: " << escaped(*bytes)
          << "\n  decoded: " << debug_list(decoded.csi);
      left_out.push_back(cap);
    }
    std::string list;
    for (const std::string& cap : left_out) list += " " + cap;
    // Goes into the test report under the entry's name, so that what was not compared with a value
    // can be read there.
    RecordProperty(term, "left out:" + list);
  }
  // Rows are skipped silently when nothing matches, so the total over the four entries is checked
  // as well: at least 251, or about 63 per entry.
  EXPECT_GT(checked, 250u);
}

}  // namespace
}  // namespace escape_parser::csi
