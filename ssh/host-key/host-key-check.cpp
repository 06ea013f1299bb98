/*
 * Turns key digests and host names into the texts that host key verification shows or stores, puts
 * the trust question to the user, and writes accepted lines to disk. The text builders are pure
 * functions. The two that talk to the user send an event through the session's tx_event, and
 * ask_to_trust then blocks the calling thread until the answer arrives. Failures travel back as
 * errors::Result with the step they happened in.
 */
#include "ssh/host-key/host-key-check.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "ssh/backend/option-words.h"
#include "ssh/session/session-inner.h"

namespace ssh {

std::string base64_unpadded(std::span<const unsigned char> bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Three bytes become four characters: 4D 61 6E gives "TWFu". Writing the test as i + 2 < size
  // avoids an unsigned underflow on empty or very short input.
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(n >> shift) & 63];
  }
  // One byte left over gives two characters (4D gives "TQ"), two give three (4D 61 gives "TWE");
  // the missing low bits count as zero.
  if (bytes.size() - i == 1) {
    const std::uint32_t n = bytes[i] << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
  } else if (bytes.size() - i == 2) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
  }
  return out;
}

// The separator goes before each pair but the first, so 0A FF gives "0a:ff" and empty input an
// empty string.
std::string hex_pairs(std::span<const unsigned char> bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ':';
    out += fmt::format("{:02x}", bytes[i]);
  }
  return out;
}

std::string ssh2_trust_question(std::string_view address, std::string_view key_type,
                                std::string_view fingerprint) {
  return fmt::format(
      "SSH host {} is not yet trusted.\n{} Fingerprint: {}.\nTrust and continue connecting?",
      address, key_type, fingerprint);
}

std::string libssh_trust_question(std::string_view host, std::uint16_t port,
                                  std::string_view fingerprint) {
  return fmt::format(
      "SSH host {}:{} is not yet trusted.\nFingerprint: {}.\nTrust and continue connecting?", host,
      port, fingerprint);
}

// For example, port 2222 on example.org gives "[example.org]:2222".
std::string known_hosts_name(std::string_view host, std::uint16_t port) {
  if (port == 22) return std::string(host);
  return fmt::format("[{}]:{}", host, port);
}

// Entries come back as written, with no "~/" replaced; a missing option gives an empty list.
std::vector<std::string> known_hosts_files(const std::map<std::string, std::string>& config) {
  auto found = config.find("userknownhostsfile");
  if (found == config.end()) return {};
  return option_words(found->second);
}

errors::Result<void> ask_to_trust(SessionInner& inner, std::string message) {
  // Room for one answer lets the replying side deliver it without waiting for recv below.
  auto [reply, answer] = bounded_channel<bool>(1);
  if (auto sent = inner.tx_event.try_send(HostVerificationEvent{std::move(message), std::move(reply)});
      !sent) {
    return std::unexpected(std::move(sent.error()).add_context("sending HostVerify request to user"));
  }
  auto trusted = answer.recv();
  // A reply channel that fails is kept apart from a plain "no", which has its own error text.
  if (!trusted) {
    return std::unexpected(
        std::move(trusted.error()).add_context("waiting for host verification confirmation from user"));
  }
  if (!*trusted) return errors::fail("user declined to trust host");
  return {};
}

// Has no successful outcome: even when the event is delivered, the caller gets an error and must
// stop connecting.
errors::Result<void> report_mismatch(SessionInner& inner, std::string remote_address,
                                     std::string fingerprint, std::optional<std::string> file) {
  if (auto sent = inner.tx_event.try_send(HostVerificationFailedEvent{
          std::move(remote_address), std::move(fingerprint), std::move(file)});
      !sent) {
    return std::unexpected(
        std::move(sent.error()).add_context("sending HostVerificationFailed event to user"));
  }
  return errors::fail("Host key verification failed");
}

errors::Result<void> append_known_host(const std::filesystem::path& path, std::string_view line) {
  std::error_code ignored;
  // Errors here are ignored because the open below fails, with its own message, if the directory
  // is unusable. A directory that already exists keeps its permissions.
  if (path.has_parent_path() && !std::filesystem::exists(path.parent_path(), ignored)) {
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all, ignored);
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(errors::system_error(path.string(), errno));
  // A file whose last line lacks its line feed gets one first.
  std::string text(line);
  text += '\n';
  if (::lseek(fd, 0, SEEK_END) > 0) {
    char last = '\n';
    if (::pread(fd, &last, 1, ::lseek(fd, 0, SEEK_END) - 1) == 1 && last != '\n') {
      text.insert(text.begin(), '\n');
    }
  }
  std::string_view rest = text;
  // write may take only part of the text, so the rest is sent in further rounds; an interrupted
  // call is repeated.
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may change errno, so it is saved first.
      int saved = errno;
      ::close(fd);
      return std::unexpected(errors::system_error(path.string(), saved));
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
  return {};
}

}  // namespace ssh
