// Files pulled in with Include, the files a model has read, and which Match
// sections apply to a host.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ssh-config/log-targets.h"
#include "ssh-config/ssh-config.h"
#include "test-support/capture-logger.h"
#include "test-support/temp-dir.h"

namespace ssh_config {
namespace {

HostOptionSources bare_sources() {
  HostOptionSources sources;
  sources.local_user = "me";
  return sources;
}

TEST(SshConfigInclude, IncludedFilesReadInPlaceAndRecordedOnce) {
  test_support::TempDir dir;
  const std::string main = dir.file("main",
                                    "Host early\n"
                                    "  Include conf.d/*.conf missing.conf\n"
                                    "  Port 2200\n"
                                    "Host late\n"
                                    "Include " + (dir.path() / "conf.d" / "b.conf").string() + "\n");
  dir.file("conf.d/b.conf", "Host from-b\n  User bee\n");
  dir.file("conf.d/a.conf", "User inside-early\n");
  dir.file("conf.d/skip.txt", "Host never\n");

  SshConfig config;
  config.add_config_file(main);
  config.add_config_file(main);
  EXPECT_EQ(config.enumerate_hosts(),
            (std::vector<std::string>{"early", "from-b", "late"}));
  EXPECT_EQ(config.loaded_config_files(),
            (std::vector<std::filesystem::path>{main, dir.path() / "conf.d" / "a.conf",
                                                dir.path() / "conf.d" / "b.conf"}));
  const auto early = config.for_host("early", bare_sources());
  // a.conf's global line and the line after the Include stay in Host early.
  EXPECT_EQ(early.at("user"), "inside-early");
  EXPECT_EQ(early.at("port"), "2200");
  EXPECT_EQ(config.for_host("late", bare_sources()).at("port"), "22");
  EXPECT_EQ(config.for_host("from-b", bare_sources()).at("user"), "bee");
}

TEST(SshConfigInclude, SelfIncludeIsSkippedWithOneError) {
  test_support::CaptureLogger& logger = test_support::CaptureLogger::instance();
  logger.clear();
  test_support::TempDir dir;
  const std::string loop = dir.file("loop", "Include loop\nHost h\n  Port 2022\n");
  SshConfig config;
  config.add_config_file(loop);
  EXPECT_EQ(config.enumerate_hosts(), (std::vector<std::string>{"h"}));
  EXPECT_EQ(config.for_host("h", bare_sources()).at("port"), "2022");
  const auto records = logger.records_for(kSshConfigLogTarget);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Error);
  EXPECT_EQ(records[0].message, "Include nested too deeply: " + loop);
}

TEST(SshConfigInclude, DeepChainStopsAtTheLimit) {
  test_support::TempDir dir;
  for (int i = 0; i < 20; ++i) {
    dir.file(std::to_string(i), "Include " + std::to_string(i + 1) + "\nHost h" +
                                    std::to_string(i) + "\n");
  }
  SshConfig config;
  config.add_config_file(dir.path() / "0");
  // The file and 15 levels below it.
  EXPECT_EQ(config.loaded_config_files().size(), 16u);
  EXPECT_EQ(config.enumerate_hosts().size(), 16u);
}

TEST(SshConfigMatch, CriteriaDecideWhetherASectionApplies) {
  struct Case {
    std::string criteria;
    bool applies;
  };
  const Case cases[] = {
      {"all", true},
      {"host web", true},
      {"host db,web", true},
      {"HOST w*", true},
      {"host db", false},
      {"host *,!web", false},
      {"!host db", true},
      {"host web originalhost web", true},
      {"host web !all", false},
      {"exec true", true},
      {"localuser nobody-here-at-all", false},
      // Later resolution passes are never made.
      {"canonical", false},
      {"canonical host web", false},
      {"final all", false},
      // The remote user, which is the local one when no line names another.
      {"user me", true},
      {"user root", false},
      {"user m?,!root", true},
      {"host", false},       // criterion without its argument
  };
  for (const Case& c : cases) {
    SshConfig config;
    config.add_config_text("Match " + c.criteria + "\n  Port 1\n", "conf");
    EXPECT_EQ(config.for_host("web", bare_sources()).at("port"), c.applies ? "1" : "22")
        << c.criteria;
  }
}

TEST(SshConfigMatch, UserMatchesTheRemoteUserOfEarlierLines) {
  SshConfig config;
  config.add_config_text("Host build\n  User deploy\nMatch user deploy\n  Port 2022\n"
                         "Match user me\n  Port 2023\n",
                         "conf");
  EXPECT_EQ(config.for_host("build", bare_sources()).at("port"), "2022");
  EXPECT_EQ(config.for_host("other", bare_sources()).at("port"), "2023");
}

TEST(SshConfigMatch, LaterPassSectionsAreLoggedOncePerResolution) {
  test_support::CaptureLogger& logger = test_support::CaptureLogger::instance();
  logger.clear();
  SshConfig config;
  config.add_config_text("Match canonical all\n  Port 1\nMatch final all\n  Port 2\n", "conf");
  EXPECT_EQ(config.for_host("web", bare_sources()).at("port"), "22");
  const auto records = logger.records_for(kHostOptionsLogTarget);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message,
            "ssh configuration uses options that require two-phase parsing, which isn't supported");
}

TEST(SshConfigMatch, AnUnreadableIncludeAndMatchExecAreLogged) {
  test_support::CaptureLogger& logger = test_support::CaptureLogger::instance();
  logger.clear();
  test_support::TempDir dir;
  dir.file("conf.d/a", "Port 2024\n");
  std::filesystem::create_directories(dir.path() / "conf.d" / "b-dir");
  const std::string main = dir.file("main", "Include conf.d/*\nMatch exec true\n  User ex\n");
  SshConfig config;
  config.add_config_file(main);
  const auto resolved = config.for_host("web", bare_sources());
  EXPECT_EQ(resolved.at("port"), "2024");
  EXPECT_EQ(resolved.at("user"), "ex");
  const auto read = logger.records_for(kSshConfigLogTarget);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].level, logging::Level::Error);
  EXPECT_EQ(read[0].message, "error expanding `Include conf.d/*`: unable to open " +
                                 (dir.path() / "conf.d" / "b-dir").string() + ": it cannot be read");
  const auto matched = logger.records_for(kHostOptionsLogTarget);
  ASSERT_EQ(matched.size(), 1u);
  EXPECT_EQ(matched[0].level, logging::Level::Warn);
  EXPECT_EQ(matched[0].message, "Match Exec is not implemented");
}

// What must not be read whole: a file with no end, a pipe with no writer,
// a file far larger than any configuration. Each is named in an error and
// skipped; the lines around it still count.
TEST(SshConfigInclude, FilesThatAreNotSmallRegularFilesAreRefused) {
  test_support::TempDir dir;
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = dir.file("large", std::string(2 * 1024 * 1024, '#'));
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {"/dev/zero", "not a regular file"},
      {fifo, "not a regular file"},
      {large, "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    test_support::CaptureLogger& logger = test_support::CaptureLogger::instance();
    logger.clear();
    const std::string main = dir.file("main", "Host web\n  Include " + c.path + "\n  Port 2025\n");
    SshConfig config;
    config.add_config_file(main);
    EXPECT_EQ(config.for_host("web", bare_sources()).at("port"), "2025") << c.path;
    EXPECT_EQ(config.loaded_config_files(), (std::vector<std::filesystem::path>{main})) << c.path;
    const auto records = logger.records_for(kSshConfigLogTarget);
    ASSERT_EQ(records.size(), 1u) << c.path;
    EXPECT_EQ(records[0].level, logging::Level::Error);
    EXPECT_EQ(records[0].message, "error expanding `Include " + c.path + "`: unable to open " +
                                      c.path + ": " + c.reason);

    // Given as a file of its own, it is skipped with the same reason.
    logger.clear();
    SshConfig alone;
    alone.add_config_file(c.path);
    EXPECT_TRUE(alone.files().empty()) << c.path;
    const auto skipped = logger.records_for(kSshConfigLogTarget);
    ASSERT_EQ(skipped.size(), 1u) << c.path;
    EXPECT_EQ(skipped[0].message, "ignoring ssh configuration " + c.path + ": " + c.reason);
  }
}

TEST(SshConfigMatch, ListKeywordsKeepEveryValueInOrder) {
  SshConfig config;
  config.add_config_text("Host web\n  IdentityFile /k/a\n  LocalForward 80 x:80\n"
                         "  IdentityFile /k/b\n  User first\n"
                         "Host *\n  IdentityFile /k/c\n  LocalForward 81 y:81\n  User second\n",
                         "conf");
  const auto web = config.for_host("web", bare_sources());
  EXPECT_EQ(web.at("identityfile"), "/k/a /k/b /k/c");
  EXPECT_EQ(web.at("localforward"), "80 x:80\n81 y:81");
  EXPECT_EQ(web.at("user"), "first");
  EXPECT_EQ(config.for_host("db", bare_sources()).at("identityfile"), "/k/c");
}

TEST(SshConfigMatch, TheFirstOfProxyJumpAndProxyCommandWins) {
  SshConfig config;
  config.add_config_text("Host a\n  ProxyJump bastion\nHost b\n  ProxyCommand nc %h %p\n"
                         "Host *\n  ProxyCommand nc -x proxy %h %p\n  ProxyJump other\n",
                         "conf");
  const auto a = config.for_host("a", bare_sources());
  EXPECT_EQ(a.at("proxyjump"), "bastion");
  EXPECT_FALSE(a.contains("proxycommand"));
  const auto b = config.for_host("b", bare_sources());
  EXPECT_EQ(b.at("proxycommand"), "nc b 22");
  EXPECT_FALSE(b.contains("proxyjump"));
}

TEST(SshConfigMatch, HostCriteriaListLiteralNames) {
  SshConfig config;
  config.add_config_text(
      "Match host a,*.b,!c user host Host d\nMatch all\nMatch exec host !host e\n", "conf");
  EXPECT_EQ(config.enumerate_hosts(), (std::vector<std::string>{"a", "d"}));
}

}  // namespace
}  // namespace ssh_config
