#include "cli/asciicast/asciicast-reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "utf8/validate.h"

namespace cli::asciicast {

namespace {
constexpr std::size_t kReadSize = 8192;
constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";
}  // namespace

errors::Result<std::unique_ptr<CastReader>> CastReader::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errors::fail(std::strerror(errno));
  return std::unique_ptr<CastReader>(new CastReader(fd));
}

CastReader::~CastReader() { ::close(fd_); }

errors::Result<bool> CastReader::fill() {
  if (eof_) return false;
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kReadSize);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + old, kReadSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      buffer_.resize(old);
      return errors::fail(std::strerror(errno));
    }
    buffer_.resize(old + static_cast<std::size_t>(n));
    if (n == 0) eof_ = true;
    return n > 0;
  }
}

errors::Result<std::optional<std::string_view>> CastReader::next_line() {
  std::size_t searched = start_;
  for (;;) {
    const std::size_t lf = buffer_.find('\n', searched);
    if (lf != std::string::npos) {
      std::string_view line(buffer_.data() + start_, lf - start_);
      start_ = lf + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!utf8::is_valid(line)) return errors::fail(std::string(kNotUtf8));
      line_.assign(line);
      return std::string_view(line_);
    }
    searched = buffer_.size() - start_;
    auto more = fill();
    if (!more) return std::unexpected(more.error());
    searched += start_;
    if (!*more) {
      if (start_ >= buffer_.size()) return std::nullopt;
      std::string_view line(buffer_.data() + start_, buffer_.size() - start_);
      start_ = buffer_.size();
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!utf8::is_valid(line)) return errors::fail(std::string(kNotUtf8));
      line_.assign(line);
      return std::string_view(line_);
    }
  }
}

errors::Result<Header> CastReader::read_header() {
  auto line = next_line();
  if (!line) return std::unexpected(std::move(line.error()).add_context("reading Header line"));
  auto header = parse_header(line->value_or(std::string_view{}));
  if (!header) return std::unexpected(std::move(header.error()).add_context("parsing Header"));
  return header;
}

errors::Result<std::optional<Event>> CastReader::next_event() {
  auto line = next_line();
  if (!line) return std::unexpected(line.error());
  if (!*line) return std::optional<Event>{};
  auto event = parse_event(**line);
  if (!event) return std::unexpected(event.error());
  return std::optional<Event>(std::move(*event));
}

}  // namespace cli::asciicast
