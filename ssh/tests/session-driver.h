#pragma once

// Drives a session through its connection in a test: answers the host
// question and the prompts as told, records what was asked, and waits for
// `Authenticated` or the session's error.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ssh/session/session.h"

namespace ssh::testing {

struct Answers {
  bool trust = true;
  // Answers to the Authenticate events in turn; when they run out, the
  // prompt is cancelled with an empty list.
  std::vector<std::string> secrets;
  // How long each prompt waits for its answer, as a user takes a while.
  std::chrono::milliseconds delay{0};
};

struct Connection {
  std::optional<Session> session;
  std::optional<BoundedReceiver<SessionEvent>> events;
  std::vector<std::string> questions;  // HostVerify texts
  std::vector<std::string> prompts;    // the texts of every prompt asked
  std::vector<bool> echoes;            // and whether each may be shown
  std::vector<std::string> instructions;  // of the Authenticate events that had any
  std::vector<HostVerificationFailedEvent> failures;
  std::vector<std::string> banners;
  bool authenticated = false;
  std::optional<std::string> error;
};

// The back ends a table of cases runs over.
inline const std::vector<std::string> kBackends = {"libssh", "ssh2"};
// The back end as the name of a parameterized test.
inline std::string backend_name(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

Connection connect_session(std::map<std::string, std::string> options, const Answers& answers,
                           std::chrono::seconds deadline = std::chrono::seconds(60));

// Reads `fd` until its end, or until `deadline`.
std::string read_all(int fd, std::chrono::seconds deadline = std::chrono::seconds(60));
// Reads `fd` until `needle` appeared; all that was read.
std::string read_until(int fd, std::string_view needle,
                       std::chrono::seconds deadline = std::chrono::seconds(60));
void write_all(int fd, std::string_view bytes);
// The child's status once it ended; none when it did not within `deadline`.
std::optional<pty::ExitStatus> wait_exit(pty::Child& child,
                                         std::chrono::seconds deadline = std::chrono::seconds(60));

}  // namespace ssh::testing
