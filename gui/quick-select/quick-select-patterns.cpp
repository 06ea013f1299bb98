// The built-in patterns and the composed expression.

#include "gui/quick-select/quick-select-patterns.h"

namespace gui::quick_select {
namespace {

// Builds the single expression that quick select searches for. `compose_quick_select_pattern`
// chooses the sources and `join` strings them together as alternatives inside one group, keeping
// their order.
constexpr std::string_view kBuiltin[] = {
    R"(\[[^]]*\]\(([^)]+)\))",                                             // markdown link target
    R"((?:https?://|git@|git://|ssh://|ftp://|file://)\S+)",               // URLs and git remotes
    R"(--- a/(\S+))",                                                      // diff: old file
    R"(\+\+\+ b/(\S+))",                                                   // diff: new file
    R"(sha256:([0-9a-f]{64}))",                                            // sha256 digests
    R"((?:[.\w\-@~]+)?(?:/+[.\w\-@]+)+)",                                  // paths
    R"(#[0-9a-fA-F]{6})",                                                  // hex colours
    R"([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})",    // UUIDs
    R"(Qm[0-9a-zA-Z]{44})",                                                // content hashes
    R"([0-9a-f]{7,40})",                                                   // git commit hashes
    R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})",                              // IPv4
    R"([A-f0-9:]+:+[A-f0-9:]+[%\w\d]+)",                                   // IPv6
    R"(0x[0-9a-fA-F]+)",                                                   // hexadecimal numbers
    R"([0-9]{4,})",                                                        // long numbers
};

// Puts the bar between items and not after the last, so an empty list adds nothing.
void join(std::string& out, const auto& items) {
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += '|';
    out += item;
    first = false;
  }
}

}  // namespace

std::span<const std::string_view> builtin_quick_select_patterns() { return kBuiltin; }

// Any argument pattern shuts out the configured and the built-in ones, whatever `disable_builtin`
// says. For example, "a+" and "b+" give "(?m)(a+|b+)". With no pattern from any source the result
// is "(?m)()", which matches just empty text, and such matches are dropped when the results
// arrive.
std::string compose_quick_select_pattern(const std::vector<std::string>& args_patterns,
                                         const std::vector<std::string>& configured,
                                         bool disable_builtin) {
  std::string out = "(?m)(";
  if (!args_patterns.empty()) {
    join(out, args_patterns);
  } else {
    join(out, configured);
    if (!disable_builtin) {
      // A bar with nothing before it would add an empty alternative, which matches anywhere.
      if (!configured.empty()) out += '|';
      join(out, builtin_quick_select_patterns());
    }
  }
  out += ')';
  return out;
}

}  // namespace gui::quick_select
