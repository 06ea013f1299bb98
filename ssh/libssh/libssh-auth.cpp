// Authentication on libssh: "none" first, then per pass public key (agent
// and identity files, passphrases through the session's callback),
// keyboard-interactive and password, as the server offers them.

#include <map>

#include <fmt/format.h>

#include "ssh/auth/ask-user.h"
#include "ssh/libssh/libssh-backend.h"
#include "ssh/session/session-inner.h"

namespace ssh {

namespace {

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

std::string method_names(int methods) {
  static constexpr std::pair<int, std::string_view> kNames[] = {
      {SSH_AUTH_METHOD_NONE, "NONE"},           {SSH_AUTH_METHOD_PASSWORD, "PASSWORD"},
      {SSH_AUTH_METHOD_PUBLICKEY, "PUBLIC_KEY"}, {SSH_AUTH_METHOD_HOSTBASED, "HOST_BASED"},
      {SSH_AUTH_METHOD_INTERACTIVE, "INTERACTIVE"}, {SSH_AUTH_METHOD_GSSAPI_MIC, "GSSAPI_MIC"}};
  std::string out;
  int rest = methods;
  for (auto [bit, name] : kNames) {
    if (!(methods & bit)) continue;
    rest &= ~bit;
    if (!out.empty()) out += " | ";
    out += name;
  }
  if (rest) {
    if (!out.empty()) out += " | ";
    out += fmt::format("0x{:x}", rest);
  }
  return out.empty() ? "(empty)" : out;
}

errors::Result<int> methods_offered(ssh_session session) {
  const int methods = libssh().ssh_userauth_list(session, nullptr);
  if (methods == SSH_AUTH_ERROR) return std::unexpected(libssh_error(session, "authentication error"));
  return methods;
}

enum class Step { Done, NextPass, Continue };

// Keyboard-interactive: Done on success, Continue after "Denied".
errors::Result<Step> keyboard_interactive(SessionInner& inner, ssh_session session) {
  for (;;) {
    const int rc = libssh().ssh_userauth_kbdint(session, nullptr, nullptr);
    switch (rc) {
      case SSH_AUTH_SUCCESS: return Step::Done;
      case SSH_AUTH_PARTIAL: continue;
      case SSH_AUTH_DENIED: return Step::Continue;
      case SSH_AUTH_AGAIN: return errors::failf("interactive auth status: {}", outcome_name(rc));
      case SSH_AUTH_INFO: break;
      default: return std::unexpected(libssh_error(session, "authentication error"));
    }
    const char* instruction = libssh().ssh_userauth_kbdint_getinstruction(session);
    (void)libssh().ssh_userauth_kbdint_getname(session);
    std::vector<AuthenticationPrompt> prompts;
    const int count = libssh().ssh_userauth_kbdint_getnprompts(session);
    for (int i = 0; i < count; ++i) {
      char echo = 0;
      const char* prompt =
          libssh().ssh_userauth_kbdint_getprompt(session, static_cast<unsigned>(i), &echo);
      prompts.push_back({prompt ? prompt : "", echo != 0});
    }
    char* user = nullptr;
    if (libssh().ssh_options_get(session, SSH_OPTIONS_USER, &user) != SSH_OK || !user) {
      return std::unexpected(libssh_error(session, "error getting user name"));
    }
    std::string username = user;
    libssh().ssh_string_free_char(user);
    auto answers = ask_user(inner.tx_event, std::move(username),
                            instruction ? instruction : "", std::move(prompts),
                            /*empty_is_cancel=*/false);
    if (!answers) return std::unexpected(std::move(answers.error()));
    for (std::size_t i = 0; i < answers->size(); ++i) {
      if (libssh().ssh_userauth_kbdint_setanswer(session, static_cast<unsigned>(i),
                                                 (*answers)[i].c_str()) < 0) {
        return std::unexpected(libssh_error(session, "authentication error"));
      }
    }
  }
}

}  // namespace

errors::Result<void> libssh_authenticate(SessionInner& inner, ssh_session session) {
  // The passphrase callback was installed with the back end.
  const int none = libssh().ssh_userauth_none(session, nullptr);
  if (none == SSH_AUTH_ERROR) return std::unexpected(libssh_error(session, "authentication error"));
  if (none == SSH_AUTH_SUCCESS) return {};
  auto methods = methods_offered(session);
  if (!methods) return std::unexpected(std::move(methods.error()));

  for (;;) {
    std::map<std::string, std::string> outcomes;
    if (*methods & SSH_AUTH_METHOD_PUBLICKEY) {
      const int rc = libssh().ssh_userauth_publickey_auto(session, nullptr, nullptr);
      if (rc == SSH_AUTH_ERROR) return std::unexpected(libssh_error(session, "authentication error"));
      if (rc == SSH_AUTH_SUCCESS) return {};
      if (rc == SSH_AUTH_PARTIAL) {
        if (methods = methods_offered(session); !methods) return std::unexpected(methods.error());
        continue;
      }
      outcomes["PUBLIC_KEY"] = outcome_name(rc);
    }
    if (*methods & SSH_AUTH_METHOD_INTERACTIVE) {
      auto step = keyboard_interactive(inner, session);
      if (!step) return std::unexpected(std::move(step.error()));
      if (*step == Step::Done) return {};
    }
    if (*methods & SSH_AUTH_METHOD_PASSWORD) {
      auto answers = ask_user(inner.tx_event, {}, {}, {AuthenticationPrompt{"Password: ", false}});
      if (!answers) return std::unexpected(std::move(answers.error()));
      const int rc = libssh().ssh_userauth_password(session, nullptr, answers->front().c_str());
      if (rc == SSH_AUTH_ERROR) return std::unexpected(libssh_error(session, "authentication error"));
      if (rc == SSH_AUTH_SUCCESS) return {};
      if (rc == SSH_AUTH_PARTIAL) {
        if (methods = methods_offered(session); !methods) return std::unexpected(methods.error());
        continue;
      }
      return errors::failf("password auth status: {}", outcome_name(rc));
    }
    std::string record;
    for (const auto& [method, outcome] : outcomes) {
      record += record.empty() ? "" : ", ";
      record += method + ": " + outcome;
    }
    return std::unexpected(
        errors::Error(fmt::format("unhandled auth case; methods={}, status={{{}}}",
                                  method_names(*methods), record))
            .add_context("no authentication method left"));
  }
}

}  // namespace ssh
