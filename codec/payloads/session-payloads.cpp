#include "codec/payloads/session-payloads.h"

#include <chrono>

#include <fmt/format.h>

#include "utf8/validate.h"

namespace codec {
namespace {

using Seconds = std::chrono::seconds;
using Time = mux::ClientInfo::Time;

// The seconds of 262143-01-01T00:00:00 before and of 262142-12-31T23:59:59
// after 1970: the dates a timestamp may name.
constexpr std::int64_t kMinSeconds = -8'334'601'228'800;
constexpr std::int64_t kMaxSeconds = 8'210'266'876'799;

}  // namespace

PayloadResult<void> Wire<std::filesystem::path>::encode(PayloadWriter& out,
                                                        const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (!utf8::is_valid(text)) {
    return payload_fail(PayloadCodecError::message("path contains invalid UTF-8 characters"));
  }
  out.write_string(text);
  return {};
}

PayloadResult<std::filesystem::path> Wire<std::filesystem::path>::decode(PayloadReader& in) {
  auto text = in.read_string();
  if (!text) return payload_fail(std::move(text.error()));
  return std::filesystem::path(std::move(*text));
}

void Wire<std::filesystem::path>::text(TextWriter& out, const std::filesystem::path& path) {
  out.write_string(path.native());
}

PayloadResult<void> Wire<Time>::encode(PayloadWriter& out, const Time& time) {
  // Whole seconds, rounded towards the past: the fraction is not sent.
  out.write_i64(std::chrono::floor<Seconds>(time.time_since_epoch()).count());
  return {};
}

PayloadResult<Time> Wire<Time>::decode(PayloadReader& in) {
  auto seconds = in.read_i64();
  if (!seconds) return payload_fail(std::move(seconds.error()));
  if (*seconds < kMinSeconds || *seconds > kMaxSeconds) {
    return payload_fail(
        PayloadCodecError::message(fmt::format("value is not a legal timestamp: {}", *seconds)));
  }
  return Time(std::chrono::duration_cast<Time::duration>(Seconds(*seconds)));
}

void Wire<Time>::text(TextWriter& out, const Time& time) {
  // The civil date of a day count, for years beyond what std::chrono::year
  // holds (after H. Hinnant's days_from_civil inverse).
  const std::int64_t days = std::chrono::floor<std::chrono::days>(time).time_since_epoch().count();
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

  const auto in_day = time - std::chrono::floor<std::chrono::days>(time);
  const std::chrono::hh_mm_ss clock(in_day);
  std::string text = fmt::format("{}{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year < 0 ? "-" : "",
                                 year < 0 ? -year : year, month, day, clock.hours().count(),
                                 clock.minutes().count(), clock.seconds().count());
  if (const auto micros = clock.subseconds().count(); micros != 0) {
    std::string digits = fmt::format("{:06}", micros);
    while (digits.back() == '0') digits.pop_back();
    text += '.' + digits;
  }
  text += 'Z';
  out.raw(text);
}

void RecordInfo<GetTlsCredsResponse>::text(TextWriter& out, const GetTlsCredsResponse& value) {
  auto items = out.record(name);
  text_field(out, items, "ca_cert_pem", value.ca_cert_pem);
  items.item([&] { out.raw("client_cert_pem: [suppressed]"); });
  items.finish();
}

}  // namespace codec
