// Host parsing and serialization.

#include "url/host.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <idn2.h>

#include "lazy-library/lazy-library.h"
#include "url/percent-encode.h"
#include "utf8/decode.h"

namespace url {

namespace {

// libidn2 (and libunistring under it) is opened on the first non-ASCII host:
// most runs never meet one, and loading it is a large part of a short run.
#define IDN2_FUNCTIONS(X) X(idn2_to_ascii_8z) X(idn2_free)
LAZY_LIBRARY_TABLE(Idn2Functions, IDN2_FUNCTIONS);
constinit lazy_library::LazyTable<Idn2Functions> idn2_table{TONDREL_IDN2_SONAME,
                                                            "international domain names"};

constexpr std::string_view kInvalidIpv4 = "invalid IPv4 address";
constexpr std::string_view kInvalidIpv6 = "invalid IPv6 address";
constexpr std::string_view kInvalidDomainCharacter = "invalid domain character";
constexpr std::string_view kInvalidIdn = "invalid international domain name";

// '%' and most control characters pass here, because an opaque host is not percent-decoded and its
// controls are escaped afterwards. Domains add the stricter test below.
constexpr bool is_forbidden_host_byte(unsigned char c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' ||
         c == ':' || c == '<' || c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' ||
         c == ']' || c == '^' || c == '|';
}

constexpr bool is_forbidden_domain_byte(unsigned char c) {
  return is_forbidden_host_byte(c) || c < 0x20 || c == '%' || c == 0x7F;
}

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The result holds at least one part, so callers may use back() unchecked: "" gives one empty
// part, and "1.2." gives "1", "2" and "". The parts are views into `text` and must not outlive it.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

// One part of an IPv4 address: decimal, "0x" hex or leading-zero octal.
// Values beyond 32 bits saturate: they are out of range whatever follows.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  // An empty part is no number, which makes "1..2" fail in parse_ipv4.
  if (part.empty()) return std::nullopt;
  unsigned radix = 10;
  // A bare "0x" passes with no digits left and counts as 0. A lone "0" is too short for either
  // prefix and stays decimal.
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char c : part) {
    unsigned digit = 0;
    if (is_ascii_digit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (radix == 16 && is_ascii_hex_digit(c)) {
      digit = static_cast<unsigned>(ascii_lower(c) - 'a' + 10);
    } else {
      return std::nullopt;
    }
    // Catches 8 and 9 in octal, so "08" is not a number.
    if (digit >= radix) return std::nullopt;
    // The cap of 2^40 is above the largest limit parse_ipv4 accepts (2^32), and 2^40 * 16 + 15
    // still fits in 64 bits, so no length of input can wrap round to a small value.
    value = std::min<std::uint64_t>(value * radix + digit, std::uint64_t{1} << 40);
  }
  return value;
}

// Decides whether parse_host must read the domain as IPv4. A true result is binding: "a.1" then
// fails as an address and does not fall back to a domain. One trailing dot is ignored.
bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

// Takes one to four numbers. Each one before the last is a single byte, and the last fills all the
// bytes that remain, so "1.2.3" is 1.2.0.3.
errors::Result<Host> parse_ipv4(std::string_view domain) {
  std::vector<std::string_view> parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return errors::fail(std::string(kInvalidIpv4));
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return errors::fail(std::string(kInvalidIpv4));
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return errors::fail(std::string(kInvalidIpv4));
  }
  // With n numbers the last one covers 5 - n bytes: below 256 for four numbers, below 2^24 for
  // two, below 2^32 for one.
  const std::uint64_t last_limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= last_limit) return errors::fail(std::string(kInvalidIpv4));
  std::uint64_t address = numbers.back();
  // For "127.1" this adds 127 << 24 to 1, giving 127.0.0.1.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return Host{HostKind::Ipv4, fmt::format("{}.{}.{}.{}", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                                          (address >> 8) & 0xFF, address & 0xFF)};
}

// Reads the text between the brackets. `piece` is the next slot to fill, `p` the read position,
// and `compress` the slot after the "::", where the pieces to be moved to the end begin.
std::optional<std::array<std::uint16_t, 8>> parse_ipv6_pieces(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  // Reads past the end give '\0', so looking ahead needs no bounds check; since the input may hold
  // a real zero byte, the end itself is tested with at_end.
  const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  const auto at_end = [&] { return p >= input.size(); };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    // "::" uses up a slot of its own, as it stands for at least one zero piece.
    compress = ++piece;
  }
  while (!at_end()) {
    if (piece == 8) return std::nullopt;
    // The colon after a piece was consumed with that piece, so a colon here is the second one of
    // "::". A second "::" would be ambiguous and is refused.
    if (at(p) == ':') {
      if (compress) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // Stops after four digits. In "12345" the fifth digit is then neither a colon nor the end, and
    // the address is refused below.
    while (length < 4 && !at_end() && is_ascii_hex_digit(at(p))) {
      const char c = ascii_lower(at(p));
      value = value * 16 + static_cast<unsigned>(is_ascii_digit(c) ? c - '0' : c - 'a' + 10);
      ++p;
      ++length;
    }
    if (at(p) == '.' && !at_end()) {
      // An IPv4 address in the last two pieces.
      if (length == 0 || piece > 6) return std::nullopt;
      // The digits were read as hexadecimal; go back and read them again as decimal.
      p -= length;
      int numbers_seen = 0;
      while (!at_end()) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(p) != '.' || numbers_seen >= 4) return std::nullopt;
          ++p;
        }
        if (at_end() || !is_ascii_digit(at(p))) return std::nullopt;
        while (!at_end() && is_ascii_digit(at(p))) {
          const auto digit = static_cast<unsigned>(at(p) - '0');
          if (!ipv4_piece) {
            ipv4_piece = digit;
          } else if (*ipv4_piece == 0) {
            // A digit after a leading zero is refused, so "0" is accepted and "01" is not.
            return std::nullopt;
          } else {
            ipv4_piece = *ipv4_piece * 10 + digit;
          }
          if (*ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Two decimal numbers share one piece: 192.168 becomes 192 * 256 + 168, which is 0xC0A8.
        // The piece advances after the second and the fourth number.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (!at_end() && at(p) == ':') {
      ++p;
      // A single colon at the end is refused. "1::" gets past this, because its second colon is
      // still unread here.
      if (at_end()) return std::nullopt;
    } else if (!at_end()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Swaps the pieces read after "::" to the end, last one first, leaving zeros between. "1::2"
    // is read as 1, 0, 2 with `compress` 2 and `piece` 3; one swap moves the 2 from slot 2 to slot
    // 7.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    // Without "::" all eight pieces must be written out.
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
  // The first longest run of two or more zero pieces becomes "::".
  std::optional<std::size_t> compress;
  // Starting at 1 keeps a lone zero piece from being shortened, and the strict comparison below
  // keeps the earlier of two equal runs.
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best_length) {
      best_length = j - i;
      compress = i;
    }
    i = j == i ? i + 1 : j;
  }
  std::string out = "[";
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      // After a nonzero piece its own ':' is already in the output, so one more completes the
      // "::". At the start both are needed.
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    out += fmt::format("{:x}", address[i]);
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

// True for any non-ASCII byte or any label starting with "xn--" in either case. Everything else
// avoids opening libidn2.
bool needs_idna(std::string_view domain) {
  for (const char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  for (const std::string_view label : split_dots(domain)) {
    if (label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' &&
        label[2] == '-' && label[3] == '-') {
      return true;
    }
  }
  return false;
}

// Domain to ASCII: an ASCII domain without punycode labels is only folded to
// lower case; anything else takes the UTS #46 non-transitional mapping.
errors::Result<std::string> domain_to_ascii(const std::string& domain) {
  if (!needs_idna(domain)) {
    std::string lower = domain;
    for (char& c : lower) c = ascii_lower(c);
    return lower;
  }
  auto idn2 = idn2_table.get();
  if (!idn2) return std::unexpected(idn2.error());
  char* converted = nullptr;
  // The library reads up to the first zero byte. parse_host has already refused domains that
  // contain one, so nothing is cut off here.
  const int status =
      (*idn2)->idn2_to_ascii_8z(domain.c_str(), &converted, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
  const auto free_converted = [free = (*idn2)->idn2_free](char* text) { free(text); };
  // Takes ownership before the status is looked at, so that the failure return frees the buffer
  // too.
  const std::unique_ptr<char, decltype(free_converted)> owned(converted, free_converted);
  if (status != IDN2_OK || converted == nullptr) return errors::fail(std::string(kInvalidIdn));
  std::string ascii = converted;
  for (char& c : ascii) c = ascii_lower(c);
  return ascii;
}

// No decoding, case folding or IPv4 reading happens here: the text is kept apart from escaping. An
// empty input is a valid result of kind Empty, unlike for a domain.
errors::Result<Host> parse_opaque_host(std::string_view input) {
  for (const char c : input) {
    if (is_forbidden_host_byte(static_cast<unsigned char>(c))) {
      return errors::fail(std::string(kInvalidDomainCharacter));
    }
  }
  Host host{HostKind::Opaque, {}};
  append_percent_encoded(host.text, input, EncodeSet::C0Control);
  if (host.text.empty()) host.kind = HostKind::Empty;
  return host;
}

bool has_forbidden_domain_byte(std::string_view text) {
  for (const char c : text) {
    if (is_forbidden_domain_byte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// UTF-8 decoding without a byte order mark, each ill-formed part as U+FFFD
// (which the IDNA mapping then refuses).
std::string decode_lossy(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    // The loop relies on a length of at least one for ill-formed bytes as well; otherwise `i`
    // would not advance.
    const utf8::Decoded decoded = utf8::decode_at(bytes, i);
    if (decoded.value) {
      out.append(bytes.substr(i, decoded.length));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += decoded.length;
  }
  return out;
}

}  // namespace

// The bracket test comes first, so IPv6 literals are read the same way for special and non-special
// schemes. For domains the order is decode, check, map, check again, then look for IPv4.
errors::Result<Host> parse_host(std::string_view input, bool is_opaque) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']') || input.size() < 2) return errors::fail(std::string(kInvalidIpv6));
    const auto pieces = parse_ipv6_pieces(input.substr(1, input.size() - 2));
    if (!pieces) return errors::fail(std::string(kInvalidIpv6));
    return Host{HostKind::Ipv6, serialize_ipv6(*pieces)};
  }
  if (is_opaque) return parse_opaque_host(input);

  const std::string domain = decode_lossy(percent_decode(input));
  // Checked before the mapping too, so that a plain forbidden character is
  // named as such rather than as an IDNA failure.
  if (has_forbidden_domain_byte(domain)) return errors::fail(std::string(kInvalidDomainCharacter));
  auto ascii = domain_to_ascii(domain);
  if (!ascii) return std::unexpected(std::move(ascii.error()));
  // An empty input, or one that held only a byte order mark, ends up here as empty text.
  if (ascii->empty()) return errors::fail(std::string(kInvalidIdn));
  // The mapping can turn a non-ASCII character into a forbidden ASCII one, such as a full-width
  // slash into '/', so the first check is not enough.
  if (has_forbidden_domain_byte(*ascii)) return errors::fail(std::string(kInvalidDomainCharacter));
  // Tested on the mapped text, so that digits which only become ASCII through the mapping count
  // too. "0x7f.1" becomes 127.0.0.1.
  if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
  return Host{HostKind::Domain, std::move(*ascii)};
}

}  // namespace url
