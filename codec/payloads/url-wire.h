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
  // Inside its wrapper record, part by part: SerializedUrl { url: Url {
  // scheme: "file", username: "", password: None, host: Some("h"), port:
  // None, path: "/tmp", query: None, fragment: None } }.
  static void text(TextWriter& out, const url::Url& v) {
    auto wrapper = out.record("SerializedUrl");
    wrapper.item([&] {
      out.raw("url: ");
      auto parts = out.record("Url");
      const auto part = [&](std::string_view name, auto write) {
        parts.item([&] {
          out.raw(name);
          out.raw(": ");
          write();
        });
      };
      const auto optional_text = [&](std::optional<std::string_view> text) {
        return [&out, text] {
          if (!text) {
            out.raw("None");
            return;
          }
          out.raw("Some(");
          out.write_string(*text);
          out.raw(")");
        };
      };
      part("scheme", [&] { out.write_string(v.scheme()); });
      part("username", [&] { out.write_string(v.username()); });
      part("password", optional_text(v.password()));
      part("host", optional_text(v.host()));
      part("port", [&] {
        if (!v.port()) {
          out.raw("None");
          return;
        }
        out.raw("Some(");
        out.write_unsigned(*v.port());
        out.raw(")");
      });
      part("path", [&] { out.write_string(v.path()); });
      part("query", optional_text(v.query()));
      part("fragment", optional_text(v.fragment()));
      parts.finish();
    });
    wrapper.finish();
  }
};

}  // namespace codec
