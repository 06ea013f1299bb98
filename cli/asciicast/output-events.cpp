#include "cli/asciicast/output-events.h"

#include <utility>

#include "utf8/validate.h"

namespace cli::asciicast {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string OutputEvents::take(std::string_view chunk) {
  pending_.append(chunk);
  std::string data;
  std::string_view rest = pending_;
  while (const auto error = utf8::check(rest)) {
    data.append(rest.substr(0, error->valid_up_to));
    if (!error->error_len) {
      // Cut at the end: the next chunk may complete it.
      pending_.erase(0, pending_.size() - (rest.size() - error->valid_up_to));
      return data;
    }
    data.append(kReplacement);
    rest.remove_prefix(error->valid_up_to + *error->error_len);
  }
  data.append(rest);
  pending_.clear();
  return data;
}

std::string OutputEvents::finish() { return utf8::replace_invalid(std::exchange(pending_, {})); }

}  // namespace cli::asciicast
