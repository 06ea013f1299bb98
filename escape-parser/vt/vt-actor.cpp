#include "escape-parser/vt/vt-actor.h"

#include "escape-parser/vt/utf8.h"

namespace escape_parser {

void VTActor::print_run(std::string_view text) {
  for_each_code_point(text, [this](char32_t c) { print(c); });
}

void VTActor::dcs_put_run(std::string_view bytes) {
  for (char byte : bytes) dcs_put(static_cast<std::uint8_t>(byte));
}

}  // namespace escape_parser
