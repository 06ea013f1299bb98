/*
 * Turns the split parameters of an OSC 8 into a link, an empty result that closes the current
 * link, or an error. The URI is rebuilt first, then both texts are checked as UTF-8, and then the
 * key=value pairs are read into the link.
 */
#include "escape-parser/osc/hyperlink-parse.h"

#include <string>

#include "utf8/validate.h"

namespace escape_parser::osc {

using cell::Hyperlink;

std::expected<std::optional<Hyperlink>, EscapeParserError> parse_hyperlink(
    std::span<const std::string_view> osc_params) {
  if (osc_params.size() < 3) return std::unexpected(EscapeParserError::string_err("wrong param count"));
  // The OSC was split at every ";", so a URI holding ";" is put back together.
  std::string uri(osc_params[2]);
  for (std::size_t i = 3; i < osc_params.size(); ++i) {
    uri += ';';
    uri += osc_params[i];
  }
  const std::string_view param_text = osc_params[1];
  // Both must be empty to close: parameters with an empty URI still make a link.
  if (param_text.empty() && uri.empty()) return std::optional<Hyperlink>{};
  if (auto bad = utf8::check(param_text)) return std::unexpected(EscapeParserError::utf8(*bad));
  if (auto bad = utf8::check(uri)) return std::unexpected(EscapeParserError::from_utf8(*bad));

  Hyperlink link;
  link.uri = std::move(uri);
  if (!param_text.empty()) {
    std::size_t start = 0;
    while (true) {
      const std::size_t end = param_text.find(':', start);
      const std::string_view piece =
          param_text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      // The first "=" splits, so "k=a=b" gives k the value "a=b". An empty piece, as after a
      // trailing ":", has none and fails the whole sequence.
      const std::size_t eq = piece.find('=');
      if (eq == std::string_view::npos) {
        return std::unexpected(EscapeParserError::string_err("bad params"));
      }
      // A repeated key keeps its last value.
      link.params[std::string(piece.substr(0, eq))] = std::string(piece.substr(eq + 1));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  return std::optional<Hyperlink>(std::move(link));
}

}  // namespace escape_parser::osc
