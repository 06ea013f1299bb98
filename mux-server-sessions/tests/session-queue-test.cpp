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

// Frames queued one behind the other leave together, in their order; a
// notification between them, or the size bound, keeps the rest queued.
TEST(SessionQueue, FramesQueuedTogetherAreTakenTogetherUpToANotificationOrTheBound) {
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  SessionQueue queue(sockets[0], 0);
  ASSERT_TRUE(queue.push_frame({1, 2}).has_value());
  ASSERT_TRUE(queue.push_frame({3}).has_value());
  ASSERT_TRUE(queue.push_frame({4, 5, 6}).has_value());
  ASSERT_TRUE(queue.push_notification(mux::MuxNotification::PaneOutput{1}));
  ASSERT_TRUE(queue.push_frame({7}).has_value());
  ASSERT_TRUE(queue.push_frame(std::vector<std::uint8_t>(100, 8)).has_value());

  SessionItem first = queue.take_now();
  auto& frame = std::get<SessionItem::WritePdu>(first.value).frame;
  queue.take_following_frames(frame, 64);
  EXPECT_EQ(frame, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));

  EXPECT_TRUE(std::holds_alternative<SessionItem::Notification>(queue.take_now().value));
  SessionItem last = queue.take_now();
  auto& small = std::get<SessionItem::WritePdu>(last.value).frame;
  queue.take_following_frames(small, 64);
  EXPECT_EQ(small, (std::vector<std::uint8_t>{7}));
  EXPECT_EQ(queue.queued_bytes(), 100u);
  EXPECT_EQ(std::get<SessionItem::WritePdu>(queue.take_now().value).frame.size(), 100u);
  EXPECT_EQ(queue.queued_bytes(), 0u);
  EXPECT_TRUE(std::holds_alternative<SessionItem::Readable>(queue.take_now().value));
  ::close(sockets[0]);
  ::close(sockets[1]);
}

}  // namespace
}  // namespace mux_server_sessions::testing
