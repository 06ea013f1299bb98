// Authentication on libssh: "none" first, then public key (agent and
// identity files, libssh-public-key.cpp), then keyboard-interactive and
// password as the server offers them, each asked up to
// NumberOfPasswordPrompts times; then OpenSSH's refusal.

#include <fmt/format.h>

#include "ssh/auth/ask-user.h"
#include "ssh/auth/key-passphrase.h"
#include "ssh/auth/password-tries.h"
#include "ssh/libssh/libssh-backend.h"
#include "ssh/session/session-inner.h"

namespace ssh {

namespace {

// Names a libssh return code for error texts; an unlisted value reads "Error".
std::string_view outcome_name(int rc) {
  switch (rc) {
    case SSH_AUTH_SUCCESS: return "Success";
    case SSH_AUTH_DENIED: return "Denied";
    case SSH_AUTH_PARTIAL: return "Partial";
    case SSH_AUTH_INFO: return "Info";
    case SSH_AUTH_AGAIN: return "Again";
    default: return "Error";
  }
}

// The offered methods as the server names them, in the order sshd lists
// them.
std::string method_names(int methods) {
  static constexpr std::pair<int, std::string_view> kNames[] = {
      {SSH_AUTH_METHOD_PUBLICKEY, "publickey"},
      {SSH_AUTH_METHOD_GSSAPI_MIC, "gssapi-with-mic"},
      {SSH_AUTH_METHOD_PASSWORD, "password"},
      {SSH_AUTH_METHOD_INTERACTIVE, "keyboard-interactive"},
      {SSH_AUTH_METHOD_HOSTBASED, "hostbased"}};
  std::string out;
  // The order comes from the table, not from the bit values: public key and password together give
  // "publickey,password". Bits without an entry are left out.
  for (auto [bit, name] : kNames) {
    if (!(methods & bit)) continue;
    if (!out.empty()) out += ",";
    out += name;
  }
  return out;
}

// The list is known only once the server has answered a "none" request, so ssh_userauth_none has
// to come first.
errors::Result<int> methods_offered(ssh_session session) {
  const int methods = libssh().ssh_userauth_list(session, nullptr);
  if (methods == SSH_AUTH_ERROR) return std::unexpected(libssh_error(session, "authentication error"));
  return methods;
}

// keyboard_interactive reports its result with this; errors travel separately in the Result.
enum class Step { Done, NextPass, Continue };

// Keyboard-interactive: Done on success, Continue after "Denied". A try
// after a refused one says so before the server's instructions, and the
// first question after a key that stayed locked names it.
errors::Result<Step> keyboard_interactive(SessionInner& inner, ssh_session session, bool again,
                                          LockedKey& locked) {
  // Each round calls ssh_userauth_kbdint: the first call starts the exchange, and later ones send
  // the answers stored at the end of the previous round. SSH_AUTH_INFO means the server has sent
  // questions, and is the one result that goes on to the code below the switch.
  for (;;) {
    const int rc = libssh().ssh_userauth_kbdint(session, nullptr, nullptr);
    switch (rc) {
      case SSH_AUTH_SUCCESS: return Step::Done;
      case SSH_AUTH_PARTIAL: continue;
      case SSH_AUTH_DENIED: return Step::Continue;
      // The session is still in blocking mode during authentication, so a call that wants
      // repeating is unexpected and ends the attempt.
      case SSH_AUTH_AGAIN: return errors::failf("interactive auth status: {}", outcome_name(rc));
      case SSH_AUTH_INFO: break;
      default: return std::unexpected(libssh_error(session, "authentication error"));
    }
    // This text belongs to libssh, so it is copied into a string below before the next
    // ssh_userauth_kbdint call can replace it.
    const char* instruction = libssh().ssh_userauth_kbdint_getinstruction(session);
    (void)libssh().ssh_userauth_kbdint_getname(session);
    std::vector<AuthenticationPrompt> prompts;
    // The count may be zero, as when a server sends only a message or a closing empty round;
    // ask_user is then called with no prompts.
    const int count = libssh().ssh_userauth_kbdint_getnprompts(session);
    for (int i = 0; i < count; ++i) {
      char echo = 0;
      const char* prompt =
          libssh().ssh_userauth_kbdint_getprompt(session, static_cast<unsigned>(i), &echo);
      // echo is nonzero when the typed answer may be shown.
      prompts.push_back({prompt ? prompt : "", echo != 0});
    }
    char* user = nullptr;
    // libssh allocates this string for the caller, so it is copied and then freed with libssh's
    // own function.
    if (libssh().ssh_options_get(session, SSH_OPTIONS_USER, &user) != SSH_OK || !user) {
      return std::unexpected(libssh_error(session, "error getting user name"));
    }
    std::string username = user;
    libssh().ssh_string_free_char(user);
    std::string instructions = instruction ? instruction : "";
    if (again) {
      instructions = instructions.empty() ? std::string(kTryAgain)
                                          : std::string(kTryAgain) + "\n" + instructions;
      // Cleared so that the notice appears only in the first round of this try, not above later
      // questions of the same exchange.
      again = false;
    }
    instructions = locked.notice_before(fmt::format("{}@{}", username, inner.host),
                                        std::move(instructions));
    auto answers = ask_user(inner.tx_event, std::move(username), std::move(instructions),
                            std::move(prompts), /*empty_is_cancel=*/false);
    if (!answers) return std::unexpected(std::move(answers.error()));
    // No answers to questions: the user cancelled, which asking again
    // would not change.
    if (answers->empty() && count > 0) return errors::fail("user cancelled authentication");
    for (std::size_t i = 0; i < answers->size(); ++i) {
      if (libssh().ssh_userauth_kbdint_setanswer(session, static_cast<unsigned>(i),
                                                 (*answers)[i].c_str()) < 0) {
        return std::unexpected(libssh_error(session, "authentication error"));
      }
    }
  }
}

}  // namespace

// Runs as a loop that picks one method per pass, in the order keys, keyboard-interactive,
// password, and starts over from the top after each. With a limit of 3, a server that refuses
// everything is given up to three interactive tries and then three password tries before the
// refusal is returned.
errors::Result<void> libssh_authenticate(SessionInner& inner, ssh_session session,
                                         const std::string& user) {
  // This request may already succeed on a server that needs no credentials; otherwise it makes the
  // server name its methods.
  const int none = libssh().ssh_userauth_none(session, nullptr);
  if (none == SSH_AUTH_ERROR) return std::unexpected(libssh_error(session, "authentication error"));
  if (none == SSH_AUTH_SUCCESS) return {};
  auto methods = methods_offered(session);
  if (!methods) return std::unexpected(std::move(methods.error()));

  // Each prompting method is tried so often before the next one is; the
  // keys once for each stage of authentication.
  const int tries = password_prompts(inner.config);
  bool keys_tried = false;
  LockedKey locked;
  int interactive_tries = 0;
  int password_tries = 0;
  // Run after a partial success: the server wants a further method and may now offer a different
  // list, so the list is fetched again and the counters restart. When it fails, methods holds an
  // error and must not be dereferenced, which is why the callers return at once.
  auto next_stage = [&]() -> errors::Result<void> {
    keys_tried = false;
    interactive_tries = password_tries = 0;
    methods = methods_offered(session);
    if (!methods) return std::unexpected(methods.error());
    return {};
  };
  for (;;) {
    if ((*methods & SSH_AUTH_METHOD_PUBLICKEY) && !keys_tried) {
      // Set before the attempt, so that refused keys are not offered again on the next pass; only
      // next_stage clears it.
      keys_tried = true;
      auto rc = libssh_public_key_auth(inner, session, locked);
      if (!rc) return std::unexpected(std::move(rc.error()));
      if (*rc == SSH_AUTH_SUCCESS) return {};
      if (*rc == SSH_AUTH_PARTIAL) {
        if (auto next = next_stage(); !next) return next;
      }
      continue;
    }
    if ((*methods & SSH_AUTH_METHOD_INTERACTIVE) && interactive_tries < tries) {
      // From the second try on, the user is told that the previous one was refused.
      auto step = keyboard_interactive(inner, session, interactive_tries > 0, locked);
      if (!step) return std::unexpected(std::move(step.error()));
      if (*step == Step::Done) return {};
      ++interactive_tries;
      continue;
    }
    if ((*methods & SSH_AUTH_METHOD_PASSWORD) && password_tries < tries) {
      auto answers = ask_user(
          inner.tx_event, {},
          locked.notice_before(fmt::format("the password of {}@{}", user, inner.host),
                               password_tries > 0 ? std::string(kTryAgain) : ""),
          {AuthenticationPrompt{"Password: ", false}});
      if (!answers) return std::unexpected(std::move(answers.error()));
      // A null user name makes libssh use the one set in the session options.
      const int rc = libssh().ssh_userauth_password(session, nullptr, answers->front().c_str());
      if (rc == SSH_AUTH_ERROR) return std::unexpected(libssh_error(session, "authentication error"));
      if (rc == SSH_AUTH_SUCCESS) return {};
      if (rc == SSH_AUTH_PARTIAL) {
        if (auto next = next_stage(); !next) return next;
      } else {
        // Only a refusal uses up a try; a partial success has already reset the count.
        ++password_tries;
      }
      continue;
    }
    // Reached when each offered method is used up or is one this loop does not handle. The names
    // are those of the current stage, not of the first one.
    return std::unexpected(permission_denied(method_names(*methods)));
  }
}

}  // namespace ssh
