// Connecting to a real sshd over both back ends: host keys against
// known_hosts files, authentication by key file, passphrase, agent, and the
// failures when nothing is left to try.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ssh-config/ssh-config.h"
#include "ssh/transport/proxy-errors.h"
#include "ssh/tests/sshd-fixture.h"
#include "test-support/capture-logger.h"
#include "test-support/command-output.h"
#include "test-support/eventually.h"
#include "test-support/log-level.h"
#include "test-support/scoped-stderr.h"

namespace ssh::testing {
namespace {

using test_support::command_output;
using test_support::shell_quote;

// An empty optional becomes an empty string, so a command that failed shows up as a failed
// comparison in the caller and not as an access to a missing value. Only newlines and spaces at
// the end are taken off.
std::string trimmed(std::optional<std::string> text) {
  std::string out = text.value_or("");
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Changes nothing but the answer to the host key question; the other fields keep their defaults,
// so no passphrase or password is supplied.
Answers declined() {
  Answers out;
  out.trust = false;
  return out;
}

class Connect : public SshdTest {
 protected:
  // The question each back end asks, with the server's key fingerprint as
  // ssh-keygen -l prints it, so that the two can be compared.
  std::string expected_question() const {
    const std::string pub = (sshd_->dir() / "host_key.pub").string();
    const std::string port = std::to_string(sshd_->port());
    // ssh-keygen -l prints the key's size, its fingerprint, its comment and its type, separated by
    // spaces. The second field is therefore the fingerprint with its "SHA256:" prefix, which the
    // expected text takes over unchanged.
    const std::string fingerprint =
        trimmed(command_output("ssh-keygen -l -E sha256 -f " + shell_quote(pub) + " | cut -d' ' -f2"));
    // The ssh2 back end names the key type in front of the fingerprint and the other one does not,
    // so the two texts can't be merged into one. "Ed25519" is fixed here, so the fixture's host
    // key has to stay of that type.
    if (GetParam() == "ssh2") {
      return "SSH host 127.0.0.1:" + port + " is not yet trusted.\nEd25519 Fingerprint: " +
             fingerprint + ".\nTrust and continue connecting?";
    }
    return "SSH host 127.0.0.1:" + port + " is not yet trusted.\nFingerprint: " + fingerprint +
           ".\nTrust and continue connecting?";
  }
};

// Connects twice with the same known_hosts file. The first connection has to ask and write the key
// down; the second can stay silent only if what was written is found again under the same name.
TEST_P(Connect, UnknownHostIsAskedAboutOnceAndRecorded) {
  Connection first = connect_with_key();
  ASSERT_TRUE(first.authenticated) << first.error.value_or("");
  // Stops the test here when nothing was asked, because the next line reads the first question.
  ASSERT_EQ(first.questions.size(), 1u);
  EXPECT_EQ(first.questions[0], expected_question());
  // A port other than 22 is part of the name in known_hosts, in the form [host]:port. Letting
  // ssh-keygen look the name up shows that OpenSSH's own tools can read the entry too.
  const std::string name = "[127.0.0.1]:" + std::to_string(sshd_->port());
  EXPECT_TRUE(command_output("ssh-keygen -F " + shell_quote(name) + " -f " + shell_quote(known_hosts_)))
      << "ssh-keygen does not find " << name << " in " << known_hosts_;
  // The mask keeps the nine read, write and execute bits, and these must be exactly 0600: a bit
  // for group or others fails the test as surely as a missing owner bit.
  EXPECT_EQ(std::filesystem::status(known_hosts_).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  Connection again = connect_with_key();
  EXPECT_TRUE(again.authenticated) << again.error.value_or("");
  EXPECT_TRUE(again.questions.empty());
}

// Splits the known hosts over two files: the first says nothing about this server, the second
// holds a wrong key for it. A back end that read only the first file would take the host for an
// unknown one and ask, which the test rules out.
TEST_P(Connect, ChangedKeyInTheSecondFileFailsWithoutAQuestion) {
  const std::string other = home_.path().string() + "/other";
  ASSERT_TRUE(command_output("ssh-keygen -q -t ed25519 -N '' -f " + shell_quote(other)));
  std::string other_key;
  // The .pub file is one line of type, key and comment. That is what follows the host name in a
  // known_hosts entry, so the line can be used as it is.
  std::getline(std::ifstream(other + ".pub"), other_key);
  const std::string second = home_.path().string() + "/known_hosts2";
  home_.file("known_hosts", "# kept\n@cert-authority *.example ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIB3ofMLkpU6s1a8c0Yl0OwQw0mXcBfu3L0Jv2yKXy0sT\n");
  std::ofstream(second) << "[127.0.0.1]:" << sshd_->port() << " " << other_key << "\n";

  auto opts = options(sshd_->make_client_key("k"));
  // Both paths go into one option, separated by a space, in the order in which they are listed to
  // the back end.
  opts["userknownhostsfile"] = known_hosts_ + " " + second;
  // The default answers are passed, yet they must not matter: a changed key is a failure and not
  // something the user can agree to.
  Connection result = connect_session(opts, Answers{});
  EXPECT_FALSE(result.authenticated);
  EXPECT_TRUE(result.questions.empty()) << result.questions.front();
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].remote_address, "127.0.0.1:" + std::to_string(sshd_->port()));
  // The failure has to name the file that holds the conflicting entry, since that is the one the
  // user must edit; naming the first file would send them to the wrong place.
  EXPECT_EQ(result.failures[0].file, second);
  EXPECT_NE(result.error.value_or("").find("Host key verification failed"), std::string::npos)
      << result.error.value_or("");
}

TEST_P(Connect, NewKeyIsAppendedKeepingTheFilesLines) {
  // The text ends in a newline, so an appended entry starts on a line of its own. Comparing it as
  // a whole also catches a back end that rewrites the file and drops comments or markers it
  // doesn't use.
  const std::string kept =
      "# kept comment\n@cert-authority *.example ssh-ed25519 "
      "AAAAC3NzaC1lZDI1NTE5AAAAIB3ofMLkpU6s1a8c0Yl0OwQw0mXcBfu3L0Jv2yKXy0sT\n";
  home_.file("known_hosts", kept);
  Connection result = connect_with_key();
  ASSERT_TRUE(result.authenticated) << result.error.value_or("");
  std::ifstream in(known_hosts_);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // This has to stop the test on failure: if the file had become shorter than the kept text, the
  // substr below would throw.
  ASSERT_TRUE(text.starts_with(kept)) << text;
  const std::string added = text.substr(kept.size());
  // One newline in the added part means one complete entry: two would be a duplicate or a blank
  // line, none an entry that the next append would run into.
  EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
}

TEST_P(Connect, DeclinedHostIsNotRecorded) {
  const std::string key = sshd_->make_client_key("k");
  Connection result = connect_session(options(key), declined());
  EXPECT_FALSE(result.authenticated);
  EXPECT_NE(result.error.value_or("").find("user declined to trust host"), std::string::npos)
      << result.error.value_or("");
  // The file may be missing or may have been created empty; both count as not recorded. The order
  // of the two tests matters, because file_size throws for a file that does not exist.
  EXPECT_FALSE(std::filesystem::exists(known_hosts_) && std::filesystem::file_size(known_hosts_) > 0);
}

TEST_P(Connect, PassphraseKeyPromptsAndAuthenticates) {
  const std::string key = sshd_->make_client_key("locked", "open sesame");
  // The first value accepts the unknown host, the list answers the prompts in order. One answer is
  // enough here because the right passphrase comes first.
  Connection result = connect_session(options(key), Answers{true, {"open sesame"}});
  ASSERT_TRUE(result.authenticated) << result.error.value_or("");
  // OpenSSH's words, the key named, on both back ends.
  EXPECT_EQ(result.prompts, std::vector<std::string>{"Enter passphrase for key '" + key + "': "});
}

// Turns logging up as far as it goes, at trace level and with the verbose option, so that messages
// which are normally dropped are searched as well.
TEST_P(Connect, AnswersAreNeverLogged) {
  test_support::LogLevelGuard trace(logging::Level::Trace);
  test_support::CaptureLogger& logger = test_support::CaptureLogger::instance();
  // The logger is one instance shared by the whole process, so records left by earlier tests are
  // dropped before this connection starts.
  logger.clear();
  const std::string key = sshd_->make_client_key("locked", "open sesame");
  auto opts = options(key);
  opts["corvane_ssh_verbose"] = "true";
  Connection result = connect_session(opts, Answers{true, {"open sesame"}});
  // Without a successful login the passphrase might never have been used, and a log without it
  // would prove nothing.
  ASSERT_TRUE(result.authenticated) << result.error.value_or("");
  for (const auto& record : logger.records()) {
    EXPECT_EQ(record.message.find("open sesame"), std::string::npos) << record.message;
  }
}

// As OpenSSH does: NumberOfPasswordPrompts tries (3 unless set), each after
// the first told that the last was refused, then the server's refusal with
// its methods.
TEST_P(Connect, PasswordsAreAskedUpToTheNumberOfPrompts) {
  auto user = test_support::ThrowawayUser::create();
  if (!user) GTEST_SKIP() << "needs root to make a user with a password";
  // This test starts its own server instead of using the fixture's, because password logins have
  // to be switched on in the settings before sshd starts.
  test_support::SshdSettings settings;
  settings.passwords = true;
  auto server = test_support::SshdServer::start(settings);
  ASSERT_TRUE(server) << "sshd did not start";
  auto opts = server->client_options(known_hosts_);
  opts["user"] = user->name();
  opts["corvane_ssh_backend"] = GetParam();
  // The wording depends on the back end: ssh2 names the user and host, the other shows a bare
  // "Password: ".
  const std::string prompt =
      GetParam() == "ssh2" ? "Password for " + user->name() + "@127.0.0.1: " : "Password: ";
  const std::string refused = "Permission denied (publickey,password).";
  struct Case {
    std::optional<std::string> prompts_option;
    std::vector<std::string> answers;
    // How many prompts must appear, which can be fewer than the answers supplied. It must be at
    // least 1, since the check on the instructions subtracts one from this unsigned number.
    std::size_t asked;
    bool authenticated;
  };
  // The answers are used in order. In the second row three wrong ones use up the default of three
  // tries, so the right password in fourth place is never asked for; in the third row a limit of 1
  // has the same effect after one try.
  const Case cases[] = {
      {std::nullopt, {"wrong", "wrong", user->password()}, 3, true},
      {std::nullopt, {"wrong", "wrong", "wrong", user->password()}, 3, false},
      {"1", {"wrong", user->password()}, 1, false},
      {"1", {user->password()}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompts_option.value_or("default") + " prompts, " + std::to_string(c.answers.size()) +
                 " answers");
    auto case_opts = opts;
    if (c.prompts_option) case_opts["numberofpasswordprompts"] = *c.prompts_option;
    Connection result = connect_session(case_opts, Answers{true, c.answers});
    EXPECT_EQ(result.authenticated, c.authenticated) << result.error.value_or("");
    if (!c.authenticated) {
      EXPECT_EQ(result.error, refused);
    }
    EXPECT_EQ(result.prompts, std::vector<std::string>(c.asked, prompt));
    // The first prompt has no notice and each later one has exactly one: three prompts give two
    // notices, a single prompt gives an empty list.
    EXPECT_EQ(result.instructions,
              std::vector<std::string>(c.asked - 1, "Permission denied, please try again."));
  }

  // OpenSSH's ssh on the same case: three tries, the same words, 255.
  if (!command_output("command -v ssh")) return;
  // The script writes one line to a log beside itself at each call and answers with a wrong
  // password, so the number of lines in the log is the number of times ssh asked.
  const std::string askpass = home_.file("askpass", "#!/bin/sh\necho asked >> \"$0.log\"\necho wrong\n", 0755);
  // With input from /dev/null and the askpass program forced, ssh can't wait at a terminal. The
  // closing echo puts ssh's exit status into the captured text, where it can be checked although
  // ssh itself fails.
  auto out = command_output(
      "SSH_ASKPASS=" + shell_quote(askpass) + " SSH_ASKPASS_REQUIRE=force DISPLAY=:0 ssh -F /dev/null "
      "-o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o PubkeyAuthentication=no -p " +
      std::to_string(server->port()) + " " + user->name() + "@127.0.0.1 true </dev/null 2>&1; echo status=$?");
  ASSERT_TRUE(out);
  EXPECT_NE(out->find("Permission denied, please try again."), std::string::npos) << *out;
  EXPECT_NE(out->find("Permission denied (publickey,password)."), std::string::npos) << *out;
  EXPECT_NE(out->find("status=255"), std::string::npos) << *out;
  EXPECT_EQ(trimmed(command_output("wc -l < " + shell_quote(askpass + ".log"))), "3");
}

// As OpenSSH does: a key's passphrase is asked again, the key named, up to
// NumberOfPasswordPrompts times; an empty one gives the key up. Only then
// does the server's password prompt come, after a line that tells the two
// apart. A passphrase typed again after a mistyped one opens the key and
// never reaches the server as a password.
TEST_P(Connect, AMistypedPassphraseIsAskedAgainAndNeverSentAsAPassword) {
  auto user = test_support::ThrowawayUser::create();
  if (!user) GTEST_SKIP() << "needs root to make a user with a password";
  test_support::SshdSettings settings;
  settings.passwords = true;
  // What the server was sent can't be seen from the client's side, so the checks below read sshd's
  // own log of login attempts.
  settings.log_attempts = true;
  auto server = test_support::SshdServer::start(settings);
  ASSERT_TRUE(server) << "sshd did not start";
  const std::string passphrase = "open sesame";
  const std::string key = server->make_client_key("locked", passphrase);
  ASSERT_FALSE(key.empty());
  // sshd reads the authorized keys as that user.
  std::filesystem::permissions(server->dir(), std::filesystem::perms(0755));
  std::filesystem::permissions(server->dir() / "authorized_keys", std::filesystem::perms(0644));
  auto opts = server->client_options(known_hosts_);
  opts["user"] = user->name();
  opts["corvane_ssh_backend"] = GetParam();
  opts["identityfile"] = key;

  const std::string asked = "Enter passphrase for key '" + key + "': ";
  const std::string password =
      GetParam() == "ssh2" ? "Password for " + user->name() + "@127.0.0.1: " : "Password: ";
  // Expected only when the server's password prompt follows a key that stayed locked. It names
  // both the key and the account, because the user has just been typing a secret for the other
  // one.
  const std::string notice = "The key " + key + " was not unlocked.\nThe next prompt is the server's, for the "
                             "password of " + user->name() + "@127.0.0.1.";
  struct Case {
    const char* name;
    std::optional<std::string> prompts_option;
    std::vector<std::string> answers;
    std::vector<std::string> prompts;
    // Tells which login the server must report: password when true, public key when false. The
    // notice is expected under the same condition.
    bool by_password;
  };
  // In the first row the second answer opens the key and the server asks nothing. In the last row
  // the empty answer ends the passphrase prompts after one, although two more were allowed, and
  // the next answer goes to the server.
  const Case cases[] = {
      {"mistyped once", std::nullopt, {"mistyped", passphrase}, {asked, asked}, false},
      {"mistyped three times", std::nullopt, {"x", "y", "z", user->password()},
       {asked, asked, asked, password}, true},
      {"one prompt", "1", {"mistyped", user->password()}, {asked, password}, true},
      {"given up", std::nullopt, {"", user->password()}, {asked, password}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto case_opts = opts;
    if (c.prompts_option) case_opts["numberofpasswordprompts"] = *c.prompts_option;
    // The log keeps growing while the server serves all the cases, so its length is noted first
    // and only what this connection added is searched.
    const std::size_t logged_before = server->log().size();
    Connection result = connect_session(case_opts, Answers{true, c.answers});
    EXPECT_TRUE(result.authenticated) << result.error.value_or("");
    EXPECT_EQ(result.prompts, c.prompts);
    // One flag for each prompt, all false: neither a passphrase nor a password may be echoed while
    // it is typed.
    EXPECT_EQ(result.echoes, std::vector<bool>(c.prompts.size(), false));
    EXPECT_EQ(result.instructions, c.by_password ? std::vector<std::string>{notice} : std::vector<std::string>{});
    const std::string logged = server->log().substr(logged_before);
    // In these cases the only password given to the server is the right one, so a refused password
    // in the log would mean that a mistyped passphrase had been sent as one.
    EXPECT_EQ(logged.find("Failed password"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("Accepted password") != std::string::npos, c.by_password) << logged;
    EXPECT_EQ(logged.find("Accepted publickey") != std::string::npos, !c.by_password) << logged;
  }

  // OpenSSH's ssh on the same cases: the same passphrase prompts, as often,
  // then its own password prompt.
  if (!command_output("command -v ssh")) return;
  // Each call appends its prompt to the log and then prints the line of the answers file whose
  // number is the log's new length: the second call prints the second answer. An empty line stands
  // for giving up.
  const std::string askpass = home_.file(
      "askpass", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\nsed -n \"$(wc -l < \"$0.log\")p\" \"$0.answers\"\n",
      0755);
  const std::string their_password = user->name() + "@127.0.0.1's password: ";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("OpenSSH, ") + c.name);
    std::string answers;
    for (const std::string& answer : c.answers) answers += answer + "\n";
    home_.file("askpass.answers", answers);
    // The script counts its calls by the lines in this log, so one left by the previous case would
    // make it start at a later answer. The answers file is rewritten for the same case just
    // before.
    std::filesystem::remove(askpass + ".log");
    const std::size_t logged_before = server->log().size();
    // IdentitiesOnly confines ssh to the given key, so keys from an agent can't log in first. The
    // fallback of 3 spells out the default that the cases without a limit rely on.
    auto out = command_output(
        "SSH_ASKPASS=" + shell_quote(askpass) + " SSH_ASKPASS_REQUIRE=force DISPLAY=:0 ssh -F /dev/null "
        "-o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o IdentitiesOnly=yes -o IdentityFile=" +
        shell_quote(key) + " -o NumberOfPasswordPrompts=" + c.prompts_option.value_or("3") + " -p " +
        std::to_string(server->port()) + " " + user->name() + "@127.0.0.1 true </dev/null 2>&1; echo status=$?");
    ASSERT_TRUE(out);
    EXPECT_NE(out->find("status=0"), std::string::npos) << *out;
    std::vector<std::string> theirs;
    std::istringstream lines(command_output("cat " + shell_quote(askpass + ".log")).value_or(""));
    // OpenSSH words its password prompt differently, so that line is replaced by the back end's
    // wording. The passphrase prompts are left alone and must match to the letter.
    for (std::string line; std::getline(lines, line);) theirs.push_back(line == their_password ? password : line);
    EXPECT_EQ(theirs, c.prompts);
    const std::string logged = server->log().substr(logged_before);
    EXPECT_EQ(logged.find("Failed password"), std::string::npos) << logged;
  }
}

// No passphrase is supplied, which counts as the user cancelling. That differs from an empty
// passphrase, which gives up the key only and lets authentication go on.
TEST_P(Connect, CancelledPassphraseEndsAuthentication) {
  const std::string key = sshd_->make_client_key("locked", "open sesame");
  Connection result = connect_session(options(key), Answers{});
  EXPECT_FALSE(result.authenticated);
  ASSERT_FALSE(result.prompts.empty());
  // Asking the server instead would take a second passphrase for a password.
  EXPECT_NE(result.error.value_or("").find("user cancelled authentication"), std::string::npos)
      << result.error.value_or("the connection did not fail");
  EXPECT_EQ(result.prompts.size(), 1u);
}

TEST_P(Connect, AgentAuthenticates) {
  const std::string key = sshd_->make_client_key("in-agent");
  auto agent = test_support::SshAgent::start(home_.path() / "agent.sock");
  ASSERT_TRUE(agent) << "ssh-agent did not start";
  ASSERT_TRUE(agent->add(key));
  // The agent's socket is given both in the environment and as an option, so that both back ends
  // reach this agent and not one that happens to run on the machine.
  environment_.set("SSH_AUTH_SOCK", agent->socket());
  // No key file is named, so a successful login can only have come through the agent.
  auto opts = options();
  opts["identityagent"] = agent->socket();
  Connection result = connect_session(opts, Answers{});
  EXPECT_TRUE(result.authenticated) << result.error.value_or("");
  EXPECT_TRUE(result.prompts.empty());
}

// Offers neither a key nor an agent. The error must then be the server's refusal with the methods
// it still accepts, in this case publickey alone.
TEST_P(Connect, NothingLeftToTryFails) {
  Connection result = connect_session(options(), Answers{});
  EXPECT_FALSE(result.authenticated);
  EXPECT_EQ(result.error, "Permission denied (publickey).");
}

// The options come from parsed configuration text instead of the fixture. The port and keys stand
// in the Match block, so without a matching local user the connection could not reach this server.
TEST_P(Connect, ConfigFileReachesTheServer) {
  // Match user applies for the local user; both identity files are tried,
  // the second being the authorized one.
  const std::string refused = sshd_->make_client_key("first", "", /*authorize=*/false);
  const std::string accepted = sshd_->make_client_key("second");
  const std::string user = sshd_->client_options("").at("user");
  ssh_config::SshConfig config;
  config.add_config_text("Host box\n  HostName 127.0.0.1\n  UserKnownHostsFile " + known_hosts_ +
                             "\nMatch user " + user + "\n  Port " + std::to_string(sshd_->port()) +
                             "\n  IdentityFile " + refused + "\n  IdentityFile " + accepted + "\n",
                         home_.path() / "config");
  auto opts = config.for_host("box");
  opts["corvane_ssh_backend"] = GetParam();
  // Without an agent only the two identity files are left, so the login shows that the second is
  // tried after the first was refused.
  opts.erase("identityagent");
  // A refused key that has no passphrase is asked none.
  Connection result = connect_session(opts, Answers{});
  EXPECT_TRUE(result.authenticated) << result.error.value_or("");
  EXPECT_TRUE(result.prompts.empty()) << result.prompts.front();
}

TEST_P(Connect, AnEmptyAgentSocketMeansNoAgent) {
  // The variable is set but empty, which is a different case from its being unset: taken literally
  // it would be the path of a socket that can't be opened.
  environment_.set("SSH_AUTH_SOCK", "");
  const std::string key = sshd_->make_client_key("k");
  ssh_config::SshConfig config;
  config.add_config_text("Host box\n  HostName 127.0.0.1\n  Port " + std::to_string(sshd_->port()) +
                             "\n  IdentityFile " + key + "\n  UserKnownHostsFile " + known_hosts_ + "\n",
                         home_.path() / "config");
  auto opts = config.for_host("box");
  EXPECT_FALSE(opts.contains("identityagent"));
  opts["corvane_ssh_backend"] = GetParam();
  Connection result = connect_session(opts, Answers{});
  EXPECT_TRUE(result.authenticated) << result.error.value_or("");

  // Given as an option, an empty path is no agent either.
  opts["identityagent"] = "";
  // The same options are used again with the empty path put in directly, past the configuration
  // that left it out above. The host is already recorded by now.
  Connection again = connect_session(opts, Answers{});
  EXPECT_TRUE(again.authenticated) << again.error.value_or("");
}

TEST_P(Connect, ProxyCommandRefusesAHostWithShellSyntax) {
  // A file left by something else would make the last check fail for no reason, so it is removed
  // first.
  std::filesystem::remove("/tmp/pwned");
  ssh_config::SshConfig config;
  config.add_config_text("Host *\n  ProxyCommand nc %h %p\n", home_.path() / "config");
  // In a C++ string this is plain text. Put in place of %h in a command line, it would make the
  // shell run touch, so the file's existence tells whether the name ever reached a shell.
  auto opts = config.for_host("a$(touch /tmp/pwned)");
  opts["corvane_ssh_backend"] = GetParam();
  Connection result = connect_session(opts, Answers{});
  EXPECT_FALSE(result.authenticated);
  EXPECT_NE(result.error.value_or("").find(
                "host or user name contains characters that are not allowed in a ProxyCommand"),
            std::string::npos)
      << result.error.value_or("");
  EXPECT_FALSE(std::filesystem::exists("/tmp/pwned"));
}

TEST_P(Connect, RefusedOptionsFailBeforeConnecting) {
  auto opts = options(sshd_->make_client_key("k"));
  // The reason travels as an option and must come back word for word as the error. Everything else
  // would allow a login, so nothing but this entry can cause the failure.
  opts["corvane_ssh_refused"] = "Bad configuration option: nosuchoption";
  Connection result = connect_session(opts, Answers{});
  EXPECT_FALSE(result.authenticated);
  EXPECT_EQ(result.error, "Bad configuration option: nosuchoption");
  EXPECT_TRUE(result.questions.empty());
}

// Of the options the user named, one the session would leave aside is
// refused by name before anything is connected; the others connect.
TEST_P(Connect, NamedOptionsTheSessionDoesNotCarryOutAreRefused) {
  const bool ssh2 = GetParam() == "ssh2";
  // Pairs the names given by the user with the refusal expected, where no value means that the
  // connection succeeds. Names are separated by spaces; in "port dynamicforward" the first is
  // supported, and the message names only the second.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"localforward", "Unsupported option \"localforward\""},
      {"port dynamicforward", "Unsupported option \"dynamicforward\""},
      {"stricthostkeychecking", "Unsupported option \"stricthostkeychecking\""},
      // The setting that chooses the other back end, in the configuration's words.
      {"forwardagent", ssh2 ? std::optional<std::string>("Unsupported option \"forwardagent\" (only with "
                                                          "ssh_backend = 'LibSsh' in the configuration)")
                            : std::nullopt},
      {"identitiesonly", ssh2 ? std::nullopt
                              : std::optional<std::string>("Unsupported option \"identitiesonly\" (only "
                                                           "with ssh_backend = 'Ssh2' in the configuration)")},
      {"port identityfile userknownhostsfile proxyjump", std::nullopt},
  };
  const std::string key = sshd_->make_client_key("k");
  for (const auto& [named, refusal] : cases) {
    SCOPED_TRACE(named);
    auto opts = options(key);
    // Only the names are passed, without values for the options, so the refusal must depend on the
    // name alone.
    opts["corvane_ssh_named_options"] = named;
    Connection result = connect_session(opts, Answers{});
    EXPECT_EQ(result.authenticated, !refusal) << result.error.value_or("");
    if (refusal) {
      EXPECT_EQ(result.error, *refusal);
    }
  }
}

TEST_P(Connect, ProxyCommandCarriesTheSession) {
  auto opts = options(sshd_->make_client_key("k"));
  // socat joins its standard input and output to the server's port, so the session runs through
  // the child process instead of a socket of the client's own.
  opts["proxycommand"] = "socat - TCP:127.0.0.1:" + std::to_string(sshd_->port());
  Connection result = connect_session(opts, Answers{});
  EXPECT_TRUE(result.authenticated) << result.error.value_or("");
}

// A ProxyCommand that cannot run says why on its standard error: the user is
// shown its words before the failure they led to, as OpenSSH's terminal
// shows them, whether the command was to carry the session or to pass a
// socket back.
TEST_P(Connect, AProxyCommandThatCannotRunIsShownSayingWhy) {
  const std::string said = "/nonexistent/proxy: not found";
  for (const char* fdpass : {"no", "yes"}) {
    SCOPED_TRACE(fdpass);
    auto opts = options();
    opts["proxycommand"] = "/nonexistent/proxy";
    opts["proxyusefdpass"] = fdpass;
    Connection result = connect_session(opts, Answers{});
    EXPECT_FALSE(result.authenticated);
    // Banners and error are joined in the order the user sees them. The command's words may stand
    // in either, so the check holds whichever way a back end delivers them.
    std::string shown;
    for (const std::string& banner : result.banners) shown += banner + "\n";
    shown += "Error: " + result.error.value_or("");
    EXPECT_NE(shown.find(said), std::string::npos) << shown;
  }
}

// A ProxyCommand that ends before the handshake: what the user is told is
// how it ended, never the library's reading of an errno of 0 ("Success").
// Its words come first; of a command that says a great deal, the last part,
// from the start of a line, and the rest goes on to our standard error.
TEST_P(Connect, AProxyCommandThatEndsSaysHowTheConnectionEnded) {
  // Writes 1 MiB of x without a line break, then a newline and a short last line. The long line
  // can't be kept whole, while the last one must survive.
  const std::string chatter = "head -c 1048576 /dev/zero | tr '\\0' x; echo; echo the last words";
  struct Case {
    std::string command;
    std::string error;
    std::string said;
  };
  // The shell reports 127 for a command it can't find. In the fifth row both pipes are closed
  // while the process sleeps on, so there is no exit status to name and the message speaks only of
  // the closing.
  const Case cases[] = {
      {"/nonexistent/proxy", "Connection closed: the ProxyCommand exited with status 127",
       "/nonexistent/proxy: not found"},
      {"false", "Connection closed: the ProxyCommand exited with status 1", ""},
      // Its own other side closed: OpenSSH's words.
      {"true", "Connection closed by remote host", ""},
      {"sh -c 'kill -KILL $$'", "Connection closed: the ProxyCommand was ended by signal 9", ""},
      {"sh -c 'exec 0<&- 1>&-; exec sleep 30'", "Connection closed by the ProxyCommand", ""},
      {"sh -c \"(" + chatter + ") >&2; exit 3\"", "Connection closed: the ProxyCommand exited with status 3",
       "the last words"},
  };
  test_support::ScopedStderrFile passed_on;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto opts = options();
    opts["proxycommand"] = c.command;
    Connection result = connect_session(opts, Answers{});
    EXPECT_FALSE(result.authenticated);
    EXPECT_EQ(result.error, c.error);
    std::string shown;
    for (const std::string& banner : result.banners) {
      // Banners that begin with "Using " are not the command's words, and would spoil the
      // comparison with what it said.
      if (!banner.starts_with("Using ")) shown += banner;
    }
    // An empty expected text matches any ending, so this says something only for the commands that
    // write to standard error; the size limit below applies to all of them.
    EXPECT_TRUE(shown.ends_with(c.said)) << shown.substr(0, 500);
    EXPECT_LE(shown.size(), ProxyErrors::kKeptBytes + 100);
  }
  const std::string last = "the last words";
  // The capture spans all the cases. Finding 4096 x's directly before the last line shows that the
  // end of the long line was passed on as well, even though the user is not shown it.
  EXPECT_NE(passed_on.text().find(std::string(4096, 'x') + "\n" + last), std::string::npos)
      << "the command's words did not all reach our standard error";
}

// A ProxyCommand that writes a great deal on its standard error while the
// passphrase prompt waits goes on carrying the session: what it says is read
// as it comes and passed on to our standard error, all of it.
TEST_P(Connect, ATalkativeProxyCommandDoesNotStallWhileAPromptWaits) {
  const std::string key = sshd_->make_client_key("locked", "open sesame");
  // Relays the session; each time nothing came for 10 ms it writes 16 KiB
  // to its standard error, until it has written `total`, and a full pipe
  // holds the whole relay up.
  const std::string relay = home_.file("relay.py", R"(import os, select, socket, sys
server = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
left = int(sys.argv[2])
line = b"chatter " * 15 + b"\n"
while True:
    ready, _, _ = select.select([0, server], [], [], 0.01)
    if not ready and left > 0:
        os.write(2, line * 136)
        left -= len(line) * 136
    for source in ready:
        data = os.read(0, 65536) if source == 0 else server.recv(65536)
        if not data:
            sys.exit(0)
        if source == 0:
            server.sendall(data)
        else:
            os.write(1, data)
)");
  // A line has 121 bytes and a write 136 lines, or 16456 bytes, so 32 writes exceed the 524288
  // wanted. That is far more than a pipe holds, so the relay stalls unless someone reads.
  constexpr std::size_t kTotal = 512 * 1024;
  auto opts = options(key);
  opts["proxycommand"] = "/usr/bin/python3 " + relay + " " + std::to_string(sshd_->port()) + " " +
                         std::to_string(kTotal);
  test_support::ScopedStderrFile passed_on;
  Answers answers{true, {"open sesame"}};
  // The 32 writes need about a third of a second when nothing blocks them, so with this delay the
  // flood falls while the prompt is still open.
  answers.delay = std::chrono::milliseconds(1500);
  Connection result = connect_session(opts, answers, std::chrono::seconds(30));
  EXPECT_TRUE(result.authenticated) << result.error.value_or("");
  const std::string line = "chatter chatter chatter chatter chatter chatter chatter chatter chatter "
                           "chatter chatter chatter chatter chatter chatter \n";
  // Output may still be on its way when the connection is ready, so the count is repeated until it
  // is reached. Only whole lines count: 4333 of them make up the total, and the relay writes 4352.
  EXPECT_TRUE(test_support::eventually([&] {
    const std::string text = passed_on.text();
    std::size_t count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count * line.size() >= kTotal;
  })) << passed_on.text().size() << " bytes passed on";
}

INSTANTIATE_TEST_SUITE_P(Backends, Connect, ::testing::ValuesIn(kBackends), backend_name);

}  // namespace
}  // namespace ssh::testing
