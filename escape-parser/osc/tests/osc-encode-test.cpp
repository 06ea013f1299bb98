#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/tests/sequence-decoder.h"
#include "escape-parser/osc/osc.h"

namespace escape_parser::osc {
namespace {

using Osc = OperatingSystemCommand;
using testing::escaped;

std::string framed(std::string_view body) { return "\x1b]" + std::string(body) + "\x1b\\"; }

Osc iterm(ITermProprietary v) { return Osc::ITermProprietary{std::move(v)}; }
Osc mark(FinalTermSemanticPrompt v) { return Osc::FinalTermSemanticPrompt{std::move(v)}; }

color::SrgbaTuple color_of(std::string_view text) { return *color::SrgbaTuple::from_str(text); }

TEST(OscEncode, WritesTheBodyBetweenOscAndStringTerminator) {
  using Q = OscColorValue::Query;
  const std::vector<std::pair<Osc, std::string>> cases{
      {Osc::SetWindowTitle{"a;b"}, "2;a;b"},
      {Osc::SetIconNameAndWindowTitle{"t"}, "0;t"},
      {Osc::SetIconName{"n"}, "1;n"},
      {Osc::SetIconNameSun{"x"}, "Lx"},
      {Osc::SetWindowTitleSun{"x"}, "lx"},
      {Osc::SetHyperlink{std::nullopt}, "8;;"},
      {Osc::SetHyperlink{cell::Hyperlink{{{"id", "1"}}, "http://a", false}}, "8;id=1;http://a"},
      {Osc::ChangeColorNumber{{{1, Q{}}, {2, Q{}}}}, "4;1;?;2;?"},
      {Osc::ChangeColorNumber{}, "4;"},
      {Osc::ChangeDynamicColors{DynamicColorNumber::TextForegroundColor, {Q{}}}, "10;?"},
      {Osc::ChangeDynamicColors{DynamicColorNumber::TextCursorColor,
                                {color::SrgbaTuple{1, 0, 0, 1}}},
       "12;rgb:ffff/0000/0000"},
      {Osc::ResetColors{}, "104"},
      {Osc::ResetColors{{1, 200}}, "104;1;200"},
      {Osc::ResetDynamicColor{DynamicColorNumber::TextCursorColor}, "112"},
      {Osc::QuerySelection{Selection::CLIPBOARD | Selection::CUT0}, "52;c0;?"},
      {Osc::ClearSelection{Selection::NONE}, "52;"},
      {Osc::ClearSelection{Selection::from_bits(0x3FFF)}, "52;cps0123456789"},
      {Osc::SetSelection{Selection::PRIMARY, "hi"}, "52;p;aGk="},
      {Osc::SystemNotification{"done"}, "9;done"},
      {Osc::CurrentWorkingDirectory{"file://h/p"}, "7;file://h/p"},
      {Osc::RxvtExtension{{"notify", "a"}}, "777;notify;a"},
      {Osc::ConEmuProgress{ConEmuProgressState::SetError{7}}, "9;4;2;7"},
      {Osc::ConEmuProgress{ConEmuProgressState::SetPercentage{100}}, "9;4;1;100"},
      {Osc::ConEmuProgress{ConEmuProgressState::Paused{}}, "9;4;4"},
      {mark(FinalTermSemanticPrompt::CommandStatus{0, "5"}), "133;D;0;err=0;aid=5"},
      {mark(FinalTermSemanticPrompt::CommandStatus{0, std::nullopt}), "133;D;0"},
      {mark(FinalTermSemanticPrompt::FreshLineAndStartPrompt{"1", FinalTermClick::SmartVertical}),
       "133;A;aid=1;cl=w"},
      {mark(FinalTermSemanticPrompt::StartPrompt{FinalTermPromptKind::Continuation}), "133;P;k=c"},
      {mark(FinalTermSemanticPrompt::FreshLine{}), "133;L"},
      {iterm(ITermProprietary::ReportCellSize{17.0f, 8.0f, std::nullopt}),
       "1337;ReportCellSize=17.0;8.0"},
      {iterm(ITermProprietary::ReportCellSize{17.25f, 8.0f, 2.0f}),
       "1337;ReportCellSize=17.2;8.0;2.0"},
      {iterm(ITermProprietary::RequestCellSize{}), "1337;ReportCellSize"},
      {iterm(ITermProprietary::UnicodeVersion{UnicodeVersionOp::Push{"x y"}}),
       "1337;UnicodeVersion=push x y"},
      {iterm(ITermProprietary::UnicodeVersion{UnicodeVersionOp::Pop{}}), "1337;UnicodeVersion=pop"},
      {iterm(ITermProprietary::Copy{"hi"}), "1337;Copy=;aGk="},
      {iterm(ITermProprietary::SetUserVar{"user", "bob"}), "1337;SetUserVar=user=Ym9i"},
      {iterm(ITermProprietary::SetBadgeFormat{"hi"}), "1337;SetBadgeFormat=aGk="},
      {iterm(ITermProprietary::ReportVariable{"hi"}), "1337;ReportVariable=aGk="},
      {iterm(ITermProprietary::HighlightCursorLine{false}), "1337;HighlightCursorLine=no"},
      {Osc::Unspecified{{"99", "x"}}, "99;x"},
      {Osc::Unspecified{}, ""},
  };
  for (const auto& [value, body] : cases) {
    EXPECT_EQ(value.to_string(), framed(body)) << value.debug_string();
  }
}

TEST(OscEncode, FileArgumentsDifferingFromTheDefaults) {
  ITermFileData file;
  file.data = {'h', 'i'};
  EXPECT_EQ(file.to_string(), "File=:aGk=");
  file.inline_ = true;
  EXPECT_EQ(file.to_string(), "File=inline=1:aGk=");
  file.size = 2;
  file.name = "a.png";
  file.width = ITermImageDimension::Pixels{10};
  file.height = ITermImageDimension::Percent{50};
  file.preserve_aspect_ratio = false;
  file.do_not_move_cursor = true;
  EXPECT_EQ(file.to_string(),
            "File=size=2;name=YS5wbmc=;width=10px;height=50%;preserveAspectRatio=0;inline=1;"
            "doNotMoveCursor=1:aGk=");
}

// Byte forms that decode to something else, by design.
TEST(OscEncode, ValuesWhoseByteFormMeansSomethingElse) {
  auto round = [](const Osc& v) {
    const auto decoded = testing::decode_stream(v.to_string()).osc;
    return decoded.size() == 1 ? decoded[0] : Osc(Osc::Unspecified{{"<not one value>"}});
  };
  EXPECT_EQ(round(iterm(ITermProprietary::SetBadgeFormat{"hi"})),
            Osc(Osc::Unspecified{{"1337", "SetBadgeFormat=aGk="}}));
  EXPECT_EQ(round(iterm(ITermProprietary::ReportVariable{"hi"})),
            Osc(Osc::Unspecified{{"1337", "ReportVariable=aGk="}}));
  EXPECT_EQ(Osc(Osc::Unspecified{{"99", "a\xff"}}).to_string(), framed("99;a\xef\xbf\xbd"));
  EXPECT_EQ(round(Osc::ClearSelection{Selection::NONE}),
            Osc(Osc::ClearSelection{Selection::SELECT | Selection::CUT0}));
  EXPECT_EQ(round(Osc::RxvtExtension{}), Osc(Osc::RxvtExtension{{""}}));
}

TEST(OscEncode, StreamOutput) {
  std::ostringstream out;
  out << Osc(Osc::SetWindowTitle{"t"});
  EXPECT_EQ(out.str(), framed("2;t"));
}

std::vector<Osc> round_trip_values() {
  using Q = OscColorValue::Query;
  using F = FinalTermSemanticPrompt;
  using T = ITermProprietary;
  std::vector<Osc> out;
  for (std::string title : {"", "a", "a;b", "ünïcødé ✓", "x y"}) {
    out.push_back(Osc::SetIconNameAndWindowTitle{title});
    out.push_back(Osc::SetWindowTitle{title});
    out.push_back(Osc::SetIconName{title});
  }
  for (std::string title : {"", "Hello", "a b"}) {
    out.push_back(Osc::SetWindowTitleSun{title});
    out.push_back(Osc::SetIconNameSun{title});
  }
  out.push_back(Osc::SetHyperlink{std::nullopt});
  out.push_back(Osc::SetHyperlink{cell::Hyperlink{{}, "http://x/?a=1", false}});
  out.push_back(Osc::SetHyperlink{cell::Hyperlink{{{"id", "1"}}, "a;b", false}});
  out.push_back(Osc::SetHyperlink{cell::Hyperlink{{{"id", "1"}, {"k", "v=w"}}, "", false}});
  for (Selection s :
       {Selection::CLIPBOARD, Selection::PRIMARY | Selection::CUT3, Selection::from_bits(0x3FFE)}) {
    out.push_back(Osc::ClearSelection{s});
    out.push_back(Osc::QuerySelection{s});
    for (std::string text : {"", "hi", "ünï\n;x\x1b"}) out.push_back(Osc::SetSelection{s, text});
  }
  out.push_back(Osc::SystemNotification{"hello"});
  out.push_back(Osc::SystemNotification{""});

  for (T v : {T(T::SetMark{}),
              T(T::StealFocus{}),
              T(T::ClearScrollback{}),
              T(T::EndCopy{}),
              T(T::RequestCellSize{}),
              T(T::CurrentDir{"/tmp"}),
              T(T::SetProfile{"p"}),
              T(T::CopyToClipboard{""}),
              T(T::HighlightCursorLine{true}),
              T(T::HighlightCursorLine{false}),
              T(T::ReportCellSize{17.0f, 8.0f, std::nullopt}),
              T(T::ReportCellSize{17.5f, 0.1f, 2.0f}),
              T(T::Copy{""}),
              T(T::Copy{"ü;x"}),
              T(T::SetUserVar{"user", "bob"}),
              T(T::SetUserVar{"", ""}),
              T(T::UnicodeVersion{UnicodeVersionOp::Set{0}}),
              T(T::UnicodeVersion{UnicodeVersionOp::Set{255}}),
              T(T::UnicodeVersion{UnicodeVersionOp::Push{}}),
              T(T::UnicodeVersion{UnicodeVersionOp::Push{""}}),
              T(T::UnicodeVersion{UnicodeVersionOp::Pop{"x y"}})}) {
    out.push_back(iterm(v));
  }
  ITermFileData file;
  out.push_back(iterm(T::File{file}));
  file.data = {0, 1, 2, 255};
  out.push_back(iterm(T::File{file}));
  file.name = "ü.png";
  file.size = 4;
  file.width = ITermImageDimension::Cells{3};
  file.height = ITermImageDimension::Pixels{-2};
  out.push_back(iterm(T::File{file}));
  file.width = ITermImageDimension::Percent{100};
  file.preserve_aspect_ratio = false;
  file.inline_ = true;
  file.do_not_move_cursor = true;
  out.push_back(iterm(T::File{file}));

  for (std::optional<std::string> aid :
       {std::optional<std::string>(), std::optional<std::string>("7")}) {
    out.push_back(mark(F::MarkEndOfInputAndStartOfOutput{aid}));
    for (std::int32_t status : {0, 1, -1, std::numeric_limits<std::int32_t>::min()}) {
      out.push_back(mark(F::CommandStatus{status, aid}));
    }
    for (std::optional<FinalTermClick> cl :
         {std::optional<FinalTermClick>(), std::optional(FinalTermClick::Line),
          std::optional(FinalTermClick::MultipleLine),
          std::optional(FinalTermClick::ConservativeVertical),
          std::optional(FinalTermClick::SmartVertical)}) {
      out.push_back(mark(F::FreshLineAndStartPrompt{aid, cl}));
      out.push_back(mark(F::MarkEndOfCommandWithFreshLine{aid, cl}));
    }
  }
  for (auto k : {FinalTermPromptKind::Initial, FinalTermPromptKind::RightSide,
                 FinalTermPromptKind::Continuation, FinalTermPromptKind::Secondary}) {
    out.push_back(mark(F::StartPrompt{k}));
  }
  out.push_back(mark(F::FreshLine{}));
  out.push_back(mark(F::MarkEndOfPromptAndStartOfInputUntilNextMarker{}));
  out.push_back(mark(F::MarkEndOfPromptAndStartOfInputUntilEndOfLine{}));

  const std::vector<OscColorValue> colors{Q{}, color_of("rgb:ffff/0000/8080"),
                                          color_of("rgb:0001/fffe/1234"),
                                          color::SrgbaTuple{0, 0, 0, 1}};
  out.push_back(Osc::ChangeColorNumber{});
  out.push_back(Osc::ChangeColorNumber{{{0, colors[1]}, {255, Q{}}, {16, colors[2]}}});
  for (std::uint8_t n = 10; n <= 19; ++n) {
    const auto slot = *dynamic_color_number(n);
    out.push_back(Osc::ChangeDynamicColors{slot, {}});
    out.push_back(Osc::ChangeDynamicColors{slot, colors});
    out.push_back(Osc::ResetDynamicColor{slot});
  }
  out.push_back(Osc::CurrentWorkingDirectory{"file://host/a%20b"});
  out.push_back(Osc::ResetColors{});
  out.push_back(Osc::ResetColors{{0, 255, 3}});
  out.push_back(Osc::RxvtExtension{{"notify", "a", "b"}});
  out.push_back(Osc::RxvtExtension{{""}});
  out.push_back(Osc::ConEmuProgress{ConEmuProgressState::None{}});
  out.push_back(Osc::ConEmuProgress{ConEmuProgressState::SetIndeterminate{}});
  out.push_back(Osc::ConEmuProgress{ConEmuProgressState::Paused{}});
  for (std::uint8_t p : {0, 50, 100}) {
    out.push_back(Osc::ConEmuProgress{ConEmuProgressState::SetPercentage{p}});
    out.push_back(Osc::ConEmuProgress{ConEmuProgressState::SetError{p}});
  }
  for (std::vector<std::string> params : {std::vector<std::string>{},
                                          {"99"},
                                          {"46", "x"},
                                          {"0"},
                                          {"52"},
                                          {"133"},
                                          {"1337", "Nope"},
                                          {"4", "1", "notacolour"}}) {
    out.push_back(Osc::Unspecified{params});
  }
  return out;
}

TEST(OscRoundTrip, DecodingTheByteFormGivesTheValueBack) {
  std::array<std::size_t, std::variant_size_v<Osc::Variant>> per_variant{};
  for (const Osc& value : round_trip_values()) {
    ++per_variant[value.value.index()];
    const std::string bytes = value.to_string();
    const auto decoded = testing::decode_stream(bytes).osc;
    ASSERT_EQ(decoded.size(), 1u) << escaped(bytes);
    EXPECT_EQ(decoded[0], value) << escaped(bytes) << "\n  value:   " << value.debug_string()
                                 << "\n  decoded: " << decoded[0].debug_string();
  }
  for (std::size_t i = 0; i < per_variant.size(); ++i) EXPECT_GT(per_variant[i], 0u) << i;
}

}  // namespace
}  // namespace escape_parser::osc
