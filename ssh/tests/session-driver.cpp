/*
 * Turns a session's event stream into a record that a test can check afterwards, and moves bytes
 * and exit statuses under deadlines. connect_session handles events on the calling thread until
 * one authenticates or fails the session, then hands the live session and its event receiver to
 * the caller. The reading helpers tell a timeout no differently from an end of input: both return
 * what came so far.
 */
#include "ssh/tests/session-driver.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace ssh::testing {

namespace {

// Every test binary's last step: the session threads of the tests end
// before the process takes the SSH libraries down.
class SessionThreadsEnd : public ::testing::Environment {
 public:
  void TearDown() override {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (live_session_threads() > 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(live_session_threads(), 0u) << "session threads still running at the end";
  }
};

// Initialising this pointer registers the environment before main runs the tests; nothing reads
// it, and googletest owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const kSessionThreadsEnd =
    ::testing::AddGlobalTestEnvironment(new SessionThreadsEnd);

}  // namespace

Connection connect_session(std::map<std::string, std::string> options, const Answers& answers,
                           std::chrono::seconds deadline) {
  Connection out;
  auto started = Session::connect(std::move(options));
  if (!started) {
    out.error = started.error().to_string();
    return out;
  }
  out.session.emplace(std::move(started->first));
  out.events.emplace(std::move(started->second));
  // Counts across events, not per event: with secrets {a, b}, two events of one prompt each get a,
  // then b.
  std::size_t next_secret = 0;
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!out.authenticated && !out.error) {
    // Passes only the time left, so a long run of events cannot stretch the deadline.
    auto event = out.events->recv_timeout(until - std::chrono::steady_clock::now());
    if (!event) {
      out.error = "event channel closed: " + event.error().to_string();
      break;
    }
    // A result without an event is the timeout; a failed result, above, is the closed channel.
    if (!*event) {
      out.error = "no Authenticated or Error event within the deadline";
      break;
    }
    std::visit(
        [&](auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, Banner>) {
            out.banners.push_back(e.text.value_or("<none>"));
          } else if constexpr (std::is_same_v<E, HostVerificationEvent>) {
            out.questions.push_back(e.message);
            (void)e.reply.try_send(answers.trust);
          } else if constexpr (std::is_same_v<E, AuthenticationEvent>) {
            if (!e.instructions.empty()) out.instructions.push_back(e.instructions);
            // Sleeps on the thread that receives, so the delay counts against the deadline too.
            std::this_thread::sleep_for(answers.delay);
            std::vector<std::string> reply;
            for (const auto& prompt : e.prompts) {
              out.prompts.push_back(prompt.prompt);
              out.echoes.push_back(prompt.echo);
              if (next_secret < answers.secrets.size()) reply.push_back(answers.secrets[next_secret++]);
            }
            // A partial reply is never sent: two prompts with one secret left give one entry,
            // which is cleared, and that secret is still used up.
            if (reply.size() != e.prompts.size()) reply.clear();
            (void)e.reply.try_send(std::move(reply));
          } else if constexpr (std::is_same_v<E, HostVerificationFailedEvent>) {
            out.failures.push_back(e);
          } else if constexpr (std::is_same_v<E, SessionError>) {
            out.error = e.message;
          } else {
            // Reached by every event type not named above, so a new type needs its own branch or
            // it counts as authenticated.
            out.authenticated = true;
          }
        },
        **event);
  }
  return out;
}

namespace {

bool wait_readable(int fd, std::chrono::steady_clock::time_point until) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  // Less than a millisecond left rounds to 0 and counts as expired; a negative timeout would make
  // poll wait without limit.
  if (left.count() <= 0) return false;
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, static_cast<int>(left.count())) > 0;
}

}  // namespace

std::string read_all(int fd, std::chrono::seconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  std::string out;
  char buffer[4096];
  while (wait_readable(fd, until)) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::string read_until(int fd, std::string_view needle, std::chrono::seconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  std::string out;
  char buffer[4096];
  // Searches all bytes so far, so a needle split over two reads is found; bytes after it may be
  // returned too.
  while (out.find(needle) == std::string::npos && wait_readable(fd, until)) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // Needs a socket, as send fails on other descriptors; MSG_NOSIGNAL turns a closed peer into an
    // error instead of a SIGPIPE that would end the test binary.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<pty::ExitStatus> wait_exit(pty::Child& child, std::chrono::seconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < until) {
    auto status = child.try_wait();
    // The outer result is the call's success, the inner one whether the child has ended; a failed
    // call is retried like a running child.
    if (status && *status) return **status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

}  // namespace ssh::testing
