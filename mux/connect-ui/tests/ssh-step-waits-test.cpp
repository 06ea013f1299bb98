// The waits that bridge an SSH session to the connection window, with a
// scripted session on its own thread in place of a real one: its banner,
// host-key question and password prompt are asked in a connection window
// and the answers reach the session; each wait returns its step's failure.

#include <gtest/gtest.h>

#include <poll.h>

#include <thread>
#include <variant>

#include "mux/connect-ui/server-text.h"
#include "mux/connect-ui/ssh-step-waits.h"
#include "mux/connect-ui/tests/connection-window-fixture.h"
#include "pty/descriptors/pipe.h"

namespace mux::testing {
namespace {

// The events a scripted session sends, shaped like a real session's.
struct Banner {
  // A banner event may carry no text, in which case the conversation prints nothing.
  std::optional<std::string> text;
};
struct HostVerify {
  std::string message;
  // The sender travels inside the event, so whoever holds the event owes the answer. Dropping the
  // event unanswered closes the channel and ends the session's wait.
  executor::Sender<bool> reply;
};
struct Prompt {
  std::string text;
  bool echo = false;
};
struct Authenticate {
  std::string username;
  std::string instructions;
  std::vector<Prompt> prompts;
  // Takes one answer per prompt, in the order of the prompts.
  executor::Sender<std::vector<std::string>> reply;
};
struct Authenticated {};
using SessionEvent = std::variant<Banner, HostVerify, Authenticate, Authenticated>;

// What the scripted session learnt from the user.
struct SessionLog {
  std::optional<bool> trusted;
  std::vector<std::string> answers;
};

// Plays a session: a banner with an escape sequence in it, a question about
// a new host key, a password prompt, then success.
SessionLog run_scripted_session(executor::Sender<SessionEvent> events) {
  SessionLog log;
  (void)events.send(Banner{"Welcome\x1b]52;c;ZXZpbA==\x07"});
  auto [verify, verified] = executor::channel<bool>();
  (void)events.send(HostVerify{"The host key of example.org is new", std::move(verify)});
  // When the question is dropped unanswered, recv fails and the field stays empty, so the log
  // tells a "no" apart from no answer at all.
  if (auto trusted = verified.recv()) log.trusted = *trusted;
  auto [reply, replies] = executor::channel<std::vector<std::string>>();
  (void)events.send(Authenticate{"alice", "", {{"Password: ", false}}, std::move(reply)});
  if (auto answers = replies.recv()) log.answers = *answers;
  (void)events.send(Authenticated{});
  return log;
}

// The conversation as the SSH connection code holds it.
errors::Result<void> converse(const ConnectionUI& ui, executor::Receiver<SessionEvent>& events) {
  // Handles events one at a time until the session reports success or a step fails. Each question
  // is answered before the next event is taken, which suits a session that blocks on its reply.
  while (true) {
    auto event = wait_for_session_event(events);
    if (!event) return std::unexpected(std::move(event.error()));
    if (auto* banner = std::get_if<Banner>(&*event)) {
      if (banner->text) ui.output_str(server_text_for_display(*banner->text) + "\n");
    } else if (auto* verify = std::get_if<HostVerify>(&*event)) {
      // The newline makes the message a lead-in line of its own and leaves "Enter [y/n]> " as the
      // line that is edited.
      auto answer = ui.input(verify->message + "\nEnter [y/n]> ");
      // Anything but these four spellings counts as a no, including "Yes" and a prompt that failed
      // or was cancelled. The session still gets its reply in that case.
      const bool yes =
          answer && (*answer == "y" || *answer == "Y" || *answer == "yes" || *answer == "YES");
      if (auto sent = wait_to_answer(verify->reply, yes); !sent) {
        return std::unexpected(std::move(sent.error()).add_context("send verify response"));
      }
    } else if (auto* auth = std::get_if<Authenticate>(&*event)) {
      if (!auth->username.empty()) ui.output_str("Authentication for " + auth->username + "\n");
      std::vector<std::string> answers;
      for (const Prompt& prompt : auth->prompts) {
        const std::string text = server_text_for_display(prompt.text);
        auto answer = prompt.echo ? ui.input(text) : ui.password(text);
        // Returning here destroys the event and the reply sender in it, so the session's recv
        // fails instead of waiting for answers that won't come.
        if (!answer) return errors::fail("Authentication was cancelled");
        answers.push_back(std::move(*answer));
      }
      if (auto sent = wait_to_answer(auth->reply, std::move(answers)); !sent) return sent;
    } else {
      return {};
    }
  }
}

using SshStepWaitsTest = ConnectionWindowTest;

TEST_F(SshStepWaitsTest, AScriptedSessionAsksThroughTheConnectionWindow) {
  ConnectionUI ui = open_window();
  auto [events, received] = executor::channel<SessionEvent>();
  // The session and the conversation each block on the other, so they run on separate workers
  // while the test's own thread plays the user.
  auto session = on_worker([events = std::move(events)] { return run_scripted_session(events); });
  // The worker's lambda has a const call operator, and a receiver captured by value would be const
  // inside it. The shared pointer gives converse the non-const reference it takes.
  auto receiver = std::make_shared<executor::Receiver<SessionEvent>>(std::move(received));
  auto conversation = on_worker([ui, receiver] { return converse(ui, *receiver); });

  auto pane = window_showing("Enter [y/n]>");
  ASSERT_NE(pane, nullptr);
  // The escape and bell characters around the banner's text each show as one replacement
  // character, and the characters between them stay visible.
  EXPECT_EQ(visible_row(*pane, 0), "Welcome\uFFFD]52;c;ZXZpbA==\uFFFD");
  EXPECT_EQ(visible_row(*pane, 1), "The host key of example.org is new");
  type(*pane, "y");
  press_enter(*pane);

  ASSERT_NE(window_showing("Password:"), nullptr);
  EXPECT_NE(find_showing("Authentication for alice"), nullptr);
  type(*pane, "s3cret");
  press_enter(*pane);

  EXPECT_TRUE(result_of(conversation).has_value());
  SessionLog log = result_of(session);
  EXPECT_EQ(log.trusted, true);
  EXPECT_EQ(log.answers, (std::vector<std::string>{"s3cret"}));
  ui.close();
}

TEST(SshStepWaitTest, EachWaitReturnsItsStepsFailure) {
  {
    // Moving one end of a channel into a local that dies at its closing brace closes that side.
    // The first block loses its sender, the second its receiver.
    auto [events, received] = executor::channel<int>();
    { auto gone = std::move(events); }
    auto event = wait_for_session_event(received);
    ASSERT_FALSE(event.has_value());
    EXPECT_EQ(event.error().to_string(), "receiving on a closed channel");
  }
  {
    auto [reply, replies] = executor::channel<bool>();
    { auto gone = std::move(replies); }
    auto sent = wait_to_answer(reply, true);
    ASSERT_FALSE(sent.has_value());
    EXPECT_EQ(sent.error().to_string(), "sending on a closed channel");
  }
}

TEST(SshStepWaitTest, AValueFromAnotherThreadIsWaitedFor) {
  auto [values, received] = executor::channel<std::string>();
  std::thread filler([values = std::move(values)] {
    // The delay makes it likely that the wait below starts on an empty channel and really has to
    // wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    (void)values.send("connected pty");
  });
  EXPECT_EQ(wait_for_thread_value(received), "connected pty");
  filler.join();
  // The only sender lived in the thread's lambda and went away with the thread, so this wait fails
  // instead of blocking.
  auto none = wait_for_thread_value(received);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().to_string(), "receiving on a closed channel");
}

TEST(SshStepWaitTest, ASessionRequestWakesTheSessionThreadAndWaitsForTheReply) {
  struct Request {
    int question = 0;
    executor::Sender<int> reply;
  };
  auto pipe = pty::Pipe::create();
  ASSERT_TRUE(pipe.has_value());
  auto [requests, incoming] = executor::channel<Request>();
  // Written by the session thread without a lock, which works because it is read here only after
  // the join.
  int wakes = 0;
  std::thread session([&, incoming = std::move(incoming)]() mutable {
    char byte = 0;
    // Blocks until a byte arrives. A read of 0 bytes, or a failed read, ends the loop and with it
    // the thread.
    while (pipe->read.read({&byte, 1}).value_or(0) == 1) {
      ++wakes;
      // One wake-up serves every request that is queued. The zero timeout makes this a check
      // without waiting: an error means the channel is closed, an empty value means nothing is
      // waiting now.
      while (auto request = incoming.recv_timeout(std::chrono::seconds(0))) {
        if (!*request) break;
        (void)(*request)->reply.send((*request)->question * 2);
      }
    }
  });

  // The wait supplies the sender for the reply, and this function wraps it into the session's own
  // request type. The scripted session doubles the question, so 21 comes back as 42.
  std::function<Request(executor::Sender<int>)> ask = [](executor::Sender<int> reply) {
    return Request{21, std::move(reply)};
  };
  EXPECT_EQ((wait_for_session_reply<int, Request>(requests, pipe->write, ask)), 42);
  { auto closed = std::move(pipe->write); }
  // The write end has to be closed before the join. The session thread is blocked reading the
  // pipe, and without an end of file both threads would wait for ever.
  session.join();
  // The session reads one byte at a time and the end of file isn't counted, so one wake means that
  // one byte was written for the request.
  EXPECT_EQ(wakes, 1);
}

}  // namespace
}  // namespace mux::testing
