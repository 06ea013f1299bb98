#include "cli/asciicast/record-command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "cli/asciicast/asciicast-format.h"
#include "cli/asciicast/output-events.h"
#include "cli/asciicast/session-message.h"
#include "cli/asciicast/session-threads.h"
#include "cli/unix-tty/raw-tty.h"
#include "config/frontend/version-info.h"
#include "config/schema/child-defaults.h"
#include "mux/term-config/palette-from-config.h"
#include "pty/command/command-builder.h"
#include "pty/native/native-pty-system.h"
#include "utf8/validate.h"
#include "startup-env/environment.h"

namespace cli::asciicast {

namespace {

using Clock = std::chrono::steady_clock;

// How long output is still read after the program's exit status arrived:
// its last output may still be on its way from the output thread.
constexpr auto kOutputAfterExit = std::chrono::seconds(1);

Theme theme_of(const config::Config& config) {
  const term::ColorPalette palette = mux::palette_from_config(config.resolved_palette);
  Theme theme{palette.foreground.to_rgb_string(), palette.background.to_rgb_string(), {}};
  for (std::size_t i = 0; i < 16; ++i) {
    if (i > 0) theme.palette += ':';
    theme.palette += palette.colors[i].to_rgb_string();
  }
  return theme;
}

Header header_for(const config::Config& config, const pty::PtySize& size,
                  const std::vector<std::string>& prog) {
  Header header;
  header.width = size.cols;
  header.height = size.rows;
  header.timestamp = static_cast<std::int64_t>(std::time(nullptr));
  header.command = recorded_command(prog);
  header.env["TERM"] = config.term;
  header.env["CORVANE_VERSION"] = std::string(config::version_info());
  header.env["CORVANE_TARGET_TRIPLE"] = std::string(config::target_triple());
  for (const char* name : {"SHELL", "LANG"}) {
    const std::optional<std::string> value = startup_env::env_get(name);
    if (value && utf8::is_valid(*value)) header.env[name] = *value;
  }
  header.theme = theme_of(config);
  return header;
}

std::filesystem::path temp_directory() {
  const std::optional<std::string> dir = startup_env::env_get("TMPDIR");
  return dir && !dir->empty() ? std::filesystem::path(*dir) : std::filesystem::path("/tmp");
}

// The recording file, written through an 8192-byte buffer.
class CastWriter {
 public:
  explicit CastWriter(int fd) : fd_(fd) {}
  ~CastWriter() { ::close(fd_); }
  CastWriter(const CastWriter&) = delete;
  CastWriter& operator=(const CastWriter&) = delete;

  errors::Result<void> write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) {
      if (auto flushed = flush(); !flushed) return flushed;
    }
    if (bytes.size() >= kBufferSize) return unix_tty::write_all_fd(fd_, bytes);
    buffer_.append(bytes);
    return {};
  }
  errors::Result<void> flush() {
    auto written = unix_tty::write_all_fd(fd_, buffer_);
    buffer_.clear();
    return written;
  }

 private:
  static constexpr std::size_t kBufferSize = 8192;
  int fd_;
  std::string buffer_;
};

}  // namespace

std::optional<std::string> recorded_command(const std::vector<std::string>& prog) {
  if (prog.empty()) return std::nullopt;
  std::string line;
  for (const std::string& arg : prog) {
    if (!line.empty() || &arg != &prog.front()) line += ' ';
    line += pty::shell_quote(utf8::replace_invalid(arg));
  }
  return line;
}

errors::Result<TempRecording> create_temp_recording(const std::filesystem::path& directory) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kAlphabet) - 2);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = "corvane-recording-";
    for (int i = 0; i < 6; ++i) name += kAlphabet[pick(random)];
    name += ".cast.txt";
    std::filesystem::path path = directory / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return TempRecording{fd, std::move(path)};
    if (errno != EEXIST) {
      return errors::failf("creating a file in {}: {}", directory.string(), std::strerror(errno));
    }
  }
  return errors::failf("creating a file in {}: too many names taken", directory.string());
}

errors::Result<void> RecordCommand::run(const config::Config& config) const {
  auto opened = unix_tty::RawTty::open();
  if (!opened) return std::unexpected(opened.error());
  unix_tty::RawTty& tty = *opened;
  auto size = tty.size();
  if (!size) return std::unexpected(size.error());

  const Header header = header_for(config, *size, prog);

  int fd = -1;
  std::filesystem::path out_path;
  if (outfile) {
    fd = ::open(outfile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errors::failf("{}: {}", outfile->string(), std::strerror(errno));
    out_path = *outfile;
  } else {
    auto temp = create_temp_recording(temp_directory());
    if (!temp) return std::unexpected(temp.error());
    fd = temp->fd;
    out_path = temp->path;
  }
  CastWriter file(fd);
  if (auto written = file.write(header_line(header)); !written) return written;

  auto pair = pty::local_pty_system()->openpty(*size);
  if (!pair) return std::unexpected(pair.error());
  std::optional<std::vector<std::string>> given;
  if (!prog.empty()) given = prog;
  std::optional<std::string> default_cwd;
  if (cwd) {
    default_cwd = cwd->string();
  } else if (config.default_cwd) {
    default_cwd = config.default_cwd->string();
  }
  auto command = config::build_prog(config::child_process_options(config), given,
                                    config.default_prog, default_cwd);
  if (!command) return std::unexpected(command.error());
  auto child = pair->slave->spawn_command(std::move(*command));
  if (!child) return std::unexpected(child.error());
  pair->slave.reset();
  auto reader = pair->master->try_clone_reader();
  if (!reader) return std::unexpected(reader.error());

  if (auto raw = tty.set_raw(); !raw) return raw;

  auto [sender, receiver] = SessionChannel::make();
  start_reader_thread(std::move(*reader), SessionMessage::Kind::Output, sender);
  auto duplicate = tty.try_clone();
  if (!duplicate) return std::unexpected(duplicate.error());
  start_reader_thread(std::move(*duplicate), SessionMessage::Kind::Input, sender);
  start_waiter_thread(std::move(*child), std::move(sender));

  const auto start = Clock::now();
  auto writer = pair->master->take_writer();
  if (!writer) return std::unexpected(writer.error());
  std::optional<pty::ExitStatus> exit_status;
  std::optional<Clock::time_point> output_deadline;
  bool output_ended = false;
  OutputEvents pending;
  std::string line;
  auto record = [&](const std::string& data) {
    const auto elapsed = Clock::now() - start;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds);
    const float time =
        static_cast<float>(seconds.count()) + static_cast<float>(nanos.count()) / 1e9f;
    line.clear();
    append_event_line(line, time, "o", data);
    return file.write(line);
  };
  while (!(exit_status && output_ended)) {
    auto message = receiver.receive_until(output_deadline);
    if (!message) break;
    switch (message->kind) {
      case SessionMessage::Kind::Input: {
        std::string_view bytes = message->bytes;
        while (!bytes.empty()) {
          auto n = (*writer)->write(bytes);
          if (!n) return errors::fail(n.error().to_string());
          if (*n == 0) return errors::fail("failed to write whole buffer");
          bytes.remove_prefix(*n);
        }
        break;
      }
      case SessionMessage::Kind::Output: {
        if (message->bytes.empty()) {
          output_ended = true;
          break;
        }
        if (auto shown = tty.write_all(message->bytes); !shown) return shown;
        if (auto written = record(pending.take(message->bytes)); !written) return written;
        break;
      }
      case SessionMessage::Kind::Exited:
        exit_status = message->status;
        output_deadline = Clock::now() + kOutputAfterExit;
        break;
    }
  }
  // A character the output ended in the middle of.
  if (!pending.pending().empty()) {
    if (auto written = record(pending.finish()); !written) return written;
  }
  {
    // Releasing the receiver makes the workers' next send fail, so they end.
    [[maybe_unused]] SessionChannel::Receiver released = std::move(receiver);
  }

  if (auto restored = tty.restore(); !restored) return errors::fail("set_termios failed");
  std::fprintf(stdout, "Child status: %s\n",
               exit_status ? fmt::format("Some({})", exit_status->debug_string()).c_str() : "None");
  if (auto flushed = file.flush(); !flushed) return flushed;
  std::fprintf(stdout, "*** Finished recording to %s\n", out_path.c_str());
  std::fflush(stdout);
  return {};
}

}  // namespace cli::asciicast
