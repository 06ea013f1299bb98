// The parser against another implementation of the same standard: Node's
// URL class reads a corpus of URL texts, built from the parts where parsers
// go wrong (schemes, credentials, hosts of every kind, ports, dot segments,
// drive letters, escapes), and every text must parse to the same
// serialization here, or fail in both. Non-ASCII domains are left out: the
// two sides map them through different IDNA libraries. So are paths of dot
// segments alone under a non-special scheme ("ssh:/.."), which the Node
// release here reads as an empty path where the standard keeps one empty
// segment: the literal table of the parse test holds those.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test-support/command-output.h"
#include "test-support/temp-dir.h"
#include "url/url.h"

namespace url {
namespace {

std::vector<std::string> corpus() {
  const char* schemes[] = {"http:", "HTTPS:", "ftp:", "file:", "ssh:", "x-y+z.1:"};
  const char* authorities[] = {
      "",           "//",           "///",          "//h",         "//H.Example.COM.",
      "//u:p@h:08", "//u@h:",       "//@h",         "//u:@h",      "//a@b:c@h",
      "\\\\h",      "//h:65535",    "//h:65536",    "//[::]",      "//[0:0::1:2:3:4:5]",
      "//[::1.2.3.4]", "//[1:2:3:4:5:6:7:8]", "//[1:2:3:4:5:6:7:8:9]", "//0x7F.0.0.1", "//0177.1",
      "//1.2.3",    "//1.256",      "//999999999999", "//h%2Eexample", "//a%zzb",
      "//localhost", "//LOCALHOST:", "//C:",         "//C|",        "//h#",
  };
  const char* paths[] = {"",       "/",          "/a/b/../c", "/a/./b/.", "/%2e/x/%2E%2e/y",
                         "/a b",   "/a%20b",     "/é",        "/C|/..",   "/C:/../../d",
                         "//x//y", "/a\\b",      "/{}`^|",    "x/y",      "/../x/./..",
                         "/a?b",   "/\x01\x7F"};
  const char* tails[] = {"", "?", "?q=a b'c", "#f g`h", "?a#b?c#d"};
  std::vector<std::string> out;
  for (const char* scheme : schemes) {
    for (const char* authority : authorities) {
      for (const char* path : paths) {
        for (const char* tail : tails) out.push_back(std::string(scheme) + authority + path + tail);
      }
    }
  }
  out.push_back("");
  out.push_back("  \t http://h/\n ");
  out.push_back("no scheme");
  return out;
}

TEST(UrlPeerParser, AgreesWithNodeOnTheCorpus) {
  const std::vector<std::string> inputs = corpus();
  test_support::TempDir dir;
  const auto input_path = dir.path() / "inputs.json";
  const auto script_path = dir.path() / "parse.js";
  std::ofstream(input_path) << nlohmann::json(inputs).dump();
  std::ofstream(script_path) << R"(
const inputs = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const out = inputs.map((text) => { try { return new URL(text).href; } catch (e) { return null; } });
process.stdout.write(JSON.stringify(out));
)";
  const auto printed =
      test_support::command_output("node " + test_support::shell_quote(script_path.string()) + " " +
                                   test_support::shell_quote(input_path.string()));
  ASSERT_TRUE(printed.has_value()) << "node did not run";
  const auto results = nlohmann::json::parse(*printed);
  ASSERT_EQ(results.size(), inputs.size());

  std::size_t differences = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    auto ours = parse(inputs[i]);
    const bool node_parsed = !results[i].is_null();
    if (ours.has_value() == node_parsed && (!node_parsed || ours->as_str() == results[i].get<std::string>())) {
      continue;
    }
    if (++differences <= 20) {
      ADD_FAILURE() << "input " << nlohmann::json(inputs[i]).dump() << ": node "
                    << (node_parsed ? results[i].get<std::string>() : "fails") << ", ours "
                    << (ours ? std::string(ours->as_str()) : "fails: " + ours.error().to_string());
    }
  }
  EXPECT_EQ(differences, 0u) << "of " << inputs.size() << " inputs";
}

}  // namespace
}  // namespace url
