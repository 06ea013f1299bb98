// imgcat run as the tools' program on a pseudo-terminal whose master feeds
// the headless terminal model, which answers the probe and holds the image.

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "cell/image-codec.h"
#include "cli/tools/tests/model-terminal.h"
#include "escape-parser/parser/parser.h"
#include "test-support/images/image-writer.h"
#include "test-support/temp-dir.h"

namespace cli::imgcat {
namespace {

using namespace std::chrono_literals;
using cli::testing::ModelOptions;
using cli::testing::ModelTerminal;
namespace codec = cell::image_codec;

// Building from a range keeps zero bytes, which a conversion through a C string would end at.
std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The image data of every inline-file escape in `output`.
std::vector<std::vector<std::uint8_t>> inline_files(const std::string& output) {
  std::vector<std::vector<std::uint8_t>> files;
  escape_parser::Parser parser;
  // Actions that are no OSC, and iTerm sequences other than File, are passed over. What is
  // collected is the file data as the parser delivers it, still in its image format, so callers
  // can compare it with the bytes on disk.
  parser.parse(output, [&](escape_parser::Action action) {
    const auto* osc = action.as_osc();
    if (!osc) return;
    const auto* iterm = osc->get<escape_parser::osc::OperatingSystemCommand::ITermProprietary>();
    if (!iterm) return;
    if (const auto* file = iterm->value.get<escape_parser::osc::ITermProprietary::File>()) {
      files.push_back(file->value->data);
    }
  });
  return files;
}

// The frames of the first image the model placed, decoded.
std::vector<std::vector<std::uint8_t>> model_frames(term::Terminal& terminal) {
  // Cells are searched row by row from the top left, and the first one that carries an image
  // decides the result, even if its data decodes to neither of the two known types. Without any
  // image the result is empty, which the tmux test uses as its sign to go on waiting.
  for (term::VisibleRowIndex y = 0; y < 24; ++y) {
    for (std::size_t x = 0; x < 80; ++x) {
      const auto cell = terminal.active_screen().visible_line(y).get_cell(x);
      if (!cell) continue;
      const auto images = cell->attrs().images();
      if (!images || images->empty()) continue;
      auto locked = (*images)[0].data->data();
      // decode() runs on a temporary built from the terminal's data, not on that data itself.
      cell::ImageDataType decoded = cell::ImageDataType(*locked).decode();
      // A still image becomes a list with one frame, so callers compare stills and animations in
      // the same way.
      if (const auto* still = decoded.get_if<cell::Rgba8>()) return {still->data};
      if (const auto* anim = decoded.get_if<cell::AnimRgba8>()) return anim->frames;
      return {};
    }
  }
  return {};
}

TEST(ImgcatTerminalTest, ModelHoldsThePixelsOfThePngAndOfTheAnimatedGif) {
  test_support::TempDir dir;
  // Two of the six pixels are partly transparent (alpha 128 and 4), so a change to alpha or to
  // colours scaled by it would show up in the comparison.
  const std::vector<std::uint8_t> png =
      test_support::encode_png(3, 2, {255, 0, 0, 255, 0,   255, 0,  255, 0, 0, 255, 255,  //
                                      9,   9, 9, 255, 200, 100, 50, 128, 1, 2, 3,   4});
  const std::vector<std::uint8_t> gif =
      test_support::encode_solid_gif(4, 4, {{255, 0, 0}, {0, 0, 255}}, 5);
  for (const auto& [name, bytes] : {std::pair{"a.png", png}, std::pair{"b.gif", gif}}) {
    const std::string path = dir.file(name, as_text(bytes));
    auto model = ModelTerminal::start({CLI_TOOL_PROGRAM, "imgcat", path}, {});
    ASSERT_TRUE(model) << model.error().to_string();
    // The output is examined after the program's exit, when the image and the closing mode changes
    // have been written.
    ASSERT_EQ((*model)->wait_exit(20s), 0) << (*model)->output();

    const auto sent = inline_files((*model)->output());
    ASSERT_EQ(sent.size(), 1u) << name;
    EXPECT_EQ(sent[0], bytes) << name << ": a small image is passed on byte for byte";
    std::vector<std::vector<std::uint8_t>> expected;
    // name is a const char*, so it is turned into a string first; comparing it directly would
    // compare addresses.
    if (std::string(name) == "a.png") {
      // The expected pixels come from the same codec applied to the original file. The comparison
      // therefore covers the way through the escape and the terminal, not the decoder's own
      // correctness.
      expected.push_back(codec::decode_still(bytes, {})->rgba);
    } else {
      auto frames = codec::decode_gif_frames(bytes, {});
      ASSERT_TRUE(frames);
      for (auto& frame : frames->frames) expected.push_back(frame.rgba);
    }
    EXPECT_EQ(model_frames((*model)->terminal()), expected) << name;
    const std::string& out = (*model)->output();
    // The modes and the two queries are searched for as one string, so their order and the absence
    // of other output between them are checked as well.
    const auto raw = out.find("\x1b[?2004h\x1b[?1003h\x1b[?1006h\x1b[>4;2m\x1b[>q\x1b[c");
    EXPECT_NE(raw, std::string::npos) << "raw mode turns paste and mouse modes on, then probes";
    EXPECT_NE(out.find("\x1b[?2004l\x1b[?1006l\x1b[?1003l\x1b[>4;0m"), std::string::npos)
        << "the end puts them back";
  }
}

TEST(ImgcatTerminalTest, PositionSavesAndRestoresTheCursorAndNoMoveCursorIsAnnounced) {
  test_support::TempDir dir;
  const std::string path =
      dir.file("a.png", as_text(test_support::encode_png(1, 1, {1, 2, 3, 255})));
  // Position 0,0 must come out as row 1, column 1 in the escape, since the terminal's cursor
  // addressing counts from 1 and the option from 0.
  auto model = ModelTerminal::start(
      {CLI_TOOL_PROGRAM, "imgcat", "--position", "0,0", "--no-move-cursor", "--width", "2", path},
      {});
  ASSERT_TRUE(model);
  ASSERT_EQ((*model)->wait_exit(20s), 0);
  const std::string& out = (*model)->output();
  // The literal is split after \x1b because a hex escape takes in every hex digit that follows,
  // and the 7 would become part of it. ESC 7 saves the cursor and ESC 8 below restores it.
  const auto escape = out.find(
      "\x1b"
      "7\x1b[1;1H\x1b]1337;File=size=");
  ASSERT_NE(escape, std::string::npos) << out;
  // Both searches start at the position of the save, which shows that the arguments and the
  // restore come after it.
  EXPECT_NE(out.find(";width=2;inline=1;doNotMoveCursor=1:", escape), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b\\\r\n\x1b"
                     "8",
                     escape),
            std::string::npos)
      << out;
}

TEST(ImgcatTerminalTest, DataThatIsNoImageFailsBeforeTheTerminalIsTouched) {
  test_support::TempDir dir;
  const std::string path = dir.file("notes.txt", "just some text\n");
  auto model = ModelTerminal::start({CLI_TOOL_PROGRAM, "imgcat", path}, {});
  ASSERT_TRUE(model);
  EXPECT_EQ((*model)->wait_exit(20s), 1);
  EXPECT_NE((*model)->output().find("unknown image format!?"), std::string::npos)
      << (*model)->output();
  // ESC [ > q is the version query that opens the probe; its absence shows that the data was
  // rejected before any probing.
  EXPECT_EQ((*model)->output().find("\x1b[>q"), std::string::npos) << "no probe was sent";

  // The second run covers a file that can't be opened, where the message has to carry both the
  // path and the system's reason.
  auto missing = ModelTerminal::start({CLI_TOOL_PROGRAM, "imgcat", path + ".none"}, {});
  ASSERT_TRUE(missing);
  EXPECT_EQ((*missing)->wait_exit(20s), 1);
  EXPECT_NE((*missing)->output().find("reading image file: " + path + ".none: No such file"),
            std::string::npos)
      << (*missing)->output();
}

TEST(ImgcatTerminalTest, ATerminalThatNeverAnswersEndsTheProbeWithTheModesRestored) {
  test_support::TempDir dir;
  const std::string path =
      dir.file("a.png", as_text(test_support::encode_png(1, 1, {1, 2, 3, 255})));
  // The shell prints the terminal settings, a "==" line, the tool's output, its status as "== 1",
  // and the settings again. The arguments after the script become $0 and $1, quoted so that a path
  // with spaces stays whole.
  auto model = ModelTerminal::start(
      {"/bin/sh", "-c", "stty -a; echo ==; \"$0\" imgcat \"$1\"; echo \"== $?\"; stty -a",
       CLI_TOOL_PROGRAM, path},
      ModelOptions{.answer = false});
  ASSERT_TRUE(model);
  const auto start = std::chrono::steady_clock::now();
  // This is the status of the last stty, so it is 0 although imgcat fails; imgcat's own status is
  // read from the text.
  ASSERT_EQ((*model)->wait_exit(30s), 0) << (*model)->output();
  // The limit lies below the 30 seconds of the wait, so a probe that gives up too late is told
  // apart from one that hangs.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << "the probe did not give up";
  const std::string& out = (*model)->output();
  EXPECT_NE(out.find("terminal did not answer the device attributes query"), std::string::npos)
      << out;
  EXPECT_NE(out.find("== 1"), std::string::npos) << out;
  // The terminal turns each newline into \r\n, hence the markers. The 6 is the length of "==
  // 1\r\n", so that after begins with the first line of the second stty.
  const std::string before = out.substr(0, out.find("==\r\n"));
  const std::string after = out.substr(out.find("== 1\r\n") + 6);
  // Without this check two equal error messages from stty would pass as unchanged settings.
  EXPECT_NE(before.find("speed"), std::string::npos) << out;
  EXPECT_EQ(before, after) << "stty -a before and after";
}

// A solid PNG written row by row, so that the test never holds its pixels.
void write_large_png(const std::string& path, std::uint32_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  // ASSERT macros need a function that returns void, and a failure leaves only this helper; the
  // calling test runs on.
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  // The lowest compression effort and no row filter keep the writing quick; a solid row still
  // shrinks well.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_write_info(png, info);
  std::vector<std::uint8_t> row(std::size_t{size} * 3);
  for (std::size_t x = 0; x < size; ++x) row[x * 3] = 200, row[x * 3 + 1] = 40, row[x * 3 + 2] = 90;
  for (std::uint32_t y = 0; y < size; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  // The libpng structures go first and the file last. fclose also flushes what is buffered, and
  // imgcat needs the complete file.
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

TEST(ImgcatTerminalTest, AHundredMegapixelPngArrivesAtTheDefaultBudget) {
  // The only way to show the budget's rule on the real size; takes a few
  // seconds (compressing and inflating 300 MB of rows) and little memory,
  // as the rows stream through the resampler.
  test_support::TempDir dir;
  const std::string path = (dir.path() / "huge.png").string();
  write_large_png(path, 10000);
  auto model =
      ModelTerminal::start({CLI_TOOL_PROGRAM, "imgcat", "--resample-filter", "nearest", path}, {});
  ASSERT_TRUE(model);
  // Only the start of the output is shown on failure, as the whole may hold a large encoded image.
  ASSERT_EQ((*model)->wait_exit(120s), 0) << (*model)->output().substr(0, 400);
  const auto sent = inline_files((*model)->output());
  ASSERT_EQ(sent.size(), 1u);
  const auto dimensions = codec::read_dimensions(sent[0]);
  ASSERT_TRUE(dimensions);
  // 100,000,000 pixels are 4 times the default budget of 25,000,000, and each side is divided by
  // that 4, not by its square root. The result has 6,250,000 pixels, well below the budget.
  EXPECT_EQ(dimensions->width, 2500u);
  EXPECT_EQ(dimensions->height, 2500u);
  EXPECT_EQ(codec::detect_format(sent[0]), codec::Format::Png) << "re-encoded in the input format";
  const auto still = codec::decode_still(sent[0], {});
  ASSERT_TRUE(still);
  // The source has no alpha channel, so the decoded pixel is opaque. One pixel is enough for a
  // solid image, and nearest takes colours over without mixing.
  EXPECT_EQ(std::vector<std::uint8_t>(still->rgba.begin(), still->rgba.begin() + 4),
            (std::vector<std::uint8_t>{200, 40, 90, 255}));
}

}  // namespace
}  // namespace cli::imgcat

namespace cli::imgcat {
namespace {

TEST(ImgcatTerminalTest, InsideTmuxTheImageArrivesThroughPassthrough) {
  // Unlike the xterm test, which skips, this one fails when its program is not installed.
  ASSERT_TRUE(test_support::program_available("tmux")) << "tmux is needed (install-deps --tests)";
  test_support::TempDir dir;
  const std::vector<std::uint8_t> png = test_support::encode_png(
      2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 7, 8, 9, 255});
  const std::string path = dir.file("a.png", as_text(png));
  // tmux drops passthrough sequences unless allow-passthrough is on.
  const std::string conf =
      dir.file("tmux.conf", "set -g allow-passthrough on\nset -g status off\n");
  // The shell inside tmux creates this file once imgcat has ended. The session itself can't serve
  // as the signal, because the sleep keeps it open so that the image stays on screen.
  const std::string done = (dir.path() / "done").string();
  // A socket of its own keeps this server apart from one the user may be running, and limits
  // kill-server to it.
  const std::string socket = (dir.path() / "tmux.sock").string();
  auto model =
      ModelTerminal::start({"tmux", "-S", socket, "-f", conf, "new-session", "-x", "80", "-y", "24",
                            std::string("\"") + CLI_TOOL_PROGRAM + "\" imgcat " + path +
                                " 2>&1; echo \"status $?\" > " + done + "; sleep 30"},
                           ModelOptions{.env = {{"TMUX_TMPDIR", dir.path().string()}}});
  ASSERT_TRUE(model) << model.error().to_string();
  const bool finished = (*model)->pump_until([&] { return std::filesystem::exists(done); }, 30s);
  // Looked at while tmux still shows its screen: leaving it clears the image.
  (*model)->pump_until([&] { return !model_frames((*model)->terminal()).empty(); }, 10s);
  const auto frames = model_frames((*model)->terminal());
  // The server is stopped before the assertions, since a failed ASSERT_TRUE returns at once and
  // would leave it running.
  test_support::run_quiet({"tmux", "-S", socket, "kill-server"});
  ASSERT_TRUE(finished) << (*model)->screen_text();
  std::ifstream status_file(done);
  std::string status;
  std::getline(status_file, status);
  EXPECT_EQ(status, "status 0") << (*model)->screen_text();
  (*model)->wait_exit(10s);

  // This is what tmux wrote to the outer terminal. Had the wrapping still been around the escape,
  // the parser would have seen a device control string and no File.
  const auto sent = inline_files((*model)->output());
  ASSERT_EQ(sent.size(), 1u) << "tmux handed on the escape";
  EXPECT_EQ(sent[0], png);
  EXPECT_EQ(frames, (std::vector<std::vector<std::uint8_t>>{codec::decode_still(png, {})->rgba}));
}

}  // namespace
}  // namespace cli::imgcat

namespace cli::imgcat {
namespace {

TEST(ImgcatTerminalTest, HoldWaitsForEnterEscapeCtrlCOrCtrlD) {
  test_support::TempDir dir;
  const std::string path =
      dir.file("a.png", as_text(test_support::encode_png(1, 1, {1, 2, 3, 255})));
  // The keys are carriage return, escape, and the bytes that Ctrl-C and Ctrl-D send.
  for (const std::string key : {"\r", "\x1b", "\x03", "\x04"}) {
    auto model = ModelTerminal::start({CLI_TOOL_PROGRAM, "imgcat", "--hold", path}, {});
    ASSERT_TRUE(model);
    // Raw mode is set again for the hold after the image: the second set of modes.
    const std::string raw_modes = "\x1b[?2004h\x1b[?1003h\x1b[?1006h\x1b[>4;2m";
    // Typing waits for the second set of modes, so that the keys go to the hold and not to the
    // earlier probe. The second search starts one past the first match to avoid finding it again.
    ASSERT_TRUE((*model)->pump_until(
        [&] {
          const std::string& out = (*model)->output();
          const auto first = out.find(raw_modes);
          return first != std::string::npos && out.find(raw_modes, first + 1) != std::string::npos;
        },
        20s))
        << (*model)->output();
    (*model)->type("x");  // another key first: the hold goes on to the stop key
    (*model)->type(key);
    // Status 0 for Ctrl-C as well shows that it was read as a plain byte and did not end the
    // program by a signal. The key is printed as a number because none of them is visible.
    EXPECT_EQ((*model)->wait_exit(20s), 0) << static_cast<int>(key[0]);
  }
}

}  // namespace
}  // namespace cli::imgcat

namespace cli::imgcat {
namespace {

TEST(ImgcatTerminalTest, ResizeFromStandardInputInTheChosenFormat) {
  test_support::TempDir dir;
  const std::string png = dir.file(
      "a.png", as_text(test_support::encode_png(4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 200))));
  const std::string gif = dir.file(
      "b.gif", as_text(test_support::encode_solid_gif(4, 4, {{255, 0, 0}, {0, 0, 255}}, 5)));
  // An empty sent means that the run has to fail without writing an image.
  struct Case {
    std::string file;
    std::string format;
    int status;
    std::optional<codec::Format> sent;
    std::string text;  // in the program's output
  };
  // Each case looks for a different piece of the timing output or the error. The GIF succeeds when
  // PNG is chosen but fails with "input", where the result would have to be encoded as a GIF.
  const Case cases[] = {
      {png, "jpeg", 0, codec::Format::Jpeg, "encoding took "},
      {png, "input", 0, codec::Format::Png, "loading image took "},
      {gif, "png", 0, codec::Format::Png, "-> ImageInfo { width: 4, height: 4, format: Gif }"},
      {gif, "input", 1, std::nullopt, "encoding resampled image as Gif"},
  };
  for (const Case& c : cases) {
    // exec lets the tool take the shell's place, so the exit status is its own. No file name is
    // given, so the image is read from standard input, and the probe has to reach the terminal by
    // another way.
    auto model = ModelTerminal::start(
        {"/bin/sh", "-c",
         "exec \"$0\" imgcat --resize 2x2 --show-resample-timing --resample-format \"$1\" < \"$2\"",
         CLI_TOOL_PROGRAM, c.format, c.file},
        {});
    ASSERT_TRUE(model);
    EXPECT_EQ((*model)->wait_exit(20s), c.status) << c.file << " " << c.format;
    const std::string& out = (*model)->output();
    EXPECT_NE(out.find(c.text), std::string::npos) << c.format << ": " << out;
    const auto sent = inline_files(out);
    if (!c.sent) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << c.format;
    EXPECT_EQ(codec::detect_format(sent[0]), c.sent) << c.format;
    const auto dimensions = codec::read_dimensions(sent[0]);
    ASSERT_TRUE(dimensions);
    // The 4x2 PNG also becomes 2x2: the size is met exactly by filling and cropping, where keeping
    // the whole picture would give 2x1.
    EXPECT_EQ(dimensions->width, 2u);
    EXPECT_EQ(dimensions->height, 2u);
  }
}

}  // namespace
}  // namespace cli::imgcat
