#include "escape-parser/vt/vt-parser.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "escape-parser/log-targets.h"
#include "escape-parser/vt/text-block.h"
#include "logging/log.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace escape_parser {
namespace {

// Parameter bytes that make at most two parameters each, well below the
// bound of the list.
constexpr std::ptrdiff_t kShortParamBytes = 64;

// String buffers keep storage up to this size for the next string; larger
// storage is released when the string is done with.
constexpr std::size_t kRetainedStringCapacity = 64 * 1024;

void release_string(std::string& s) {
  if (s.capacity() > kRetainedStringCapacity) {
    std::string().swap(s);
  } else {
    s.clear();
  }
}

bool is_ascii_text(std::uint8_t b) { return b >= 0x20 && b <= 0x7F; }

// The value of a decimal digit byte; above 9 for any other byte.
std::uint32_t digit_of(std::uint8_t b) { return static_cast<std::uint32_t>(b) - '0'; }

// value * 10 + digit, saturating at the largest value.
std::int64_t append_digit(std::int64_t value, std::uint32_t digit) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const auto d = static_cast<std::int64_t>(digit);
  if (value < kMax / 10) [[likely]] return value * 10 + d;
  return value > (kMax - d) / 10 ? kMax : value * 10 + d;
}

// Decimal numbers of up to this many digits fit an int64_t as they are.
constexpr std::ptrdiff_t kExactDigits = 18;

// The digits from `first` to `last` as a number saturating at the largest
// value, as `append_digit` builds it.
[[gnu::noinline]] std::int64_t saturated_number(const std::uint8_t* first,
                                                const std::uint8_t* last) {
  std::int64_t value = 0;
  for (; first != last; ++first) value = append_digit(value, digit_of(*first));
  return value;
}

// Bytes that `read_digits` reads from a parameter's start.
constexpr std::ptrdiff_t kDigitWord = 4;

// Bytes from the first parameter byte on that `collect_params` may read: the
// short bound, the digits read past it, and the byte after them.
constexpr std::ptrdiff_t kCollectWindow = kShortParamBytes + kDigitWord;

// Bytes from the ESC on that `one_whole_csi` may read: ESC, "[", a marker and
// the parameters.
constexpr std::ptrdiff_t kWholeCsiWindow = 3 + kCollectWindow;

// A number read from its digits, and the byte after them.
struct ReadNumber {
  const std::uint8_t* end;
  std::int64_t value;
};

// The number whose first digit is at `first`, read with a bound; kept out of
// line, as few numbers have more digits than `read_digits` takes at once.
[[gnu::noinline]] ReadNumber read_long_number(const std::uint8_t* first,
                                              const std::uint8_t* limit) {
  const std::uint8_t* q = first;
  std::uint64_t n = digit_of(*q);
  std::uint32_t digit;
  while (++q < limit && (digit = digit_of(*q)) <= 9) n = n * 10 + digit;
  // Past kExactDigits a number may have wrapped: it is read with saturation.
  return {q, q - first > kExactDigits ? saturated_number(first, q) : static_cast<std::int64_t>(n)};
}

// The four bytes at p, the first in the lowest place.
std::uint32_t load_low_first(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads the decimal digits from `first` on, none or more, as a number. Up to
// three digits take no branch on their count, so that numbers of mixed
// lengths cost alike; longer ones stop at `limit`, which is above `first`.
// The kDigitWord bytes at `first` must be readable.
[[gnu::always_inline]] inline ReadNumber read_digits(const std::uint8_t* first,
                                                     const std::uint8_t* limit) {
  // Digit bytes become 0 to 9; the high bit marks the others, the lowest
  // mark exactly (a carry may mark bytes above it).
  const std::uint32_t digits = load_low_first(first) ^ 0x30303030u;
  const std::uint32_t others = ((digits + 0x76767676u) | digits) & 0x80808080u;
  if (others == 0) [[unlikely]] return read_long_number(first, limit);
  // 8 * count + 7 for `count` digits.
  const auto mark = static_cast<unsigned>(std::countr_zero(others));
  // The digits moved up behind zeros, the last one in the top byte; then
  // neighbours combined into pairs (in bytes 0 and 2), and the pairs into
  // the number (in bits 16 up, the products above bit 31 falling off).
  auto v = static_cast<std::uint32_t>(std::uint64_t{digits} << (39 - mark));
  v = v * 10 + (v >> 8);
  v = ((v & 0x00FF00FFu) * (1 + (100u << 16))) >> 16;
  return {first + mark / 8, v};
}

// Where a run of parameter bytes that `collect_params` took ends.
struct CollectedParams {
  const std::uint8_t* final_byte;  // null when no final byte follows the run
  CsiParam* list_end;
  bool plain;  // only numbers and ';'
};

// What `param` does byte by byte for the parameter bytes from `q` on, up to
// the final byte, without its bound checks: lists of up to kShortParamBytes
// bytes cannot fill the list. A number goes to the list as soon as it ends,
// which is where `finish_param` would put the last one. The kCollectWindow
// bytes from `q` on must be readable; anything longer is left to the caller.
[[gnu::always_inline]] inline CollectedParams collect_params(const std::uint8_t* q, CsiParam* out,
                                                             bool plain) {
  const std::uint8_t* const limit = q + kShortParamBytes;
  for (;;) {
    const ReadNumber number = read_digits(q, limit);
    // Written in any case, kept only after digits: an empty parameter adds
    // nothing.
    *out = CsiParam::Integer(number.value);
    out += number.end != q;
    q = number.end;
    if (*q != ';') {
      if (*q != ':') break;
      plain = false;
    }
    *out++ = CsiParam::P(*q);
    if (++q >= limit) break;
  }
  const bool final = *q >= 0x40 && *q <= 0x7E;
  return {final ? q : nullptr, out, plain};
}

// The high bit of each of the eight bytes that is not 0x20 to 0x7F. A
// borrow may mark bytes after the first such byte too; the lowest mark is
// exact.
std::uint64_t non_text_bytes(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return ((word - 0x2020202020202020ULL) | word) & 0x8080808080808080ULL;
}

std::string_view as_text(const std::uint8_t* begin, const std::uint8_t* end) {
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

// text_sequence_length for any sequence; kept out of line so that the
// common case below stays small.
[[gnu::noinline]] std::size_t decoded_text_length(const std::uint8_t* p, const std::uint8_t* end) {
  const utf8::Decoded d = utf8::decode_at(as_text(p, end), 0);
  return d.value && *d.value >= 0xA0 ? d.length : 0;
}

// Three-byte characters from p on, which make up most CJK text: a lead of E1
// to EC, EE or EF and two continuation bytes, checked a word at a time.
// Returns where they end; the last few bytes of the input are left to the
// caller.
const std::uint8_t* skip_three_byte_text(const std::uint8_t* p, const std::uint8_t* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 4) {
      std::uint32_t word;
      std::memcpy(&word, p, sizeof word);
      if ((word & 0xC0C0F0u) != 0x8080E0u || p[0] == 0xE0 || p[0] == 0xED) break;
      p += 3;
    }
  }
  return p;
}

// A complete well-formed sequence at p for U+00A0 or above: such a character
// prints in the ground state and is stored in an OSC string, just as the
// byte-wise decoder would do with it. Returns its length, or 0.
inline std::size_t text_sequence_length(const std::uint8_t* p, const std::uint8_t* end) {
  // Most text outside ASCII is three bytes with a lead of E1 to EC, EE or
  // EF: then any two continuation bytes make U+1000 or above, well-formed.
  if (end - p >= 3 && p[0] >= 0xE1 && p[0] <= 0xEF && p[0] != 0xED &&
      ((p[1] ^ 0x80) | (p[2] ^ 0x80)) < 0x40) {
    return 3;
  }
  // Emoji and the rest of U+10000 to U+3FFFF: F0, then 90 to BF and any two
  // continuation bytes.
  if (end - p >= 4 && p[0] == 0xF0 && p[1] >= 0x90 && p[1] <= 0xBF &&
      ((p[2] ^ 0x80) | (p[3] ^ 0x80)) < 0x40) {
    return 4;
  }
  return decoded_text_length(p, end);
}

[[noreturn]] void unreachable_state(VtState state) {
  const std::string_view name = vt_state_name(state);
  std::fprintf(stderr, "unreachable state %.*s\n", static_cast<int>(name.size()), name.data());
  std::abort();
}

}  // namespace

static_assert(2 * kShortParamBytes + VtParser::kMaxIntermediates < VtParser::kMaxParams);
// A marker and at most one entry per byte `collect_params` reads, and the
// one it writes past the list.
static_assert(2 + kCollectWindow <= static_cast<std::ptrdiff_t>(VtParser::kMaxParams));

void VtParser::parse(std::string_view bytes, VtActor& actor) {
  parse(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), actor);
}

void VtParser::parse(std::span<const std::uint8_t> bytes, VtActor& actor) {
  for (std::size_t done = 0; done < bytes.size();)
    done += parse_to_dcs_hook(bytes.subspan(done), actor);
}

std::size_t VtParser::parse_to_dcs_hook(std::span<const std::uint8_t> bytes, VtActor& actor) {
  // A header that `parse_byte` ended on its own is no reason to stop here.
  hooked_ = false;
  const std::uint8_t* const begin = bytes.data();
  const std::uint8_t* p = begin;
  const std::uint8_t* const end = p + bytes.size();
  while (p < end) {
    const std::uint8_t* next = p;
    switch (state_) {
      case VtState::Ground:
        next = ground_state_run(p, end, actor);
        break;
      case VtState::OscString: next = osc_run(p, end); break;
      case VtState::ApcString: next = apc_run(p, end); break;
      case VtState::DcsPassthrough: next = dcs_run(p, end, actor); break;
      case VtState::CsiParam: next = csi_param_run(p, end); break;
      default: break;
    }
    if (next != p) {
      p = next;
      continue;
    }
    parse_byte(*p++, actor);
    // Only this byte-wise step can end a DCS header.
    if (hooked_) [[unlikely]] {
      hooked_ = false;
      break;
    }
  }
  return static_cast<std::size_t>(p - begin);
}

void VtParser::parse_byte(std::uint8_t byte, VtActor& actor) {
  if (state_ == VtState::Utf8Sequence) return utf8_step(byte, actor);
  const VtTransition to = vt_transition(state_, byte);
  if (to.next == state_) {
    perform(to.action, byte, actor);
    return;
  }
  if (to.next == VtState::Utf8Sequence) {
    // No exit or entry action: the sequence is text of the state it returns to.
    utf8_return_state_ = state_;
    state_ = VtState::Utf8Sequence;
    return utf8_step(byte, actor);
  }
  transition(state_, to, byte, actor);
}

void VtParser::terminate_string(VtActor& actor) {
  constexpr std::uint8_t kStringTerminator = 0x9C;
  const VtTransition to = vt_c1_transition(kStringTerminator);
  if (state_ == to.next) return;
  transition(state_, to, kStringTerminator, actor);
}

void VtParser::utf8_step(std::uint8_t byte, VtActor& actor) {
  switch (utf8_.feed(byte)) {
    case Utf8Decoder::Result::Pending: return;
    case Utf8Decoder::Result::Complete: return deliver_code_point(utf8_.code_point(), actor);
    case Utf8Decoder::Result::IllFormed: return deliver_code_point(utf8::kReplacementChar, actor);
    case Utf8Decoder::Result::IllFormedBefore:
      // Back in the state the sequence returns to, which reads the byte anew.
      deliver_code_point(utf8::kReplacementChar, actor);
      return parse_byte(byte, actor);
  }
}

void VtParser::transition(VtState from, VtTransition to, std::uint8_t byte, VtActor& actor) {
  perform(vt_exit_action(from), byte, actor);
  perform(to.action, byte, actor);
  perform(vt_entry_action(to.next), byte, actor);
  utf8_return_state_ = from;
  state_ = to.next;
}

void VtParser::deliver_code_point(char32_t c, VtActor& actor) {
  const VtState r = utf8_return_state_;
  if (r != VtState::Ground && r != VtState::OscString) unreachable_state(r);
  if (c >= 0x80 && c <= 0x9F) {
    // A C1 control; one that names the state it comes in (ST in the ground
    // state, OSC in an OSC string) is text there.
    const VtTransition to = vt_c1_transition(static_cast<std::uint8_t>(c));
    if (to.action == VtAction::Execute || to.next != r) {
      transition(r, to, static_cast<std::uint8_t>(c), actor);
      return;
    }
  }
  state_ = r;
  if (r == VtState::Ground) {
    actor.print(c);
  } else {
    osc_put(c);
  }
}

void VtParser::perform(VtAction action, std::uint8_t byte, VtActor& actor) {
  switch (action) {
    case VtAction::None:
    case VtAction::Ignore:
      break;
    case VtAction::Print:
      actor.print(byte);
      break;
    case VtAction::Execute:
      actor.execute_c0_or_c1(byte);
      break;
    case VtAction::Clear:
      clear();
      break;
    case VtAction::Collect:
      collect(byte);
      break;
    case VtAction::Param:
      param(byte);
      break;
    case VtAction::EscDispatch:
      esc_dispatch(byte, actor);
      break;
    case VtAction::CsiDispatch:
      finish_param();
      move_intermediates_to_params();
      actor.csi_dispatch(std::span(params_.data(), num_params_), ignored_extra_intermediates_,
                         byte);
      break;
    case VtAction::Hook:
      dcs_hook(byte, actor);
      break;
    case VtAction::Put:
      actor.dcs_put(byte);
      break;
    case VtAction::Unhook:
      actor.dcs_unhook();
      break;
    case VtAction::OscStart:
      osc_start();
      break;
    case VtAction::OscPut:
      osc_put(byte);
      break;
    case VtAction::OscEnd:
      osc_end(actor);
      break;
    case VtAction::Utf8:
      // Taken by parse_byte, which enters the sequence itself.
      break;
    case VtAction::ApcStart:
      apc_start();
      break;
    case VtAction::ApcPut: {
      const char c = static_cast<char>(byte);
      apc_append(std::string_view(&c, 1));
      break;
    }
    case VtAction::ApcEnd:
      apc_end(actor);
      break;
  }
}

// Out of line so that `perform` keeps a small stack frame.
void VtParser::esc_dispatch(std::uint8_t byte, VtActor& actor) {
  finish_param();
  std::array<std::int64_t, kMaxParams> ints;
  const std::size_t n = integer_params(ints);
  actor.esc_dispatch(std::span(ints.data(), n),
                     std::span(intermediates_.data(), num_intermediates_),
                     ignored_extra_intermediates_, byte);
}

void VtParser::dcs_hook(std::uint8_t byte, VtActor& actor) {
  hooked_ = true;
  finish_param();
  std::array<std::int64_t, kMaxParams> ints;
  const std::size_t n = integer_params(ints);
  actor.dcs_hook(byte, std::span(ints.data(), n),
                 std::span(intermediates_.data(), num_intermediates_),
                 ignored_extra_intermediates_);
}

void VtParser::clear() {
  clear_params();
  osc_start();
  apc_start();
}

void VtParser::clear_params() {
  num_intermediates_ = 0;
  num_params_ = 0;
  has_current_param_ = false;
  current_param_ = 0;
  ignored_extra_intermediates_ = false;
  params_full_ = false;
}

void VtParser::collect(std::uint8_t byte) {
  if (num_intermediates_ < kMaxIntermediates) {
    intermediates_[num_intermediates_++] = byte;
  } else {
    ignored_extra_intermediates_ = true;
  }
}

void VtParser::param(std::uint8_t byte) {
  if (params_full_) return;
  // A private marker collected in the entry state lands in front of the first
  // parameter.
  move_intermediates_to_params();
  if (const std::uint32_t digit = digit_of(byte); digit <= 9) {
    current_param_ = append_digit(has_current_param_ ? current_param_ : 0, digit);
    has_current_param_ = true;
    return;
  }
  if (has_current_param_ && num_params_ < kMaxParams) {
    params_[num_params_++] = CsiParam::Integer(current_param_);
  }
  has_current_param_ = false;
  current_param_ = 0;
  if (num_params_ < kMaxParams) {
    params_[num_params_++] = CsiParam::P(byte);
  } else {
    params_full_ = true;
  }
}

void VtParser::finish_param() {
  if (has_current_param_ && num_params_ < kMaxParams) {
    params_[num_params_++] = CsiParam::Integer(current_param_);
  }
  has_current_param_ = false;
  current_param_ = 0;
}

void VtParser::move_intermediates_to_params() {
  for (std::size_t i = 0; i < num_intermediates_; ++i) {
    if (num_params_ == kMaxParams) {
      ignored_extra_intermediates_ = true;
      break;
    }
    params_[num_params_++] = CsiParam::P(intermediates_[i]);
  }
  num_intermediates_ = 0;
}

std::size_t VtParser::integer_params(std::array<std::int64_t, kMaxParams>& out) const {
  out.fill(0);
  std::size_t field = 0;
  for (std::size_t i = 0; i < num_params_; ++i) {
    const CsiParam& p = params_[i];
    if (p.is_byte(';')) {
      ++field;
    } else if (auto value = p.as_integer()) {
      out[field] = *value;
    }
  }
  return num_params_;
}

void VtParser::osc_start() {
  release_string(osc_.buffer);
  osc_.num_params = 0;
  osc_.full = false;
  osc_.oversized = false;
}

void VtParser::osc_put(char32_t c) {
  if (c == ';') {
    if (osc_.oversized) return;
    if (osc_.num_params == kMaxOscParams) {
      osc_.full = true;
    } else {
      osc_.param_ends[osc_.num_params == 0 ? 0 : osc_.num_params - 1] = osc_.buffer.size();
      ++osc_.num_params;
    }
    return;
  }
  char encoded[4];
  osc_append_text(std::string_view(encoded, utf8::encode(c, encoded)));
}

void VtParser::osc_append_text(std::string_view text) {
  if (osc_.full || osc_.oversized) return;
  if (osc_.buffer.size() + text.size() > max_osc_bytes_) {
    osc_.oversized = true;
    std::string().swap(osc_.buffer);
    logging::warn(kParserLogTarget, "OSC string longer than {} bytes dropped", max_osc_bytes_);
    return;
  }
  osc_.buffer.append(text);
  if (osc_.num_params == 0) osc_.num_params = 1;
}

void VtParser::osc_end(VtActor& actor) {
  if (osc_.oversized) return;
  std::array<std::string_view, kMaxOscParams> params;
  const std::string_view text = osc_.buffer;
  const std::size_t n = osc_.num_params;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    params[i] = text.substr(start, osc_.param_ends[i] - start);
    start = osc_.param_ends[i];
  }
  if (n > 0) params[n - 1] = text.substr(start);
  actor.osc_dispatch(std::span(params.data(), n));
  // Storage a long string took is given back now rather than when the next
  // string starts, so that nothing else has to look for it.
  release_string(osc_.buffer);
}

void VtParser::apc_start() {
  release_string(apc_data_);
  apc_oversized_ = false;
}

void VtParser::apc_append(std::string_view bytes) {
  if (apc_oversized_) return;
  if (apc_data_.size() + bytes.size() > max_apc_bytes_) {
    apc_oversized_ = true;
    std::string().swap(apc_data_);
    logging::warn(kParserLogTarget, "APC string longer than {} bytes dropped", max_apc_bytes_);
    return;
  }
  apc_data_.append(bytes);
}

void VtParser::apc_end(VtActor& actor) {
  if (apc_oversized_) {
    apc_oversized_ = false;
    return;
  }
  std::string data = std::move(apc_data_);
  // A moved-from string may keep its storage; this one gives it back.
  std::string().swap(apc_data_);
  actor.apc_dispatch(std::move(data));
}

const std::uint8_t* VtParser::ground_run(const std::uint8_t* p, const std::uint8_t* end,
                                         VtActor& actor) {
  const std::uint8_t* const begin = p;
  // Sixteen bytes a step while they last; the few after them go the
  // character-wise way below.
  bool stopped;
  p = skip_text_blocks(p, end, stopped);
  while (!stopped && p < end) {
    if (*p >= 0x80) {
      if (const std::uint8_t* after = skip_three_byte_text(p, end); after != p) {
        p = after;
        continue;
      }
      const std::size_t len = text_sequence_length(p, end);
      if (len == 0) break;
      p += len;
    } else if (!is_ascii_text(*p)) {
      break;
    } else if (std::endian::native == std::endian::little && end - p >= 8) {
      // ASCII eight bytes at a time, up to the first byte that is no ASCII
      // text, so that a short run before a sequence costs one step.
      const std::uint64_t marks = non_text_bytes(p);
      p += marks == 0 ? 8 : std::countr_zero(marks) / 8;
    } else {
      ++p;
    }
  }
  if (p != begin) actor.print_run(as_text(begin, p));
  return p;
}

const std::uint8_t* VtParser::ground_state_run(const std::uint8_t* p, const std::uint8_t* end,
                                               VtActor& actor) {
  // Lines of text, the controls that end them and the sequences that colour
  // them follow each other without leaving the ground state, so they are
  // taken here without a step of `parse` between them. No text starts below
  // 0x20: a control or an escape needs no look for text first.
  while (p < end) {
    const std::uint8_t* after;
    if (*p >= 0x20) {
      after = ground_run(p, end, actor);
    } else if (*p == 0x1B) {
      after = whole_csi(p, end, actor);
    } else {
      // Every other C0 control executes and stays in the ground state.
      actor.execute_c0_or_c1(*p);
      after = p + 1;
    }
    if (after == p) break;
    p = after;
  }
  return p;
}

const std::uint8_t* VtParser::one_whole_csi(const std::uint8_t* p, VtActor& actor) {
  // ESC [, an optional private marker, a short run of parameter bytes and a
  // final byte, all in this call, in one pass. Anything else (intermediates,
  // controls inside, a colon first, a long or split sequence) is left to the
  // byte-wise machine, which clears the collection as it enters the escape
  // state. Only the list and its length are filled in here: the dispatch
  // reads nothing else, and string storage is given back as each string
  // ends, so there is nothing else to clear. The state stays Ground, the one
  // `whole_csi` starts in; the state a UTF-8 sequence returns to is set anew
  // whenever one starts, so none is noted here.
  if (p[1] != '[') return p;
  const std::uint8_t* q = p + 2;
  CsiParam* out = params_.data();
  const bool marker = *q >= 0x3C && *q <= 0x3F;
  if (marker) {
    *out++ = CsiParam::P(*q++);
  } else if (*q == ':') {
    return p;
  }
  const CollectedParams run = collect_params(q, out, !marker);
  if (run.final_byte == nullptr) return p;
  num_params_ = static_cast<std::size_t>(run.list_end - params_.data());
  const std::span<const CsiParam> list(params_.data(), num_params_);
  if (run.plain) {
    actor.csi_dispatch_plain(list, *run.final_byte);
  } else {
    actor.csi_dispatch(list, false, *run.final_byte);
  }
  return run.final_byte + 1;
}

const std::uint8_t* VtParser::one_whole_csi_near_end(const std::uint8_t* p,
                                                     const std::uint8_t* end, VtActor& actor) {
  // The bytes left, read from a copy padded with zeros: a zero is neither a
  // parameter nor a final byte, so a sequence cut by the end is left alone.
  std::array<std::uint8_t, kWholeCsiWindow> window{};
  std::memcpy(window.data(), p, static_cast<std::size_t>(end - p));
  return p + (one_whole_csi(window.data(), actor) - window.data());
}

const std::uint8_t* VtParser::whole_csi(const std::uint8_t* p, const std::uint8_t* end,
                                        VtActor& actor) {
  // Sequences often follow each other directly (a position, then colours):
  // they are taken in one call, without a step of `parse` between them.
  for (;;) {
    const std::uint8_t* const next = end - p >= kWholeCsiWindow
                                         ? one_whole_csi(p, actor)
                                         : one_whole_csi_near_end(p, end, actor);
    if (next == p) break;
    p = next;
    if (p == end || *p != 0x1B) break;
  }
  return p;
}

const std::uint8_t* VtParser::csi_param_run(const std::uint8_t* p, const std::uint8_t* end) {
  // Digits, ":" and ";" stay in CsiParam with the Param action.
  while (p < end && *p >= 0x30 && *p <= 0x3B) param(*p++);
  return p;
}

const std::uint8_t* VtParser::osc_run(const std::uint8_t* p, const std::uint8_t* end) {
  const std::uint8_t* const begin = p;
  while (p < end) {
    if (is_ascii_text(*p) && *p != ';') {
      ++p;
    } else if (const std::size_t len = text_sequence_length(p, end)) {
      p += len;
    } else {
      break;
    }
  }
  if (p != begin) osc_append_text(as_text(begin, p));
  return p;
}

const std::uint8_t* VtParser::apc_run(const std::uint8_t* p, const std::uint8_t* end) {
  const std::uint8_t* const begin = p;
  while (p < end && *p < 0x80 && *p != 0x18 && *p != 0x1A && *p != 0x1B) ++p;
  if (p != begin) apc_append(as_text(begin, p));
  return p;
}

const std::uint8_t* VtParser::dcs_run(const std::uint8_t* p, const std::uint8_t* end,
                                      VtActor& actor) {
  const std::uint8_t* const begin = p;
  while (p < end && *p < 0x7F && *p != 0x18 && *p != 0x1A && *p != 0x1B) ++p;
  if (p != begin) actor.dcs_put_run(as_text(begin, p));
  return p;
}

}  // namespace escape_parser
