#pragma once

// How often a password is asked for, and what the user reads when the
// server refuses: OpenSSH's words, so that the two read alike.
//
//   "Permission denied, please try again."          before each new try
//   "Permission denied (publickey,password)."       when nothing is left

#include <map>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace ssh {

inline constexpr std::string_view kTryAgain = "Permission denied, please try again.";

// "numberofpasswordprompts": the tries of each prompting method, 3 when
// absent or not a number.
int password_prompts(const std::map<std::string, std::string>& config);

// "Permission denied ({methods})." for the server's methods, comma-separated.
errors::Error permission_denied(std::string_view methods);
// Whether `error` is that refusal, which is shown as it stands.
bool is_permission_denied(const errors::Error& error);

}  // namespace ssh
