// The unit table: idents and names, the decoders' dispatch, unknown idents,
// the checks of particular kinds, and a round trip of every kind.

#include "codec/pdu/pdu.h"

#include <gtest/gtest.h>

#include "codec/tests/sample-pdus.h"
#include "codec/tests/wire-test-support.h"
#include "executor/schedule/block-on.h"
#include "metrics/capturing-recorder.h"

namespace codec {
namespace {

using testing::hex;

// The ident table as the protocol fixes it.
const std::vector<std::pair<std::uint64_t, std::string_view>> kTable{
    {0, "ErrorResponse"},
    {1, "Ping"},
    {2, "Pong"},
    {3, "ListPanes"},
    {4, "ListPanesResponse"},
    {8, "SpawnResponse"},
    {9, "WriteToPane"},
    {10, "UnitResponse"},
    {11, "SendKeyDown"},
    {12, "SendMouseEvent"},
    {13, "SendPaste"},
    {14, "Resize"},
    {20, "SetClipboard"},
    {22, "GetLines"},
    {23, "GetLinesResponse"},
    {24, "GetPaneRenderChanges"},
    {25, "GetPaneRenderChangesResponse"},
    {26, "GetCodecVersion"},
    {27, "GetCodecVersionResponse"},
    {28, "GetTlsCreds"},
    {29, "GetTlsCredsResponse"},
    {30, "LivenessResponse"},
    {31, "SearchScrollbackRequest"},
    {32, "SearchScrollbackResponse"},
    {33, "SetPaneZoomed"},
    {34, "SplitPane"},
    {35, "KillPane"},
    {36, "SpawnV2"},
    {37, "PaneRemoved"},
    {38, "SetPalette"},
    {39, "NotifyAlert"},
    {40, "SetClientId"},
    {41, "GetClientList"},
    {42, "GetClientListResponse"},
    {43, "SetWindowWorkspace"},
    {44, "WindowWorkspaceChanged"},
    {45, "SetFocusedPane"},
    {46, "GetImageCell"},
    {47, "GetImageCellResponse"},
    {48, "MovePaneToNewTab"},
    {49, "MovePaneToNewTabResponse"},
    {50, "ActivatePaneDirection"},
    {51, "GetPaneRenderableDimensions"},
    {52, "GetPaneRenderableDimensionsResponse"},
    {53, "PaneFocused"},
    {54, "TabResized"},
    {55, "TabAddedToWindow"},
    {56, "TabTitleChanged"},
    {57, "WindowTitleChanged"},
    {58, "RenameWorkspace"},
    {59, "EraseScrollbackRequest"},
    {60, "GetPaneDirection"},
    {61, "GetPaneDirectionResponse"},
    {62, "AdjustPaneSize"},
};

TEST(Pdu, EveryKindHasItsIdentAndNameAndTravelsThere) {
  const std::vector<Pdu> samples = testing::sample_pdus();
  ASSERT_EQ(samples.size(), kTable.size());
  ASSERT_EQ(kTable.size(), 54u);
  EXPECT_EQ(CODEC_VERSION, 46u);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Pdu& pdu = samples[i];
    EXPECT_EQ(pdu.ident(), kTable[i].first) << kTable[i].second;
    EXPECT_EQ(pdu.pdu_name(), kTable[i].second);

    auto body = pdu.serialize_body();
    ASSERT_TRUE(body) << pdu.pdu_name() << ": " << body.error().to_string();
    auto decoded = Pdu::decode_body(kTable[i].first, body->bytes, body->is_compressed);
    ASSERT_TRUE(decoded) << pdu.pdu_name() << ": " << decoded.error().to_string();
    EXPECT_EQ(decoded->pdu_name(), pdu.pdu_name());
    // The same bytes and the same text the second time round.
    auto again = decoded->serialize_body();
    ASSERT_TRUE(again);
    EXPECT_EQ(to_text(*decoded), to_text(pdu)) << pdu.pdu_name();
    EXPECT_EQ(again->is_compressed, body->is_compressed) << pdu.pdu_name();
    EXPECT_EQ(again->bytes, body->bytes) << pdu.pdu_name();
  }
  EXPECT_EQ(Pdu(Invalid{19}).pdu_name(), "Invalid");
  EXPECT_EQ(Pdu(Invalid{19}).ident(), std::nullopt);
}

TEST(Pdu, IdentsThatNameNoKindBecomeInvalidWithoutReadingTheBody) {
  auto recorder = std::make_shared<metrics::CapturingRecorder>();
  metrics::ScopedRecorder scope(recorder);
  const std::vector<std::uint64_t> unknown{5, 6, 7, 15, 16, 17, 18, 19, 21, 63, std::uint64_t{1} << 40};
  const std::vector<std::uint8_t> body = hex("FF FF FF");
  for (std::uint64_t ident : unknown) {
    auto pdu = Pdu::decode_body(ident, body, false);
    ASSERT_TRUE(pdu) << ident;
    ASSERT_NE(pdu->get_if<Invalid>(), nullptr) << ident;
    EXPECT_EQ(pdu->get_if<Invalid>()->ident, ident);
  }
  EXPECT_EQ(recorder->histogram_samples({"pdu.size", {{"pdu", "??"}}}),
            std::vector<double>(unknown.size(), 3.0));
}

TEST(Pdu, CountsAsUserInputForExactlyEightKinds) {
  std::vector<std::string_view> input;
  for (const Pdu& pdu : testing::sample_pdus()) {
    if (pdu.counts_as_user_input()) input.push_back(pdu.pdu_name());
  }
  EXPECT_EQ(input, (std::vector<std::string_view>{"WriteToPane", "SendKeyDown", "SendMouseEvent",
                                                  "SendPaste", "Resize", "SetClipboard",
                                                  "SetPaneZoomed", "SpawnV2"}));
  EXPECT_FALSE(Pdu(Invalid{5}).counts_as_user_input());
}

TEST(Pdu, BodiesDecodeOnlyWhatTheirRecordNeeds) {
  struct Case {
    std::string label;
    std::uint64_t ident;
    std::vector<std::uint8_t> body;
    bool compressed;
    std::string text;  // of the unit, or of the error
  };
  std::vector<std::uint8_t> palette_255 = hex("FF 01");
  palette_255.insert(palette_255.begin(), 3);
  palette_255.resize(palette_255.size() + 255 * 16 + 9 * 16);
  std::vector<std::uint8_t> palette_257 = hex("03 81 02");
  palette_257.resize(palette_257.size() + 257 * 16 + 9 * 16);
  const std::vector<Case> cases{
      {"Ping with stray bytes", 1, hex("01 02 03"), false, "Ping(Ping)"},
      {"Ping flagged compressed, not zstd", 1, hex("01 02 03"), true, "Ping(Ping)"},
      {"KillPane with extra bytes", 35, hex("07 08 09"), false, "KillPane(KillPane { pane_id: 7 })"},
      {"palette of 255", 38, palette_255, false, "Palette256 size mismatch"},
      {"palette of 257", 38, palette_257, false, "Palette256 size mismatch"},
      {"direction 6", 60, hex("01 06"), false,
       "invalid value: integer `6`, expected variant index 0 <= i < 6"},
      {"limit 2^32", 31, hex("01 00 00 00 00 01 80 80 80 80 10"), false, "NumberOutOfRange"},
      {"limit 2^32-1", 31, hex("01 00 00 00 00 01 FF FF FF FF 0F"), false,
       "SearchScrollbackRequest(SearchScrollbackRequest { pane_id: 1, pattern: "
       "CaseSensitiveString(\"\"), range: 0..0, limit: Some(4294967295) })"},
      {"zoomed 2", 33, hex("01 02 02"), false, "Invalid Bool Encoding"},
      {"zoomed 1", 33, hex("01 02 01"), false,
       "SetPaneZoomed(SetPaneZoomed { containing_tab_id: 1, pane_id: 2, zoomed: true })"},
      {"string cut short", 0, hex("05 61 62"), false, "failed to fill whole buffer"},
      {"compressed body that is not zstd", 35, hex("01 02 03"), true, "Unknown frame descriptor"},
  };
  for (const Case& c : cases) {
    auto pdu = Pdu::decode_body(c.ident, c.body, c.compressed);
    EXPECT_EQ(pdu ? to_text(*pdu) : pdu.error().to_string(), c.text) << c.label;
  }
}

TEST(Pdu, APaletteIsTwoHundredFiftySixColoursAndNineMore) {
  SetPalette palette{3, term::ColorPalette::default_palette()};
  auto bytes = testing::encode_bytes(palette);
  EXPECT_EQ(bytes.size(), 1u + 4242u);
  EXPECT_EQ(testing::to_hex(std::span(bytes).subspan(1, 2)), "80 02");
}

TEST(Pdu, TheDecodersAddTheirContextAndCountTheBody) {
  auto recorder = std::make_shared<metrics::CapturingRecorder>();
  metrics::ScopedRecorder scope(recorder);
  const metrics::MetricKey size{"pdu.size", {{"pdu", "KillPane"}}};
  const metrics::MetricKey rate{"pdu.size.rate", {{"pdu", "KillPane"}}};

  testing::MemoryStream stream(hex("04 AC 02 23 07"));
  auto async = executor::block_on(Pdu::decode_async(stream, std::nullopt));
  ASSERT_TRUE(async);
  EXPECT_EQ(async->serial, 300u);
  EXPECT_EQ(to_text(*async), "DecodedPdu { serial: 300, pdu: KillPane(KillPane { pane_id: 7 }) }");
  EXPECT_EQ(recorder->histogram_samples(size), std::vector<double>{1.0});
  EXPECT_TRUE(recorder->histogram_samples(rate).empty());

  testing::SocketPair pair;
  auto frame = hex("04 AC 02 23 07");
  ASSERT_EQ(::write(pair.theirs, frame.data(), frame.size()), 5);
  const int fd = pair.ours;
  pair.ours = -1;
  auto blocking = Pdu::decode(pty::FileDescriptor::adopt(fd));
  ASSERT_TRUE(blocking);
  EXPECT_EQ(recorder->histogram_samples(size), (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(recorder->histogram_samples(rate), std::vector<double>{1.0});

  // A frame cut short gets the context; a body cut short does not.
  testing::MemoryStream short_frame(hex("04 AC 02"));
  auto cut = executor::block_on(Pdu::decode_async(short_frame, std::nullopt));
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().contexts().front(), "decoding a PDU");
  EXPECT_EQ(cut.error().kind(), errors::ErrorKind::UnexpectedEof);
  testing::MemoryStream short_body(hex("05 01 00 05 61 62"));
  auto body = executor::block_on(Pdu::decode_async(short_body, std::nullopt));
  ASSERT_FALSE(body);
  EXPECT_EQ(body.error().to_string(), "failed to fill whole buffer");
}

}  // namespace
}  // namespace codec
