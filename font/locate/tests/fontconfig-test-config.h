#pragma once

// fc-match under the fontconfig configuration of the font tests (see
// test-support/fontconfig/fontconfig-environment.h).

#include <string>

namespace font::test_fonts {

// fc-match's answer under the test configuration, e.g.
// fc_match("'DejaVu Sans Mono'", "%{file}:%{index}").
std::string fc_match(const std::string& pattern, const std::string& format);

}  // namespace font::test_fonts
