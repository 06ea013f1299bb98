// The serialization of a URL record and the component accessors over it.

#include "url/url.h"

#include <limits>

#include "url/percent-encode.h"
#include "url/url-record.h"

namespace url {

errors::Result<Url> UrlWriter::write(const UrlRecord& record) {
  Url url;
  std::string& out = url.serialization_;
  out = record.scheme;
  const auto mark = [&out] { return static_cast<std::uint32_t>(out.size()); };
  url.scheme_end_ = mark();
  out += ':';
  if (record.host) {
    out += "//";
    // Set before the credentials are known: without them it stays equal to host_start_, which
    // password() reads as no password.
    url.username_end_ = mark();
    if (!record.username.empty() || !record.password.empty()) {
      out += record.username;
      url.username_end_ = mark();
      if (!record.password.empty()) out += ':' + record.password;
      out += '@';
    }
    url.host_start_ = mark();
    out += record.host->text;
    url.host_end_ = mark();
    url.host_kind_ = record.host->kind;
    if (record.port) out += ':' + std::to_string(*record.port);
  } else {
    url.username_end_ = url.host_start_ = url.host_end_ = mark() + 1;
    // Without "/." a path whose first segment is empty would read as an
    // authority ("web+demo:/.//not-a-host/").
    if (!record.opaque_path && record.path.size() > 1 && record.path[0].empty()) out += "/.";
  }
  url.port_ = record.port;
  // Taken after any "/.", so path() leaves that prefix out: in "web+demo:/.//not-a-host/" the path
  // starts at 11.
  url.path_start_ = mark();
  if (record.opaque_path) {
    url.opaque_path_ = true;
    out += *record.opaque_path;
  } else {
    // Each segment brings its own "/", so the segments "a" and "" give "/a/", and no segments give
    // an empty path.
    for (const std::string& segment : record.path) out += '/' + segment;
  }
  if (record.query) {
    url.query_start_ = mark();
    out += '?' + *record.query;
  }
  if (record.fragment) {
    url.fragment_start_ = mark();
    out += '#' + *record.fragment;
  }
  // mark() cuts sizes to 32 bits, so boundaries may have wrapped by now; failing here keeps such a
  // Url from being returned.
  if (out.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return errors::fail("URLs more than 4 GB are not supported");
  }
  return url;
}

std::string_view Url::scheme() const { return std::string_view(serialization_).substr(0, scheme_end_); }

std::string_view Url::username() const {
  if (host_kind_ == HostKind::None) return {};
  // Skips the "://" after the scheme.
  const std::uint32_t start = scheme_end_ + 3;
  return std::string_view(serialization_).substr(start, username_end_ - start);
}

std::optional<std::string_view> Url::password() const {
  // With a user name alone, the byte at username_end_ is the "@", not a ":".
  if (host_kind_ == HostKind::None || username_end_ >= host_start_ ||
      serialization_[username_end_] != ':') {
    return std::nullopt;
  }
  // Between the ":" and the "@" that ends the credentials.
  return std::string_view(serialization_).substr(username_end_ + 1, host_start_ - username_end_ - 2);
}

std::optional<std::string_view> Url::host() const {
  if (host_kind_ == HostKind::None || host_kind_ == HostKind::Empty) return std::nullopt;
  return std::string_view(serialization_).substr(host_start_, host_end_ - host_start_);
}

std::string_view Url::path() const {
  // The path runs to the "?" if there is one, else to the "#", else to the end of the text.
  const std::uint32_t end = query_start_.value_or(fragment_start_.value_or(
      static_cast<std::uint32_t>(serialization_.size())));
  return std::string_view(serialization_).substr(path_start_, end - path_start_);
}

std::optional<std::string_view> Url::query() const {
  if (!query_start_) return std::nullopt;
  const auto end = fragment_start_.value_or(static_cast<std::uint32_t>(serialization_.size()));
  return std::string_view(serialization_).substr(*query_start_ + 1, end - *query_start_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
  if (!fragment_start_) return std::nullopt;
  return std::string_view(serialization_).substr(*fragment_start_ + 1);
}

std::optional<std::string> file_path_of(std::string_view path) {
  if (!path.starts_with('/')) return std::nullopt;
  // Decoding segment by segment or the whole path gives the same bytes:
  // "/" never comes out of an escape split across segments.
  std::string decoded = percent_decode(path);
  const std::size_t n = decoded.size();
  const auto is_alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // Looks at the decoded bytes, so "/C%3A" also becomes "/C:/". Only the last two count:
  // "/home/a:" gains a "/", while "/1:" does not.
  if (n > 2 && (decoded[n - 1] == ':' || decoded[n - 1] == '|') && is_alpha(decoded[n - 2])) decoded += '/';
  return decoded;
}

}  // namespace url
