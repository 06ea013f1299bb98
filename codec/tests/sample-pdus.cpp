#include "codec/tests/sample-pdus.h"

#include <memory>

namespace codec::testing {
namespace {

mux::TerminalSize size(std::size_t rows, std::size_t cols) {
  return mux::TerminalSize{rows, cols, cols * 8, rows * 16, 96};
}

mux::PaneEntry entry(mux::PaneId pane) {
  mux::PaneEntry e;
  e.window_id = 1;
  e.tab_id = 2;
  e.pane_id = pane;
  e.title = "vim \"notes\"\n";
  e.size = size(24, 80);
  e.working_dir = *url::parse("file://host/home/me");
  e.is_active_pane = pane == 3;
  e.workspace = "default";
  e.cursor_pos = {5, -1, surface::CursorShape::SteadyBar, surface::CursorVisibility::Hidden};
  e.physical_top = 100;
  e.tty_name = "/dev/pts/4";
  return e;
}

mux::PaneNode nested_tree() {
  mux::SplitDirectionAndSize inner{mux::SplitDirection::Vertical, size(12, 40), size(11, 40)};
  mux::PaneNode right(mux::PaneNode::Split{std::make_unique<mux::PaneNode>(entry(4)),
                                           std::make_unique<mux::PaneNode>(entry(5)), inner});
  mux::SplitDirectionAndSize outer{mux::SplitDirection::Horizontal, size(24, 39), size(24, 40)};
  return mux::PaneNode(mux::PaneNode::Split{std::make_unique<mux::PaneNode>(entry(3)),
                                            std::make_unique<mux::PaneNode>(std::move(right)),
                                            outer});
}

pty::CommandBuilder command() {
  auto builder = pty::CommandBuilder::from_argv({"bash", "-l"});
  builder.env_clear();
  builder.env("TERM", "xterm-256color");
  builder.env("A", "1");
  builder.cwd("/tmp");
  builder.set_umask(022);
  return builder;
}

cell::SharedImageData image_data() {
  return std::make_shared<cell::ImageData>(
      cell::ImageDataType::new_single_frame(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
}

SerializedLines lines() {
  cell::CellAttributes red;
  red.set_foreground(cell::ColorAttribute::true_color_with_palette_fallback({1, 0, 0, 1}, 1));
  red.set_background(cell::ColorAttribute::palette(4));
  surface::Line plain = surface::Line::from_text("héllo 世界", red, 7);
  surface::Line clustered = surface::Line::from_text("wide 世界 text", cell::CellAttributes(), 8);
  clustered.compress_for_scrollback();
  cell::CellAttributes with_image;
  with_image.attach_image(std::make_unique<cell::ImageCell>(cell::ImageCell{
      cell::TextureCoordinate(0, 0), cell::TextureCoordinate(0.5f, 1), image_data(), -1, 1, 2, 3,
      4, 7, std::nullopt}));
  surface::Line pictured = surface::Line::from_text("x", with_image, 9);

  SerializedLines out;
  out.lines.emplace_back(1000, std::move(plain));
  out.lines.emplace_back(1001, std::move(clustered));
  out.lines.emplace_back(-3, std::move(pictured));
  out.hyperlinks.push_back(
      LineHyperlink{cell::Hyperlink{{{"id", "x"}}, "https://example.com/", false}, {{0, {0, 5}}}});
  SerializedImageCell image;
  image.line_idx = 1001;
  image.cell_idx = 2;
  image.top_left = cell::TextureCoordinate(0.25f, 0);
  image.data_hash.fill(9);
  image.placement_id = 3;
  out.images.push_back(image);
  return out;
}

mux::ClientInfo client() {
  mux::ClientInfo info;
  info.client_id = std::make_shared<const mux::ClientId>(
      mux::ClientId{"host", "me", 4242, 1700000000, 3, "/run/agent.sock"});
  info.connected_at = mux::ClientInfo::Time(std::chrono::seconds(1700000001));
  info.last_input = mux::ClientInfo::Time(std::chrono::seconds(-1));
  info.active_workspace = "work";
  info.focused_pane_id = 3;
  return info;
}

}  // namespace

std::vector<Pdu> sample_pdus() {
  std::vector<Pdu> pdus;
  pdus.emplace_back(ErrorResponse{"pane 7 not found"});
  pdus.emplace_back(Ping{});
  pdus.emplace_back(Pong{});
  pdus.emplace_back(ListPanes{});
  {
    ListPanesResponse listing;
    listing.tabs.push_back(nested_tree());
    listing.tabs.emplace_back();
    listing.tab_titles = {"one", "two"};
    listing.window_titles = {{1, "window"}};
    pdus.emplace_back(std::move(listing));
  }
  pdus.emplace_back(SpawnResponse{2, 3, 1, size(24, 80)});
  pdus.emplace_back(WriteToPane{3, {'l', 's', '\r'}});
  pdus.emplace_back(UnitResponse{});
  pdus.emplace_back(SendKeyDown{
      3, {input_types::KeyCode::Function(12), input_types::Modifiers::CTRL}, InputSerial{300}});
  pdus.emplace_back(SendMouseEvent{
      3, term::MouseEvent{term::MouseEventKind::Press, 4, -2, 3, 7,
                          term::MouseButton::wheel(term::MouseButton::Kind::WheelUp, 3),
                          input_types::Modifiers::SHIFT}});
  pdus.emplace_back(SendPaste{3, "pasted text"});
  pdus.emplace_back(Resize{2, 3, size(30, 100)});
  pdus.emplace_back(SetClipboard{3, "copied", term::ClipboardSelection::PrimarySelection});
  pdus.emplace_back(GetLines{3, {{-5, 20}, {100, 101}}});
  pdus.emplace_back(GetLinesResponse{3, lines()});
  pdus.emplace_back(GetPaneRenderChanges{3});
  {
    GetPaneRenderChangesResponse changes;
    changes.pane_id = 3;
    changes.alt_screen_active = true;
    changes.cursor_position = {1, 2, surface::CursorShape::BlinkingBlock,
                               surface::CursorVisibility::Visible};
    changes.dimensions = {80, 24, 1000, 976, 0, 96, 640, 384, false};
    changes.dirty_lines = {{976, 1000}};
    changes.title = "title";
    changes.working_dir = *url::parse("file:///home/me");
    changes.bonus_lines = lines();
    changes.input_serial = InputSerial{1700000000123};
    changes.seqno = 77;
    pdus.emplace_back(std::move(changes));
  }
  pdus.emplace_back(GetCodecVersion{});
  pdus.emplace_back(GetCodecVersionResponse{CODEC_VERSION, "1.0.0", "/usr/bin/tondrel-tty",
                                            std::filesystem::path("/home/me/.tondrel-tty.lua")});
  pdus.emplace_back(GetTlsCreds{});
  pdus.emplace_back(GetTlsCredsResponse{"-----BEGIN CERTIFICATE-----", "PRIVATE KEY"});
  pdus.emplace_back(LivenessResponse{3, true});
  pdus.emplace_back(SearchScrollbackRequest{
      3, mux::Pattern{mux::Pattern::Kind::Regex, "a+b"}, {-100, 24}, 1000});
  pdus.emplace_back(SearchScrollbackResponse{{{-3, 4, -3, 9, 0}}});
  pdus.emplace_back(SetPaneZoomed{2, 3, true});
  pdus.emplace_back(SplitPane{3,
                              {mux::SplitDirection::Vertical, true, false, mux::SplitSize::percent(50)},
                              command(), "/tmp", config::SpawnTabDomain::domain_name("ssh"), 9});
  pdus.emplace_back(KillPane{3});
  pdus.emplace_back(SpawnV2{config::SpawnTabDomain::domain_id(4), 1, command(), std::nullopt,
                            size(24, 80), "default"});
  pdus.emplace_back(PaneRemoved{3});
  {
    term::ColorPalette palette = term::ColorPalette::default_palette();
    pdus.emplace_back(SetPalette{3, palette});
  }
  pdus.emplace_back(NotifyAlert{3, term::Alert{term::Alert::ToastNotification{"t", "body", true}}});
  pdus.emplace_back(SetClientId{mux::ClientId{"host", "me", 1, 2, 3, std::nullopt}, true});
  pdus.emplace_back(GetClientList{});
  pdus.emplace_back(GetClientListResponse{{client()}});
  pdus.emplace_back(SetWindowWorkspace{1, "work"});
  pdus.emplace_back(WindowWorkspaceChanged{1, "work"});
  pdus.emplace_back(SetFocusedPane{3});
  {
    GetImageCell request{3, 1001, 2, {}};
    request.data_hash.fill(0xAB);
    pdus.emplace_back(request);
  }
  pdus.emplace_back(GetImageCellResponse{3, image_data()});
  pdus.emplace_back(MovePaneToNewTab{3, std::nullopt, "new"});
  pdus.emplace_back(MovePaneToNewTabResponse{5, 1});
  pdus.emplace_back(ActivatePaneDirection{3, mux::PaneDirection::Left});
  pdus.emplace_back(GetPaneRenderableDimensions{3});
  pdus.emplace_back(GetPaneRenderableDimensionsResponse{
      3, {0, 0, surface::CursorShape::Default, surface::CursorVisibility::Visible},
      {80, 24, 24, 0, 0, 96, 640, 384, true}});
  pdus.emplace_back(PaneFocused{3});
  pdus.emplace_back(TabResized{2});
  pdus.emplace_back(TabAddedToWindow{2, 1});
  pdus.emplace_back(TabTitleChanged{2, "tab"});
  pdus.emplace_back(WindowTitleChanged{1, "window"});
  pdus.emplace_back(RenameWorkspace{"old", "new"});
  pdus.emplace_back(EraseScrollbackRequest{3, mux::ScrollbackEraseMode::ScrollbackAndViewport});
  pdus.emplace_back(GetPaneDirection{3, mux::PaneDirection::Prev});
  pdus.emplace_back(GetPaneDirectionResponse{std::nullopt});
  pdus.emplace_back(AdjustPaneSize{3, mux::PaneDirection::Down, 5});
  return pdus;
}

}  // namespace codec::testing
