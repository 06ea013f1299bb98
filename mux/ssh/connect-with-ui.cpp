// The connection-window dialogue of an SSH session.

#include "mux/ssh/connect-with-ui.h"

#include <fmt/format.h>

#include "mux/connect-ui/server-text.h"
#include "mux/ssh/host-key-mismatch.h"

namespace mux {
namespace {

// Runs the dialogue by taking session events one at a time and settling each on the window before
// receiving the next. Questions and prompts carry their own reply sender, so an answer goes back
// through the event that asked for it. The loop ends with the session at the first event of no
// handled kind, or with an error that the outer function's wrapper reports.
errors::Result<void> answer_prompts(const ConnectionUI& ui, ssh::AuthenticationEvent& event) {
  if (!event.username.empty()) ui.output_str(fmt::format("Authentication for {}\n", event.username));
  if (!event.instructions.empty()) {
    ui.output_str(server_text_for_display(event.instructions) + "\n");
  }
  std::vector<std::string> answers;
  for (const ssh::AuthenticationPrompt& prompt : event.prompts) {
    const std::string text = server_text_for_display(prompt.prompt);
    const std::size_t last = text.rfind('\n');
    // Only the text after the last newline becomes the input prompt; what precedes it is printed.
    // "Code sent\nCode: " prints "Code sent\n" and asks with "Code: ".
    if (last != std::string::npos) ui.output_str(text.substr(0, last + 1));
    const std::string line = last == std::string::npos ? text : text.substr(last + 1);
    auto answer = prompt.echo ? ui.input(line) : ui.password(line);
    // Earlier answers are dropped here and nothing is sent on the reply.
    if (!answer) return errors::fail("Authentication was cancelled");
    answers.push_back(std::move(*answer));
  }
  // Answers keep the order of the prompts; an event without prompts still gets an empty list.
  return event.reply.send(std::move(answers));
}

errors::Result<ssh::Session> connect_ssh_session(const ConnectionUI& ui, SshOptionMap ssh_config) {
  ui.output_str(fmt::format("Connecting to {} using SSH\n", ssh_config["hostname"]));
  auto connected = ssh::Session::connect(ssh_config);
  if (!connected) return std::unexpected(std::move(connected.error()));
  auto& [session, events] = *connected;
  while (true) {
    auto next = events.recv();
    if (!next) return errors::fail("unable to authenticate session");
    ssh::SessionEvent& event = *next;
    if (auto* banner = std::get_if<ssh::Banner>(&event)) {
      if (banner->text) ui.output_str(server_text_for_display(*banner->text) + "\n");
    } else if (auto* question = std::get_if<ssh::HostVerificationEvent>(&event)) {
      ui.output_str(question->message + "\n");
      auto line = ui.input(kHostPrompt);
      // Cancelled input counts as a refusal, which is still sent so that the session is not left
      // waiting.
      const bool trust = line && accepts_host(*line);
      if (auto sent = question->reply.send(trust); !sent) {
        return std::unexpected(std::move(sent.error()).add_context("send verify response"));
      }
    } else if (auto* prompts = std::get_if<ssh::AuthenticationEvent>(&event)) {
      if (auto answered = answer_prompts(ui, *prompts); !answered) {
        return std::unexpected(std::move(answered.error()));
      }
    } else if (auto* mismatch = std::get_if<ssh::HostVerificationFailedEvent>(&event)) {
      ui.output(host_key_mismatch_changes(std::move(*mismatch)));
      return errors::fail("Host key verification failed");
    } else if (auto* error = std::get_if<ssh::SessionError>(&event)) {
      const std::string text = server_text_for_display(error->message);
      return errors::fail(error->plain ? text : "Error: " + text);
    } else {
      // A new event kind without a branch of its own would land here and count as authenticated.
      // The explicit move is needed because `session` is a structured binding.
      return std::move(session);
    }
  }
}

}  // namespace

errors::Result<ssh::Session> ssh_connect_with_ui(SshOptionMap ssh_config, const ConnectionUI& ui) {
  const ConnectionUI reporter = ui;
  // The lambda moves the options out, so it can run only once.
  return reporter.run_and_log_error([&] { return connect_ssh_session(ui, std::move(ssh_config)); });
}

}  // namespace mux
