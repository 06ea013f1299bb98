// Server-supplied text loses its control characters before it is shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mux/connect-ui/server-text.h"

namespace mux {
namespace {

TEST(ServerTextTest, ControlsAndIllFormedBytesBecomeReplacementCharacters) {
  const std::string r = "\uFFFD";
  struct Case {
    std::string text;
    std::string shown;
  };
  // Tab, newline and carriage return are kept. Every other control becomes one replacement
  // character, also when it takes two bytes like U+0085, while U+00A0, just past that range,
  // stays. The "nul" case passes its length of 8 because the embedded zero would otherwise end the
  // string.
  const std::vector<Case> cases = {
      {"Welcome to example.org", "Welcome to example.org"},
      {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
      {"\x1b]52;c;ZXZpbA==\x07", r + "]52;c;ZXZpbA==" + r},
      {std::string("nul\0del\x7f", 8), "nul" + r + "del" + r},
      {"c1 \u0085 \u009b \u00a0", "c1 " + r + " " + r + " \u00a0"},
      {"bad \xff byte", "bad " + r + " byte"},
      {"\U0001F511 key", "\U0001F511 key"},
  };
  for (const Case& c : cases) EXPECT_EQ(server_text_for_display(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace mux
