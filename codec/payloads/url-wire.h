#pragma once

// A URL on the wire: its normalized text as a string. Decoding parses the
// text as an absolute URL; text that is not one fails with the parser's
// reason ("relative URL without a base" for a bare path).

#include <utility>

#include "codec/payload/wire.h"
#include "url/url.h"

namespace codec {

template <>
struct Wire<url::Url> {
  static PayloadResult<void> encode(PayloadWriter& out, const url::Url& v) {
    out.write_string(v.as_str());
    return {};
  }
  static PayloadResult<url::Url> decode(PayloadReader& in) {
    auto text = in.read_string();
    if (!text) return payload_fail(std::move(text.error()));
    auto parsed = url::parse(*text);
    if (!parsed) return payload_fail(PayloadCodecError::message(parsed.error().to_string()));
    return std::move(*parsed);
  }
  static void text(TextWriter& out, const url::Url& v) { out.write_string(v.as_str()); }
};

}  // namespace codec
