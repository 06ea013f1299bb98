#include "ssh/auth/ask-user.h"


namespace ssh {

errors::Result<std::vector<std::string>> ask_user(const BoundedSender<SessionEvent>& events,
                                                  std::string username, std::string instructions,
                                                  std::vector<AuthenticationPrompt> prompts,
                                                  bool empty_is_cancel) {
  auto [reply, answer] = bounded_channel<std::vector<std::string>>(1);
  if (auto sent = events.try_send(AuthenticationEvent{std::move(username), std::move(instructions),
                                                      std::move(prompts), std::move(reply)});
      !sent) {
    return std::unexpected(std::move(sent.error()).add_context("sending Authenticate request to user"));
  }
  auto answers = answer.recv();
  if (!answers) {
    return std::unexpected(
        std::move(answers.error()).add_context("waiting for authentication answers from user"));
  }
  if (empty_is_cancel && answers->empty()) return errors::fail("user cancelled authentication");
  return std::move(*answers);
}

}  // namespace ssh
