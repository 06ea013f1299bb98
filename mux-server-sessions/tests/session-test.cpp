// A client on a real unix socket talks to the server: bash in panes,
// splits, listings, typing and reading lines; the replies to units no
// client may send; the order of pushes and replies; client identities.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

#include "codec/frame/frame.h"
#include "mux-server-sessions/tests/server-fixture.h"
#include "mux/tab/pane-node.h"
#include "mux/tab/tab.h"
#include "test-support/mux/terminal-pane.h"
#include "test-support/scoped-environment.h"

namespace mux_server_sessions::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Kind = config::SpawnTabDomain::Kind;

pty::CommandBuilder bash() {
  auto command = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
  command.env("PS1", "prompt> ");
  return command;
}

template <class R>
const R* as(const test_support::ProtocolClient::Received& received) {
  return received ? received->pdu.get_if<R>() : nullptr;
}

class SessionTest : public ServerFixture {
 protected:
  // A new tab running cat, asked by `client`; the reply is kept for the test.
  const codec::SpawnResponse* spawn_cat(test_support::ProtocolClient& client) {
    codec::SpawnV2 spawn;
    spawn.domain = config::SpawnTabDomain{Kind::DefaultDomain, {}, 0};
    spawn.command = pty::CommandBuilder::from_argv({"cat"});
    spawn.size = mux::TerminalSize{24, 80, 0, 0, 96};
    spawn.workspace = "default";
    kept_.push_back(request(client, spawn));
    return as<codec::SpawnResponse>(kept_.back());
  }

  // Whether a push of the pane's changes carried a row starting with `text`.
  static bool pushed_row(const test_support::ProtocolClient& client, mux::PaneId pane,
                         const std::string& text, std::size_t* index = nullptr) {
    const auto received = client.received();
    for (std::size_t i = 0; i < received.size(); ++i) {
      const auto* changes = received[i]->pdu.get_if<codec::GetPaneRenderChangesResponse>();
      if (!changes || changes->pane_id != pane || received[i]->serial != 0) continue;
      const auto rows = line_texts(changes->bonus_lines);
      // The echo of the typed line starts with the prompt, the output with itself.
      if (std::any_of(rows.begin(), rows.end(),
                      [&](const std::string& row) { return row.starts_with(text); })) {
        if (index) *index = i;
        return true;
      }
    }
    return false;
  }

  std::vector<test_support::ProtocolClient::Received> kept_;
};

TEST_F(SessionTest, AClientSpawnsSplitsListsTypesAndReadsLines) {
  start_listener();
  auto client = connect();

  codec::SpawnV2 spawn;
  spawn.domain = config::SpawnTabDomain{Kind::DefaultDomain, {}, 0};
  spawn.command = bash();
  spawn.size = mux::TerminalSize{24, 80, 0, 0, 96};
  spawn.workspace = "default";
  auto spawned = request(*client, spawn);
  const auto* first = as<codec::SpawnResponse>(spawned);
  ASSERT_NE(first, nullptr) << (spawned ? codec::to_text(spawned->pdu) : "no reply");
  EXPECT_EQ(first->size.rows, 24u);
  EXPECT_EQ(first->size.cols, 80u);

  codec::SplitPane split;
  split.pane_id = first->pane_id;
  split.split_request =
      mux::SplitRequest{mux::SplitDirection::Horizontal, true, false, mux::SplitSize::percent(50)};
  split.command = bash();
  split.domain = config::SpawnTabDomain{Kind::CurrentPaneDomain, {}, 0};
  auto splitted = request(*client, split);
  const auto* right = as<codec::SpawnResponse>(splitted);
  ASSERT_NE(right, nullptr) << (splitted ? codec::to_text(splitted->pdu) : "no reply");
  EXPECT_EQ(right->tab_id, first->tab_id);
  EXPECT_EQ(right->window_id, first->window_id);
  EXPECT_NE(right->pane_id, first->pane_id);
  // 80 columns less the divider, the new side taking half.
  EXPECT_EQ(right->size.cols, 40u);
  EXPECT_EQ(right->size.rows, 24u);
  EXPECT_EQ(right->size.pixel_width, 0u);

  auto listed = request(*client, codec::ListPanes{});
  const auto* panes = as<codec::ListPanesResponse>(listed);
  ASSERT_NE(panes, nullptr);
  ASSERT_EQ(panes->tabs.size(), 1u);
  ASSERT_EQ(panes->tab_titles.size(), 1u);
  EXPECT_EQ(panes->window_titles.count(first->window_id), 1u);
  const auto* node = panes->tabs[0].as_split();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->node.direction, mux::SplitDirection::Horizontal);
  const auto* left_leaf = node->left->as_leaf();
  const auto* right_leaf = node->right->as_leaf();
  ASSERT_TRUE(left_leaf && right_leaf);
  EXPECT_EQ(left_leaf->pane_id, first->pane_id);
  EXPECT_EQ(right_leaf->pane_id, right->pane_id);
  EXPECT_EQ(right_leaf->left_col, left_leaf->size.cols + 1);
  EXPECT_EQ(right_leaf->top_row, 0u);

  codec::WriteToPane write{first->pane_id, {}};
  for (char c : std::string("printf hello\n")) write.data.push_back(static_cast<std::uint8_t>(c));
  auto written = request(*client, write);
  ASSERT_NE(as<codec::UnitResponse>(written), nullptr);
  ASSERT_TRUE(wait_until([&] { return pushed_row(*client, first->pane_id, "hello"); }))
      << "no push showed the row \"hello\"";

  codec::WriteToPane seq{first->pane_id, {}};
  for (char c : std::string("seq 1 5000\n")) seq.data.push_back(static_cast<std::uint8_t>(c));
  ASSERT_NE(as<codec::UnitResponse>(request(*client, seq)), nullptr);
  ASSERT_TRUE(wait_until([&] { return pushed_row(*client, first->pane_id, "5000"); }))
      << "no push showed the row \"5000\"";

  auto dims_reply = request(*client, codec::GetPaneRenderableDimensions{first->pane_id});
  const auto* dims = as<codec::GetPaneRenderableDimensionsResponse>(dims_reply);
  ASSERT_NE(dims, nullptr);
  const mux::StableRowIndex end =
      dims->dimensions.physical_top + static_cast<mux::StableRowIndex>(dims->dimensions.viewport_rows);
  auto lines_reply = request(*client, codec::GetLines{first->pane_id, {mux::RowRange{0, end}}});
  const auto* lines = as<codec::GetLinesResponse>(lines_reply);
  ASSERT_NE(lines, nullptr);
  const auto texts = line_texts(lines->lines);
  const auto last = std::find(texts.begin(), texts.end(), "5000");
  ASSERT_NE(last, texts.end());
  // The scrollback keeps thousands of rows: the run before 5000 counts down
  // without a gap, each row under its own stable index.
  const std::size_t at = static_cast<std::size_t>(last - texts.begin());
  ASSERT_GE(at, 3000u);
  for (std::size_t k = 0; k < 3000; ++k) {
    ASSERT_EQ(texts[at - k], std::to_string(5000 - k));
    ASSERT_EQ(lines->lines.lines[at - k].first, lines->lines.lines[at].first - static_cast<mux::StableRowIndex>(k));
  }
}

TEST_F(SessionTest, UnitsThatAreNoRequestsGetErrorRepliesAndTheSessionGoesOn) {
  start_listener();
  auto client = connect();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> frame;
    std::uint64_t serial;
    std::string reason;  // a prefix
  };
  const auto frame_of = [](const codec::Pdu& pdu, std::uint64_t serial) {
    auto body = pdu.serialize_body();
    return codec::encode_raw_as_vec(*pdu.ident(), serial, body->bytes, body->is_compressed);
  };
  const Case cases[] = {
      {"an ident that names no kind", {0x02, 0x07, 0x05}, 7,
       "Error: invalid PDU Invalid { ident: 5 }"},
      {"a reply", frame_of(codec::UnitResponse{}, 8), 8,
       "Error: expected a request, got UnitResponse"},
      {"a push", frame_of(codec::PaneFocused{3}, 9), 9,
       "Error: expected a request, got PaneFocused(PaneFocused { pane_id: 3 })"},
      {"a kill of no pane", frame_of(codec::KillPane{999}, 10), 10, "Error: no such pane 999"},
      {"a focus on no pane", frame_of(codec::SetFocusedPane{999}, 11), 11,
       "Error: no such pane 999"},
      {"a size change of no pane", frame_of(codec::AdjustPaneSize{999, mux::PaneDirection::Up, 1}, 12),
       12, "Error: no such pane 999"},
      {"lines of no pane", frame_of(codec::GetLines{999, {}}, 13), 13, "Error: no such pane 999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(client->send_raw(c.frame).has_value());
    auto reply = wait_reply(*client, c.serial);
    const auto* error = as<codec::ErrorResponse>(reply);
    ASSERT_NE(error, nullptr) << (reply ? codec::to_text(reply->pdu) : "no reply");
    EXPECT_THAT(error->reason, StartsWith(c.reason));
  }
  const std::uint64_t ping = client->send(codec::Ping{});
  EXPECT_NE(as<codec::Pong>(wait_reply(*client, ping)), nullptr);

  auto version = request(*client, codec::GetCodecVersion{});
  const auto* codec_version = as<codec::GetCodecVersionResponse>(version);
  ASSERT_NE(codec_version, nullptr);
  EXPECT_EQ(codec_version->codec_vers, 46u);
  EXPECT_EQ(codec_version->executable_path, std::filesystem::read_symlink("/proc/self/exe"));

  // A closed pane is not an error for GetPaneRenderChanges.
  auto liveness = request(*client, codec::GetPaneRenderChanges{999});
  const auto* alive = as<codec::LivenessResponse>(liveness);
  ASSERT_NE(alive, nullptr);
  EXPECT_EQ(alive->pane_id, 999u);
  EXPECT_FALSE(alive->is_alive);
}

// Frames that arrive in one piece are all answered, though the socket is
// not readable again once the first was read.
TEST_F(SessionTest, FramesSentInOneWriteAreAllAnswered) {
  start_listener();
  auto client = connect();
  std::vector<std::uint8_t> frames;
  for (std::uint64_t serial : {21, 22, 23}) {
    auto body = codec::Pdu(codec::Ping{}).serialize_body();
    ASSERT_TRUE(body.has_value());
    auto frame = codec::encode_raw_as_vec(*codec::Pdu(codec::Ping{}).ident(), serial, body->bytes,
                                          body->is_compressed);
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  ASSERT_TRUE(client->send_raw(frames).has_value());
  for (std::uint64_t serial : {21, 22, 23}) {
    EXPECT_NE(as<codec::Pong>(wait_reply(*client, serial)), nullptr) << "no Pong for serial " << serial;
  }
}

// A session wrote a long run of notifications one after the other, each
// write resuming the loop from within the last: the stack overflowed and
// took the whole process down. Every one of them reaches the client, and a
// request after them is answered.
TEST_F(SessionTest, AFloodOfNotificationsReachesTheClient) {
  start_listener();
  auto client = connect();
  ASSERT_NE(as<codec::Pong>(request(*client, codec::Pdu(codec::Ping{}))), nullptr);
  // How deep the run goes depends on how fast the client reads; a stack of
  // 1 MiB for this thread (the kernel grows the main thread's stack up to
  // the limit) makes a run that nests overflow for sure.
  rlimit stack{};
  ASSERT_EQ(::getrlimit(RLIMIT_STACK, &stack), 0);
  const rlimit small{std::min<rlim_t>(stack.rlim_cur, rlim_t{1} << 20), stack.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_STACK, &small), 0);
  constexpr std::size_t kNotifications = 50'000;
  for (std::size_t i = 0; i < kNotifications; ++i) {
    mux_->notify(mux::MuxNotification::AssignClipboard{1, term::ClipboardSelection::Clipboard,
                                                       "text " + std::to_string(i)});
  }
  EXPECT_NE(as<codec::Pong>(request(*client, codec::Pdu(codec::Ping{}))), nullptr);
  ASSERT_EQ(::setrlimit(RLIMIT_STACK, &stack), 0);
  const auto received = client->received();
  const auto clipboards = std::count_if(received.begin(), received.end(), [](const auto& r) {
    return r->pdu.template get_if<codec::SetClipboard>() != nullptr;
  });
  EXPECT_EQ(clipboards, static_cast<std::ptrdiff_t>(kNotifications));
}

TEST_F(SessionTest, ManyClientsAreAnsweredWhetherTheyAskedBeforeOrAfterTheirSessionStarted) {
  start_listener();
  const std::size_t before = live_sessions();
  constexpr int kEach = 12;
  // The early clients' requests wait in their sockets before the loop turns
  // (their sessions find them readable at once); the late ones ask once
  // their sessions wait for input.
  std::vector<std::unique_ptr<test_support::ProtocolClient>> early, late;
  std::vector<std::uint64_t> early_serials;
  for (int i = 0; i < kEach; ++i) {
    early.push_back(connect());
    early_serials.push_back(early.back()->send(codec::Pdu(codec::Ping{})));
    late.push_back(connect());
  }
  ASSERT_TRUE(wait_until([&] { return live_sessions() >= before + 2 * kEach; }))
      << "not every connection got its session";
  for (int i = 0; i < kEach; ++i) {
    EXPECT_NE(as<codec::Pong>(wait_reply(*early[i], early_serials[i])), nullptr)
        << "no Pong for early client " << i;
  }
  for (int i = 0; i < kEach; ++i) {
    const std::uint64_t serial = late[i]->send(codec::Pdu(codec::Ping{}));
    EXPECT_NE(as<codec::Pong>(wait_reply(*late[i], serial)), nullptr)
        << "no Pong for late client " << i;
  }
}

TEST_F(SessionTest, InputIsFollowedByTheChangesThenThePaletteThenTheReply) {
  auto pane = test_support::TerminalPane::create(4, 20);
  pane->feed("hello");
  ASSERT_TRUE(mux_->add_pane(pane).has_value());
  start_listener();
  auto client = connect();

  const std::uint64_t serial = client->send(codec::WriteToPane{pane->pane_id(), {}});
  ASSERT_NE(wait_reply(*client, serial), nullptr);
  const auto received = client->received();
  ASSERT_EQ(received.size(), 3u);
  const auto* changes = received[0]->pdu.get_if<codec::GetPaneRenderChangesResponse>();
  ASSERT_NE(changes, nullptr);
  EXPECT_EQ(received[0]->serial, 0u);
  // Four rows on screen, all new, then the cursor's row once more.
  const auto rows = line_texts(changes->bonus_lines);
  EXPECT_EQ(rows, (std::vector<std::string>{"hello", "", "", "", "hello"}));
  EXPECT_TRUE(changes->dirty_lines.empty());
  EXPECT_FALSE(changes->input_serial.has_value());
  EXPECT_NE(received[1]->pdu.get_if<codec::SetPalette>(), nullptr);
  EXPECT_EQ(received[1]->serial, 0u);
  EXPECT_NE(received[2]->pdu.get_if<codec::UnitResponse>(), nullptr);

  // Nothing changed since: a key press still pushes, with its serial and
  // only the cursor's row.
  codec::SendKeyDown key;
  key.pane_id = pane->pane_id();
  key.input_serial = codec::InputSerial{42};
  const std::uint64_t pressed = client->send(key);
  auto reply = wait_reply(*client, pressed);
  ASSERT_NE(reply, nullptr);
  const auto after = client->received();
  // The terminal pane takes no keys: the key's error is the reply, and
  // nothing is pushed.
  EXPECT_NE(reply->pdu.get_if<codec::ErrorResponse>(), nullptr);
  EXPECT_EQ(after.size(), 4u);
}

// Each session's first push carries the palette the pane has then, whether
// or not a session before it was pushed the pane's palette.
TEST_F(SessionTest, EachSessionIsPushedThePaletteThePaneHasThen) {
  auto pane = test_support::TerminalPane::create(4, 20);
  ASSERT_TRUE(mux_->add_pane(pane).has_value());
  start_listener();
  auto pushed_palette = [&]() -> std::optional<term::ColorPalette> {
    auto client = connect();
    const std::uint64_t serial = client->send(codec::WriteToPane{pane->pane_id(), {}});
    if (!wait_reply(*client, serial)) return std::nullopt;
    for (const auto& received : client->received()) {
      if (const auto* set = as<codec::SetPalette>(received)) return set->palette;
    }
    return std::nullopt;
  };
  const term::ColorPalette before = pane->palette();
  EXPECT_EQ(pushed_palette(), before);
  EXPECT_EQ(pushed_palette(), before);
  pane->feed("\x1b]4;1;rgb:12/34/56\x1b\\");
  ASSERT_NE(pane->palette(), before);
  EXPECT_EQ(pushed_palette(), pane->palette());
  EXPECT_EQ(pushed_palette(), pane->palette());
}

TEST_F(SessionTest, AClientIsListedOnceWhileItsSessionLasts) {
  start_listener();
  auto client = connect();
  mux::ClientId proxy;
  proxy.hostname = "relay";
  proxy.pid = 4242;
  proxy.ssh_auth_sock = "/tmp/agent.sock";
  ASSERT_NE(as<codec::UnitResponse>(request(*client, codec::SetClientId{proxy, true})), nullptr);
  mux::ClientId id;
  id.hostname = "laptop";
  id.username = "someone";
  id.pid = 1;
  ASSERT_NE(as<codec::UnitResponse>(request(*client, codec::SetClientId{id, false})), nullptr);
  id.pid = 2;
  ASSERT_NE(as<codec::UnitResponse>(request(*client, codec::SetClientId{id, false})), nullptr);
  auto listed = request(*client, codec::GetClientList{});
  const auto* clients = as<codec::GetClientListResponse>(listed);
  ASSERT_NE(clients, nullptr);
  ASSERT_EQ(clients->clients.size(), 1u);
  EXPECT_EQ(clients->clients[0].client_id->hostname, "laptop (via proxy pid 4242)");
  EXPECT_EQ(clients->clients[0].client_id->pid, 2u);
  EXPECT_EQ(clients->clients[0].client_id->ssh_auth_sock, std::optional<std::string>("/tmp/agent.sock"));

  clients_.clear();
  client.reset();
  ASSERT_TRUE(wait_until([] { return live_sessions() == 0; }));
  EXPECT_TRUE(mux_->iter_clients().empty());
}

// A window that moved its focus and told the server was told of the move
// in turn, and that notice, arriving after the window's next move, took the
// focus back, with the keys typed meanwhile. The client that asks is not
// told; every other client is.
TEST_F(SessionTest, AFocusMoveIsToldToEveryClientButTheOneThatAskedForIt) {
  start_listener();
  auto asking = connect();
  auto other = connect();
  const auto* spawned = spawn_cat(*asking);
  ASSERT_NE(spawned, nullptr);
  ASSERT_NE(spawn_cat(*asking), nullptr);
  const mux::PaneId first = spawned->pane_id;
  const auto focused_on = [&](const test_support::ProtocolClient& client) {
    std::size_t count = 0;
    for (const auto& received : client.received()) {
      const auto* focused = received->pdu.get_if<codec::PaneFocused>();
      if (focused && focused->pane_id == first) ++count;
    }
    return count;
  };
  ASSERT_NE(as<codec::UnitResponse>(request(*asking, codec::SetFocusedPane{first})), nullptr);
  EXPECT_TRUE(wait_until([&] { return focused_on(*other) > 0; }))
      << "the other client was not told";
  // Once a request after it is answered, whatever it was told has come.
  ASSERT_NE(as<codec::Pong>(request(*asking, codec::Pdu(codec::Ping{}))), nullptr);
  EXPECT_EQ(focused_on(*asking), 0u);
}

TEST_F(SessionTest, ZoomAndResizeNamingTheWrongTabChangeNothing) {
  start_listener();
  auto client = connect();
  const auto* a = spawn_cat(*client);
  const auto* b = spawn_cat(*client);
  ASSERT_TRUE(a && b);
  ASSERT_NE(a->tab_id, b->tab_id);

  auto zoomed = request(*client, codec::SetPaneZoomed{a->tab_id, b->pane_id, true});
  const auto* zoom_error = as<codec::ErrorResponse>(zoomed);
  ASSERT_NE(zoom_error, nullptr);
  EXPECT_EQ(zoom_error->reason,
            fmt::format("Error: pane {} is not in tab {}", b->pane_id, a->tab_id));
  EXPECT_EQ(mux_->get_tab(a->tab_id)->get_zoomed_pane(), nullptr);

  auto resized = request(*client, codec::Resize{99999, a->pane_id, mux::TerminalSize{10, 20, 0, 0, 96}});
  const auto* resize_error = as<codec::ErrorResponse>(resized);
  ASSERT_NE(resize_error, nullptr);
  EXPECT_EQ(resize_error->reason, "Error: no such tab 99999");
  EXPECT_EQ(mux_->get_pane(a->pane_id)->get_dimensions().cols, 80u);
}

// Between clients of different sizes the last resize won and typing did
// not: the client that last typed or resized now has its size.
TEST_F(SessionTest, ATabTakesTheSizeOfTheClientThatLastTypedOrResized) {
  start_listener();
  auto large = connect();
  auto small = connect();
  auto other = connect();  // types, never resizes, as `cli send-text` does
  codec::SpawnV2 spawn;
  spawn.domain = config::SpawnTabDomain{Kind::DefaultDomain, {}, 0};
  spawn.command = pty::CommandBuilder::from_argv({"cat"});
  spawn.size = mux::TerminalSize{24, 80, 0, 0, 96};
  spawn.workspace = "default";
  auto spawned = request(*large, spawn);
  const auto* pane = as<codec::SpawnResponse>(spawned);
  ASSERT_NE(pane, nullptr);
  auto tab = mux_->get_tab(pane->tab_id);
  ASSERT_TRUE(tab);
  const mux::TerminalSize large_size{30, 100, 1000, 600, 96};
  const mux::TerminalSize small_size{20, 60, 600, 400, 96};
  auto key = [&] {
    codec::SendKeyDown down;
    down.pane_id = pane->pane_id;
    down.event.key = input_types::KeyCode::Char('x');
    return codec::Pdu(down);
  };

  struct Step {
    const char* what;
    test_support::ProtocolClient* client;
    codec::Pdu pdu;
    mux::TerminalSize size;
  };
  const Step steps[] = {
      {"the large client resizes", large.get(),
       codec::Resize{pane->tab_id, pane->pane_id, large_size}, large_size},
      {"the small client resizes", small.get(),
       codec::Resize{pane->tab_id, pane->pane_id, small_size}, small_size},
      {"the large client writes", large.get(), codec::WriteToPane{pane->pane_id, {'x'}},
       large_size},
      {"a client that never resized writes", other.get(), codec::WriteToPane{pane->pane_id, {'y'}},
       large_size},
      {"the small client types", small.get(), key(), small_size},
      {"the small client types again", small.get(), key(), small_size},
      {"the large client pastes", large.get(), codec::SendPaste{pane->pane_id, "z"}, large_size},
  };
  for (const Step& step : steps) {
    auto reply = request(*step.client, step.pdu);
    ASSERT_NE(as<codec::UnitResponse>(reply), nullptr) << step.what;
    EXPECT_EQ(tab->get_size().debug_string(), step.size.debug_string()) << step.what;
  }
}

TEST_F(SessionTest, GetTlsCredsAnswersTheCaAndAFreshClientCredential) {
  test_support::ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime_.path().string());
  start_listener();
  auto client = connect();
  auto reply = request(*client, codec::GetTlsCreds{});
  const auto* creds = as<codec::GetTlsCredsResponse>(reply);
  ASSERT_NE(creds, nullptr) << (reply ? codec::to_text(reply->pdu) : "no reply");
  EXPECT_THAT(creds->ca_cert_pem, StartsWith("-----BEGIN CERTIFICATE-----"));
  EXPECT_THAT(creds->client_cert_pem, HasSubstr("-----BEGIN PRIVATE KEY-----"));
  const auto pki = runtime_.path() / "tondrel-tty" / "pki";
  EXPECT_TRUE(std::filesystem::exists(pki / "ca.pem"));
  EXPECT_TRUE(std::filesystem::exists(pki / "server.pem"));
  // The key stays out of the reply's printed form.
  EXPECT_THAT(codec::to_text(reply->pdu), ::testing::Not(HasSubstr("PRIVATE KEY")));
}

}  // namespace
}  // namespace mux_server_sessions::testing
