// Domain names: the check each record runs on its own name, the check
// across the lists, and the SSH and WSL lists in effect.

#include "config/schema/domain-checks.h"

#include <gtest/gtest.h>

#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;

// A name alone is enough for the unix, wsl and serial records built with this; the helpers below
// add a second field for the other kinds.
Value named(std::string_view name) { return Value(Object{{"name", std::string(name)}}); }
Value ssh(std::string_view name) {
  return Value(Object{{"name", std::string(name)}, {"remote_address", "host"}});
}
Value exec(std::string_view name) {
  return Value(Object{{"name", std::string(name)}, {"fixup_command", "fixup"}});
}
Value tls(std::string_view name) {
  return Value(Object{{"name", std::string(name)}, {"remote_address", "host:1"}});
}

// "ok", or the text that rejects the configuration: its conversion's error,
// else check_consistency's.
std::string outcome(const Value& value) {
  // The strict policy makes a mistyped key in a case appear as an error text instead of being
  // passed over.
  auto config = Config::from_dynamic(value, {FieldPolicy::Reject, FieldPolicy::Reject});
  if (!config) return config.error().to_string();
  // Runs only on a configuration that converted, so a record's own name error is reported ahead of
  // any conflict between lists.
  auto checked = check_consistency(*config);
  return checked ? "ok" : checked.error().to_string();
}

TEST(DomainChecks, NamesAcrossTheLists) {
  // The message names the later domain first and the one already seen second, and the order comes
  // from the walk over the lists, not from the keys in the table. With the names p, q, q, p the
  // third entry repeats the second, so q is reported before the walk reaches the second p. An ssh
  // domain called "unix" conflicts even though its table lists no unix domain, because the default
  // list already holds that name. The reserved word "local" is refused by each record, serial
  // ports included, although serial ports take no part in the comparison between lists.
  const struct {
    const char* label;
    Value config;
    std::string expected;
  } cases[] = {
      {"the defaults", Value(Object{}), "ok"},
      {"unix domains are walked first",
       Value(Object{{"unix_domains", Array{{named("a")}}}, {"ssh_domains", Array{{ssh("a")}}}}),
       "ssh domain with name \"a\" conflicts with another existing unix domain with the same name"},
      {"the default unix domain counts", Value(Object{{"ssh_domains", Array{{ssh("unix")}}}}),
       "ssh domain with name \"unix\" conflicts with another existing unix domain with the same "
       "name"},
      {"two of one kind", Value(Object{{"exec_domains", Array{{exec("e"), exec("e")}}}}),
       "exec domain with name \"e\" conflicts with another existing exec domain with the same "
       "name"},
      {"tls clients come last",
       Value(Object{{"tls_clients", Array{{tls("w")}}}, {"wsl_domains", Array{{named("w")}}}}),
       "tls domain with name \"w\" conflicts with another existing wsl domain with the same name"},
      {"exec after ssh",
       Value(Object{{"exec_domains", Array{{exec("x")}}}, {"ssh_domains", Array{{ssh("x")}}}}),
       "exec domain with name \"x\" conflicts with another existing ssh domain with the same name"},
      {"the first conflict is the one reported",
       Value(Object{{"unix_domains", Array{{named("p"), named("q"), named("q"), named("p")}}}}),
       "unix domain with name \"q\" conflicts with another existing unix domain with the same "
       "name"},
      {"serial ports are not picked by name",
       Value(Object{{"unix_domains", Array{{named("s")}}}, {"serial_ports", Array{{named("s")}}}}),
       "ok"},
      {"letter case counts",
       Value(Object{{"unix_domains", Array{{named("dev")}}}, {"ssh_domains", Array{{ssh("Dev")}}}}),
       "ok"},
      {"an empty name", Value(Object{{"unix_domains", Array{{named("")}}}}),
       "Error processing unix_domains.name (types: Config, UnixDomain) the empty string is an "
       "invalid domain name"},
      {"local unix", Value(Object{{"unix_domains", Array{{named("local")}}}}),
       "Error processing unix_domains.name (types: Config, UnixDomain) \"local\" is a "
       "built-in domain and cannot be redefined"},
      {"local ssh", Value(Object{{"ssh_domains", Array{{ssh("local")}}}}),
       "Error processing ssh_domains.name (types: Config, SshDomain) \"local\" is a "
       "built-in domain and cannot be redefined"},
      {"local exec", Value(Object{{"exec_domains", Array{{exec("local")}}}}),
       "Error processing exec_domains.name (types: Config, ExecDomain) \"local\" is a "
       "built-in domain and cannot be redefined"},
      {"local wsl", Value(Object{{"wsl_domains", Array{{named("local")}}}}),
       "Error processing wsl_domains.name (types: Config, WslDomain) \"local\" is a "
       "built-in domain and cannot be redefined"},
      {"local tls", Value(Object{{"tls_clients", Array{{tls("local")}}}}),
       "Error processing tls_clients.name (types: Config, TlsDomainClient) \"local\" is a "
       "built-in domain and cannot be redefined"},
      {"local serial", Value(Object{{"serial_ports", Array{{named("local")}}}}),
       "Error processing serial_ports.name (types: Config, SerialDomain) \"local\" is a "
       "built-in domain and cannot be redefined"},
      {"only the exact word is reserved",
       Value(Object{{"unix_domains", Array{{named("LOCAL"), named(" local"), named("local ")}}}}),
       "ok"},
  };
  // The loop uses expectations, so one mismatch does not hide the later cases; the label tells
  // them apart.
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.config), c.expected) << c.label;
  }
}

TEST(DomainChecks, TheListsInEffect) {
  Config config;
  // The option is optional, and here it is set to an empty list. A list that is set is returned as
  // given, so the result has to be empty too.
  config.ssh_domains = std::vector<SshDomain>{};
  EXPECT_TRUE(effective_ssh_domains(config).empty());
  SshDomain domain;
  domain.name = "box";
  // Valid only because the optional was given a list above; on an unset option this access would
  // be undefined.
  config.ssh_domains->push_back(domain);
  EXPECT_EQ(effective_ssh_domains(config), *config.ssh_domains);

  // wsl_domains has not been set at this point, and the result is expected to be empty; once a
  // list is set below, that list is what comes back.
  EXPECT_TRUE(effective_wsl_domains(config).empty());
  WslDomain wsl;
  wsl.name = "Debian";
  config.wsl_domains = std::vector<WslDomain>{wsl};
  EXPECT_EQ(effective_wsl_domains(config), *config.wsl_domains);
}

}  // namespace
}  // namespace config
