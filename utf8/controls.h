#pragma once

// Control characters: the C0 controls, DEL and the C1 controls, which act
// in a terminal or a program reading text instead of showing. Text that
// comes from somewhere else (a paste, a proposed file name) is made plain by
// taking them out, or by writing them out where they must still be seen.
//
//   const std::string pasted = utf8::remove_controls(text, U"\t\n\r");

#include <string>
#include <string_view>

namespace utf8 {

constexpr bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// `text` without its control characters other than those in `kept`, with
// each ill-formed part replaced by one U+FFFD, so that no stray byte can be
// read as a C1 control either.
std::string remove_controls(std::string_view text, std::u32string_view kept = {});

// `text` with each control character other than those in `kept` written out
// instead: a C0 control or DEL as \x1b, a C1 control as \u{9b}, and each
// byte of an ill-formed part as \xff; for a log that a terminal may show.
std::string escape_controls(std::string_view text, std::u32string_view kept = {});

}  // namespace utf8
