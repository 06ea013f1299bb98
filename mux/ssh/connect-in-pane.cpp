// The in-pane connection dialogue of an SSH pane.

#include "mux/ssh/connect-in-pane.h"

#include <fmt/format.h>

#include "logging/log.h"
#include "mux/connect-ui/password-host.h"
#include "mux/log-targets.h"
#include "mux/connect-ui/server-text.h"
#include "mux/ssh/host-key-mismatch.h"
#include "mux/ssh/ssh-options.h"
#include "vantile/line-editor/line-editor.h"

namespace mux {
namespace {

errors::Result<void> shown(vantile::ToolkitResult<void> result) {
  if (!result) return std::unexpected(result.error().to_error());
  return {};
}

// One line read with a fresh editor and host; none when cancelled.
errors::Result<std::optional<std::string>> read_answer(TerminalShim& shim, std::string prompt,
                                                       bool echo) {
  vantile::LineEditor editor(shim);
  editor.set_prompt(std::move(prompt));
  vantile::BasicEditorHost plain;
  PasswordEditorHost hidden;
  vantile::EditorHost& host = echo ? static_cast<vantile::EditorHost&>(plain) : hidden;
  auto line = editor.read_line(host);
  if (!line) return std::unexpected(line.error().to_error());
  return std::move(*line);
}

class Dialogue {
 public:
  Dialogue(ShimOutput& output, const pty::FileDescriptor& input,
           std::shared_ptr<SharedTerminalSize> size)
      : shim_(std::make_unique<TerminalShim>(output, input, std::move(size))) {}

  errors::Result<void> line(std::string_view text) { return shown(shim_->output_line(text)); }
  errors::Result<void> render(const std::vector<surface::Change>& changes) {
    return shown(shim_->render(changes));
  }

  errors::Result<void> verify_host(ssh::HostVerificationEvent& event) {
    if (auto ok = line(event.message); !ok) return ok;
    auto answer = read_answer(*shim_, std::string(kHostPrompt), true);
    if (!answer) return std::unexpected(std::move(answer.error()));
    const bool trust = *answer && accepts_host(**answer);
    if (auto sent = event.reply.send(trust); !sent) {
      return std::unexpected(std::move(sent.error()).add_context("send verify response"));
    }
    return {};
  }

  errors::Result<void> authenticate(ssh::AuthenticationEvent& event) {
    if (!event.username.empty()) {
      if (auto ok = line(fmt::format("Authentication for {}", event.username)); !ok) return ok;
    }
    if (!event.instructions.empty()) {
      if (auto ok = line(server_text_for_display(event.instructions)); !ok) return ok;
    }
    std::vector<std::string> answers;
    for (const ssh::AuthenticationPrompt& prompt : event.prompts) {
      const std::string text = server_text_for_display(prompt.prompt);
      const std::size_t last = text.rfind('\n');
      if (last != std::string::npos) {
        std::string_view lead(text.data(), last);
        std::size_t start = 0;
        while (start <= lead.size()) {
          const std::size_t end = std::min(lead.find('\n', start), lead.size());
          if (auto ok = line(lead.substr(start, end - start)); !ok) return ok;
          start = end + 1;
        }
      }
      auto answer = read_answer(
          *shim_, last == std::string::npos ? text : text.substr(last + 1), prompt.echo);
      if (!answer) return std::unexpected(std::move(answer.error()));
      if (!*answer) return errors::fail("Authentication was cancelled");
      answers.push_back(std::move(**answer));
    }
    return event.reply.send(std::move(answers));
  }

  void done() { shim_.reset(); }

 private:
  std::unique_ptr<TerminalShim> shim_;
};

// Asks for the remote pty and hands it over; a refusal is shown.
errors::Result<void> open_remote_pty(Dialogue& dialogue, const ssh::Session& session,
                                     PaneHandOff& hand_off, const SharedTerminalSize& size,
                                     std::optional<std::string> command_line,
                                     std::map<std::string, std::string> env, bool* handed_over) {
  const std::string term = current_ssh_options().term;
  errors::Result<pty::PtySize> pty_size;
  {
    std::lock_guard lock(size.mutex);
    pty_size = pty_size_in_range(size.size);
  }
  if (!pty_size) return std::unexpected(std::move(pty_size.error()));
  auto reply = session.request_pty(term, *pty_size, std::move(command_line), std::move(env));
  if (!reply) {
    hand_off.failure_shown->store(true);
    return dialogue.line(fmt::format("Failed to spawn command: {}", reply.error().to_string()));
  }
  dialogue.done();
  auto reader = reply->pty->try_clone_reader();
  if (!reader) return std::unexpected(std::move(reader.error()));
  auto writer = reply->pty->take_writer();
  if (!writer) return std::unexpected(std::move(writer.error()));
  constexpr std::string_view kClosed = "sending on a closed channel";
  if (!hand_off.writer_tx.try_send(std::move(*writer))) return errors::fail(std::string(kClosed));
  if (!hand_off.reader_tx.try_send(std::move(*reader))) return errors::fail(std::string(kClosed));
  if (!hand_off.pty_tx.try_send(std::move(reply->pty))) return errors::fail(std::string(kClosed));
  if (!hand_off.child_tx.try_send(std::move(reply->child))) {
    return errors::fail(std::string(kClosed));
  }
  if (handed_over) *handed_over = true;
  return {};
}

}  // namespace

errors::Result<void> connect_in_pane(ssh::Session session,
                                     ssh::BoundedReceiver<ssh::SessionEvent> events,
                                     pty::FileDescriptor input, PaneHandOff& hand_off,
                                     ShimOutput& output, std::shared_ptr<SharedTerminalSize> size,
                                     std::optional<std::string> command_line,
                                     std::map<std::string, std::string> env, bool* handed_over) {
  Dialogue dialogue(output, input, size);
  while (true) {
    auto next = events.recv();
    if (!next) return {};
    ssh::SessionEvent& event = *next;
    errors::Result<void> step;
    if (auto* banner = std::get_if<ssh::Banner>(&event)) {
      if (banner->text) step = dialogue.line(server_text_for_display(*banner->text));
    } else if (auto* question = std::get_if<ssh::HostVerificationEvent>(&event)) {
      step = dialogue.verify_host(*question);
    } else if (auto* prompts = std::get_if<ssh::AuthenticationEvent>(&event)) {
      step = dialogue.authenticate(*prompts);
    } else if (auto* mismatch = std::get_if<ssh::HostVerificationFailedEvent>(&event)) {
      logging::error(kSshLogTarget, "the host key of {} differs from the one recorded in {}: {}",
                     server_text_for_display(mismatch->remote_address),
                     server_text_for_display(mismatch->file.value_or("known_hosts")),
                     server_text_for_display(mismatch->key));
      step = dialogue.render(host_key_mismatch_changes(std::move(*mismatch)));
    } else if (auto* error = std::get_if<ssh::SessionError>(&event)) {
      const std::string text = server_text_for_display(error->message);
      logging::error(kSshLogTarget, "ssh connection failed: {}", text);
      // Before the words: a key pressed once they show closes the pane, even
      // while the session is still ending.
      hand_off.failure_shown->store(true);
      step = dialogue.line(error->plain ? text : fmt::format("Error: {}", text));
    } else {
      return open_remote_pty(dialogue, session, hand_off, *size, std::move(command_line),
                             std::move(env), handed_over);
    }
    if (!step) return step;
  }
}

}  // namespace mux
