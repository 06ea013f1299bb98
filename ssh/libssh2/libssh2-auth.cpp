// Authentication on libssh2: the server's methods, then the agent and the
// identity files (a passphrase asked as key-passphrase.h says when a key
// cannot be read without one), then the password and keyboard-interactive,
// each asked up to NumberOfPasswordPrompts times; then OpenSSH's refusal,
// rather than asking the server again without end.

#include <cstdlib>
#include <cstring>
#include <set>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh/auth/ask-user.h"
#include "ssh/auth/key-passphrase.h"
#include "ssh/auth/password-tries.h"
#include "ssh/backend/identity-files.h"
#include "ssh/libssh2/libssh2-backend.h"
#include "ssh/log-targets.h"
#include "ssh/session/session-inner.h"

namespace ssh {

namespace {

// Splits the server's comma-separated list and drops empty names: "publickey,,password" gives two
// methods. A null list gives an empty set, so none of the methods is tried.
std::set<std::string> split_methods(const char* list) {
  std::set<std::string> out;
  std::string_view text = list ? list : "";
  while (!text.empty()) {
    std::size_t comma = text.find(',');
    if (!text.substr(0, comma).empty()) out.emplace(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}


// The object libssh2's keyboard-interactive exchange reaches through the
// session's abstract pointer.
struct KeyboardInteractivePrompter {
  const BoundedSender<SessionEvent>* events;
  // A key that stayed locked is named before the first question, which
  // asks for `account`'s answers.
  LockedKey* locked;
  std::string account;
  // The user gave no answers: asking again in the next pass would not end.
  bool cancelled = false;
  // The exchange follows a refused one, which the first question says.
  bool again = false;

  // Called by libssh2 for each round of questions the server sends, which can be several in one
  // exchange. It is static to fit a C callback and finds its object through `abstract`, which
  // libssh2_authenticate points at the prompter for the length of the exchange.
  static void respond(const char* name, int name_length, const char* instruction,
                      int instruction_length, int count,
                      const LIBSSH2_USERAUTH_KBDINT_PROMPT* prompts,
                      LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses, void** abstract) {
    auto* self = static_cast<KeyboardInteractivePrompter*>(*abstract);
    std::vector<AuthenticationPrompt> asked;
    for (int i = 0; i < count; ++i) {
      // The prompt texts come with a length and need not end in a zero byte, so they are copied by
      // length; the name and instruction below are handled the same way.
      asked.push_back({std::string(reinterpret_cast<const char*>(prompts[i].text), prompts[i].length),
                       prompts[i].echo != 0});
    }
    std::string instructions(instruction ? instruction : "", instruction ? instruction_length : 0);
    if (self->again) {
      instructions = instructions.empty() ? std::string(kTryAgain)
                                          : std::string(kTryAgain) + "\n" + instructions;
      // Cleared after the first round, so that later rounds of the same exchange do not say it
      // again.
      self->again = false;
    }
    instructions = self->locked->notice_before(self->account, std::move(instructions));
    auto answers = ask_user(*self->events, std::string(name ? name : "", name ? name_length : 0),
                            std::move(instructions), std::move(asked), /*empty_is_cancel=*/false);
    if (!answers) {
      logging::error(kAuthLogTarget, "{}", answers.error().to_string());
      // The callback returns nothing, so the failure is left in this flag, which
      // libssh2_authenticate checks once the exchange has ended.
      self->cancelled = true;
      return;
    }
    // A round without prompts rightly has no answers, for example when the server just shows a
    // message; it counts as cancelled when something was asked.
    if (answers->empty() && count > 0) self->cancelled = true;
    // Bounded by both counts: with fewer answers than prompts the remaining responses are left as
    // libssh2 passed them in, and surplus answers are ignored.
    for (int i = 0; i < count && i < static_cast<int>(answers->size()); ++i) {
      const std::string& answer = (*answers)[i];
      // libssh2 frees the texts with the C allocator.
      char* text = static_cast<char*>(std::malloc(answer.size() + 1));
      if (!text) return;
      // The closing zero byte is copied but not counted: for "abc" four bytes are copied and the
      // length is 3.
      std::memcpy(text, answer.c_str(), answer.size() + 1);
      responses[i].text = text;
      responses[i].length = static_cast<unsigned>(answer.size());
    }
  }
};

// Outcome of offering keys: Nothing when there was none to offer, Something when at least one was
// tried and none was accepted. Accepted ends the search.
enum class Tried { Nothing, Something, Accepted };

// The agent's identities in turn.
errors::Result<Tried> try_agent(LIBSSH2_SESSION* session, const std::string& user) {
  LIBSSH2_AGENT* agent = libssh2().libssh2_agent_init(session);
  if (!agent) return std::unexpected(libssh2_error(session, "preparing the agent"));
  // Disconnects and frees the agent on every way out of the function, including the early returns
  // below. The order matters, as the disconnect still needs the handle.
  struct Release {
    LIBSSH2_AGENT* agent;
    ~Release() {
      libssh2().libssh2_agent_disconnect(agent);
      libssh2().libssh2_agent_free(agent);
    }
  } release{agent};
  // An agent that cannot be reached is not an error, since many users run none; the identity files
  // come next. An agent that connects but cannot list its keys does end the authentication with an
  // error.
  if (libssh2().libssh2_agent_connect(agent) != 0) return Tried::Nothing;
  if (libssh2().libssh2_agent_list_identities(agent) != 0) {
    return std::unexpected(libssh2_error(session, "listing the agent's identities"));
  }
  Tried tried = Tried::Nothing;
  libssh2_agent_publickey* identity = nullptr;
  for (;;) {
    // Passing the previous identity asks for the one after it, and null asks for the first. The
    // call returns 1 past the last identity and a negative number on failure.
    const int rc = libssh2().libssh2_agent_get_identity(agent, &identity, identity);
    if (rc == 1) break;
    if (rc < 0) return std::unexpected(libssh2_error(session, "reading the agent's identities"));
    tried = Tried::Something;
    // A refused identity is not reported; the loop goes on to the next.
    if (libssh2().libssh2_agent_userauth(agent, user.c_str(), identity) == 0)
      return Tried::Accepted;
  }
  return tried;
}

// Whether a key file refused with this error could open with a passphrase:
// libssh2 could not read its private key, where the server's refusal is
// another error.
bool wants_passphrase(int error) {
  return error == LIBSSH2_ERROR_FILE || error == LIBSSH2_ERROR_PUBLICKEY_UNVERIFIED;
}

// Offers each existing identity file without a passphrase first, so that an unencrypted key raises
// no question, and asks for one when the error suggests that it could help. A file that fails
// leads on to the next; an error from the asking itself ends the authentication.
errors::Result<Tried> try_identity_files(SessionInner& inner, LIBSSH2_SESSION* session,
                                         const std::string& user, LockedKey& locked) {
  Tried tried = Tried::Nothing;
  for (const std::string& path : identity_files(inner.config)) {
    if (!path_exists(path)) continue;
    tried = Tried::Something;
    const std::string pub = path + ".pub";
    // With no public key file beside it, null lets libssh2 derive the public key from the private
    // one. The pointer refers into `pub`, which lives as long as this round of the loop.
    const char* public_key = path_exists(pub) ? pub.c_str() : nullptr;
    // Reads the key and authenticates with it in one call, so true means the server accepted the
    // key, not just that the file could be opened. The reason for a false has to be read from the
    // session before another libssh2 call replaces it.
    auto offer = [&](const char* passphrase) {
      return libssh2().libssh2_userauth_publickey_fromfile_ex(
                 session, user.c_str(), static_cast<unsigned>(user.size()), public_key, path.c_str(),
                 passphrase) == 0;
    };
    if (offer(nullptr)) {
      logging::info(kAuthLogTarget, "pubkey_file immediately ok for {}", path);
      return Tried::Accepted;
    }
    if (!wants_passphrase(libssh2().libssh2_session_last_errno(session))) {
      logging::debug(kAuthLogTarget, "pubkey auth: {}",
                     libssh2_error(session, "public key").to_string());
      continue;
    }
    auto opened = ask_key_passphrase(
        inner.tx_event, path, password_prompts(inner.config),
        [&](const std::string& passphrase) -> errors::Result<PassphraseOutcome> {
          if (offer(passphrase.c_str())) return PassphraseOutcome::Opened;
          logging::warn(kAuthLogTarget, "pubkey auth: {}",
                        libssh2_error(session, "public key").to_string());
          // Wrong means the key still could not be read. Useless means the failure was of another
          // kind, such as a refusal by the server, which another passphrase would not change.
          return wants_passphrase(libssh2().libssh2_session_last_errno(session))
                     ? PassphraseOutcome::Wrong
                     : PassphraseOutcome::Useless;
        },
        locked);
    if (!opened) return std::unexpected(std::move(opened.error()));
    if (*opened) return Tried::Accepted;
  }
  return tried;
}

}  // namespace

// Runs the stages in order: agent, identity files, password, keyboard-interactive. Success is read
// from the session itself, which is checked before each stage and each new question, so a failed
// try is logged and the next one follows. An error from asking the user ends everything at once.
errors::Result<void> libssh2_authenticate(SessionInner& inner, LIBSSH2_SESSION* session,
                                          const std::string& user, const std::string& host) {
  if (libssh2().libssh2_userauth_authenticated(session)) return {};
  LockedKey locked;
  KeyboardInteractivePrompter prompter{&inner.tx_event, &locked, fmt::format("{}@{}", user, host)};
  // The server is asked once: libssh2 1.10 loses the buffer of an earlier
  // answer when asked again, and a refusal does not change the methods.
  const char* list =
      libssh2().libssh2_userauth_list(session, user.c_str(), static_cast<unsigned>(user.size()));
  // Asking for the list sends a "none" request. A server that accepts it logs the user in and
  // gives no list, so null is an error just when the session is still not authenticated.
  if (!list && !libssh2().libssh2_userauth_authenticated(session)) {
    return std::unexpected(libssh2_error(session, "asking for the authentication methods"));
  }
  const std::string offered = list ? list : "";
  const std::set<std::string> methods = split_methods(list);
  logging::trace(kAuthLogTarget, "ssh auth methods: {}", offered);
  // The limit counts for each method separately: with 3, a user can be asked three times for a
  // password and then go through three keyboard-interactive exchanges.
  const int tries = password_prompts(inner.config);

  if (!libssh2().libssh2_userauth_authenticated(session) && methods.contains("publickey")) {
    auto only = inner.config.find("identitiesonly");
    Tried agent = Tried::Nothing;
    // The agent is skipped for the exact value "yes"; a missing entry or another value leaves it
    // in use.
    if (only != inner.config.end() && only->second == "yes") {
      logging::trace(kAuthLogTarget, "Skipping agent auth because identitiesonly=yes");
    } else {
      auto tried = try_agent(session, user);
      if (!tried) return std::unexpected(std::move(tried.error()));
      agent = *tried;
    }
    if (agent != Tried::Accepted) {
      auto tried = try_identity_files(inner, session, user, locked);
      if (!tried) return std::unexpected(std::move(tried.error()));
    }
  }
  // Then each prompting method the server offers, up to `tries` times each.
  for (int password_tries = 0;
       !libssh2().libssh2_userauth_authenticated(session) && methods.contains("password") &&
       password_tries < tries;
       ++password_tries) {
    auto answers = ask_user(
        inner.tx_event, user,
        locked.notice_before(fmt::format("the password of {}@{}", user, host),
                             password_tries > 0 ? std::string(kTryAgain) : ""),
        {AuthenticationPrompt{fmt::format("Password for {}@{}: ", user, host), false}});
    // Without an answer there is nothing to send, so this ends the authentication instead of using
    // up a try.
    if (!answers) return std::unexpected(std::move(answers.error()));
    if (libssh2().libssh2_userauth_password_ex(
            session, user.c_str(), static_cast<unsigned>(user.size()), answers->front().c_str(),
            static_cast<unsigned>(answers->front().size()), nullptr) != 0) {
      logging::error(kAuthLogTarget, "while attempting password auth: {}",
                     libssh2_error(session, "password").to_string());
    }
  }
  for (int interactive_tries = 0;
       !libssh2().libssh2_userauth_authenticated(session) &&
       methods.contains("keyboard-interactive") && interactive_tries < tries;
       ++interactive_tries) {
    void** abstract = libssh2().libssh2_session_abstract(session);
    // The session has one abstract pointer, so its earlier value is kept and put back right after
    // the exchange. `prompter` is local to this function, and the session must not be left
    // pointing at it.
    void* before = *abstract;
    *abstract = &prompter;
    prompter.again = interactive_tries > 0;
    const int rc = libssh2().libssh2_userauth_keyboard_interactive_ex(
        session, user.c_str(), static_cast<unsigned>(user.size()),
        &KeyboardInteractivePrompter::respond);
    *abstract = before;
    // Both conditions are needed: an exchange the server accepted stands even if a round was
    // marked as cancelled. Without this return the loop would ask a user who has just declined
    // again.
    if (rc != 0 && prompter.cancelled) return errors::fail("user cancelled authentication");
    if (rc != 0) {
      logging::error(kAuthLogTarget, "while attempting keyboard-interactive auth: {}",
                     libssh2_error(session, "keyboard-interactive").to_string());
    }
  }
  // Needed after the loops, since the last permitted try may have succeeded. A server offering
  // none of the three methods, say just "hostbased", gets here without the user being asked
  // anything.
  if (libssh2().libssh2_userauth_authenticated(session)) return {};
  return std::unexpected(permission_denied(offered));
}

}  // namespace ssh
