// Handing a start request to a running GUI: a GUI socket listener over a
// registry in this process plays the running GUI.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <fstream>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"
#include "executor/schedule/spawn.h"
#include "lua-support/main-thread.h"
#include "mux-client/discovery/gui-discovery.h"
#include "mux-server-sessions/gui-socket/gui-socket-listener.h"
#include "mux-server-sessions/gui-socket/publish-decision.h"
#include "mux/domain/local-domain.h"
#include "mux/registry/mux.h"
#include "test-support/capture-logger.h"
#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

namespace mux_client {
namespace {

using namespace std::chrono_literals;

class GuiHandoffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(runtime_.path().c_str(), 0700);
    env_.set("TONDREL_TTY_CONFIG_FILE", std::nullopt);
    env_.set("TONDREL_TTY_PANE", std::nullopt);
    auto created = executor::EventLoop::create();
    ASSERT_TRUE(created.has_value());
    loop_ = std::move(*created);
    loop_->install_as_schedulers();
    lua_support::mark_lua_main_thread();
    local_ = std::make_shared<mux::LocalDomain>("local");
    mux_ = std::make_shared<mux::Mux>(local_);
    mux::Mux::set_mux(mux_);
    socket_ = mux_server_sessions::gui_socket_path(runtime_.path());
    auto listener = mux_server_sessions::GuiSocketListener::start(
        socket_, mux_server_sessions::GuiSocketOptions{false, "term", runtime_.path(), {}});
    ASSERT_TRUE(listener.has_value()) << listener.error().to_string();
    listener_ = std::move(*listener);
  }

  void TearDown() override {
    listener_->stop();
    for (const auto& pane : mux_->iter_panes()) {
      pane->kill();
      mux_->remove_pane(pane->pane_id());
    }
    loop_->run_until([] { return false; }, 100ms);
    mux::Mux::shutdown();
    mux_.reset();
    local_.reset();
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    loop_.reset();
  }

  errors::Result<codec::SpawnResponse> offer(GuiStartRequest request) {
    config::UnixDomain domain;
    domain.socket_path = socket_;
    domain.no_serve_automatically = true;
    auto client = Client::make_new(std::nullopt, domain, false, mux::ConnectionUI::new_headless(), true);
    if (!client) return std::unexpected(std::move(client.error()));
    std::optional<errors::Result<codec::SpawnResponse>> out;
    executor::spawn_into_main_thread(
        [](Client c, GuiStartRequest r, std::optional<errors::Result<codec::SpawnResponse>>* slot)
            -> executor::Task<void> {
          auto task = client_start_gui_task(std::move(c), mux::ConnectionUI::new_headless(), std::move(r));
          slot->emplace(co_await std::move(task));
        }(std::move(*client), std::move(request), &out))
        .detach();
    EXPECT_TRUE(loop_->run_until([&] { return out.has_value(); }, 30s)) << "no answer";
    if (!out) return errors::fail("no answer");
    return std::move(*out);
  }

  test_support::TempDir runtime_;
  test_support::ScopedEnvironment env_;
  std::unique_ptr<executor::EventLoop> loop_;
  std::shared_ptr<mux::Mux> mux_;
  std::shared_ptr<mux::LocalDomain> local_;
  std::filesystem::path socket_;
  std::unique_ptr<mux_server_sessions::GuiSocketListener> listener_;
};

TEST_F(GuiHandoffTest, TheRunningGuiSpawnsTheCommand) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  EXPECT_EQ(discover_gui_sockets(runtime_.path()), std::vector<std::filesystem::path>{socket_});
  GuiStartRequest request;
  request.command = pty::CommandBuilder::from_argv({"cat"});
  auto spawned = offer(std::move(request));
  ASSERT_TRUE(spawned.has_value()) << spawned.error().to_string();
  EXPECT_NE(mux_->get_pane(spawned->pane_id), nullptr);
  // 24 rows and 80 columns of the default configuration, 8 by 16 pixels each.
  EXPECT_EQ(spawned->size.rows, 24u);
  EXPECT_EQ(spawned->size.cols, 80u);
  const auto outcome = mux_server_sessions::offer_outcome(
      {mux_server_sessions::Publish::Kind::TryPathOrPublish, socket_}, spawned);
  EXPECT_TRUE(outcome.handed_off);
  bool announced = false;
  for (const auto& record : logger.records()) {
    announced |= record.level == logging::Level::Info &&
                 record.message.starts_with("Spawned your command via the existing GUI instance.");
  }
  EXPECT_TRUE(announced);
}

TEST_F(GuiHandoffTest, AnotherExecutableStartsItsOwnGuiWithoutALink) {
  GuiStartRequest request;
  request.command = pty::CommandBuilder::from_argv({"printf", "hello"});
  request.own_executable = "/usr/bin/another-terminal";
  auto spawned = offer(std::move(request));
  ASSERT_FALSE(spawned.has_value());
  EXPECT_EQ(spawned.error().to_string(), kDifferentExecutable);
  EXPECT_TRUE(mux_->iter_panes().empty());
  ASSERT_TRUE(offer_found_other_gui(spawned.error()));
  // The start mode the offer leaves behind publishes nothing.
  const auto outcome = mux_server_sessions::offer_outcome(
      {mux_server_sessions::Publish::Kind::NoConnectNoPublish, {}}, spawned);
  EXPECT_FALSE(outcome.handed_off);
  EXPECT_FALSE(outcome.should_publish);
}

TEST(GuiDiscovery, ListsAnsweringSocketsAndLeavesOtherFilesAlone) {
  test_support::TempDir dir;
  // A regular file named like a socket, old enough to be swept: it stays.
  const auto plain = dir.path() / "gui-sock-1";
  std::ofstream(plain) << "x";
  std::filesystem::last_write_time(plain, std::filesystem::file_time_type::clock::now() - 10s);
  // A socket nobody listens on any more, older than a second: removed.
  const auto dead = dir.path() / "gui-sock-2";
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, dead.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  std::filesystem::last_write_time(dead, std::filesystem::file_time_type::clock::now() - 10s);
  std::ofstream(dir.path() / "gui-sock") << "too short";
  const auto found = discover_gui_sockets(dir.path());
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(std::filesystem::exists(plain));
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(discover_gui_sockets(dir.path() / "missing").empty());
}

}  // namespace
}  // namespace mux_client
