#pragma once

// The passphrase of a key file, asked as OpenSSH asks it: the key named,
// asked again after a wrong one up to NumberOfPasswordPrompts times, an
// empty answer giving the key up. A key that stayed locked is named before
// the server's next prompt, which then reads as the server's: a user who
// mistyped a passphrase would otherwise type it again where the server asks
// for a password, and hand it to the server.
//
//   LockedKey locked;
//   auto opened = ask_key_passphrase(events, path, tries, try_it, locked);
//   ... ask_user(events, user, locked.notice_before("the password of u@h", ""), ...);

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "ssh/session/requests.h"

namespace ssh {

// "Enter passphrase for key '{path}': ", OpenSSH's prompt.
std::string passphrase_prompt(std::string_view path);

enum class PassphraseOutcome {
  // The key opened and, where the back end signs with it at once, was accepted.
  Opened,
  Wrong,
  // No passphrase would help (the server refused the key).
  Useless,
};

// The last key whose passphrase was asked without opening it, until the
// next prompt has been told so.
class LockedKey {
 public:
  void stayed_locked(std::string path) { path_ = std::move(path); }
  // `instructions` of the server's next prompt, which asks for
  // `asked_for` ("the password of u@h"), with the line naming the locked
  // key before them, once.
  std::string notice_before(std::string_view asked_for, std::string instructions);

 private:
  std::optional<std::string> path_;
};

// Asks for `path`'s passphrase and gives each answer to `try_passphrase`
// until it opens the key, `tries` times at most. Whether it opened; a
// cancelled prompt fails with "user cancelled authentication".
errors::Result<bool> ask_key_passphrase(
    const BoundedSender<SessionEvent>& events, const std::string& path, int tries,
    const std::function<errors::Result<PassphraseOutcome>(const std::string&)>& try_passphrase,
    LockedKey& locked);

}  // namespace ssh
