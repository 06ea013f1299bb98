#include "ssh/auth/key-passphrase.h"

#include <fmt/format.h>

#include "ssh/auth/ask-user.h"

namespace ssh {

std::string passphrase_prompt(std::string_view path) {
  return fmt::format("Enter passphrase for key '{}': ", path);
}

std::string LockedKey::notice_before(std::string_view asked_for, std::string instructions) {
  if (!path_) return instructions;
  std::string notice = fmt::format(
      "The key {} was not unlocked.\nThe next prompt is the server's, for {}.", *path_, asked_for);
  path_.reset();
  return instructions.empty() ? notice : notice + "\n" + instructions;
}

errors::Result<bool> ask_key_passphrase(
    const BoundedSender<SessionEvent>& events, const std::string& path, int tries,
    const std::function<errors::Result<PassphraseOutcome>(const std::string&)>& try_passphrase,
    LockedKey& locked) {
  for (int asked = 0; asked < tries; ++asked) {
    auto answers = ask_user(events, {}, {}, {AuthenticationPrompt{passphrase_prompt(path), false}});
    if (!answers) return std::unexpected(std::move(answers.error()));
    // An empty passphrase gives the key up, as OpenSSH takes it.
    if (answers->front().empty()) break;
    auto outcome = try_passphrase(answers->front());
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    if (*outcome == PassphraseOutcome::Opened) return true;
    if (*outcome == PassphraseOutcome::Useless) return false;
  }
  locked.stayed_locked(path);
  return false;
}

}  // namespace ssh
