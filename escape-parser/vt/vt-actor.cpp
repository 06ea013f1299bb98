/*
 * Fallbacks that turn the run and shortcut reports into the basic callbacks, so an actor need not
 * override them.
 */
#include "escape-parser/vt/vt-actor.h"

#include "utf8/decode.h"

namespace escape_parser {

void VtActor::print_run(std::string_view text) {
  // The loop has no step of its own: next_lossy moves pos past the character it returns.
  for (std::size_t pos = 0; pos < text.size();) print(utf8::next_lossy(text, pos));
}

void VtActor::dcs_put_run(std::string_view bytes) {
  for (char byte : bytes) dcs_put(static_cast<std::uint8_t>(byte));
}

void VtActor::csi_dispatch_plain(std::span<const CsiParam> params, std::uint8_t final_byte) {
  csi_dispatch(params, false, final_byte);
}

}  // namespace escape_parser
