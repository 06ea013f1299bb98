// The shared writer of a local pane: what it writes at once, and that it
// never waits for the lock to do so.

#include "mux/local/pane-writer.h"

#include <gtest/gtest.h>

#include <string>

namespace mux {
namespace {

// Takes up to `room` bytes at once and keeps what it took.
class RoomyWriter : public pty::PtyWriter {
 public:
  RoomyWriter(std::string& taken, std::size_t room) : taken_(taken), room_(room) {}
  pty::IoResult write(std::string_view bytes) override {
    taken_.append(bytes);
    return bytes.size();
  }
  pty::IoResult try_write(std::string_view bytes) override {
    const std::string_view part = bytes.substr(0, room_);
    taken_.append(part);
    return part.size();
  }
  std::expected<void, pty::IoError> flush() override { return {}; }

 private:
  std::string& taken_;
  std::size_t room_;
};

TEST(SharedPaneWriter, TryWriteTakesWhatThePtyTakesAndNothingWhileLocked) {
  std::string taken;
  SharedPaneWriter shared(std::make_unique<RoomyWriter>(taken, 3));
  {
    LockedWriter held = shared.lock();
    (void)shared.take_written();
    auto none = shared.try_write("abcdef");
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, 0u);
    EXPECT_FALSE(shared.take_written());
  }
  auto some = shared.try_write("abcdef");
  ASSERT_TRUE(some.has_value());
  EXPECT_EQ(*some, 3u);
  EXPECT_EQ(taken, "abc");
  // The parser hears that input went, as it does for the other writes.
  EXPECT_TRUE(shared.take_written());
}

}  // namespace
}  // namespace mux
