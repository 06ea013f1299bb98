// fc_match under the test configuration, which test-support's fontconfig
// environment installs before any test runs.

#include "font/locate/tests/fontconfig-test-config.h"

#include "font/tests/font-test-support.h"
#include "test-support/command-output.h"

namespace font::test_fonts {

std::string fc_match(const std::string& pattern, const std::string& format) {
  return peer_output("fc-match " + pattern + " --format=" + test_support::shell_quote(format));
}

}  // namespace font::test_fonts
