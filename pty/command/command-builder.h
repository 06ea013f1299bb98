#pragma once

// CommandBuilder: what to start in a pseudo-terminal: the argument vector, the
// environment, the working directory, the file-creation mask and whether the
// terminal becomes the child's controlling terminal. A builder without
// arguments stands for the user's default program, the login shell.
//
//   auto cmd = pty::CommandBuilder::from_argv({"vim", "notes.txt"});
//   cmd.env("TERM", "xterm-256color");
//   cmd.cwd("/home/me");
//   auto child = pair.slave->spawn_command(std::move(cmd));
//
// Texts here are operating-system strings: bytes, not required to be UTF-8.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "pty/command/user-database.h"

namespace pty {

struct EnvEntry {
  // Taken from the program's own environment when the builder was made.
  bool is_from_base_env = false;
  // The name as written by whoever set it; the child receives this name.
  std::string preferred_key;
  std::string value;

  friend bool operator==(const EnvEntry&, const EnvEntry&) = default;
};

// What a builder turns into: everything the spawner needs, resolved.
struct ProcessDescription {
  std::string program;            // the file to execute
  std::vector<std::string> argv;  // argument zero first
  std::string cwd;                // the directory to change into
  std::vector<std::string> env;   // "NAME=value" entries, the complete environment

  friend bool operator==(const ProcessDescription&, const ProcessDescription&) = default;
};

class CommandBuilder {
 public:
  // Ordered by the bytes of the key.
  using EnvMap = std::map<std::string, EnvEntry, std::less<>>;

  // One program, no further arguments.
  static CommandBuilder create(std::string program);
  static CommandBuilder from_argv(std::vector<std::string> argv);
  // No arguments: the user's shell as a login shell.
  static CommandBuilder new_default_prog();

  // Appends arguments. Adding some to a default-program builder stops the
  // program with "attempted to add args to a default_prog builder".
  void args(const std::vector<std::string>& more);
  // Replaces the whole argument list; an empty list makes the builder one
  // for the default program. Environment, directory and the rest stay.
  void set_argv(std::vector<std::string> argv) { args_ = std::move(argv); }
  // Fills a default-program builder's arguments; on any other builder it stops
  // the program with "attempted to replace_default_prog on a non-default_prog builder".
  void replace_default_prog(const std::vector<std::string>& argv);

  // Inserts or replaces the entry for `key` (compared exactly).
  void env(std::string_view key, std::string_view value);
  void env_remove(std::string_view key);
  // Removes every entry, the base environment included.
  void env_clear();
  // Replaces the whole environment with entries as they are, such as those a
  // peer sent.
  void set_envs(EnvMap envs) { envs_ = std::move(envs); }
  std::optional<std::string> get_env(std::string_view key) const;

  void cwd(std::string dir) { cwd_ = std::move(dir); }
  void clear_cwd() { cwd_.reset(); }
  void set_umask(std::optional<std::uint32_t> mask) { umask_ = mask; }
  void set_controlling_tty(bool on) { controlling_tty_ = on; }

  bool is_default_prog() const { return args_.empty(); }
  const std::vector<std::string>& get_argv() const { return args_; }
  const EnvMap& envs() const { return envs_; }
  const std::optional<std::string>& get_cwd() const { return cwd_; }
  std::optional<std::uint32_t> umask() const { return umask_; }
  bool controlling_tty() const { return controlling_tty_; }

  // The program, argument zero, directory and environment the child gets, or
  // the reason it cannot be started ("Unable to spawn ...",
  // "failed to resolve home dir"). `users` is consulted for the home
  // directory and the shell when the environment does not settle them.
  errors::Result<ProcessDescription> as_command(UserLookup users = current_user_entry) const;

  // The user's shell: the builder's SHELL when executable, else the user
  // database's shell when executable, else "/bin/sh". Fallbacks are logged.
  std::string get_shell(UserLookup users = current_user_entry) const;

  // The arguments quoted for a POSIX shell and joined with spaces; fails with
  // "argument cannot be represented as utf8".
  errors::Result<std::string> as_unix_command_line() const;

  friend bool operator==(const CommandBuilder&, const CommandBuilder&) = default;

 private:
  CommandBuilder();

  std::vector<std::string> args_;
  EnvMap envs_;
  std::optional<std::string> cwd_;
  std::optional<std::uint32_t> umask_;
  bool controlling_tty_ = true;
};

// One word quoted for a POSIX shell: unchanged when it is not empty and
// holds nothing the shell treats specially, else between single quotes
// (each single quote inside written as '\''); the empty word is ''.
std::string shell_quote(std::string_view word);

}  // namespace pty
