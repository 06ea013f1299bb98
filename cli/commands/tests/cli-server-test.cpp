// The cli subcommands against the real server program: what they print,
// what reaches the panes, the listings read by jq, the proxy as a client
// domain's proxy command, and the status when no server answers.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "cli/commands/tests/cli-server.h"
#include "codec/pdu/pdu.h"
#include "test-support/eventually.h"
#include "test-support/mux-protocol/protocol-client.h"

namespace cli::testing {
namespace {

bool is_pane_id_line(const std::string& out) { return std::regex_match(out, std::regex("[0-9]+\n")); }

// Whether one row of the pane's text is exactly `row` (blanks at its end
// left aside).
bool has_row(const std::string& text, const std::string& row) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line == row) return true;
  }
  return false;
}

class CliServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.start()) << "the server did not answer `cli list`\n" << server_.log(); }

  CliServer server_;
};

TEST_F(CliServerTest, SpawnAndSplitPrintExactlyThePaneId) {
  auto spawned = server_.cli({"spawn", "--new-window", "--", "bash"});
  ASSERT_EQ(spawned.exit_status, 0) << spawned.err;
  EXPECT_TRUE(is_pane_id_line(spawned.out)) << "spawn printed " << ::testing::PrintToString(spawned.out);
  const std::string pane = spawned.out.substr(0, spawned.out.size() - 1);

  auto split = server_.cli({"split-pane", "--pane-id", pane, "--right", "--", "bash"});
  ASSERT_EQ(split.exit_status, 0) << split.err;
  EXPECT_TRUE(is_pane_id_line(split.out)) << "split-pane printed " << ::testing::PrintToString(split.out);
  EXPECT_NE(split.out, spawned.out);

  auto listed = server_.cli({"list"});
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_TRUE(listed.out.starts_with("WINID TABID PANEID WORKSPACE SIZE "));
  EXPECT_NE(listed.out.find(" " + pane + " default"), std::string::npos) << listed.out;
}

// Without -n and without a file the built-in configuration's domain is the
// server's, for the connection and again for spawn; a file in the home
// still chooses the socket.
TEST_F(CliServerTest, WithoutSkippingTheHomeFileChoosesTheDomain) {
  const std::vector<std::string> list{"cli", "--prefer-mux", "--no-auto-start", "list"};
  auto listed = server_.run(list);
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_TRUE(listed.out.starts_with("WINID TABID PANEID WORKSPACE SIZE ")) << listed.out;
  auto spawned = server_.run({"cli", "--prefer-mux", "spawn", "--new-window", "--", "bash"});
  ASSERT_EQ(spawned.exit_status, 0) << spawned.err;
  EXPECT_TRUE(is_pane_id_line(spawned.out)) << spawned.out;

  const auto file = server_.root() / "home" / ".config" / "tondrel-tty" / "tondrel-tty.lua";
  std::filesystem::create_directories(file.parent_path());
  const std::string other = (server_.runtime() / "other-sock").string();
  std::ofstream(file) << "return { unix_domains = { { name = 'other', socket_path = '" << other
                      << "' } } }\n";
  auto elsewhere = server_.run(list);
  EXPECT_EQ(elsewhere.exit_status, 1);
  EXPECT_NE(elsewhere.err.find(other), std::string::npos) << elsewhere.err;
}

// After `clear` the rows that were erased hold blank cells and the others
// none; both come out trimmed, and with escapes the rows end in LF as well.
TEST_F(CliServerTest, SentTextReachesThePaneAndGetTextShowsItsOutput) {
  auto sent = server_.cli({"send-text", "--pane-id", "0", "--no-paste", "echo one; clear; echo hi\r"});
  ASSERT_EQ(sent.exit_status, 0) << sent.err;
  EXPECT_EQ(sent.out, "");
  std::string text;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        text = server_.cli({"get-text", "--pane-id", "0"}).out;
        return text.starts_with("hi\n");
      },
      kDeadline))
      << "the pane does not start with the row \"hi\":\n" << ::testing::PrintToString(text);
  EXPECT_EQ(text.find(" \n"), std::string::npos) << ::testing::PrintToString(text);

  // The whole ends in a line feed of its own after the return to default
  // attributes.
  auto styled = server_.cli({"get-text", "--pane-id", "0", "--escapes"});
  ASSERT_EQ(styled.exit_status, 0) << styled.err;
  EXPECT_NE(styled.out.find("hi\n"), std::string::npos) << ::testing::PrintToString(styled.out);
  EXPECT_EQ(styled.out.find('\r'), std::string::npos) << ::testing::PrintToString(styled.out);
  EXPECT_EQ(styled.out.find(" \n"), std::string::npos) << ::testing::PrintToString(styled.out);
  EXPECT_TRUE(styled.out.ends_with("\n"));
}

// The server's terminal and the client work widths out under different
// Unicode versions; the cell after an emoji made wide by VS16 under one and
// not the other still comes out.
TEST_F(CliServerTest, GetTextKeepsTheCellAfterAnEmojiWithAVariationSelector) {
  const std::string row = "[\xe2\x9d\xa4\xef\xb8\x8f]X [\xe2\x98\xba\xef\xb8\x8f]Y end";
  auto sent = server_.cli({"send-text", "--pane-id", "0", "--no-paste",
                           "printf '[\\xe2\\x9d\\xa4\\xef\\xb8\\x8f]X [\\xe2\\x98\\xba\\xef\\xb8\\x8f]Y end\\n'\r"});
  ASSERT_EQ(sent.exit_status, 0) << sent.err;
  std::string text;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        text = server_.cli({"get-text", "--pane-id", "0"}).out;
        return text.find("end\n") != std::string::npos;
      },
      kDeadline))
      << ::testing::PrintToString(text);
  EXPECT_TRUE(has_row(text, row)) << ::testing::PrintToString(text);
  auto styled = server_.cli({"get-text", "--pane-id", "0", "--escapes"});
  ASSERT_EQ(styled.exit_status, 0) << styled.err;
  EXPECT_NE(styled.out.find(row), std::string::npos) << ::testing::PrintToString(styled.out);
}

TEST_F(CliServerTest, JsonListingIsAPrettyArrayThatJqReads) {
  auto listed = server_.cli({"list", "--format", "json"});
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_TRUE(listed.out.starts_with("[\n  {\n    \"window_id\": 0,\n    \"tab_id\": 0,\n"))
      << listed.out;
  EXPECT_TRUE(listed.out.ends_with("\n]\n")) << "the listing does not end in \"]\" and a line feed";
  const auto file = server_.root() / "list.json";
  std::ofstream(file) << listed.out;
  auto read = test_support::run_child({"jq", "-r", ".[] | \"\\(.pane_id) \\(.size.cols)x\\(.size.rows) \\(.is_active)\"", file.string()});
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->exit_status, 0);
  EXPECT_EQ(read->out, "0 80x24 true\n");
}

struct PaneState {
  int cols = 0;
  bool active = false;
};

// Each pane's width and whether it is active, read from the JSON listing
// with jq.
std::map<int, PaneState> pane_states(const CliServer& server) {
  auto listed = server.cli({"list", "--format", "json"});
  const auto file = server.root() / "panes.json";
  std::ofstream(file) << listed.out;
  auto read = test_support::run_child(
      {"jq", "-r", ".[] | \"\\(.pane_id) \\(.size.cols) \\(.is_active)\"", file.string()});
  std::map<int, PaneState> states;
  if (!read) return states;
  std::istringstream lines(read->out);
  int pane = 0;
  int cols = 0;
  std::string active;
  while (lines >> pane >> cols >> active) states[pane] = {cols, active == "true"};
  return states;
}

// Panes 0 top left, 2 top right, 1 along the bottom, 1 active: the
// commands start from the pane named, not from the active one.
TEST_F(CliServerTest, DirectionsAndSizesStartFromThePaneNamed) {
  ASSERT_EQ(server_.cli({"split-pane", "--pane-id", "0", "--bottom", "--", "sh"}).out, "1\n");
  ASSERT_EQ(server_.cli({"split-pane", "--pane-id", "0", "--right", "--", "sh"}).out, "2\n");
  ASSERT_EQ(server_.cli({"activate-pane", "--pane-id", "1"}).exit_status, 0);

  auto left = server_.cli({"get-pane-direction", "--pane-id", "2", "Left"});
  EXPECT_EQ(left.exit_status, 0) << left.err;
  EXPECT_EQ(left.out, "0\n");
  EXPECT_EQ(server_.cli({"get-pane-direction", "--pane-id", "0", "Down"}).out, "1\n");
  EXPECT_TRUE(pane_states(server_)[1].active) << "a query changed the active pane";

  const auto before = pane_states(server_);
  auto adjusted = server_.cli({"adjust-pane-size", "--pane-id", "2", "--amount", "5", "Left"});
  EXPECT_EQ(adjusted.exit_status, 0) << adjusted.err;
  auto after = pane_states(server_);
  EXPECT_EQ(after[2].cols, before.at(2).cols + 5) << "pane 2's divider did not move";
  EXPECT_EQ(after[0].cols, before.at(0).cols - 5);
  EXPECT_EQ(after[1].cols, before.at(1).cols);

  auto moved = server_.cli({"activate-pane-direction", "--pane-id", "2", "Left"});
  EXPECT_EQ(moved.exit_status, 0) << moved.err;
  auto now = pane_states(server_);
  EXPECT_TRUE(now[0].active) << "the pane left of 2 did not become active";
  EXPECT_FALSE(now[1].active);
}

// Renaming a workspace that no window is in did nothing and said nothing.
TEST_F(CliServerTest, RenamingAWorkspaceNeedsOneThatExists) {
  auto missing = server_.cli({"rename-workspace", "--workspace", "nope", "other"});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.err.find("no such workspace nope"), std::string::npos) << missing.err;
  auto renamed = server_.cli({"rename-workspace", "--workspace", "default", "work"});
  EXPECT_EQ(renamed.exit_status, 0) << renamed.err;
  EXPECT_NE(server_.cli({"list"}).out.find(" work "), std::string::npos);
}

// A client that never chose a workspace sees the default one, as a GUI
// attached to the server does: the listing names it.
TEST_F(CliServerTest, ClientsListTheWorkspaceTheySee) {
  auto gui = test_support::ProtocolClient::connect(server_.socket());
  ASSERT_TRUE(gui) << gui.error().to_string();
  mux::ClientId id;
  id.hostname = "box";
  id.username = "u";
  id.pid = 4242;
  const std::uint64_t serial = (*gui)->send(codec::SetClientId{id, false});
  ASSERT_TRUE(
      test_support::eventually([&] { return (*gui)->reply(serial) != nullptr; }, kDeadline));

  auto listed = server_.cli({"list-clients"});
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_TRUE(std::regex_search(listed.out, std::regex("\nu +box +4242 .* default +\n")))
      << listed.out;
  auto json = server_.cli({"list-clients", "--format", "json"});
  EXPECT_NE(json.out.find("\"workspace\": \"default\""), std::string::npos) << json.out;
}

TEST_F(CliServerTest, AServerWithoutPanesListsOnlyTheHeader) {
  auto killed = server_.cli({"kill-pane", "--pane-id", "0"});
  ASSERT_EQ(killed.exit_status, 0) << killed.err;
  std::string table;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        table = server_.cli({"list"}).out;
        return table == "WINID TABID PANEID WORKSPACE SIZE TITLE CWD\n";
      },
      kDeadline))
      << ::testing::PrintToString(table);
  EXPECT_EQ(server_.cli({"list", "--format", "json"}).out, "[]\n");
}

// A GUI started without XDG_RUNTIME_DIR keeps its socket and its display's
// link in ~/.local/share/tondrel-tty; a cli run in the same environment
// finds it through the link (here naming the server's socket, as a GUI's
// names its own). Without the link the same run finds nothing.
TEST_F(CliServerTest, WithoutARuntimeVariableTheGuiLinkIsReadUnderTheHome) {
  const auto home_runtime = server_.root() / "home" / ".local" / "share" / "tondrel-tty";
  std::filesystem::create_directories(home_runtime);
  const auto link = home_runtime / "x11-:173-org.tondrel.tty";
  std::filesystem::create_symlink(server_.socket(), link);

  test_support::RunOptions options;
  options.argv = {TONDREL_TTY_PROGRAM, "-n", "cli", "--no-auto-start", "list"};
  options.environment.emplace();
  for (const auto& [name, value] : server_.env()) {
    if (name != "XDG_RUNTIME_DIR") options.environment->push_back(name + "=" + value);
  }
  options.environment->push_back("DISPLAY=:173");
  options.error = test_support::ErrorStream::Pipe;
  auto listed = test_support::run_child(options);
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->exit_status, 0) << listed->err;
  EXPECT_TRUE(listed->out.starts_with("WINID TABID PANEID WORKSPACE SIZE")) << listed->out;
  EXPECT_NE(listed->out.find("\n    0     0      0 "), std::string::npos) << listed->out;

  std::filesystem::remove(link);
  auto unlinked = test_support::run_child(options);
  ASSERT_TRUE(unlinked.has_value());
  EXPECT_EQ(unlinked->exit_status, 1) << unlinked->out;
  EXPECT_NE(unlinked->err.find((home_runtime / "sock").string()), std::string::npos) << unlinked->err;
}

TEST_F(CliServerTest, TlsCredsAreOneFrameWithSerialZeroOrPem) {
  auto frame = server_.cli({"tlscreds"});
  ASSERT_EQ(frame.exit_status, 0) << frame.err;
  // length, serial, ident: three LEB128 numbers.
  std::size_t at = 0;
  auto leb = [&] {
    std::uint64_t value = 0;
    for (unsigned shift = 0; at < frame.out.size() && shift < 64; shift += 7) {
      const auto byte = static_cast<unsigned char>(frame.out[at++]);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) break;
    }
    return value;
  };
  const std::uint64_t length = leb() & ~(std::uint64_t{1} << 63);
  const std::size_t header_end_of_length = at;
  EXPECT_EQ(leb(), 0u) << "serial";
  EXPECT_EQ(leb(), codec::PduIdent<codec::GetTlsCredsResponse>::value) << "ident";
  EXPECT_EQ(frame.out.size() - header_end_of_length, length) << "one frame and nothing else";

  auto pem = server_.cli({"tlscreds", "--pem"});
  ASSERT_EQ(pem.exit_status, 0) << pem.err;
  EXPECT_TRUE(pem.out.starts_with("-----BEGIN ")) << pem.out.substr(0, 40);
  EXPECT_NE(pem.out.find("PRIVATE KEY"), std::string::npos);
  EXPECT_EQ(pem.err.find("PRIVATE KEY"), std::string::npos) << "the key reached standard error";
}

TEST_F(CliServerTest, TlsCredsRefuseToWriteTheBinaryFrameToATerminal) {
  for (const bool pem : {false, true}) {
    test_support::PtyChildOptions options;
    options.argv = {TONDREL_TTY_PROGRAM, "-n", "cli", "--prefer-mux", "tlscreds"};
    if (pem) options.argv.push_back("--pem");
    options.set_env = server_.env();
    auto child = test_support::PtyChild::start(options);
    ASSERT_TRUE(child) << child.error().to_string();
    auto status = (*child)->wait_exit(kDeadline);
    (void)(*child)->read_until("\x01never", std::chrono::milliseconds(200));
    const std::string& shown = (*child)->output();
    ASSERT_TRUE(status);
    if (pem) {
      EXPECT_EQ(*status, 0) << shown;
      EXPECT_NE(shown.find("-----BEGIN CERTIFICATE-----"), std::string::npos) << shown;
    } else {
      EXPECT_EQ(*status, 1) << shown;
      EXPECT_NE(shown.find("refusing to write the binary credentials to a terminal"), std::string::npos)
          << shown;
      EXPECT_EQ(shown.find("PRIVATE KEY"), std::string::npos) << shown;
    }
  }
}

TEST_F(CliServerTest, ProxyCarriesAWholeClientConnection) {
  // A unix domain reached only through `cli proxy`, which itself talks to
  // the server's socket.
  const auto config = server_.root() / "proxy.lua";
  std::ofstream(config) << "return { unix_domains = { { name = 'viaproxy', no_serve_automatically = "
                           "true, proxy_command = { '"
                        << TONDREL_TTY_PROGRAM << "', '-n', 'cli', '--prefer-mux', 'proxy' } } } }\n";
  auto through = [&](std::vector<std::string> args) {
    std::vector<std::string> all{"--config-file", config.string(), "cli", "--prefer-mux"};
    all.insert(all.end(), args.begin(), args.end());
    return server_.run(all);
  };
  auto spawned = through({"spawn", "--new-window", "--", "bash"});
  ASSERT_EQ(spawned.exit_status, 0) << spawned.err;
  ASSERT_TRUE(is_pane_id_line(spawned.out)) << spawned.out;
  const std::string pane = spawned.out.substr(0, spawned.out.size() - 1);

  auto sent = through({"send-text", "--pane-id", pane, "--no-paste", "echo via-proxy\r"});
  ASSERT_EQ(sent.exit_status, 0) << sent.err;
  // Each proxied command ends two seconds after its connection closes, so
  // the wait for bash's output polls the socket directly, and the proxy
  // reads the pane once.
  std::string text;
  ASSERT_TRUE(test_support::eventually(
      [&] {
        text = server_.cli({"get-text", "--pane-id", pane}).out;
        return has_row(text, "via-proxy");
      },
      kDeadline))
      << text;
  auto read = through({"get-text", "--pane-id", pane});
  ASSERT_EQ(read.exit_status, 0) << read.err;
  EXPECT_TRUE(has_row(read.out, "via-proxy")) << read.out;

  auto killed = through({"kill-pane", "--pane-id", pane});
  ASSERT_EQ(killed.exit_status, 0) << killed.err;
  EXPECT_TRUE(test_support::eventually(
      [&] { return server_.cli({"list"}).out.find(" " + pane + " default") == std::string::npos; },
      kDeadline));
}

// The front end and the server in one directory, as installed: the front
// end starts the server found beside it.
std::filesystem::path programs_side_by_side(const CliServer& server) {
  const auto bin = server.root() / "bin";
  std::filesystem::create_directories(bin);
  for (const auto& [from, name] : {std::pair<std::string, std::string>{TONDREL_TTY_PROGRAM, "tondrel-tty"},
                                   {TONDREL_MUX_SERVER_PROGRAM, "tondrel-tty-mux-server"}}) {
    std::error_code error;
    std::filesystem::create_hard_link(from, bin / name, error);
    if (error) std::filesystem::copy_file(from, bin / name);
  }
  return bin / "tondrel-tty";
}

test_support::ChildOutput run_front_end(const CliServer& server, const std::filesystem::path& program,
                                        const std::vector<std::string>& args) {
  test_support::RunOptions options;
  options.argv = {program.string()};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.environment = server.environment({});
  options.error = test_support::ErrorStream::Pipe;
  auto out = test_support::run_child(options);
  return out ? *out : test_support::ChildOutput{};
}

// Without --no-auto-start, a socket that does not answer starts the server
// found beside the front end, which then answers; that is the usual first
// connection, which says nothing. A socket left by a killed server is the
// same as none.
TEST(CliWithoutServerTest, ServerBesideTheFrontEndIsStartedAutomatically) {
  CliServer server;  // only its directories; the front end starts the daemon
  const auto program = programs_side_by_side(server);
  auto out = run_front_end(server, program, {"-n", "cli", "--prefer-mux", "list", "--format", "json"});
  EXPECT_EQ(out.exit_status, 0) << out.err;
  EXPECT_NE(out.out.find("\"pane_id\": 0"), std::string::npos) << out.out;
  EXPECT_EQ(out.err, "");

  auto pid = test_support::read_pid_file(server.runtime() / "pid");
  ASSERT_TRUE(pid.has_value());
  ::kill(*pid, SIGKILL);
  // Its lock goes with it (the process may stay a zombie a while).
  ASSERT_TRUE(test_support::eventually(
      [&] {
        auto free = test_support::run_child({"flock", "-n", (server.runtime() / "pid").string(), "true"});
        return free && free->exit_status == 0;
      },
      kDeadline));
  ASSERT_TRUE(std::filesystem::is_socket(server.socket())) << "SIGKILL removed the socket?";
  auto again = run_front_end(server, program, {"-n", "cli", "--prefer-mux", "list"});
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_NE(test_support::read_pid_file(server.runtime() / "pid"), pid);
}

// A unix domain configured after the server started has no socket; the
// server started for it is refused by the running one's lock, and the user
// hears why at once instead of "No such file or directory" seconds later.
TEST(CliWithoutServerTest, ADomainTheRunningServerLacksSaysThatServerRuns) {
  CliServer server;
  ASSERT_TRUE(server.start()) << server.log();
  const auto program = programs_side_by_side(server);
  const auto config = server.root() / "other.lua";
  std::ofstream(config) << "return { unix_domains = { { name = 'other', socket_path = '"
                        << (server.runtime() / "other-sock").string() << "' } } }\n";
  auto out = run_front_end(server, program, {"--config-file", config.string(), "cli", "--prefer-mux", "list"});
  EXPECT_EQ(out.exit_status, 1);
  const auto pid = test_support::read_pid_file(server.runtime() / "pid");
  ASSERT_TRUE(pid.has_value());
  EXPECT_NE(out.err.find("another server (pid " + std::to_string(*pid) + ") is running"), std::string::npos)
      << out.err;
  EXPECT_EQ(::kill(*pid, 0), 0) << "the running server was stopped";
}

TEST(CliWithoutServerTest, NoServerAndNoAutoStartEndsWithStatusOne) {
  CliServer server;  // never started
  auto out = server.cli({"--no-auto-start", "list"});
  EXPECT_EQ(out.exit_status, 1);
  EXPECT_EQ(out.out, "");
  // The reason alone, on one line.
  EXPECT_TRUE(out.err.starts_with("failed to connect to ")) << out.err;
  EXPECT_EQ(out.err.find('\n'), out.err.size() - 1) << out.err;
}

}  // namespace
}  // namespace cli::testing
