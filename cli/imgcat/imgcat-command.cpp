/*
 * Shows an image in the terminal by sending its bytes inside an iTerm file escape sequence.
 * ImgCatCommand::run reads the file or standard input, finds format and size, and resamples up to
 * twice; without resampling the bytes go out as they were read. It then probes the terminal in raw
 * mode and returns to cooked mode before writing. Output collects in one string, which must be
 * written out before the terminal object renders a cursor move, or the two would arrive in the
 * wrong order.
 */
#include "cli/imgcat/imgcat-command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "cli/imgcat/image-encode.h"
#include "cli/unix-tty/raw-tty.h"
#include "cli/unix-tty/unix-terminal.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"

namespace cli::imgcat {

namespace {

namespace codec = cell::image_codec;
using Clock = std::chrono::steady_clock;

// Bounds the decoder that holds a whole image in memory; PNGs read row by row do not pass through
// it.
constexpr std::size_t kAllocationLimit = std::size_t{512} << 20;

// Reads until end of input, retrying when a signal interrupts. On an error the bytes read so far
// are dropped.
errors::Result<std::vector<std::uint8_t>> read_all(int fd) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errors::fail(std::strerror(errno));
    if (n == 0) return bytes;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
}

errors::Result<std::vector<std::uint8_t>> read_image(
    const std::optional<std::filesystem::path>& path) {
  if (!path) return read_all(STDIN_FILENO);
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::unexpected(errors::Error(std::strerror(errno))
                               .add_context(fmt::format("reading image file: {}", path->string())));
  }
  auto bytes = read_all(fd);
  ::close(fd);
  return bytes;
}

// The "{:?}" form of a duration: 12.345ms.
std::string duration_text(Clock::duration d) {
  const double ns =
      static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
  if (ns >= 1e9) return fmt::format("{}s", ns / 1e9);
  if (ns >= 1e6) return fmt::format("{}ms", ns / 1e6);
  if (ns >= 1e3) return fmt::format("{}µs", ns / 1e3);
  return fmt::format("{}ns", ns);
}

std::string_view format_debug(codec::Format format) {
  return format == codec::Format::Png ? "Png" : format == codec::Format::Jpeg ? "Jpeg" : "";
}

}  // namespace

std::optional<CellPosition> ImgCatCommand::shrunk_size(std::uint32_t w, std::uint32_t h) const {
  if (no_resample) return std::nullopt;
  // The product is taken in 64 bits and capped, since 65536x65536 would wrap to 0 in 32 bits and
  // pass as small.
  const std::uint64_t product = std::uint64_t{w} * h;
  const auto pixels = static_cast<std::uint32_t>(std::min<std::uint64_t>(product, 0xFFFFFFFFu));
  if (pixels <= max_pixels) return std::nullopt;
  const float ratio = static_cast<float>(pixels) / static_cast<float>(max_pixels);
  auto side = [&](std::uint32_t v) {
    // Each side is divided by the full ratio of pixel counts, not by its square root. With a
    // maximum of 3,000,000, a 4000x3000 image has ratio 4 and becomes 1000x750. Fractions are cut
    // off.
    const float scaled = static_cast<float>(v) / ratio;
    return static_cast<std::uint32_t>(std::clamp(scaled, 0.0f, 4294967295.0f));
  };
  return CellPosition{side(w), side(h)};
}

// Decodes, scales and encodes in turn, adding context to errors so that the message names the
// stage. The returned info describes the new bytes and must replace the caller's along with them.
errors::Result<std::pair<std::vector<std::uint8_t>, ImageInfo>> ImgCatCommand::resample_image(
    std::span<const std::uint8_t> data, std::uint32_t target_width, std::uint32_t target_height,
    const ImageInfo& info) const {
  const std::string load_context =
      file_name ? fmt::format("loading image from file {}", file_name->string())
                : std::string("loading image from stdin");
  const auto load_start = Clock::now();
  // A PNG is read row by row into the resampler; other formats are decoded whole.
  std::unique_ptr<PngRows> png_rows;
  std::optional<codec::Still> still;
  if (info.format == codec::Format::Png) {
    auto rows = PngRows::open(data);
    if (!rows) return std::unexpected(std::move(rows.error()).add_context(load_context));
    png_rows = std::move(*rows);
  }
  // Reached for other formats and also for an interlaced PNG, for which PngRows::open returns an
  // empty pointer without an error.
  if (!png_rows) {
    auto decoded = codec::decode_still(data, codec::Limits{1, kAllocationLimit});
    if (!decoded)
      return std::unexpected(errors::Error(decoded.error().message).add_context(load_context));
    still = std::move(*decoded);
  }
  // Timings go to stderr, because stdout carries the image.
  if (show_resample_timing) {
    std::fprintf(stderr, "loading image took %s for %zu stored bytes -> %s\n",
                 duration_text(Clock::now() - load_start).c_str(), data.size(),
                 info.debug_string().c_str());
  }

  const auto resize_start = Clock::now();
  std::uint32_t src_w = png_rows ? png_rows->width() : still->width;
  std::uint32_t src_h = png_rows ? png_rows->height() : still->height;
  std::uint32_t next_row = 0;
  // Either source borrows locals of this function: the PNG reader, or the decoded image and the
  // row counter. It must not outlive this call, and each call to it advances one row.
  RowSource rows =
      png_rows ? png_rows->source()
               : RowSource([&](std::span<std::uint8_t> row) -> errors::Result<void> {
                   std::memcpy(row.data(), &still->rgba[std::size_t{next_row++} * src_w * 4],
                               row.size());
                   return {};
                 });
  auto resized = resize_fill(src_w, src_h, rows, target_width, target_height, resample_filter);
  if (!resized) return std::unexpected(std::move(resized.error()).add_context(load_context));
  if (show_resample_timing) {
    std::fprintf(stderr, "resizing took %s\n", duration_text(Clock::now() - resize_start).c_str());
  }

  const auto encode_start = Clock::now();
  // The input format is kept unless one was chosen. Only PNG and JPEG can be written, so input in
  // another format needs an explicit choice to succeed.
  codec::Format format = info.format;
  if (resample_format == ImageFormatChoice::Png) format = codec::Format::Png;
  if (resample_format == ImageFormatChoice::Jpeg) format = codec::Format::Jpeg;
  ImageInfo new_info{target_width, target_height, format};
  // Cuts the format name out of the debug text: 8 characters for the "format: " label and 2 at the
  // end are left out. A text ending in "format: Png }" would give "Png".
  const std::string encode_context = fmt::format("encoding resampled image as {}", [&] {
    std::string text = new_info.debug_string();
    const auto at = text.rfind("format: ");
    return text.substr(at + 8, text.size() - at - 10);
  }());
  errors::Result<std::vector<std::uint8_t>> encoded =
      format == codec::Format::Png    ? encode_png(*resized)
      : format == codec::Format::Jpeg ? encode_jpeg(*resized)
                                      : errors::fail("this format cannot be written");
  if (!encoded) return std::unexpected(std::move(encoded.error()).add_context(encode_context));
  if (show_resample_timing) {
    std::fprintf(stderr, "encoding took %s to produce %zu stored bytes -> %s\n",
                 duration_text(Clock::now() - encode_start).c_str(), encoded->size(),
                 new_info.debug_string().c_str());
  }
  (void)format_debug;
  return std::pair(std::move(*encoded), new_info);
}

errors::Result<void> ImgCatCommand::run() const {
  auto bytes = read_image(file_name);
  if (!bytes) return std::unexpected(bytes.error());
  const auto format = codec::detect_format(*bytes);
  if (!format) return errors::fail("unknown image format!?");
  auto dimensions = codec::read_dimensions(*bytes);
  if (!dimensions) return errors::fail(dimensions.error().message);
  ImageInfo info{dimensions->width, dimensions->height, *format};

  if (resize) {
    auto resampled = resample_image(*bytes, resize->first, resize->second, info);
    if (!resampled) return std::unexpected(resampled.error());
    *bytes = std::move(resampled->first);
    info = resampled->second;
  }
  // This checks the size after any explicit resize, so a requested size above the pixel limit is
  // shrunk as well, from the bytes encoded just before.
  if (const auto smaller = shrunk_size(info.width, info.height)) {
    auto resampled = resample_image(*bytes, smaller->first, smaller->second, info);
    if (!resampled) return std::unexpected(resampled.error());
    *bytes = std::move(resampled->first);
    info = resampled->second;
  }

  // The terminal is opened only now, so a bad image or a failed resample returns before its mode
  // is changed.
  auto capabilities =
      vantile::Capabilities::from_hints(vantile::CapabilityHints::from_environment());
  if (!capabilities) return errors::fail(vantile::chain_to_string(capabilities.error()));
  auto created = unix_tty::UnixTerminal::create(std::move(*capabilities));
  if (!created) return std::unexpected(created.error());
  unix_tty::UnixTerminal& terminal = **created;
  // Probe replies arrive as terminal input; raw mode lets them be read at once, without echo or
  // waiting for a newline.
  if (auto raw = terminal.set_raw_mode(); !raw) return raw;
  auto prober = terminal.probe_capabilities();
  auto version = prober.xt_version();
  if (!version) return std::unexpected(version.error());
  // The size only serves the rows kept free inside tmux; everywhere else the
  // terminal places the image itself, so a terminal that will not tell its
  // size (xterm) still shows it.
  unix_tty::ProbedScreenSize size;
  if (!no_move_cursor && !position && unix_tty::is_tmux(*version)) {
    auto probed = prober.screen_size();
    if (!probed) return std::unexpected(probed.error());
    size = *probed;
  }
  if (auto cooked = terminal.set_cooked_mode(); !cooked) return cooked;

  // Also false when the probe reports no pixel sizes, as image_rows could not turn pixels into
  // rows then.
  const bool reserve = size.cell_pixel_width != 0 && size.cell_pixel_height != 0;
  std::string out;
  // ESC 7 saves the cursor, then it moves to the position, which is zero-based with the column
  // first: (4, 2) becomes ESC [ 3 ; 5 H. The literal is split because \x1b7 would be read as a
  // single hex escape.
  if (position)
    out += fmt::format(
        "\x1b"
        "7\x1b[{};{}H",
        position->second + 1, position->first + 1);
  std::uint32_t rows = 0;
  // Writes the pending output before the terminal renders the move, so that the move acts on the
  // cursor those bytes leave behind. It goes to column 0 and up or down by the given rows.
  auto move_rows = [&](std::int64_t by) -> errors::Result<void> {
    if (auto w = unix_tty::write_all_fd(STDOUT_FILENO, out); !w) return w;
    out.clear();
    const surface::Change move(surface::Change::CursorPosition{
        surface::AxisPosition::absolute(0), surface::AxisPosition::relative(by)});
    if (auto r = terminal.render(std::span(&move, 1)); !r) return r;
    return terminal.flush();
  };
  if (reserve) {
    rows = image_rows(info.width, info.height, size);
    // The newlines scroll the screen if there is too little room below. For 10 rows the cursor
    // goes down 10 and back up 10, and the image is drawn from there.
    out.append(rows, '\n');
    if (auto moved = move_rows(-static_cast<std::int64_t>(rows)); !moved) return moved;
  }
  escape_parser::osc::ITermFileData file;
  // The size has to be taken before the bytes are moved into file.data below.
  file.size = bytes->size();
  file.width = width;
  file.height = height;
  file.preserve_aspect_ratio = !no_preserve_aspect_ratio;
  file.inline_ = true;
  file.do_not_move_cursor = no_move_cursor;
  file.data = std::move(*bytes);
  const std::string escape = "\x1b]" +
                             escape_parser::osc::ITermProprietary(
                                 escape_parser::osc::ITermProprietary::File{std::move(file)})
                                 .to_string() +
                             "\x1b\\";
  // Only the image sequence is wrapped. The cursor codes already in the string stay bare, since
  // tmux itself must act on them.
  out += tmux_encode(tmux_passthru.value_or(TmuxPassthru::Detect), escape);
  out += '\n';
  if (reserve) {
    if (auto moved = move_rows(rows); !moved) return moved;
  } else if (position) {
    // ESC 8 returns to the cursor saved by ESC 7 above, so the two must stay paired.
    out +=
        "\x1b"
        "8";
  }
  if (auto w = unix_tty::write_all_fd(STDOUT_FILENO, out); !w) return w;

  if (hold) {
    // The image has already been written, so failing to enter raw mode just ends the hold and
    // still counts as success.
    if (auto raw = terminal.set_raw_mode(); !raw) return {};
    for (;;) {
      auto event = terminal.poll_input(std::nullopt);
      // An input error or an empty result also ends the hold, without being reported.
      if (!event || !*event) break;
      const auto* key = (*event)->as_key();
      if (!key) continue;
      using input_types::KeyCode;
      using input_types::Modifiers;
      if (key->key == KeyCode::Char(KeyCode::kEnter) || key->key == KeyCode::Char(KeyCode::kEscape))
        break;
      // In raw mode Ctrl-C arrives as a key and not as a signal, so it is handled here. The
      // modifiers must be exactly CTRL, and both letter cases are accepted.
      if (key->modifiers == Modifiers::CTRL &&
          (key->key == KeyCode::Char('c') || key->key == KeyCode::Char('d') ||
           key->key == KeyCode::Char('C') || key->key == KeyCode::Char('D'))) {
        break;
      }
    }
  }
  return {};
}

}  // namespace cli::imgcat
