// The outbound queue's limit: the push that would pass it ends the session
// (the queue empties and closes, the socket is shut down) instead of
// growing the queue.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "mux-server-sessions/dispatch/session-queue.h"

namespace mux_server_sessions::testing {
namespace {

TEST(SessionQueue, ThePushThatWouldPassTheLimitEndsTheSession) {
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  SessionQueue queue(sockets[0], 1000);
  EXPECT_TRUE(queue.push_frame(std::vector<std::uint8_t>(600)).has_value());
  EXPECT_TRUE(queue.push_notification(mux::MuxNotification::PaneOutput{1}));
  EXPECT_GT(queue.queued_bytes(), 600u);

  auto refused = queue.push_frame(std::vector<std::uint8_t>(400));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(), "Closed(..)");
  ASSERT_TRUE(queue.overflow().has_value());
  EXPECT_GT(*queue.overflow(), 1000u);
  EXPECT_EQ(queue.queued_bytes(), 0u);
  EXPECT_FALSE(queue.push_notification(mux::MuxNotification::PaneOutput{1}));
  // The client's end sees the connection end.
  char byte = 0;
  EXPECT_EQ(::read(sockets[1], &byte, 1), 0);
  ::close(sockets[0]);
  ::close(sockets[1]);
}

}  // namespace
}  // namespace mux_server_sessions::testing
