// The session thread's loop against a back end of the test's own, held just
// before its poll: what a pty asks for and what is typed into it reach the
// channel in the order they were given.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ssh/backend/backend.h"
#include "ssh/remote/ssh-pty.h"
#include "ssh/session/requests.h"
#include "ssh/session/session-inner.h"
#include "ssh/session/session-sender.h"

namespace ssh {
namespace {

using namespace std::chrono_literals;

// What the channels were asked to do, in order, across the two threads.
struct ChannelLog {
  std::mutex mutex;
  std::vector<std::string> entries;

  void add(std::string entry) {
    std::lock_guard lock(mutex);
    entries.push_back(std::move(entry));
  }
  std::vector<std::string> wait_for(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (entries.size() >= count || std::chrono::steady_clock::now() > deadline) return entries;
      }
      std::this_thread::sleep_for(1ms);
    }
  }
};

class LoggingChannel : public BackendChannel {
 public:
  explicit LoggingChannel(ChannelLog& log) : log_(log) {}
  errors::Result<void> request_agent_forwarding() override { return {}; }
  errors::Result<void> request_pty(const std::string&, pty::PtySize) override { return {}; }
  errors::Result<void> set_env(const std::string&, const std::string&) override { return {}; }
  errors::Result<void> exec(const std::string&) override { return {}; }
  errors::Result<void> shell() override { return {}; }
  errors::Result<void> resize(pty::PtySize size) override {
    log_.add("resize " + std::to_string(size.cols) + "x" + std::to_string(size.rows));
    return {};
  }
  errors::Result<void> signal(const std::string& name) override {
    log_.add("signal " + name);
    return {};
  }
  ChannelIo read(int, std::span<char>) override { return std::optional<std::size_t>(); }
  ChannelIo write(std::string_view bytes) override {
    log_.add("write " + std::string(bytes));
    return std::optional<std::size_t>(bytes.size());
  }
  void send_eof() override {}
  std::optional<pty::ExitStatus> exit_status() override { return std::nullopt; }
  bool is_closed() override { return false; }

 private:
  ChannelLog& log_;
};

// A back end whose socket never becomes ready, and which can hold the loop
// in its last step before poll(2) until the test lets it go.
class HoldingBackend : public Backend {
 public:
  explicit HoldingBackend(ChannelLog& log) : log_(log) {
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, socket_), 0);
  }
  ~HoldingBackend() override {
    ::close(socket_[0]);
    ::close(socket_[1]);
  }

  int socket() const override { return socket_[0]; }
  bool connection_failed() override { return false; }
  short poll_events() override {
    std::unique_lock lock(mutex_);
    if (hold_) {
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return !hold_; });
      held_ = false;
    }
    return POLLIN;
  }
  void set_blocking(bool) override {}
  bool has_keepalive() const override { return false; }
  errors::Result<void> send_keepalive() override { return {}; }
  errors::Result<std::unique_ptr<BackendChannel>> open_session_channel() override {
    return std::make_unique<LoggingChannel>(log_);
  }
  errors::Result<std::unique_ptr<BackendChannel>> open_direct_tcpip(const std::string&,
                                                                    std::uint16_t) override {
    return errors::fail("no forwarding here");
  }
  std::unique_ptr<BackendChannel> take_agent_channel() override { return nullptr; }
  SftpResult<SftpBackend*> sftp() override {
    return std::unexpected(SftpChannelError{SftpChannelError::Kind::Other, 0, "no sftp here"});
  }

  // Returns once the loop waits in poll_events.
  void hold() {
    std::unique_lock lock(mutex_);
    hold_ = true;
    ASSERT_TRUE(changed_.wait_for(lock, 10s, [&] { return held_; })) << "the loop never came by";
  }
  void release() {
    std::lock_guard lock(mutex_);
    hold_ = false;
    changed_.notify_all();
  }

 private:
  ChannelLog& log_;
  int socket_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool hold_ = false;
  bool held_ = false;
};

struct SessionLoop {
  ChannelLog log;
  HoldingBackend backend{log};
  std::optional<SessionSender> sender;
  std::optional<SessionInner> inner;
  BoundedReceiver<SessionEvent> events;
  std::unique_ptr<SshPty> pty;
  std::thread thread;

  SessionLoop() {
    auto [tx_event, rx_event] = bounded_channel<SessionEvent>(8);
    auto [tx_req, rx_req] = bounded_channel<SessionRequest>(8);
    events = std::move(rx_event);
    int wake[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wake), 0);
    auto wake_read = pty::FileDescriptor::adopt(wake[1]);
    EXPECT_TRUE(wake_read.set_non_blocking(true));
    sender.emplace(std::move(tx_req),
                   std::make_shared<WakePipe>(pty::FileDescriptor::adopt(wake[0])));
    inner.emplace(std::move(tx_event), std::move(rx_req), SshOptionMap{}, std::move(wake_read));
    thread = std::thread([this] { (void)inner->run(backend); });
  }
  ~SessionLoop() {
    backend.release();
    // The loop ends once no sender is left.
    pty.reset();
    sender.reset();
    thread.join();
  }

  SshPty& open_pty() {
    auto [reply, answer] = bounded_channel<errors::Result<PtyReply>>(1);
    EXPECT_TRUE(sender->send(SessionRequest{
        NewPty{"xterm-256color", pty::PtySize{24, 80, 0, 0}, std::nullopt, std::nullopt, reply}}));
    auto got = answer.recv();
    EXPECT_TRUE(got && *got) << "the pty was not opened";
    pty = std::move((*got)->pty);
    pty->set_sender(*sender);
    return *pty;
  }
};

// A shell asked for its size just after a resize must see the new one: the
// server takes the channel's requests and bytes in the order they come.
TEST(SessionOrder, AResizeReachesTheChannelBeforeTheBytesTypedAfterIt) {
  SessionLoop loop;
  SshPty& pty = loop.open_pty();
  auto writer = pty.take_writer();
  ASSERT_TRUE(writer);

  // Both wait for the same turn of the loop, as on a busy machine.
  loop.backend.hold();
  ASSERT_TRUE(pty.resize(pty::PtySize{30, 100, 0, 0}));
  ASSERT_TRUE((*writer)->write("stty size\r"));
  loop.backend.release();

  EXPECT_EQ(loop.log.wait_for(2), (std::vector<std::string>{"resize 100x30", "write stty size\r"}));
}

}  // namespace
}  // namespace ssh
