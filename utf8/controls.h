#pragma once

// Control characters: the C0 controls, DEL and the C1 controls, which act
// in a terminal or a program reading text instead of showing. Text that
// comes from somewhere else (a paste, a proposed file name) is made plain by
// taking them out.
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

}  // namespace utf8
