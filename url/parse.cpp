// The basic URL parser of the WHATWG URL Standard, without a base URL and
// without a state override: one pass over the code points, a state per part
// of the URL, filling a `UrlRecord` that the writer serializes.

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "url/host.h"
#include "url/percent-encode.h"
#include "url/url-record.h"
#include "url/url.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace url {

namespace {

constexpr std::string_view kNoBase = "relative URL without a base";
constexpr std::string_view kEmptyHost = "empty host";
constexpr std::string_view kInvalidPort = "invalid port number";

// Above the last Unicode code point, 0x10FFFF, so it cannot be mistaken for input.
constexpr char32_t kEof = 0xFFFFFFFF;

struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};

constexpr std::array<SpecialScheme, 6> kSpecialSchemes = {{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

// Compares exactly, so the name must already be in lower case, as the scheme state leaves it. The
// pointer refers to the constant table and stays valid for the whole run.
const SpecialScheme* find_special(std::string_view scheme) {
  for (const SpecialScheme& special : kSpecialSchemes) {
    if (special.name == scheme) return &special;
  }
  return nullptr;
}

constexpr bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr char32_t ascii_lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }

bool is_single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }

// Escaped dots count as dots, so "%2e%2E" climbs a level just as ".." does.
bool is_double_dot(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// The input without leading and trailing C0 controls and spaces, without
// any tab or newline, as code points (ill-formed UTF-8 as U+FFFD).
std::u32string prepare_input(std::string_view text) {
  const auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded decoded = utf8::decode_at(text, i);
    i += decoded.length;
    const char32_t c = decoded.value.value_or(utf8::kReplacementChar);
    if (c == '\t' || c == '\n' || c == '\r') continue;
    out += c;
  }
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) utf8::append(out, c);
  return out;
}

enum class State {
  SchemeStart,
  Scheme,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  PathOrAuthority,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// A state machine over `input_`. `handle` looks at one code point, may change the state and may
// move the pointer; since run() then adds one, a state that does `--pointer_` passes the same code
// point on to the next state. An object is good for one run, which moves the record out.
class Parser {
 public:
  explicit Parser(std::u32string input) : input_(std::move(input)) {}

  errors::Result<UrlRecord> run() {
    // The end is handed to the states as kEof, so that each can finish its part. The test for
    // leaving comes after the step: a state that stepped back from kEof gets another round, and
    // the state after it sees kEof again.
    for (;; ++pointer_) {
      const char32_t c = at(pointer_);
      auto step = handle(c);
      if (!step) return std::unexpected(std::move(step.error()));
      if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) break;
    }
    return std::move(record_);
  }

 private:
  char32_t at(std::ptrdiff_t i) const {
    return i >= 0 && i < static_cast<std::ptrdiff_t>(input_.size()) ? input_[static_cast<std::size_t>(i)] : kEof;
  }
  std::u32string_view remaining() const {
    const auto next = static_cast<std::size_t>(pointer_ + 1);
    return next < input_.size() ? std::u32string_view(input_).substr(next) : std::u32string_view();
  }
  bool special() const { return special_ != nullptr; }
  // A backslash counts as a slash only for special schemes.
  bool ends_part(char32_t c) const { return c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\'); }

  errors::Result<void> handle(char32_t c) {
    switch (state_) {
      case State::SchemeStart:
        if (is_ascii_alpha(c)) {
          buffer_ += ascii_lower(c);
          state_ = State::Scheme;
          return {};
        }
        return errors::fail(std::string(kNoBase));
      case State::Scheme: return scheme(c);
      case State::SpecialAuthoritySlashes:
        state_ = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && at(pointer_ + 1) == '/') {
          ++pointer_;
        } else {
          --pointer_;
        }
        return {};
      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state_ = State::Authority;
          --pointer_;
        }
        return {};
      case State::PathOrAuthority:
        if (c == '/') {
          state_ = State::Authority;
        } else {
          state_ = State::Path;
          --pointer_;
        }
        return {};
      case State::Authority: return authority(c);
      case State::Host: return host(c);
      case State::Port: return port(c);
      case State::File:
        // Set at once, so that a file URL has an empty host even when the FileHost state is not
        // reached, as in "file:/x".
        record_.host = Host{HostKind::Empty, {}};
        if (c == '/' || c == '\\') {
          state_ = State::FileSlash;
        } else {
          state_ = State::Path;
          --pointer_;
        }
        return {};
      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state_ = State::FileHost;
        } else {
          state_ = State::Path;
          --pointer_;
        }
        return {};
      case State::FileHost: return file_host(c);
      case State::PathStart: path_start(c); return {};
      case State::Path: path(c); return {};
      case State::OpaquePath: opaque_path(c); return {};
      case State::Query: query(c); return {};
      case State::Fragment:
        // `fragment` was given a value by the state that saw the '#', so it can be dereferenced
        // here.
        if (c != kEof) append_percent_encoded(*record_.fragment, c, EncodeSet::Fragment);
        return {};
    }
    return {};
  }

  errors::Result<void> scheme(char32_t c) {
    if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
      buffer_ += ascii_lower(c);
      return {};
    }
    // Any other character, or the end, before the colon means there is no scheme: "foo/bar" would
    // need a base URL.
    if (c != ':') return errors::fail(std::string(kNoBase));
    record_.scheme = to_utf8(buffer_);
    buffer_.clear();
    // Settled here for the rest of the parse: it decides how backslashes, hosts, default ports and
    // query escapes are treated.
    special_ = find_special(record_.scheme);
    if (record_.scheme == "file") {
      state_ = State::File;
    } else if (special()) {
      state_ = State::SpecialAuthoritySlashes;
    } else if (at(pointer_ + 1) == '/') {
      state_ = State::PathOrAuthority;
      // Steps onto the slash; the loop then moves past it.
      ++pointer_;
    } else {
      // Given a value even when nothing follows, as in "mailto:", and the opaque_path state
      // dereferences it.
      record_.opaque_path.emplace();
      state_ = State::OpaquePath;
    }
    return {};
  }

  // Collects text until '@' or the end of the authority. What stands before an '@' is credentials;
  // what is left at the end is host and port, which are read again by the next states.
  errors::Result<void> authority(char32_t c) {
    if (c == '@') {
      // A further '@' shows that the previous one belonged to the credentials: "a@b@c" gives the
      // username "a%40b" and the host "c".
      if (at_sign_seen_) buffer_.insert(0, U"%40");
      at_sign_seen_ = true;
      for (const char32_t code_point : buffer_) {
        // Only the first colon separates: "u:p:q@h" has the password "p:q". The flag is a member
        // because the credentials may arrive in several portions, one for each '@'.
        if (code_point == ':' && !password_token_seen_) {
          password_token_seen_ = true;
          continue;
        }
        append_percent_encoded(password_token_seen_ ? record_.password : record_.username, code_point,
                               EncodeSet::Userinfo);
      }
      buffer_.clear();
      return {};
    }
    if (ends_part(c)) {
      if (at_sign_seen_ && buffer_.empty()) return errors::fail(std::string(kEmptyHost));
      pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
      buffer_.clear();
      state_ = State::Host;
      return {};
    }
    buffer_ += c;
    return {};
  }

  errors::Result<void> host(char32_t c) {
    // Inside brackets a colon is part of an IPv6 address and not the start of a port.
    if (c == ':' && !inside_brackets_) {
      if (buffer_.empty()) return errors::fail(std::string(kEmptyHost));
      auto parsed = parse_host(to_utf8(buffer_), !special());
      if (!parsed) return std::unexpected(std::move(parsed.error()));
      record_.host = std::move(*parsed);
      buffer_.clear();
      state_ = State::Port;
      return {};
    }
    if (ends_part(c)) {
      --pointer_;
      if (special() && buffer_.empty()) return errors::fail(std::string(kEmptyHost));
      auto parsed = parse_host(to_utf8(buffer_), !special());
      if (!parsed) return std::unexpected(std::move(parsed.error()));
      record_.host = std::move(*parsed);
      buffer_.clear();
      state_ = State::PathStart;
      return {};
    }
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    buffer_ += c;
    return {};
  }

  errors::Result<void> port(char32_t c) {
    if (is_ascii_digit(c)) {
      buffer_ += c;
      return {};
    }
    if (!ends_part(c)) return errors::fail(std::string(kInvalidPort));
    if (!buffer_.empty()) {
      const std::string digits = to_utf8(buffer_);
      unsigned long value = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      // from_chars reports a number too large for its type, and the last test limits the rest to
      // 16 bits. Leading zeros do no harm: "00080" is 80.
      if (error != std::errc{} || end != digits.data() + digits.size() || value > 65535) {
        return errors::fail(std::string(kInvalidPort));
      }
      const auto number = static_cast<std::uint16_t>(value);
      if (special_ == nullptr || special_->default_port != number) {
        record_.port = number;
      } else {
        record_.port.reset();
      }
      buffer_.clear();
    }
    state_ = State::PathStart;
    --pointer_;
    return {};
  }

  errors::Result<void> file_host(char32_t c) {
    if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
      buffer_ += c;
      return {};
    }
    // Both ways out need the delimiter again: after a drive letter the path state ends the segment
    // "C:" with it, otherwise path_start reads it.
    --pointer_;
    const std::string text = to_utf8(buffer_);
    if (is_windows_drive_letter(text)) {
      // "file://C:/x" is a path that starts with a drive letter, not a host.
      segment_ = text;
      buffer_.clear();
      state_ = State::Path;
      return {};
    }
    if (text.empty()) {
      record_.host = Host{HostKind::Empty, {}};
    } else {
      auto parsed = parse_host(text, !special());
      if (!parsed) return std::unexpected(std::move(parsed.error()));
      if (parsed->text == "localhost") *parsed = Host{HostKind::Empty, {}};
      record_.host = std::move(*parsed);
    }
    buffer_.clear();
    state_ = State::PathStart;
    return {};
  }

  void path_start(char32_t c) {
    if (special()) {
      state_ = State::Path;
      if (c != '/' && c != '\\') --pointer_;
    } else if (c == '?') {
      record_.query.emplace();
      state_ = State::Query;
    } else if (c == '#') {
      record_.fragment.emplace();
      state_ = State::Fragment;
    } else if (c != kEof) {
      state_ = State::Path;
      if (c != '/') --pointer_;
    }
  }

  void shorten_path() {
    auto& path = record_.path;
    if (record_.scheme == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
    if (!path.empty()) path.pop_back();
  }

  void path(char32_t c) {
    const bool slash = c == '/' || (special() && c == '\\');
    if (c != kEof && !slash && c != '?' && c != '#') {
      append_percent_encoded(segment_, c, EncodeSet::Path);
      return;
    }
    if (is_double_dot(segment_)) {
      shorten_path();
      // Without a slash after it, ".." leaves an empty last segment, which keeps the trailing
      // slash: "/a/b/.." becomes "a" and "". With a slash, the next segment takes that place.
      if (!slash) record_.path.emplace_back();
    } else if (is_single_dot(segment_)) {
      if (!slash) record_.path.emplace_back();
    } else {
      // Only the first segment of a file path can be a drive, so "C|" becomes "C:" there and stays
      // as written further down.
      if (record_.scheme == "file" && record_.path.empty() && is_windows_drive_letter(segment_)) {
        segment_[1] = ':';
      }
      record_.path.push_back(segment_);
    }
    segment_.clear();
    if (c == '?') {
      record_.query.emplace();
      state_ = State::Query;
    } else if (c == '#') {
      record_.fragment.emplace();
      state_ = State::Fragment;
    }
  }

  // Slashes and dots have no meaning here; the text is kept as a single string until '?' or '#'.
  void opaque_path(char32_t c) {
    if (c == '?') {
      record_.query.emplace();
      state_ = State::Query;
    } else if (c == '#') {
      record_.fragment.emplace();
      state_ = State::Fragment;
    } else if (c != kEof) {
      append_percent_encoded(*record_.opaque_path, c, EncodeSet::C0Control);
    }
  }

  void query(char32_t c) {
    // Only '#' ends a query; a further '?' is ordinary data.
    if (c == '#') {
      record_.fragment.emplace();
      state_ = State::Fragment;
    } else if (c != kEof) {
      append_percent_encoded(*record_.query, c, special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
    }
  }

  std::u32string input_;
  // Signed, so that steps back and the bounds test in `at` work without wrapping.
  std::ptrdiff_t pointer_ = 0;
  State state_ = State::SchemeStart;
  // Raw code points of the part being read, shared by the scheme, authority, host, port and file
  // host states. Each must clear it when its part is done, or the text would run into the next
  // one.
  std::u32string buffer_;
  std::string segment_;  // the path segment being read, percent-encoded
  UrlRecord record_;
  const SpecialScheme* special_ = nullptr;
  bool at_sign_seen_ = false;
  bool password_token_seen_ = false;
  bool inside_brackets_ = false;
};

}  // namespace

errors::Result<Url> parse(std::string_view text) {
  auto record = Parser(prepare_input(text)).run();
  if (!record) return std::unexpected(std::move(record.error()));
  return UrlWriter::write(*record);
}

// Missing text and text that does not parse both give nothing, and the error is dropped; use parse
// where the reason matters.
std::optional<Url> parse_optional(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto parsed = parse(*text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

}  // namespace url
