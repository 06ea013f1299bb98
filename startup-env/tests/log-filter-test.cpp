/*
 * Tests how a logging spec becomes a filter. Each table row parses one spec, compares the warnings
 * and the maximum level, then sends sample records through the level and message checks. A
 * separate test covers the message expression on its own, including bytes that are not UTF-8.
 */
#include "startup-env/log-filter.h"

#include <gtest/gtest.h>

namespace startup_env {
namespace {

using logging::Level;

// One record and whether it should get through. passes covers both checks together, so a false
// does not tell whether the level or the message stopped it. The views refer to string literals,
// which outlive the table.
struct Probe {
  Level level;
  std::string_view target;
  std::string_view message;
  bool passes;
};

struct FilterCase {
  // nullopt stands for a spec that was never set and gives the info default. An empty string is a
  // spec without directives, under which just errors of the limited targets pass.
  std::optional<std::string_view> spec;
  std::vector<std::string> warnings;
  // The most verbose level that some target can still pass, not the default level. For
  // "debug,webgpu_hal=trace" it is Trace, although "config" stops at Debug. It is Error even for
  // "off", because the limited targets keep their error level.
  Level max_level;
  std::vector<Probe> probes;
};

// Bad input costs as little of the spec as possible. In "a=b=c,info" the first directive is
// dropped and info still applies; in "info/(" the broken expression is dropped, so messages are
// not filtered while the level holds. A second slash, as in "a/b/c", discards the whole text.
// "/reload" names no level, so "config" is silent even at Error, while "dbus" passes errors whose
// message contains "reload".
TEST(LogFilter, FilterTextTable) {
  const FilterCase cases[] = {
      // Unset: info and above, the limited targets only at error level.
      {std::nullopt, {}, Level::Info,
       {{Level::Error, "config", "m", true},
        {Level::Warn, "config", "m", true},
        {Level::Info, "mux::tab", "m", true},
        {Level::Debug, "config", "m", false},
        {Level::Error, "webgpu_core", "m", true},
        {Level::Warn, "webgpu_core::device", "m", false},
        {Level::Warn, "webgpu_hal", "m", false},
        {Level::Info, "webgpu_metal", "m", false},
        {Level::Warn, "tracing", "m", false},
        {Level::Warn, "dbus::connection", "m", false},
        {Level::Error, "dbus", "m", true}}},
      {"debug", {}, Level::Debug,
       {{Level::Debug, "config", "m", true},
        {Level::Trace, "config", "m", false},
        {Level::Debug, "webgpu_hal", "m", false},
        {Level::Error, "webgpu_hal", "m", true}}},
      // Naming a limited target lifts its limit.
      {"debug,webgpu_hal=trace", {}, Level::Trace,
       {{Level::Trace, "webgpu_hal", "m", true},
        {Level::Debug, "webgpu_core", "m", false},
        {Level::Trace, "config", "m", false}}},
      // Without a default level only the named targets and limited errors pass.
      {"config=debug", {}, Level::Debug,
       {{Level::Debug, "config", "m", true},
        {Level::Debug, "config::color", "m", true},
        {Level::Debug, "configs", "m", true},  // plain text prefix
        {Level::Trace, "config", "m", false},
        {Level::Error, "mux", "m", false},
        {Level::Error, "webgpu_core", "m", true},
        {Level::Warn, "webgpu_core", "m", false}}},
      {"info/reload", {}, Level::Info,
       {{Level::Info, "config", "config reload done", true},
        {Level::Warn, "mux", "hot-reloading", true},
        {Level::Info, "config", "Reloaded configuration", false},  // case matters
        {Level::Info, "config", "nothing", false},
        {Level::Debug, "config", "reload", false}}},
      {"a/b/c", {"warning: invalid logging spec 'a/b/c', ignoring it (too many '/'s)"},
       Level::Error,
       {{Level::Error, "config", "m", false},
        {Level::Error, "a", "m", false},
        {Level::Error, "webgpu_core", "m", true},
        {Level::Warn, "webgpu_core", "m", false}}},
      {"foo=loud", {"warning: invalid logging spec 'loud', ignoring it"}, Level::Error,
       {{Level::Error, "foo", "m", false},
        {Level::Error, "config", "m", false},
        {Level::Error, "tracing::span", "m", true}}},
      {"a=b=c,info", {"warning: invalid logging spec 'a=b=c', ignoring it"}, Level::Info,
       {{Level::Info, "a", "m", true}, {Level::Debug, "a", "m", false}}},
      // Later directives replace earlier ones for the same target, and the
      // default level likewise.
      {"info,config=trace,config=warn,debug", {}, Level::Debug,
       {{Level::Info, "config", "m", false},
        {Level::Warn, "config", "m", true},
        {Level::Debug, "mux", "m", true}}},
      // The longest matching target decides.
      {"config=error,config::color=trace,warn", {}, Level::Trace,
       {{Level::Trace, "config::color", "m", true},
        {Level::Trace, "config::colorful", "m", true},
        {Level::Warn, "config::other", "m", false},
        {Level::Error, "config::other", "m", true},
        {Level::Warn, "mux", "m", true},
        {Level::Info, "mux", "m", false}}},
      // Directives are trimmed, empty ones skipped, level names caseless.
      {"  , ,  INFO , mux = Debug ", {}, Level::Debug,
       {{Level::Info, "config", "m", true},
        {Level::Debug, "config", "m", false},
        {Level::Debug, "mux", "m", true}}},
      // A target alone, or with an empty level, lets every level through.
      {"mux,config=", {}, Level::Trace,
       {{Level::Trace, "mux", "m", true},
        {Level::Trace, "config::x", "m", true},
        {Level::Error, "other", "m", false}}},
      {"=debug", {}, Level::Debug,
       {{Level::Debug, "anything", "m", true}, {Level::Trace, "anything", "m", false}}},
      {"off", {}, Level::Error,
       {{Level::Error, "config", "m", false}, {Level::Error, "webgpu_core", "m", true}}},
      {"info,webgpu_core=off", {}, Level::Info,
       {{Level::Error, "webgpu_core", "m", false}, {Level::Info, "config", "m", true}}},
      {"info/(", {"warning: invalid regex filter - missing closing parenthesis at offset 1"},
       Level::Info,
       {{Level::Info, "config", "anything", true}}},
      {"/reload", {}, Level::Error,
       {{Level::Error, "dbus", "reload failed", true},
        {Level::Error, "dbus", "failed", false},
        {Level::Error, "config", "reload", false}}},
      {"", {}, Level::Error,
       {{Level::Error, "config", "m", false}, {Level::Error, "webgpu_core", "m", true}}},
  };
  for (const auto& c : cases) {
    // An unset spec has no text to show, so a failing row is labelled "<unset>", which also sets
    // it apart from the row with an empty spec.
    SCOPED_TRACE(c.spec ? std::string(*c.spec) : std::string("<unset>"));
    std::vector<std::string> warnings;
    LogFilter filter = LogFilter::from_spec(c.spec, warnings);
    // The whole list is compared, so an unexpected extra warning fails the row just as a missing
    // one does.
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(filter.max_level(), c.max_level);
    for (const auto& probe : c.probes) {
      SCOPED_TRACE(std::string(logging::level_name(probe.level)) + " " +
                   std::string(probe.target) + " " + std::string(probe.message));
      // A record needs both: a level that is enabled for its target and a message that fits the
      // expression. With "info/reload", a Debug record saying "reload" fails the first, and an
      // Info record saying "nothing" fails the second.
      bool passes = filter.enabled(probe.level, probe.target) &&
                    filter.message_matches(probe.message);
      EXPECT_EQ(passes, probe.passes);
    }
  }
}

// The expression is searched for, not matched against the whole message, but its "$" ties the
// digits to the end. "generation=12" at the end of a longer text fits, "generation=12 done" does
// not. " gen=3" fits without the optional group, even after two bytes that are not UTF-8; those
// bytes alone simply do not match.
TEST(LogFilter, MessageExpressionSearchesAnywhereAndSurvivesInvalidUtf8) {
  std::vector<std::string> warnings;
  LogFilter filter = LogFilter::from_spec("trace/gen(eration)?=\\d+$", warnings);
  // Stops here if the expression was rejected: a dropped expression lets messages through, and the
  // checks below would then say nothing about the search.
  ASSERT_TRUE(warnings.empty());
  EXPECT_TRUE(filter.message_matches("Reloaded configuration! generation=12"));
  EXPECT_FALSE(filter.message_matches("generation=12 done"));
  EXPECT_TRUE(filter.message_matches("\xFF\xFE gen=3"));
  EXPECT_FALSE(filter.message_matches("\xFF\xFE"));
}

}  // namespace
}  // namespace startup_env
