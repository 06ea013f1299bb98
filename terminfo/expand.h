#pragma once

// Expansion of parameterised terminfo strings (the %-language of cursor
// addressing, colours and attributes) and the removal of padding delays.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "terminfo/error.h"

namespace terminfo {

// One parameter: a number, or a text for capabilities that take %s or %l.
using TerminfoParameter = std::variant<std::int32_t, std::string>;

// The static variables %PA..%PZ, which keep their values from one expansion
// to the next for the same terminal. The dynamic ones (%Pa..%Pz) start at 0
// in every expansion.
struct TerminfoStaticVariables {
  std::array<std::int32_t, 26> values{};
};

// Expands `capability` with up to nine parameters (missing ones are 0).
// Malformed pieces are handled as the terminfo library handles them:
// unknown operators are skipped, popping an empty stack gives 0 or "", and
// arithmetic wraps (division by zero gives 0). Fails only when more than
// nine parameters are given.
TerminfoResult<std::string> expand_terminfo(std::string_view capability,
                                            std::span<const TerminfoParameter> parameters,
                                            TerminfoStaticVariables* statics = nullptr);

TerminfoResult<std::string> expand_terminfo(std::string_view capability,
                                            std::initializer_list<std::int32_t> parameters,
                                            TerminfoStaticVariables* statics = nullptr);

// `text` without its padding delays ($<5>, $<2.5*/>), as written to a
// terminal that needs no delays. A "$<" that does not start a delay is kept.
std::string strip_terminfo_delays(std::string_view text);

}  // namespace terminfo
