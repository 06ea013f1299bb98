// The kernel power-supply class read one attribute file at a time.

#include "lua-api/battery/power-supply-reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "utf8/validate.h"

namespace lua_api::battery {

namespace {

namespace fs = std::filesystem;

// Attribute files are a line or two; anything longer is cut, never read whole.
constexpr std::size_t kMaxAttributeBytes = 4096;

// Takes the error number as an argument, since errno may have changed by the time the message is
// built.
errors::Error os_error(std::string_view what, const fs::path& path, int errnum) {
  return errors::Error(
      fmt::format("cannot {} {}: {} (os error {})", what, path.string(), std::strerror(errnum), errnum));
}

// What a driver answers for an attribute it has no data for, and what a
// stray file among the supplies gives for its "attributes".
bool is_absent(int errnum) {
  return errnum == ENOENT || errnum == ENODATA || errnum == ENODEV || errnum == ENOTDIR;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text of blanks alone gives an empty view, which read_text then reports as absent.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The attribute's text without surrounding blanks; nothing when it is
// absent or empty.
errors::Result<std::optional<std::string>> read_text(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (is_absent(errno)) return std::nullopt;
    return std::unexpected(os_error("open", path, errno));
  }
  std::string bytes(kMaxAttributeBytes, '\0');
  std::size_t filled = 0;
  // A read may return fewer bytes than asked for, so the loop goes on until the end of the file or
  // a full buffer. Text past the buffer is dropped without an error.
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the read before any data came; nothing is lost by trying again.
      if (errno == EINTR) continue;
      // Saved before close, which may overwrite errno.
      const int errnum = errno;
      ::close(fd);
      // A file can open and still have no data, so absence is tested after the read as well as
      // after the open.
      if (is_absent(errnum)) return std::nullopt;
      return std::unexpected(os_error("read", path, errnum));
    }
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  const std::string_view text = trimmed(std::string_view(bytes.data(), filled));
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

// Three outcomes: an error, no value for an absent attribute, or the number. Callers must check
// the outer result before the optional inside it.
errors::Result<std::optional<double>> read_number(const fs::path& path) {
  auto text = read_text(path);
  if (!text) return std::unexpected(std::move(text.error()));
  if (!*text) return std::nullopt;
  long long number = 0;
  const std::string& digits = **text;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole text has to be used up: "50%" parses as 50 but stops at the percent sign, so it is
  // an error. A number too large for long long is one too, while a leading minus is accepted.
  if (ec != std::errc() || end != digits.data() + digits.size())
    return errors::failf("{}: expected a whole number, found \"{}\"", path.string(),
                         utf8::replace_invalid(digits));
  return static_cast<double>(number);
}

// Identity texts go to scripts as UTF-8 whatever the driver wrote.
errors::Result<std::string> read_label(const fs::path& path) {
  auto text = read_text(path);
  if (!text) return std::unexpected(std::move(text.error()));
  if (!*text) return std::string("unknown");
  return utf8::is_valid(**text) ? std::move(**text) : utf8::replace_invalid(**text);
}

// Matches the words exactly, including case; any other word, such as "Not charging", gives
// Unknown.
BatteryState state_from_status(const std::optional<std::string>& status) {
  if (!status) return BatteryState::Unknown;
  if (*status == "Charging") return BatteryState::Charging;
  if (*status == "Discharging") return BatteryState::Discharging;
  if (*status == "Full") return BatteryState::Full;
  if (*status == "Empty") return BatteryState::Empty;
  return BatteryState::Unknown;
}

// Stored and full amount with the rate of change, all in one unit family.
struct Amounts {
  std::optional<double> now;
  std::optional<double> full;
  std::optional<double> rate;
};

// Reads all three attributes even when the first is absent, so a malformed rate fails the battery
// whether or not its amounts are there. The slots are pointers into `amounts`, so writing through
// them fills the struct.
errors::Result<Amounts> read_amounts(const fs::path& dir, const char* now_name,
                                     const char* full_name, const char* rate_name) {
  Amounts amounts;
  for (auto [name, slot] : {std::pair{now_name, &amounts.now}, std::pair{full_name, &amounts.full},
                            std::pair{rate_name, &amounts.rate}}) {
    auto number = read_number(dir / name);
    if (!number) return std::unexpected(std::move(number.error()));
    *slot = *number;
  }
  return amounts;
}

std::optional<float> bounded_seconds(double hours, float limit) {
  // An amount above the full one gives negative hours, which become 0 seconds.
  const double seconds = std::max(0.0, hours * 3600.0);
  // The limit itself is still shown: with 10 h as the limit, 10 h gives 36000 seconds and is
  // returned, 11 h gives 39600 and is not.
  if (!std::isfinite(seconds) || seconds > limit) return std::nullopt;
  return static_cast<float>(seconds);
}

// Collects labels, status, charge and times in that order and returns the first error met. The
// status has to be known before the times, because it decides which of the two is estimated.
errors::Result<BatteryInfo> read_battery(const fs::path& dir) {
  BatteryInfo info;
  for (auto [name, slot] : {std::pair{"manufacturer", &info.vendor}, std::pair{"model_name", &info.model},
                            std::pair{"serial_number", &info.serial}}) {
    auto label = read_label(dir / name);
    if (!label) return std::unexpected(std::move(label.error()));
    *slot = std::move(*label);
  }
  auto status = read_text(dir / "status");
  if (!status) return std::unexpected(std::move(status.error()));
  info.state = state_from_status(*status);

  auto amounts = read_amounts(dir, "energy_now", "energy_full", "power_now");
  if (!amounts) return std::unexpected(std::move(amounts.error()));
  // The set is replaced as a whole when either energy amount is missing. Keeping one energy value
  // beside charge values would mix units, and the ratios would mean nothing.
  if (!amounts->now || !amounts->full) {
    amounts = read_amounts(dir, "charge_now", "charge_full", "current_now");
    if (!amounts) return std::unexpected(std::move(amounts.error()));
  }
  const auto& [now, full, signed_rate] = *amounts;

  // A full amount of zero would make the division meaningless, so it takes the percentage path.
  // Otherwise 25000000 of 50000000 gives 0.5, and 52000000 of 50000000 is cut to 1.0.
  if (now && full && *full > 0) {
    info.state_of_charge = static_cast<float>(std::clamp(*now / *full, 0.0, 1.0));
  } else {
    // Drivers without amounts (often peripherals) still give a percentage.
    auto capacity = read_number(dir / "capacity");
    if (!capacity) return std::unexpected(std::move(capacity.error()));
    // A percentage of 150 is cut to 1.0; without one the charge keeps its default of 0.0.
    if (*capacity) info.state_of_charge = static_cast<float>(std::clamp(**capacity / 100.0, 0.0, 1.0));
  }

  // Some drivers sign the rate by its direction; the state says which way.
  const double rate = signed_rate ? std::abs(*signed_rate) : 0.0;
  // A missing rate counts as 0 and so gives no time, which also keeps zero out of the divisions
  // below.
  if (rate > 0 && now) {
    if (info.state == BatteryState::Charging && full)
      info.time_to_full = bounded_seconds((*full - *now) / rate, kMaxTimeToFullSeconds);
    // Needs no full amount: 3000000 at a rate of 1500000 is 2 h, or 7200 seconds.
    if (info.state == BatteryState::Discharging)
      info.time_to_empty = bounded_seconds(*now / rate, kMaxTimeToEmptySeconds);
  }
  return info;
}

}  // namespace

errors::Result<std::vector<BatteryInfo>> read_batteries(const fs::path& root) {
  std::error_code error;
  fs::directory_iterator entries(root, error);
  if (error) {
    if (error == std::errc::no_such_file_or_directory) return std::vector<BatteryInfo>{};
    return std::unexpected(os_error("list", root, error.value()));
  }
  std::vector<fs::path> supplies;
  // When increment fails it sets the iterator to the end, so the loop stops as if finished; the
  // check after it tells the two apart.
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    supplies.push_back(entries->path());
  }
  if (error) return std::unexpected(os_error("list", root, error.value()));
  // Directory iteration has no set order. Names compare as text, so BAT10 comes before BAT2.
  std::sort(supplies.begin(), supplies.end());

  std::vector<BatteryInfo> batteries;
  for (const fs::path& supply : supplies) {
    auto type = read_text(supply / "type");
    if (!type) return std::unexpected(std::move(type.error()));
    // An absent type is an empty optional and compares unequal, so stray files and supplies
    // without a type are skipped here. No other attribute of a skipped supply is read.
    if (*type != "Battery") continue;
    auto battery = read_battery(supply);
    if (!battery) {
      return std::unexpected(std::move(battery.error())
                                 .add_context(fmt::format("reading battery {}", supply.filename().string())));
    }
    batteries.push_back(std::move(*battery));
  }
  return batteries;
}

}  // namespace lua_api::battery
