#pragma once

// The fontconfig configuration of the font tests: the system font directories
// and the rules Debian's packages install, without the user's or the local
// administrator's files, so that a developer's machine and a fresh CI machine
// give the same answers. Installed before the first test through
// FONTCONFIG_FILE (which the peers fc-match and fc-list inherit); fontconfig
// is shut down with FcFini after the last test so that its caches are freed
// before the leak check.

#include <string>

namespace font::test_fonts {

// fc-match's answer under the test configuration, e.g.
// fc_match("'DejaVu Sans Mono'", "%{file}:%{index}").
std::string fc_match(const std::string& pattern, const std::string& format);

}  // namespace font::test_fonts
