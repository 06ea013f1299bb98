// Attaching to a real server process over a unix socket: the server is
// started because none answers, a remote bash pane is spawned through the
// client domain, its rows reach the cache, typed keys reach bash, and a
// second reconcile makes nothing new.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "logging/debug-quote.h"
#include "mux-client/client/child-process.h"
#include "mux-client/pane/line-images.h"
#include "mux-client/pane/renderable.h"
#include "mux-client/tests/client-mux-fixture.h"
#include "mux/tab/tab.h"
#include "test-support/capture-logger.h"
#include "test-support/listening-socket.h"
#include "test-support/mux-protocol/protocol-client.h"

namespace mux_client {
namespace {

using namespace std::chrono_literals;

class AttachTest : public ClientMuxTest {
 protected:
  void SetUp() override {
    ClientMuxTest::SetUp();
    domain_config_.name = "remote";
    domain_config_.socket_path = runtime_.path() / "tondrel-tty" / "sock";
  }

  void TearDown() override {
    detach_domain();
    if (socat_pid_ > 0) {
      ::kill(socat_pid_, SIGKILL);
      (void)wait_child(std::exchange(socat_pid_, -1));
    }
    std::ifstream pid_file(runtime_.path() / "tondrel-tty" / "test-server.pid");
    pid_t pid = 0;
    if (pid_file >> pid && pid > 1) {
      ::kill(pid, SIGTERM);
      if (!wait_until([&] { return !std::filesystem::exists(runtime_.path() / "tondrel-tty" / "test-server.pid"); })) {
        ADD_FAILURE() << "the test server did not end on SIGTERM";
        ::kill(pid, SIGKILL);
      }
    }
    if (server_pid_ > 0) (void)wait_child(server_pid_);
    shutdown_mux();
  }

  // The test server started directly, listening on the domain's socket.
  void start_test_server() {
    const std::string server =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tondrel-tty-mux-server")
            .string();
    auto started = start_child({server}, -1, -1);
    ASSERT_TRUE(started.has_value()) << started.error().to_string();
    server_pid_ = started->pid;
    ASSERT_TRUE(wait_until([&] { return test_support::unix_socket_listening(*domain_config_.socket_path); }))
        << "the server did not listen";
  }

  // The test server started, a domain attached to it, and `command` spawned
  // in a tab of a new window: the tab, or none after a failure.
  std::shared_ptr<mux::Tab> attach_and_spawn(const mux::TerminalSize& size, pty::CommandBuilder command) {
    start_test_server();
    if (HasFatalFailure()) return nullptr;
    domain_ = ClientDomain::make_new(domain_config_);
    mux_->add_domain(domain_);
    auto attached = run(domain_->attach(std::nullopt));
    if (!attached) {
      ADD_FAILURE() << attached.error().to_string();
      return nullptr;
    }
    // Held until the tab is in: an empty window is pruned when announced.
    auto builder = mux_->new_empty_window();
    auto tab = run(domain_->spawn(size, std::move(command), std::nullopt, builder.window_id));
    if (!tab) {
      ADD_FAILURE() << tab.error().to_string();
      return nullptr;
    }
    return *tab;
  }

  config::UnixDomain domain_config_;
  pid_t server_pid_ = -1;
  pid_t socat_pid_ = -1;
};

TEST_F(AttachTest, StartsTheServerMirrorsABashPaneAndTypesIntoIt) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  // The connect step alone first, through a headless UI whose lines are
  // logged: a missing socket means no server, which is started at once.
  {
    ClientConnection connection(domain_config_);
    auto connected = connection.connect(true, mux::ConnectionUI::new_headless(), false);
    ASSERT_TRUE(connected.has_value()) << connected.error().to_string();
  }
  std::vector<std::string> ui_lines;
  ASSERT_TRUE(wait_until([&] {
    ui_lines.clear();
    for (const auto& record : logger.records_for("mux::connui")) {
      if (record.message.starts_with("Output: ")) ui_lines.push_back(record.message.substr(8));
      // Each text is logged as the change that shows it.
    }
    return ui_lines.size() >= 4;
  })) << "the connection UI did not show four lines";
  auto shown = [](const std::string& text) {
    return "[Text(" + logging::quoted_for_debug(mux::with_crlf(text)) + ")]";
  };
  const std::string target = "Socket(\"" + domain_config_.socket_path->string() + "\")";
  const std::string server =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tondrel-tty-mux-server")
          .string();
  EXPECT_EQ(ui_lines[0], shown("Connect to " + target + "\n"));
  EXPECT_EQ(ui_lines[1], shown("Error: connecting to " + domain_config_.socket_path->string() +
                               ": connect: No such file or directory.  Will try spawning server.\n"));
  EXPECT_EQ(ui_lines[2], shown("\tRunning: \"" + server + "\" \"--daemonize\"\n"));
  EXPECT_EQ(ui_lines[3], shown("Connected!\n"));

  domain_ = ClientDomain::make_new(domain_config_);
  mux_->add_domain(domain_);
  EXPECT_EQ(domain_->state(), mux::AttachState::Detached);
  auto attached = run(domain_->attach(std::nullopt));
  ASSERT_TRUE(attached.has_value()) << attached.error().to_string();
  EXPECT_EQ(domain_->state(), mux::AttachState::Attached);

  const mux::TerminalSize size{24, 80, 0, 0, 96};
  // Held until the tab is in: an empty window is pruned when announced.
  auto builder = mux_->new_empty_window();
  const mux::WindowId window = builder.window_id;
  auto tab = run(domain_->spawn(size,
                                pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"}),
                                std::nullopt, window));
  ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
  auto pane = std::dynamic_pointer_cast<ClientPane>((*tab)->get_active_pane());
  ASSERT_NE(pane, nullptr);

  auto screen_text = [&] {
    const auto top = pane->get_dimensions().physical_top;
    auto [first, lines] = pane->get_lines({top, top + 24});
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(trimmed(line));
    return texts;
  };
  ASSERT_TRUE(wait_until([&] { return screen_text().front() == "$"; }))
      << "no prompt in the cache: " << screen_text().front();

  for (char c : std::string("echo hi")) ASSERT_TRUE(pane->key_down(input_types::KeyCode::Char(c), {}));
  ASSERT_TRUE(pane->key_down(input_types::KeyCode::Char(U'\r'), {}));
  // The server's own rows, read by a second client, are the cached ones.
  auto peer = test_support::ProtocolClient::connect(*domain_config_.socket_path);
  ASSERT_TRUE(peer.has_value()) << peer.error().to_string();
  // The echo of the command and its output change different rows, which
  // reach the cache apart: all three are awaited.
  ASSERT_TRUE(wait_until([&] {
    auto texts = screen_text();
    return texts.size() > 2 && texts[0] == "$ echo hi" && texts[1] == "hi" && texts[2] == "$";
  })) << "the typed command did not run: " << screen_text()[0] << " | " << screen_text()[1]
     << [&] {
          std::string out;
          for (const auto& r : logger.records()) {
            if (r.target.starts_with("corvane_client") || r.target.starts_with("corvane_codec") || r.message.starts_with("encode")) out += r.target + ": " + r.message + "\n";
          }
          return out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
        }();

  const auto top = pane->get_dimensions().physical_top;
  const std::uint64_t serial =
      (*peer)->send(codec::GetLines{pane->remote_pane_id(), {{top, top + 3}}});
  test_support::ProtocolClient::Received reply;
  ASSERT_TRUE(wait_until([&] { return (reply = (*peer)->reply(serial)) != nullptr; }));
  const auto* lines = reply->pdu.get_if<codec::GetLinesResponse>();
  ASSERT_NE(lines, nullptr);
  std::vector<std::string> server_rows;
  for (const auto& [row, line] : lines->lines.lines) server_rows.push_back(trimmed(line));
  const auto cached = screen_text();
  EXPECT_EQ(server_rows, (std::vector<std::string>{cached[0], cached[1], cached[2]}));

  // A second reconcile finds every window, tab and pane again.
  const auto panes_before = client_panes().size();
  const auto windows_before = mux_->iter_windows().size();
  auto resynced = run(domain_->resync());
  ASSERT_TRUE(resynced.has_value()) << resynced.error().to_string();
  EXPECT_EQ(client_panes().size(), panes_before);
  EXPECT_EQ(mux_->iter_windows().size(), windows_before);
  EXPECT_EQ((*tab)->get_active_pane(), pane);

  // A tab title set here reaches the server.
  (*tab)->set_title("set locally");
  std::vector<std::string> server_titles;
  EXPECT_TRUE(wait_until([&] {
    const std::uint64_t asked = (*peer)->send(codec::ListPanes{});
    test_support::ProtocolClient::Received listed;
    if (!wait_until([&] { return (listed = (*peer)->reply(asked)) != nullptr; }, 5s)) return false;
    if (const auto* panes = listed->pdu.get_if<codec::ListPanesResponse>()) {
      server_titles = panes->tab_titles;
    }
    return server_titles == std::vector<std::string>{"set locally"};
  }, 10s)) << "the server's tab titles: " << (server_titles.empty() ? "" : server_titles[0]);
}


// A pane listed on attach came in with its cursor at the start of the
// screen whatever the server's pane had: the pushes that had moved it went
// out before this client knew the pane, and none came again while it
// stayed. The first window on a server that the GUI had just started drew
// the cursor in column 0 of the prompt's row so.
TEST_F(AttachTest, APaneListedOnAttachHasTheCursorOfTheServersPane) {
  auto tab = attach_and_spawn({24, 80, 0, 0, 96},
                              pty::CommandBuilder::from_argv({"sh", "-c", "printf 'prompt> '; exec cat"}));
  ASSERT_NE(tab, nullptr);
  auto spawned = std::dynamic_pointer_cast<ClientPane>(tab->get_active_pane());
  ASSERT_NE(spawned, nullptr);
  ASSERT_TRUE(wait_until([&] { return spawned->get_cursor_position().x == 8; }))
      << "the spawned pane's cursor is at " << spawned->get_cursor_position().x;
  const mux::PaneId remote = spawned->remote_pane_id();
  const mux::StableCursorPosition cursor = spawned->get_cursor_position();
  spawned.reset();
  tab.reset();

  domain_->perform_detach();
  ASSERT_TRUE(wait_until([&] { return client_panes().empty(); }));
  auto attached = run(domain_->attach(std::nullopt));
  ASSERT_TRUE(attached.has_value()) << attached.error().to_string();
  std::shared_ptr<ClientPane> listed;
  for (const auto& pane : client_panes()) {
    if (pane->remote_pane_id() == remote) listed = pane;
  }
  ASSERT_NE(listed, nullptr) << "the attach listed no pane " << remote;
  // Before any push or poll: the pane's output was over before this attach.
  EXPECT_TRUE(listed->get_cursor_position() == cursor)
      << "the listed pane's cursor is at " << listed->get_cursor_position().x << ","
      << listed->get_cursor_position().y;
}

TEST_F(AttachTest, APaneMovedToANewTabIsFoundInItAfterTheResync) {
  domain_ = ClientDomain::make_new(domain_config_);
  mux_->add_domain(domain_);
  auto detached = run(domain_->move_pane_to_new_tab(0, std::nullopt, std::nullopt));
  ASSERT_FALSE(detached.has_value());
  EXPECT_EQ(detached.error().to_string(), "domain is not attached");

  ASSERT_NO_FATAL_FAILURE(start_test_server());
  auto attached = run(domain_->attach(std::nullopt));
  ASSERT_TRUE(attached.has_value()) << attached.error().to_string();
  const mux::TerminalSize size{24, 80, 0, 0, 96};
  auto builder = mux_->new_empty_window();
  const mux::WindowId window = builder.window_id;
  auto bash = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
  auto tab = run(domain_->spawn(size, bash, std::nullopt, window));
  ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
  const auto first = (*tab)->get_active_pane();
  auto second = run(domain_->split_pane(mux::SplitPaneSource::spawn(bash), (*tab)->tab_id(),
                                        first->pane_id(), mux::SplitRequest{}));
  ASSERT_TRUE(second.has_value()) << second.error().to_string();
  ASSERT_EQ((*tab)->count_panes(), 2u);

  auto invalid = run(domain_->move_pane_to_new_tab(999999, window, std::nullopt));
  ASSERT_FALSE(invalid.has_value());
  EXPECT_EQ(invalid.error().to_string(), "no such pane 999999");

  auto moved = run(domain_->move_pane_to_new_tab((*second)->pane_id(), window, std::nullopt));
  ASSERT_TRUE(moved.has_value()) << moved.error().to_string();
  ASSERT_TRUE(moved->has_value());
  const auto& [new_tab, new_window] = **moved;
  EXPECT_EQ(new_window, window);
  EXPECT_NE(new_tab->tab_id(), (*tab)->tab_id());
  // The same client pane, now alone in its own tab; the old tab keeps the first.
  ASSERT_EQ(new_tab->count_panes(), 1u);
  EXPECT_EQ(new_tab->get_active_pane(), *second);
  EXPECT_EQ((*tab)->count_panes(), 1u);
  EXPECT_EQ((*tab)->get_active_pane(), first);
}

// A pane listing answered before the server took this client's resize came
// back after it: applying it here sent the server's old size back to the
// server, which kept it, and an attached window's panes stayed at the cells
// the server had assumed. The server's layout is applied here, never echoed;
// a change of dpi alone is a resize too.
TEST_F(AttachTest, ALateListingOfTheServersOldLayoutIsNotSentBackToTheServer) {
  const mux::TerminalSize assumed{24, 80, 640, 384, 0};
  auto tab = attach_and_spawn(assumed, pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"}));
  ASSERT_TRUE(tab);
  auto link = domain_->link();
  ASSERT_TRUE(link);
  auto server_size = [&]() -> std::string {
    auto panes = run(link->client.list_panes());
    if (!panes || panes->tabs.size() != 1) return "no single tab";
    const auto* leaf = panes->tabs.front().as_leaf();
    return leaf ? leaf->size.debug_string() : "no single pane";
  };
  auto stale = run(link->client.list_panes());
  ASSERT_TRUE(stale.has_value()) << stale.error().to_string();

  const mux::TerminalSize window{30, 100, 1000, 600, 120};
  tab->resize(window);
  // Once the pane's pushes carry the new size too, nothing older is on its way.
  auto pane = std::dynamic_pointer_cast<ClientPane>(tab->get_active_pane());
  ASSERT_TRUE(pane);
  auto pane_has = [&](const mux::TerminalSize& size) {
    const auto d = pane->get_dimensions();
    return d.cols == size.cols && d.viewport_rows == size.rows && d.pixel_width == size.pixel_width &&
           d.pixel_height == size.pixel_height;
  };
  ASSERT_TRUE(wait_until([&] { return server_size() == window.debug_string() && pane_has(window); }))
      << "the server never took the resize: " << server_size();

  auto late = run(ClientDomain::reconcile(link, std::move(*stale), std::nullopt));
  ASSERT_TRUE(late.has_value()) << late.error().to_string();
  EXPECT_EQ(tab->get_size().debug_string(), assumed.debug_string())
      << "the listing is the server's word on the layout";
  EXPECT_EQ(server_size(), window.debug_string());
  // The next listing, which the server's own push asks for, brings ours back.
  auto synced = run(domain_->resync());
  ASSERT_TRUE(synced.has_value()) << synced.error().to_string();
  EXPECT_EQ(server_size(), window.debug_string());
  EXPECT_EQ(tab->get_size().debug_string(), window.debug_string());

  mux::TerminalSize other_screen = window;
  other_screen.dpi = 192;
  tab->resize(other_screen);
  EXPECT_TRUE(wait_until([&] { return server_size() == other_screen.debug_string(); }))
      << "a new dpi alone did not reach the server: " << server_size();
  // The connection goes with the domain only when nothing else holds it.
  pane.reset();
  link.reset();
}

// A listing asked for before this client moved the focus came back after
// it: it gave the tab the server's old active pane again, and keys typed
// just after a key that changed the pane went to the pane left. A listing
// from before the last focus change keeps the pane chosen here; one from
// after it is the server's word.
TEST_F(AttachTest, AListingFromBeforeTheFocusMovedKeepsThePaneChosenHere) {
  auto bash = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
  auto tab = attach_and_spawn(mux::TerminalSize{24, 80, 0, 0, 96}, bash);
  ASSERT_TRUE(tab);
  const auto first = std::dynamic_pointer_cast<ClientPane>(tab->get_active_pane());
  ASSERT_TRUE(first);
  auto split = run(domain_->split_pane(mux::SplitPaneSource::spawn(bash), tab->tab_id(),
                                       first->pane_id(), mux::SplitRequest{}));
  ASSERT_TRUE(split.has_value()) << split.error().to_string();
  const auto second = std::dynamic_pointer_cast<ClientPane>(*split);
  ASSERT_TRUE(second);
  second->advise_focus();
  auto link = domain_->link();
  ASSERT_TRUE(link);
  const auto server_active = [&]() -> std::optional<mux::PaneId> {
    auto panes = run(link->client.list_panes());
    if (!panes || panes->tabs.size() != 1) return std::nullopt;
    std::optional<mux::PaneId> active;
    const std::function<void(const mux::PaneNode&)> walk = [&](const mux::PaneNode& node) {
      if (const auto* split = node.as_split()) {
        if (split->left) walk(*split->left);
        if (split->right) walk(*split->right);
      } else if (const auto* leaf = node.as_leaf(); leaf && leaf->is_active_pane) {
        active = leaf->pane_id;
      }
    };
    walk(panes->tabs.front());
    return active;
  };
  ASSERT_TRUE(wait_until([&] { return server_active() == second->remote_pane_id(); }));

  const auto before = link->focus_changes();
  auto stale = run(link->client.list_panes());
  ASSERT_TRUE(stale.has_value()) << stale.error().to_string();
  auto also_stale = run(link->client.list_panes());
  ASSERT_TRUE(also_stale.has_value()) << also_stale.error().to_string();
  tab->set_active_pane(first);
  first->advise_focus();
  ASSERT_TRUE(wait_until([&] { return server_active() == first->remote_pane_id(); }));
  auto late = run(ClientDomain::reconcile(link, std::move(*stale), std::nullopt, before));
  ASSERT_TRUE(late.has_value()) << late.error().to_string();
  EXPECT_EQ(tab->get_active_pane()->pane_id(), first->pane_id())
      << "the old listing moved the focus back";

  // Told nothing newer here, the listing holds.
  auto current = run(
      ClientDomain::reconcile(link, std::move(*also_stale), std::nullopt, link->focus_changes()));
  ASSERT_TRUE(current.has_value()) << current.error().to_string();
  EXPECT_EQ(tab->get_active_pane()->pane_id(), second->pane_id());
  link.reset();
}

// A push that asks for a resync came just before a detach: the listing came
// back after it and brought the detached panes back into the mux, where no
// attachment kept them, and the window of a lost server opened for them.
TEST_F(AttachTest, AResyncUnderWayWhenTheDomainDetachesBringsNoPaneBack) {
  auto tab = attach_and_spawn(mux::TerminalSize{24, 80, 0, 0, 96},
                              pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"}));
  ASSERT_TRUE(tab);

  // The resync runs up to its request; the detach comes before the answer.
  std::optional<errors::Result<void>> synced;
  executor::spawn_into_main_thread([](std::shared_ptr<ClientDomain> domain,
                                      std::optional<errors::Result<void>>* out) -> executor::Task<void> {
    out->emplace(co_await domain->resync());
  }(domain_, &synced)).detach();
  executor::spawn_into_main_thread([](std::shared_ptr<ClientDomain> domain) -> executor::Task<void> {
    domain->perform_detach();
    co_return;
  }(domain_)).detach();
  ASSERT_TRUE(wait_until([&] { return synced.has_value(); }));
  EXPECT_TRUE(synced->has_value()) << synced->error().to_string();
  EXPECT_TRUE(client_panes().empty()) << client_panes().size() << " client panes came back";
}

TEST_F(AttachTest, TheCursorAProgramHidesIsHiddenInTheClientPane) {
  // Hidden, then shown and hidden again after a line of output each, so
  // that every change travels with a push of its own.
  auto tab = attach_and_spawn(
      mux::TerminalSize{24, 80, 0, 0, 96},
      pty::CommandBuilder::from_argv({"sh", "-c",
                                      "printf 'one\\033[?25l\\n'; read a; "
                                      "printf 'two\\033[?25h\\n'; read b; "
                                      "printf 'three\\033[?25l\\n'; exec sleep 600"}));
  ASSERT_TRUE(tab);
  auto pane = std::dynamic_pointer_cast<ClientPane>(tab->get_active_pane());
  ASSERT_NE(pane, nullptr);
  auto row_shows = [&](std::size_t row, std::string_view text) {
    const auto top = pane->get_dimensions().physical_top;
    auto [first, lines] = pane->get_lines({top, top + 24});
    return lines.size() > row && trimmed(lines[row]) == text;
  };
  auto visibility = [&] { return pane->get_cursor_position().visibility; };
  using surface::CursorVisibility;

  ASSERT_TRUE(wait_until([&] { return row_shows(0, "one"); }));
  EXPECT_TRUE(wait_until([&] { return visibility() == CursorVisibility::Hidden; }))
      << "the client pane's cursor is still shown";
  ASSERT_TRUE(pane->key_down(input_types::KeyCode::Char(U'\r'), {}));
  ASSERT_TRUE(wait_until([&] { return row_shows(2, "two"); }));
  EXPECT_TRUE(wait_until([&] { return visibility() == CursorVisibility::Visible; }));
  ASSERT_TRUE(pane->key_down(input_types::KeyCode::Char(U'\r'), {}));
  ASSERT_TRUE(wait_until([&] { return row_shows(4, "three"); }));
  EXPECT_TRUE(wait_until([&] { return visibility() == CursorVisibility::Hidden; }));
}

// Each alert of the server's pane is told once on this side: a window
// counts its unseen output and redraws its progress once per alert.
TEST_F(AttachTest, EachAlertOfTheServersPaneIsToldOnce) {
  std::mutex told_mutex;
  std::vector<std::string> told;
  const auto told_now = [&] {
    std::lock_guard lock(told_mutex);
    return told;
  };
  mux_->subscribe([&](mux::MuxNotification n) {
    const auto* alert = n.get<mux::MuxNotification::Alert>();
    if (alert == nullptr) return true;
    std::lock_guard lock(told_mutex);
    if (const auto* progress = std::get_if<term::Alert::Progress>(&alert->alert.value)) {
      told.push_back(fmt::format("progress {}", progress->progress.value));
    } else if (const auto* var = std::get_if<term::Alert::SetUserVar>(&alert->alert.value)) {
      told.push_back("var " + var->name);
    }
    return true;
  });
  auto tab =
      attach_and_spawn(mux::TerminalSize{24, 80, 0, 0, 96},
                       pty::CommandBuilder::from_argv(
                           {"sh", "-c",
                            "printf '\\033]9;4;1;30\\a\\033]1337;SetUserVar=a=MQ==\\a'; read x; "
                            "printf '\\033]9;4;1;60\\adone\\n'; exec sleep 600"}));
  ASSERT_TRUE(tab);
  auto pane = std::dynamic_pointer_cast<ClientPane>(tab->get_active_pane());
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(wait_until([&] { return told_now().size() >= 2; })) << fmt::format("{}", told_now());
  ASSERT_TRUE(pane->key_down(input_types::KeyCode::Char(U'\r'), {}));
  ASSERT_TRUE(wait_until([&] { return std::ranges::count(told_now(), "progress 60") > 0; }))
      << fmt::format("{}", told_now());
  // Time for a second notice of the last one to arrive.
  wait_until([] { return false; }, 300ms);
  EXPECT_EQ(told_now(), (std::vector<std::string>{"progress 30", "var a", "progress 60"}));
}

// A 2x2 PNG, shown over three cells of the top row.
constexpr std::string_view kImageOverThreeCells =
    "printf '\\033]1337;File=inline=1;width=3;height=1;preserveAspectRatio=0:"
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR4nGP4z8DwH4RBCAwBRcwH+conGc8AAAAASUVORK5CYII="
    "\\a'; exec sleep 600";

TEST_F(AttachTest, ImageCellsArriveWithTheirDataAndACachedHashIsNotAskedForAgain) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  auto tab = attach_and_spawn(mux::TerminalSize{24, 80, 800, 480, 96},
                              pty::CommandBuilder::from_argv({"sh", "-c", std::string(kImageOverThreeCells)}));
  ASSERT_TRUE(tab);
  auto pane = std::dynamic_pointer_cast<ClientPane>(tab->get_active_pane());
  ASSERT_NE(pane, nullptr);

  std::vector<cell::ImageHash> hashes;
  ASSERT_TRUE(wait_until([&] {
    hashes.clear();
    const auto top = pane->get_dimensions().physical_top;
    auto [first, lines] = pane->get_lines({top, top + 1});
    if (lines.empty()) return false;
    auto cells = lines[0].cells_mut();
    for (std::size_t x = 0; x < 3 && x < cells.size(); ++x) {
      if (auto images = cells[x].attrs().images(); images && !images->empty()) {
        hashes.push_back((*images)[0].data->hash());
      }
    }
    return hashes.size() == 3;
  })) << "the top row's first three cells did not get their image";
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_EQ(hashes[1], hashes[2]);
  auto image_requests = [&] {
    std::size_t n = 0;
    for (const auto& record : logger.records()) {
      if (record.message.starts_with("encode_async GetImageCell ")) ++n;
    }
    return n;
  };
  // The row arrives both as bonus lines and as a fetched row, often at
  // once: the hash is asked for once all the same.
  EXPECT_EQ(image_requests(), 1u) << "the image was asked for more than once";

  // Fetched again, the row's image comes from the process's cache.
  pane->with_renderable([](Renderable& cache) { cache.mark_all_stale(); });
  (void)pane->get_lines({0, 1});
  ASSERT_TRUE(wait_until([&] {
    return pane->with_renderable([](Renderable& cache) {
      auto* entry = cache.lines.find(0);
      return entry && std::holds_alternative<LineEntry::Line>(entry->state);
    });
  })) << "the stale row was not fetched again";
  auto [first, again] = pane->get_lines({0, 1});
  ASSERT_FALSE(again.empty());
  EXPECT_TRUE(again[0].cells_mut()[0].attrs().images().has_value());
  EXPECT_EQ(image_requests(), 1u) << "a cached hash was asked for again";
  EXPECT_GE(cached_image_count(), 1u);
}
}  // namespace
}  // namespace mux_client

namespace mux_client {
namespace {

// Whether something listens on TCP `port` of 127.0.0.1 (from /proc/net/tcp).
bool tcp_listening(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  const std::string local = fmt::format("0100007F:{:04X}", port);
  while (std::getline(table, line)) {
    if (line.find(local) != std::string::npos && line.find(" 0A ") != std::string::npos) return true;
  }
  return false;
}

TEST_F(AttachTest, ATlsDomainReconnectsWithGrowingWaitsToTheSamePanes) {
  // This test waits through the 1, 2 and 4 second pauses of a reconnection:
  // the only way to show them.
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  ASSERT_NO_FATAL_FAILURE(start_test_server());

  // Credentials minted by the server itself.
  auto unix_client = Client::make_new(std::nullopt, domain_config_, true,
                                      mux::ConnectionUI::new_headless(), true);
  ASSERT_TRUE(unix_client.has_value()) << unix_client.error().to_string();
  auto creds = run(unix_client->get_tls_creds());
  ASSERT_TRUE(creds.has_value()) << creds.error().to_string();
  const auto dir = runtime_.path() / "creds";
  std::filesystem::create_directory(dir);
  std::ofstream(dir / "ca.pem") << creds->ca_cert_pem;
  std::ofstream(dir / "client.pem") << creds->client_cert_pem;
  const auto server_pem = runtime_.path() / "tondrel-tty" / "pki" / "server.pem";
  ASSERT_TRUE(std::filesystem::exists(server_pem));

  const int port = test_support::free_loopback_port();
  const std::vector<std::string> socat = {
      "socat",
      fmt::format("OPENSSL-LISTEN:{},bind=127.0.0.1,reuseaddr,cert={},cafile={},verify=1", port,
                  server_pem.string(), (dir / "ca.pem").string()),
      "UNIX-CONNECT:" + domain_config_.socket_path->string()};
  auto start_socat = [&] {
    auto front = start_child(socat, -1, -1);
    EXPECT_TRUE(front.has_value()) << front.error().to_string();
    socat_pid_ = front ? front->pid : -1;
    EXPECT_TRUE(wait_until([&] { return tcp_listening(port); })) << "socat did not listen";
  };
  start_socat();

  config::TlsDomainClient tls;
  tls.name = "tls";
  tls.remote_address = fmt::format("localhost:{}", port);
  tls.pem_cert = dir / "client.pem";
  tls.pem_private_key = dir / "client.pem";
  tls.pem_root_certs = {dir / "ca.pem"};
  domain_ = ClientDomain::make_new(tls);
  mux_->add_domain(domain_);
  auto attached = run(domain_->attach(std::nullopt));
  ASSERT_TRUE(attached.has_value()) << attached.error().to_string();

  auto builder = mux_->new_empty_window();
  auto tab = run(domain_->spawn(mux::TerminalSize{24, 80, 0, 0, 96},
                                pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"}),
                                std::nullopt, builder.window_id));
  ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
  const auto panes_before = client_panes();
  ASSERT_EQ(panes_before.size(), 1u);

  // The TLS end goes away without a close-notify.
  ASSERT_GT(socat_pid_, 0);
  ::kill(socat_pid_, SIGKILL);
  (void)wait_child(std::exchange(socat_pid_, -1));
  auto logged = [&](const std::string& text) {
    for (const auto& record : logger.records_for("corvane_client::client")) {
      if (record.message.find(text) != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(wait_until([&] { return logged("; will reconnect in 2s"); }))
      << "no reconnection attempt after 1 s";
  ASSERT_TRUE(wait_until([&] { return logged("; will reconnect in 4s"); }))
      << "no second attempt";
  for (const auto& record : logger.records_for("corvane_client::client")) {
    if (record.message.starts_with("problem reconnecting: ")) {
      EXPECT_NE(record.message.find("connecting to localhost:"), std::string::npos)
          << record.message;
    }
  }
  start_socat();
  ASSERT_TRUE(wait_until([&] { return logged("Reconnected!"); })) << "did not reconnect";
  for (const auto& record : logger.records_for("corvane_client::client")) {
    if (record.message == "Reconnected!") {
      EXPECT_EQ(record.level, logging::Level::Info);
    }
  }
  EXPECT_EQ(domain_->state(), mux::AttachState::Attached);
  // The resync after the reconnection finds the same pane.
  auto synced = run(domain_->resync());
  ASSERT_TRUE(synced.has_value()) << synced.error().to_string();
  EXPECT_EQ(client_panes(), panes_before);
  // The reconnection's window closes once the resync after it succeeded.
  EXPECT_TRUE(wait_until([&] { return client_panes().size() == mux_->iter_panes().size(); }))
      << "the reconnection window stayed open";
}

}  // namespace
}  // namespace mux_client
