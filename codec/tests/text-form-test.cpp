// The diagnostic text forms of units and records, in one line and in the
// pretty layout, with the secrets and typed data they leave out.

#include <gtest/gtest.h>

#include "codec/pdu/pdu.h"
#include "codec/tests/sample-pdus.h"

namespace codec {
namespace {

TEST(TextForm, UnitsPrintAsTheirNameAroundTheirRecord) {
  struct Case {
    std::string label;
    Pdu pdu;
    std::string text;
  };
  std::vector<Case> cases;
  cases.push_back({"no fields", Ping{}, "Ping(Ping)"});
  cases.push_back({"one field", KillPane{3}, "KillPane(KillPane { pane_id: 3 })"});
  cases.push_back({"unknown ident", Invalid{19}, "Invalid { ident: 19 }"});
  cases.push_back({"absent window", MovePaneToNewTab{3, std::nullopt, std::nullopt},
                   "MovePaneToNewTab(MovePaneToNewTab { pane_id: 3, window_id: None, "
                   "workspace_for_new_window: None })"});
  cases.push_back({"escapes", TabTitleChanged{2, "a \"b\"\n\tc\\"},
                   "TabTitleChanged(TabTitleChanged { tab_id: 2, title: \"a \\\"b\\\"\\n\\tc\\\\\" })"});
  cases.push_back({"written bytes print their count", WriteToPane{1, {}},
                   "WriteToPane(WriteToPane { pane_id: 1, data: <0 bytes> })"});
  cases.push_back({"pasted text prints its count", SendPaste{1, "pa55w0rd"},
                   "SendPaste(SendPaste { pane_id: 1, data: <8 bytes> })"});
  cases.push_back({"typed characters are redacted",
                   SendKeyDown{2, {input_types::KeyCode::Char('a'), {}}, InputSerial{5}},
                   "SendKeyDown(SendKeyDown { pane_id: 2, event: KeyEvent { key: Char(<redacted>), "
                   "modifiers: NONE }, input_serial: InputSerial(5) })"});
  cases.push_back({"the client key is suppressed", GetTlsCredsResponse{"CA", "PRIVATE KEY"},
                   "GetTlsCredsResponse(GetTlsCredsResponse { ca_cert_pem: \"CA\", "
                   "client_cert_pem: [suppressed] })"});
  cases.push_back({"split", SplitPane{1, {mux::SplitDirection::Vertical, true, false,
                                          mux::SplitSize::percent(50)},
                                      std::nullopt, std::nullopt,
                                      config::SpawnTabDomain::domain_id(2), std::nullopt},
                   "SplitPane(SplitPane { pane_id: 1, split_request: SplitRequest { direction: "
                   "Vertical, target_is_second: true, top_level: false, size: Percent(50) }, "
                   "command: None, command_dir: None, domain: DomainId(2), move_pane_id: None })"});
  cases.push_back({"ranges", GetLines{1, {{-5, 20}}},
                   "GetLines(GetLines { pane_id: 1, lines: [-5..20] })"});
  for (const Case& c : cases) EXPECT_EQ(to_text(c.pdu), c.text) << c.label;
}

// The working directory names its parts; its text does not appear as such.
TEST(TextForm, TheWorkingDirectoryPrintsAsARecordOfItsParts) {
  GetPaneRenderChangesResponse changes;
  changes.working_dir = *url::parse("file://host/home/me?q#f");
  std::string text = to_text(Pdu(changes));
  EXPECT_NE(text.find("working_dir: Some(SerializedUrl { url: Url { scheme: \"file\", username: \"\", "
                      "password: None, host: Some(\"host\"), port: None, path: \"/home/me\", "
                      "query: Some(\"q\"), fragment: Some(\"f\") } })"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("file://"), std::string::npos) << text;

  changes.working_dir = *url::parse("ssh://me:pw@example.org:2222/srv");
  text = to_text(Pdu(changes));
  EXPECT_NE(text.find("Url { scheme: \"ssh\", username: \"me\", password: Some(\"pw\"), "
                      "host: Some(\"example.org\"), port: Some(2222), path: \"/srv\", query: None, "
                      "fragment: None }"),
            std::string::npos)
      << text;

  changes.working_dir.reset();
  EXPECT_NE(to_text(Pdu(changes)).find("working_dir: None"), std::string::npos);
}

TEST(TextForm, ThePrettyLayoutPutsEachFieldOnALine) {
  EXPECT_EQ(fmt::format("{:#}", Pdu(KillPane{3})),
            "KillPane(\n"
            "    KillPane {\n"
            "        pane_id: 3,\n"
            "    },\n"
            ")");
  EXPECT_EQ(to_text(KillPane{3}, true), "KillPane {\n    pane_id: 3,\n}");
  EXPECT_EQ(to_text(GetLines{1, {}}, true), "GetLines {\n    pane_id: 1,\n    lines: [],\n}");
  EXPECT_EQ(fmt::format("{}", Pdu(Ping{})), "Ping(Ping)");
}

TEST(TextForm, APaletteNeverPrintsItsEntries) {
  term::ColorPalette palette = term::ColorPalette::default_palette();
  palette.foreground = {1, 0.5f, 0, 1};
  const std::string text = to_text(Pdu(SetPalette{3, palette}));
  EXPECT_NE(text.find("colors: [suppressed], foreground: SrgbaTuple(1.0, 0.5, 0.0, 1.0), "),
            std::string::npos)
      << text;
}

TEST(TextForm, FloatsAreTheShortestDecimalThatReadsBack) {
  struct Case {
    float value;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{{0.5f, "0.5"}, {1.0f, "1.0"}, {0.1f, "0.1"},
                                        {-2.25f, "-2.25"}, {1e16f, "1e16"}, {2.5e-5f, "2.5e-5"},
                                        {0.0f, "0.0"}}) {
    TextWriter out;
    out.write_float(c.value);
    EXPECT_EQ(out.text(), c.text) << c.value;
  }
}

TEST(TextForm, EveryKindPrintsUnderItsOwnName) {
  for (const Pdu& pdu : testing::sample_pdus()) {
    const std::string text = to_text(pdu);
    const std::string name(pdu.pdu_name());
    EXPECT_EQ(text.rfind(name + "(" + name, 0), 0u) << text;
    EXPECT_EQ(text.find("PRIVATE KEY"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace codec
