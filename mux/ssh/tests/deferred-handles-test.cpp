// The deferred pty, reader, writer and child of an SSH pane, with hand-offs
// made by hand in place of a connect thread.

#include <gtest/gtest.h>

#include <future>

#include "mux/ssh/deferred-child.h"
#include "mux/ssh/deferred-pty.h"
#include "mux/tests/mux-fixture.h"
#include "pty/descriptors/pipe.h"

namespace mux::testing {
namespace {

// Drives the wrappers a pane holds while its SSH connection is still being made. Each is built on
// the receiving end of a hand-off channel: sending through the other end delivers the real object,
// and resetting that end unsent plays a failed connection. Socket pairs act as the dialogue and
// the remote side, so the pair that carries the bytes tells whether the wrapper has switched.
// read_some makes one read of at most 64 bytes and turns an error into text, so an empty string
// means the end of the output.
std::string read_some(pty::PtyReader& reader) {
  char buffer[64];
  auto count = reader.read(buffer);
  return count ? std::string(buffer, *count) : "error: " + count.error().to_string();
}

// `far` is the other side's end; resetting it closes that side.
struct SocketPair {
  pty::FileDescriptor near;
  std::optional<pty::FileDescriptor> far;
  static SocketPair make() {
    auto pair = pty::socketpair();
    EXPECT_TRUE(pair.has_value());
    return {std::move(pair->first), std::move(pair->second)};
  }
};

TEST(DeferredReaderTest, TheDialogueIsReadToItsEndBeforeTheRemoteOutput) {
  auto dialogue = SocketPair::make();
  auto remote = SocketPair::make();
  auto [tx, rx] = hand_off_channel<std::unique_ptr<pty::PtyReader>>();
  WrappedSshPtyReader reader(std::move(rx), ssh::descriptor_reader(std::move(dialogue.near)));
  ASSERT_TRUE(dialogue.far->write("dialogue").has_value());
  ASSERT_TRUE(remote.far->write("remote").has_value());
  // The replacement is waiting before the first read, so the order checked below comes from the
  // dialogue's end and not from when the remote reader arrived.
  ASSERT_TRUE(tx.try_send(ssh::descriptor_reader(std::move(remote.near))).has_value());
  EXPECT_EQ(read_some(reader), "dialogue");
  // The end of the dialogue makes the next read move on to the remote side instead of returning an
  // empty result, which a pane would take for the end of its output.
  dialogue.far.reset();
  EXPECT_EQ(read_some(reader), "remote");
}

TEST(DeferredReaderTest, WithoutAReplacementTheOutputEnds) {
  auto dialogue = SocketPair::make();
  auto [tx, rx] = hand_off_channel<std::unique_ptr<pty::PtyReader>>();
  WrappedSshPtyReader reader(std::move(rx), ssh::descriptor_reader(std::move(dialogue.near)));
  dialogue.far.reset();
  tx.reset();
  EXPECT_EQ(read_some(reader), "");
}

TEST(DeferredWriterTest, KeysTypedAfterTheHandOffGoToTheRemoteSide) {
  auto dialogue = SocketPair::make();
  auto remote = SocketPair::make();
  auto [tx, rx] = hand_off_channel<std::unique_ptr<pty::PtyWriter>>();
  WrappedSshPtyWriter writer(std::move(rx), ssh::descriptor_writer(std::move(dialogue.near)));
  ASSERT_TRUE(writer.write("y\r").has_value());
  // Nothing tells the writer to switch: the next write finds the hand-off by itself, while "y\r",
  // written earlier, stays with the dialogue.
  ASSERT_TRUE(tx.try_send(ssh::descriptor_writer(std::move(remote.near))).has_value());
  ASSERT_TRUE(writer.write("ls\r").has_value());
  auto dialogue_reader = ssh::descriptor_reader(std::move(*dialogue.far));
  auto remote_reader = ssh::descriptor_reader(std::move(*remote.far));
  EXPECT_EQ(read_some(*dialogue_reader), "y\r");
  EXPECT_EQ(read_some(*remote_reader), "ls\r");
}

TEST(DeferredPtyTest, WhileConnectingSizesAreRememberedAndTheReaderGoesOnce) {
  auto dialogue = SocketPair::make();
  auto [reader_tx, reader_rx] = hand_off_channel<std::unique_ptr<pty::PtyReader>>();
  auto [pty_tx, pty_rx] = hand_off_channel<std::unique_ptr<ssh::SshPty>>();
  auto size = std::make_shared<SharedTerminalSize>();
  // The last field, 96, has no counterpart in PtySize, so a resize must leave it as it is; the
  // comparison after the two resizes checks that.
  size->size = TerminalSize{24, 80, 0, 0, 96};
  WrappedSshPty pty(std::move(pty_rx),
                    std::make_unique<WrappedSshPtyReader>(
                        std::move(reader_rx), ssh::descriptor_reader(std::move(dialogue.near))),
                    size);
  ASSERT_TRUE(pty.resize({30, 100, 0, 0}).has_value());
  // With no pty delivered yet, a resize only updates the shared size, and the later one wins: 40
  // rows by 120 columns.
  ASSERT_TRUE(pty.resize({40, 120, 10, 20}).has_value());
  auto got = pty.get_size();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (pty::PtySize{40, 120, 10, 20}));
  EXPECT_EQ(size->size, (TerminalSize{40, 120, 10, 20, 96}));

  EXPECT_TRUE(pty.try_clone_reader().has_value());
  auto again = pty.try_clone_reader();
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().to_string(), "reader already taken");
  auto writer = pty.take_writer();
  ASSERT_FALSE(writer.has_value());
  EXPECT_EQ(writer.error().to_string(), "writer must be created during bootstrap");

  // A 16-bit count ends at 65535, and cutting 70000 down to it would give 4464; get_size reports
  // an error instead.
  size->size.cols = 70000;
  auto too_wide = pty.get_size();
  ASSERT_FALSE(too_wide.has_value());
  EXPECT_EQ(too_wide.error().to_string(), "number too large to fit in target type");
  EXPECT_FALSE(pty.is_connected());
}

TEST(DeferredChildTest, AFailedConnectionReportsCode1) {
  auto [tx, rx] = hand_off_channel<std::unique_ptr<ssh::SshChildProcess>>();
  // Closing the channel first lets wait() return at once. The failed connection comes back as an
  // ordinary exit status of 1, not as an error.
  tx.reset();
  WrappedSshChild waited(std::move(rx));
  auto status = waited.wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, pty::ExitStatus::with_exit_code(1));

  auto [tx2, rx2] = hand_off_channel<std::unique_ptr<ssh::SshChildProcess>>();
  WrappedSshChild polled(std::move(rx2));
  auto running = polled.try_wait();
  ASSERT_TRUE(running.has_value());
  // The sender is still open, so the outcome is undecided: the call succeeds and holds no status.
  EXPECT_EQ(*running, std::nullopt);
  tx2.reset();
  // The call that notices the failure still answers none; the next one the status.
  EXPECT_EQ(*polled.try_wait(), std::nullopt);
  EXPECT_EQ(*polled.try_wait(), pty::ExitStatus::with_exit_code(1));
  EXPECT_EQ(polled.process_id(), std::nullopt);
}

class DeferredChildExitTest : public MuxFixture {};

TEST_F(DeferredChildExitTest, AKillBeforeTheChildIsKeptAndTheStatusComesThroughTheMainThread) {
  auto [tx, rx] = hand_off_channel<std::unique_ptr<ssh::SshChildProcess>>();
  WrappedSshChild child(std::move(rx));
  auto killer = child.clone_killer();
  // No child exists yet, so the kill succeeds by being noted; the debug text shows it as pending.
  ASSERT_TRUE(killer->kill().has_value());
  EXPECT_EQ(killer->debug_string(),
            "WrappedSshChildKiller { inner: KillerInner { killer: None, pending_kill: true } }");

  auto [exit_tx, exit_rx] = ssh::bounded_channel<pty::ExitStatus>(1);
  ASSERT_TRUE(tx.try_send(std::make_unique<ssh::SshChildProcess>(9, std::move(exit_rx))).has_value());
  // wait() blocks until the status has passed through the main thread, which is this one. Called
  // directly here it would hold up the very work it waits for.
  auto waiter = std::async(std::launch::async, [&child] { return child.wait(); });
  // Waits until the delivered child's killer is in place, so the exit status is sent only after
  // the hand-over.
  EXPECT_TRUE(run_until([&] { return killer->debug_string().find("Some(") != std::string::npos; }))
      << killer->debug_string();
  ASSERT_TRUE(exit_tx.try_send(pty::ExitStatus::with_exit_code(3)).has_value());
  EXPECT_TRUE(run_until(
      [&] { return waiter.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
      << "the exit status did not reach the waiter";
  auto status = waiter.get();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, pty::ExitStatus::with_exit_code(3));
  // The status outlives the wait: a later poll gives 3 again.
  EXPECT_EQ(*child.try_wait(), pty::ExitStatus::with_exit_code(3));
}

}  // namespace
}  // namespace mux::testing
