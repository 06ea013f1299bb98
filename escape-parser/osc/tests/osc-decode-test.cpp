/*
 * Checks the decoding of whole OSC sequences into typed commands, together with their error texts,
 * trace records and debug text. Most tests are tables: run splits each text at its semicolons,
 * decodes it with Osc::parse and compares the result with the expected command. A sequence that
 * cannot be decoded is expected back as Unspecified with its parameters intact, so the reason for
 * a failure is tested by calling the inner parsers directly or by reading the captured log. The
 * log tests share one logger instance and clear it before each decode.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/tests/sequence-decoder.h"
#include "escape-parser/osc/osc.h"
#include "test-support/capture-logger.h"

namespace escape_parser::osc {
namespace {

using Osc = OperatingSystemCommand;
using Params = std::vector<std::string>;

Osc parse_osc(const Params& params) { return Osc::parse(std::span<const std::string>(params)); }

// The params written as they appear between ESC ] and the terminator.
Params split(std::string_view text) {
  // Keeps empty fields: "1;" gives "1" and "", and an empty text gives one empty field. The result
  // is therefore never an empty list.
  Params out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(';', start);
    out.emplace_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

struct Case {
  std::string text;
  Osc expected;
};

// Uses EXPECT, so one failing row does not hide the rows after it.
void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Osc got = parse_osc(split(c.text));
    EXPECT_EQ(got, c.expected) << c.text << "\n  got:      " << got.debug_string()
                               << "\n  expected: " << c.expected.debug_string();
  }
}

// The expected value holds all parameters, the code included, because Unspecified keeps the
// sequence as it was received.
Osc unspecified(std::string_view text) { return Osc::Unspecified{split(text)}; }

color::SrgbaTuple red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }

// Titles take back the semicolons lost in splitting, so "2;a;b" sets "a;b", while code 7 accepts
// exactly one parameter. The "l" and "L" forms carry their text in the same parameter as the code.
// Codes are compared as text, not as numbers: "010" and "+2" are not 10 and 2.
TEST(OscDecode, TitlesAndWorkingDirectory) {
  run({
      {"2;a;b", Osc::SetWindowTitle{"a;b"}},
      {"0;hello", Osc::SetIconNameAndWindowTitle{"hello"}},
      {"1;", Osc::SetIconName{""}},
      {"0", unspecified("0")},
      {"l", Osc::SetWindowTitleSun{""}},
      {"lMy title", Osc::SetWindowTitleSun{"My title"}},
      {"Lname", Osc::SetIconNameSun{"name"}},
      {"lHello;x", unspecified("lHello;x")},
      {"7;file://h/p", Osc::CurrentWorkingDirectory{"file://h/p"}},
      {"7", unspecified("7")},
      {"7;a;b", unspecified("7;a;b")},
      {"9;hello", Osc::SystemNotification{"hello"}},
      {"010;x", unspecified("010;x")},
      {"+2;x", unspecified("+2;x")},
  });
}

// Code 4 reads pairs of index and colour, and an index left without a colour is dropped: "4;1;?;2"
// keeps only the query for 1. One bad index or colour makes the whole sequence Unspecified. Code
// 104 skips empty parameters, yet "12;" fails because an empty text is not a colour. Index 256 is
// just out of range.
TEST(OscDecode, Colours) {
  using Q = OscColorValue::Query;
  run({
      {"4", Osc::ChangeColorNumber{}},
      {"4;5", Osc::ChangeColorNumber{}},
      {"4;1;?;2", Osc::ChangeColorNumber{{{1, Q{}}}}},
      {"4;1;red;+2;rgb:ffff/0000/0000", Osc::ChangeColorNumber{{{1, red()}, {2, red()}}}},
      {"4;256;?", unspecified("4;256;?")},
      {"4;1;notacolour", unspecified("4;1;notacolour")},
      {"10", Osc::ChangeDynamicColors{DynamicColorNumber::TextForegroundColor, {}}},
      {"11;?;?", Osc::ChangeDynamicColors{DynamicColorNumber::TextBackgroundColor, {Q{}, Q{}}}},
      {"19;#ff0000",
       Osc::ChangeDynamicColors{DynamicColorNumber::HighlightForegroundColor, {red()}}},
      {"12;", unspecified("12;")},
      {"104;;3", Osc::ResetColors{{3}}},
      {"104", Osc::ResetColors{}},
      {"104;x", unspecified("104;x")},
      {"105", unspecified("105")},
      {"110", Osc::ResetDynamicColor{DynamicColorNumber::TextForegroundColor}},
      {"119;ignored", Osc::ResetDynamicColor{DynamicColorNumber::HighlightForegroundColor}},
  });
}

// For code 52 the number of parameters matters: "52;c" clears, "52;c;" sets an empty text and
// "52;c;?" style input queries. Base64 without its padding is refused. Progress values are more
// forgiving: 150 is capped at 100, "abc" reads as 0 and surplus parameters are ignored, but an
// unknown state such as 5 is Unspecified.
TEST(OscDecode, SelectionsAndProgress) {
  run({
      {"52;;?", Osc::QuerySelection{Selection::SELECT | Selection::CUT0}},
      {"52;cp;", Osc::SetSelection{Selection::CLIPBOARD | Selection::PRIMARY, ""}},
      {"52;c;aGk=", Osc::SetSelection{Selection::CLIPBOARD, "hi"}},
      {"52;c", Osc::ClearSelection{Selection::CLIPBOARD}},
      {"52;s0123456789cc",
       Osc::ClearSelection{Selection::from_bits(0x3FFA) | Selection::CLIPBOARD}},
      {"52;x;?", unspecified("52;x;?")},
      {"52", unspecified("52")},
      {"52;c;a;b", unspecified("52;c;a;b")},
      {"52;c;aGk", unspecified("52;c;aGk")},
      {"52;c;/w==", unspecified("52;c;/w==")},
      {"9;4;1;150", Osc::ConEmuProgress{ConEmuProgressState::SetPercentage{100}}},
      {"9;4;1", Osc::ConEmuProgress{ConEmuProgressState::SetPercentage{0}}},
      {"9;4;2;abc", Osc::ConEmuProgress{ConEmuProgressState::SetError{0}}},
      {"9;4;2;+7;extra", Osc::ConEmuProgress{ConEmuProgressState::SetError{7}}},
      {"9;4;0", Osc::ConEmuProgress{ConEmuProgressState::None{}}},
      {"9;4;3", Osc::ConEmuProgress{ConEmuProgressState::SetIndeterminate{}}},
      {"9;4;4", Osc::ConEmuProgress{ConEmuProgressState::Paused{}}},
      {"9;4;5", unspecified("9;4;5")},
      {"9;1;2", unspecified("9;1;2")},
      {"9", unspecified("9")},
  });
}

// The URI is everything after the second semicolon, so "8;;x;" keeps its trailing one. Codes that
// are known but not implemented, such as 46, end up as Unspecified just like unknown ones.
TEST(OscDecode, HyperlinksExtensionsAndUnimplementedCodes) {
  cell::Hyperlink link;
  link.params["id"] = "x";
  link.uri = "http://a/b;c";
  run({
      {"8;;", Osc::SetHyperlink{std::nullopt}},
      {"8;id=x;http://a/b;c", Osc::SetHyperlink{link}},
      {"8;;x;", Osc::SetHyperlink{cell::Hyperlink{{}, "x;", false}}},
      {"8;bad;http://a", unspecified("8;bad;http://a")},
      {"8", unspecified("8")},
      {"777", Osc::RxvtExtension{}},
      {"777;notify;title;body", Osc::RxvtExtension{{"notify", "title", "body"}}},
      {"46;x", unspecified("46;x")},
      {"3;x", unspecified("3;x")},
      {"99", unspecified("99")},
      {";x", unspecified(";x")},
  });
  // Tested apart from the table because split cannot produce an empty parameter list.
  EXPECT_EQ(Osc::parse(std::span<const std::string_view>()), Osc(Osc::Unspecified{}));
}

TEST(OscDecode, InvalidUtf8IsKeptByteForByte) {
  // The literal is broken in two because a hex escape takes as many hex digits as follow, and "b"
  // is one.
  const Params params{"2", std::string("a\xff"
                                       "b")};
  // A title must be valid UTF-8. The fallback holds the raw byte 0xff, so nothing of the input is
  // lost.
  EXPECT_EQ(parse_osc(params), Osc(Osc::Unspecified{params}));
  // Replaced, not rejected, where the text is read leniently.
  EXPECT_EQ(parse_osc({"777", std::string("a\xff")}), Osc(Osc::RxvtExtension{{"a\xef\xbf\xbd"}}));
}

// Covers each mark with and without options. Note "133;D;aid=9": the third parameter is the
// status, so it reads as status 0 with no aid. "133;C;aid=3;other=1" shows that an unknown option
// is tolerated, while "133;A;foo" shows that one without '=' is not.
TEST(OscDecode, SemanticPrompts) {
  using F = FinalTermSemanticPrompt;
  // Two types share a name here: F is the parsed mark, and Osc::FinalTermSemanticPrompt is the
  // command that wraps it. The rows pass bare alternatives, which F's converting constructor
  // accepts.
  auto mark = [](F value) { return Osc(Osc::FinalTermSemanticPrompt{std::move(value)}); };
  run({
      {"133;A", mark(F::FreshLineAndStartPrompt{})},
      {"133;A;aid=7;cl=m", mark(F::FreshLineAndStartPrompt{"7", FinalTermClick::MultipleLine})},
      {"133;A;;aid=1", mark(F::FreshLineAndStartPrompt{"1", std::nullopt})},
      {"133;N;cl=line", mark(F::MarkEndOfCommandWithFreshLine{std::nullopt, FinalTermClick::Line})},
      {"133;A;cl=x", unspecified("133;A;cl=x")},
      {"133;B", mark(F::MarkEndOfPromptAndStartOfInputUntilNextMarker{})},
      {"133;I", mark(F::MarkEndOfPromptAndStartOfInputUntilEndOfLine{})},
      {"133;L", mark(F::FreshLine{})},
      {"133;B;aid=1", unspecified("133;B;aid=1")},
      {"133;C", mark(F::MarkEndOfInputAndStartOfOutput{})},
      {"133;C;aid=3;other=1", mark(F::MarkEndOfInputAndStartOfOutput{"3"})},
      {"133;D", mark(F::CommandStatus{0, std::nullopt})},
      {"133;D;1;aid=9", mark(F::CommandStatus{1, "9"})},
      {"133;D;-2", mark(F::CommandStatus{-2, std::nullopt})},
      {"133;D;aid=9", mark(F::CommandStatus{0, std::nullopt})},
      {"133;P", mark(F::StartPrompt{FinalTermPromptKind::Initial})},
      {"133;P;k=s", mark(F::StartPrompt{FinalTermPromptKind::Secondary})},
      {"133;P;k=q", unspecified("133;P;k=q")},
      {"133;A;foo", unspecified("133;A;foo")},
      {"133;AB", unspecified("133;AB")},
      {"133;Z", unspecified("133;Z")},
      {"133", unspecified("133")},
  });
}

// Calls the mark parser directly, since Osc::parse turns a failure into Unspecified and the result
// no longer carries the reason.
TEST(OscDecode, SemanticPromptMessages) {
  auto message = [](const Params& params) {
    std::vector<std::string_view> views(params.begin(), params.end());
    auto result = FinalTermSemanticPrompt::parse(views);
    return result ? std::string("ok") : result.error().to_string();
  };
  EXPECT_EQ(message({"133", "A", "cl=x"}), "invalid FinalTermClick x");
  EXPECT_EQ(message({"133", "A", "foo"}), "malformed FinalTermSemanticPrompt");
  EXPECT_EQ(message({"133", "AB", "aid=1"}),
            "invalid FinalTermSemanticPrompt p1:\"AB\", params:{\"aid\": \"1\"}");
  EXPECT_EQ(message({"133"}), "not enough args");
}

// Keywords are case-sensitive, and so is the "yes" of HighlightCursorLine. ReportCellSize is a
// request without a value and a report with one. A trailing space matters in "push ": it gives an
// empty label instead of none. Copy and SetBadgeFormat take their base64 from the next parameter,
// with or without '=' after the keyword, so "Copy=aGk=" is refused.
TEST(OscDecode, ITermCommands) {
  using T = ITermProprietary;
  auto iterm = [](T value) { return Osc(Osc::ITermProprietary{std::move(value)}); };
  run({
      {"1337;SetMark", iterm(T::SetMark{})},
      {"1337;SetMark=1", unspecified("1337;SetMark=1")},
      {"1337;StealFocus", iterm(T::StealFocus{})},
      {"1337;ClearScrollback", iterm(T::ClearScrollback{})},
      {"1337;EndCopy", iterm(T::EndCopy{})},
      {"1337;CurrentDir=/tmp", iterm(T::CurrentDir{"/tmp"})},
      {"1337;SetProfile=", iterm(T::SetProfile{""})},
      {"1337;CopyToClipboard=general", iterm(T::CopyToClipboard{"general"})},
      {"1337;ReportCellSize", iterm(T::RequestCellSize{})},
      {"1337;ReportCellSize=17.5;8", iterm(T::ReportCellSize{17.5f, 8.0f, std::nullopt})},
      {"1337;ReportCellSize=17;8;2", iterm(T::ReportCellSize{17.0f, 8.0f, 2.0f})},
      {"1337;ReportCellSize=1e1;+8.0", iterm(T::ReportCellSize{10.0f, 8.0f, std::nullopt})},
      {"1337;ReportCellSize=NaN;8", unspecified("1337;ReportCellSize=NaN;8")},
      {"1337;ReportCellSize=x;8", unspecified("1337;ReportCellSize=x;8")},
      {"1337;SetUserVar=user=Ym9i", iterm(T::SetUserVar{"user", "bob"})},
      {"1337;SetUserVar==", iterm(T::SetUserVar{"", ""})},
      {"1337;SetUserVar=user", unspecified("1337;SetUserVar=user")},
      {"1337;UnicodeVersion=14", iterm(T::UnicodeVersion{UnicodeVersionOp::Set{14}})},
      {"1337;UnicodeVersion=push", iterm(T::UnicodeVersion{UnicodeVersionOp::Push{}})},
      {"1337;UnicodeVersion=push ", iterm(T::UnicodeVersion{UnicodeVersionOp::Push{""}})},
      {"1337;UnicodeVersion=pop x y", iterm(T::UnicodeVersion{UnicodeVersionOp::Pop{"x y"}})},
      {"1337;UnicodeVersion=x", unspecified("1337;UnicodeVersion=x")},
      {"1337;Copy=;aGk=", iterm(T::Copy{"hi"})},
      {"1337;Copy;aGk=", iterm(T::Copy{"hi"})},
      {"1337;Copy=aGk=", unspecified("1337;Copy=aGk=")},
      {"1337;SetBadgeFormat=;aGk=", iterm(T::SetBadgeFormat{"hi"})},
      {"1337;SetBadgeFormat=aGk=", unspecified("1337;SetBadgeFormat=aGk=")},
      {"1337;HighlightCursorLine=yes", iterm(T::HighlightCursorLine{true})},
      {"1337;HighlightCursorLine=no", iterm(T::HighlightCursorLine{false})},
      {"1337;HighlightCursorLine=YES", unspecified("1337;HighlightCursorLine=YES")},
      {"1337;setmark", unspecified("1337;setmark")},
      {"1337", unspecified("1337")},
  });
}

// The file data follows a colon after the options. An unreadable size, width or name leaves that
// field at its default, so "size=x;width=big" equals the plain file. A key without '=', a missing
// colon or undecodable data makes the whole sequence Unspecified.
TEST(OscDecode, ITermInlineFiles) {
  using T = ITermProprietary;
  auto file = [](ITermFileData data) {
    return Osc(Osc::ITermProprietary{T::File{std::move(data)}});
  };
  const std::vector<std::uint8_t> hi{'h', 'i'};
  ITermFileData plain;
  plain.data = hi;
  ITermFileData inline_file;
  inline_file.inline_ = true;
  inline_file.width = ITermImageDimension::Pixels{10};
  inline_file.data = hi;
  // Sets every option that the longest row below spells out except inline, where "inline=0" has to
  // equal the default.
  ITermFileData full;
  full.name = "a.png";
  full.size = 2;
  full.width = ITermImageDimension::Percent{50};
  full.height = ITermImageDimension::Cells{-3};
  full.preserve_aspect_ratio = false;
  full.do_not_move_cursor = true;
  full.data = hi;
  run({
      {"1337;File=:aGk=", file(plain)},
      {"1337;File=inline=1;width=10px:aGk=", file(inline_file)},
      {"1337;File=name=YS5wbmc=;size=+2;width=50%;height=-3;preserveAspectRatio=0;doNotMoveCursor="
       "1;inline=0:aGk=",
       file(full)},
      {"1337;File=size=x;width=big:aGk=", file(plain)},
      {"1337;File=name=!!!!;height=auto;;size=99999999999999999999999:", file(ITermFileData{})},
      {"1337;File=name;inline=1:aGk=", unspecified("1337;File=name;inline=1:aGk=")},
      {"1337;File=inline=1", unspecified("1337;File=inline=1")},
      {"1337;File", unspecified("1337;File")},
      {"1337;File=:aGk", unspecified("1337;File=:aGk")},
  });
}

// A bare number counts cells, "px" pixels and "%" percent; signs are allowed and "auto" is
// case-sensitive.
TEST(OscDecode, ImageDimensions) {
  using D = ITermImageDimension;
  EXPECT_EQ(D::parse("auto"), D(D::Automatic{}));
  EXPECT_EQ(D::parse("12"), D(D::Cells{12}));
  EXPECT_EQ(D::parse("+12px"), D(D::Pixels{12}));
  EXPECT_EQ(D::parse("-5%"), D(D::Percent{-5}));
  // All of these fail as integer errors, even a suffix with no number before it.
  // 9223372036854775808 is one more than a signed 64-bit integer can hold.
  for (const char* bad : {"", "px", "%", "1.5", "9223372036854775808", "Auto"}) {
    auto result = D::parse(bad);
    ASSERT_FALSE(result.has_value()) << bad;
    EXPECT_EQ(result.error().kind(), EscapeParserError::Kind::ParseInt) << bad;
  }
  // The lowest 64-bit value is still accepted. One less must be reported as a negative overflow,
  // which pins the direction of the error as well as the failure.
  EXPECT_EQ(D::parse("-9223372036854775808"), D(D::Cells{INT64_MIN}));
  auto below = D::parse("-9223372036854775809");
  ASSERT_FALSE(below.has_value());
  EXPECT_EQ(below.error().int_error(), EscapeParserError::IntErrorKind::NegOverflow);
}

// Asks the inner parser for its error, which the Osc tables cannot show. NaN differs from the
// other rows: it reads as a number and is refused afterwards, hence StringErr rather than
// ParseFloat. The "++2" row shows that the optional third number is checked too.
TEST(OscDecode, CellSizeNumbers) {
  using Kind = EscapeParserError::Kind;
  struct Case {
    std::vector<std::string_view> params;
    Kind kind;
    std::string text;
  };
  const Case cases[] = {
      {{"1337", "ReportCellSize=x", "8"}, Kind::ParseFloat, "invalid float literal"},
      {{"1337", "ReportCellSize=", "8"}, Kind::ParseFloat, "cannot parse float from empty string"},
      {{"1337", "ReportCellSize=17", "8", "++2"}, Kind::ParseFloat, "invalid float literal"},
      {{"1337", "ReportCellSize=NaN", "8"}, Kind::StringErr,
       "a non-NaN number was constructed from NaN"},
  };
  for (const Case& c : cases) {
    auto result = ITermProprietary::parse(c.params);
    ASSERT_FALSE(result.has_value()) << c.params[1];
    EXPECT_EQ(result.error().kind(), c.kind) << c.params[1];
    EXPECT_EQ(result.error().to_string(), c.text) << c.params[1];
  }
}

TEST(OscDecode, SelectionLetters) {
  EXPECT_EQ(Selection::try_parse(""), Selection::SELECT | Selection::CUT0);
  EXPECT_EQ(Selection::try_parse("ccp"), Selection::CLIPBOARD | Selection::PRIMARY);
  auto bad = Selection::try_parse("x");
  ASSERT_FALSE(bad);
  // The message gives the offending bytes in decimal; 120 is "x".
  EXPECT_EQ(bad.error().to_string(), "invalid selection [120]");
  EXPECT_EQ((Selection::CLIPBOARD | Selection::CUT9).debug_text(), "CLIPBOARD | CUT9");
  EXPECT_EQ(Selection::NONE.debug_text(), "0x0");
  // Anything that cannot be read counts as 0. 255 is read and capped at 100, whereas 256 is
  // already treated as unreadable, so it yields 0 and not 100.
  EXPECT_EQ(parse_progress_percent("\xff"), 0);
  EXPECT_EQ(parse_progress_percent("255"), 100);
  EXPECT_EQ(parse_progress_percent("256"), 0);
}

TEST(OscDecode, CodeTable) {
  EXPECT_EQ(osc_code_from_code("1337"), OscCode::ITermProprietary);
  EXPECT_EQ(osc_code_from_code("L"), OscCode::SetIconNameSun);
  EXPECT_EQ(osc_code_from_code("010"), std::nullopt);
  EXPECT_EQ(osc_code_as_code(OscCode::ResetHighlightColor), "117");
  EXPECT_EQ(name_of(OscCode::SetXWindowProperty), "SetXWindowProperty");
  // Relies on the enumerators running from 0 to kOscCodeCount - 1 without gaps. The round trip
  // catches a code that is missing from the table or shared by two entries.
  for (std::size_t i = 0; i < kOscCodeCount; ++i) {
    const auto code = static_cast<OscCode>(i);
    EXPECT_EQ(osc_code_from_code(osc_code_as_code(code)), code) << i;
  }
  EXPECT_FALSE(dynamic_color_number(5).has_value());
  EXPECT_EQ(dynamic_color_number(5).error().to_string(),
            "osc code is not a valid DynamicColorNumber!?");
}

// Failures go to the trace log with the reason; secrets and long parameters
// do not.
TEST(OscDecode, FailuresAreTracedWithoutSecrets) {
  // The logger instance is shared, so traced clears it before decoding; otherwise records from
  // earlier calls would break the count of one.
  auto& log = test_support::CaptureLogger::instance();
  auto traced = [&](const Params& params) {
    log.clear();
    const Osc result = parse_osc(params);
    EXPECT_TRUE(result.get<Osc::Unspecified>() != nullptr);
    const auto records = log.records_for("corvane_escape_parser");
    EXPECT_EQ(records.size(), 1u);
    // The count above is only an EXPECT and does not stop the lambda, so this return keeps
    // records[0] from being read on an empty list. ASSERT is not usable here because it returns no
    // value.
    if (records.empty()) return std::string();
    EXPECT_EQ(records[0].level, logging::Level::Trace);
    EXPECT_EQ(records[0].target, "corvane_escape_parser::osc");
    return records[0].message;
  };
  // Parameters are printed as lists of decimal byte values, so "52" appears as [53, 50].
  EXPECT_EQ(
      traced({"52"}),
      "OSC internal parse err: unhandled OSC 52: [[53, 50]], track as Unspecified [[53, 50]]");
  EXPECT_EQ(
      traced({"46", "x"}),
      "OSC internal parse err: SetLogFileName not impl, track as Unspecified [[52, 54], [120]]");
  EXPECT_EQ(traced({"99"}),
            "OSC internal parse err: unknown code, track as Unspecified [[57, 57]]");
  // The payload of code 52 is shown by its size even though the selection letter, not the payload,
  // caused the failure.
  EXPECT_EQ(traced({"52", "x", "?"}),
            "OSC internal parse err: invalid selection [120], track as Unspecified [[53, 50], "
            "[120], <1 bytes>]");

  // "s3cret" in base64, inside undecodable clipboard and user-variable sequences.
  const std::string secret = "czNjcmV0";
  // Each row fails in a different way, such as a surplus parameter, a stray "!" in the base64 or a
  // missing colon, so that each error path is checked for leaks. The three searches look for the
  // decoded text, the base64 text and the decimal byte list, since the log prints parameters in
  // that last form.
  for (const Params& params :
       {Params{"52", "c", secret, "extra"}, Params{"52", "c", secret + "!"},
        Params{"1337", "SetUserVar=name=" + secret + "!"}, Params{"1337", "Copy=", secret, "x"},
        Params{"1337", "File=inline=1", secret}}) {
    const std::string message = traced(params);
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    EXPECT_EQ(message.find(secret), std::string::npos) << message;
    EXPECT_EQ(message.find("99, 122, 78"), std::string::npos) << message;  // the bytes "czN"
  }

  // Long parameters are cut to their first 256 bytes.
  const std::string message = traced({"4", "1", std::string(100000, 'z')});
  // Each "z" prints as "122, ", five characters, so 256 bytes take about 1280 and leave room for
  // the rest of the message. The uncut parameter would take about 500000.
  EXPECT_LT(message.size(), 2000u) << message.size();
}

// Debug text gives the size in place of the contents, but keeps the selection and the variable
// name readable.
TEST(OscDecode, DebugTextHidesClipboardAndUserVariableData) {
  EXPECT_EQ(Osc(Osc::SetSelection{Selection::CLIPBOARD, "s3cret"}).debug_string(),
            "SetSelection(CLIPBOARD, <6 bytes>)");
  EXPECT_EQ(
      Osc(Osc::ITermProprietary{ITermProprietary::SetUserVar{"name", "s3cret"}}).debug_string(),
      "ITermProprietary(SetUserVar { name: \"name\", value: <6 bytes> })");
  // Unspecified holds the raw parameters, so it has to hide the payload by itself: the code and
  // the letter "c" stay visible, and the base64 becomes its length of 8 bytes.
  const std::string unspecified_text =
      Osc(Osc::Unspecified{{"52", "c", "czNjcmV0"}}).debug_string();
  EXPECT_EQ(unspecified_text, "Unspecified([[53, 50], [99], <8 bytes>])");
}

}  // namespace
}  // namespace escape_parser::osc
