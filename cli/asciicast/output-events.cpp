#include "cli/asciicast/output-events.h"

#include <utility>

#include "utf8/validate.h"

namespace cli::asciicast {

std::string OutputEvents::take(std::string_view chunk) {
  pending_.append(chunk);
  const auto error = utf8::check(pending_);
  if (!error) return std::exchange(pending_, {});
  std::string data = pending_.substr(0, error->valid_up_to);
  std::size_t drop = error->valid_up_to;
  if (error->error_len) drop += *error->error_len;
  pending_.erase(0, drop);
  return data;
}

}  // namespace cli::asciicast
