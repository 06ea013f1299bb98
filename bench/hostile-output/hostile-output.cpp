// Output that a hostile program could send to a pane: each stream is made
// piece by piece (never held whole) and fed to a terminal of 80x24 with the
// default scrollback, in pieces of 4096 bytes (or 65536 where named) as a
// pane's reader hands output over. Each stream runs in a child process of
// its own, so that the peak resident memory is that stream's alone; what a
// sender would have ready (the bomb's compressed payload) is made before
// the clock starts. One line per stream:
//   <stream> <bytes> <seconds> <MB/s> <peak resident MiB>
// Arguments name the streams to run; without any, all run. Then, unless
// "--no-per-image" is given, one line per hostile image (a declared
// 4999x4999 sixel painting one band, a zlib kitty transfer inflating to
// 5000x5000 RGBA) with its time split by stage: the stages the parser pays
// for, and those paid later, once, by whoever first reads the pixels or asks
// for the SHA-256 identity (the renderer, the multiplexer protocol).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cell/image-data.h"
#include "escape-parser/base64/base64.h"
#include "escape-parser/sixel/sixel-builder.h"
#include "term/kitty/kitty-decode.h"
#include "term/sixel/sixel-color-map.h"
#include "term/sixel/sixel-paint.h"
#include "term/terminal/terminal.h"

namespace {

// Hands out the stream a piece at a time; `emit` takes the next bytes.
using Emit = std::function<void(std::string_view)>;

struct Stream {
  const char* name;
  std::size_t piece;
  std::function<void(const Emit&)> generate;
  // Made before the clock starts: what a real sender would have ready.
  std::function<void()> prepare = {};
};

std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const auto n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                   static_cast<unsigned char>(bytes[i + 2]);
    for (int k = 3; k >= 0; --k) out += kAlphabet[(n >> (6 * k)) & 63];
  }
  if (i < bytes.size()) {
    std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// `bytes` of the same character, handed out a MiB at a time.
void emit_filler(const Emit& emit, std::size_t bytes, char c) {
  const std::string block(std::size_t{1} << 20, c);
  for (std::size_t done = 0; done < bytes;) {
    const std::size_t n = std::min(block.size(), bytes - done);
    emit(std::string_view(block).substr(0, n));
    done += n;
  }
}

// Compressed a MiB at a time, so that the bomb costs the bench no more than
// its compressed size.
std::string zlib_of_zeros(std::size_t bytes) {
  const std::string zeros(std::size_t{1} << 20, '\0');
  z_stream stream{};
  deflateInit(&stream, 9);
  std::string out;
  char buffer[1 << 16];
  for (std::size_t left = bytes;;) {
    const std::size_t n = std::min(zeros.size(), left);
    left -= n;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(n);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      status = deflate(&stream, flush);
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&stream);
  return out;
}

std::vector<Stream> streams() {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::string rep = "\x1b[999999999b";
  std::vector<Stream> all;
  const auto long_cluster_then_rep = [](const Emit& emit) {
    emit(std::string(24 * 1024, 'a'));
    for (int i = 0; i < 1365; ++i) emit("\u200d");
    for (int i = 0; i < 6; ++i) emit("\x1b[65535b");
  };
  all.push_back({"long-cluster-rep", 4096, long_cluster_then_rep});
  all.push_back({"long-cluster-rep-64k", 65536, long_cluster_then_rep});
  all.push_back({"rep-flood", 4096, [rep](const Emit& emit) {
                   const std::string unit = "a" + rep;
                   for (std::size_t done = 0; done < 10 * kMiB; done += unit.size()) emit(unit);
                 }});
  all.push_back({"rep-in-margins", 4096, [rep](const Emit& emit) {
                   emit("\x1b[?69h\x1b[5;75s");
                   for (int i = 0; i < 200; ++i) emit("abc" + rep);
                 }});
  all.push_back({"sixel-4999", 4096, [](const Emit& emit) {
                   for (int i = 0; i < 20; ++i) {
                     emit("\x1bPq\"1;1;4999;4999#1;2;" + std::to_string(i % 100) + ";0;0#1");
                     emit(std::string(5800, '~'));
                     emit("\x1b\\");
                   }
                 }});
  all.push_back({"osc8-1mib-uris", 4096, [](const Emit& emit) {
                   for (int i = 0; i < 1500; ++i) {
                     emit("\x1b]8;;https://example.com/" + std::to_string(i) + "/");
                     emit_filler(emit, kMiB, 'u');
                     emit("\x07link\x1b]8;;\x07\r\n");
                   }
                 }});
  all.push_back({"user-vars-1mib", 4096, [](const Emit& emit) {
                   const std::string value = base64(std::string(kMiB, 'v'));
                   for (int i = 0; i < 1024; ++i) {
                     emit("\x1b]1337;SetUserVar=v" + std::to_string(i) + "=");
                     emit(value);
                     emit("\x07");
                   }
                 }});
  all.push_back({"title-127mib", 4096, [](const Emit& emit) {
                   emit("\x1b]2;");
                   emit_filler(emit, 127 * kMiB, 't');
                   emit("\x07");
                 }});
  all.push_back({"random-bytes", 4096, [](const Emit& emit) {
                   std::mt19937_64 random(22);
                   std::string block(kMiB, '\0');
                   for (int m = 0; m < 64; ++m) {
                     for (char& c : block) c = static_cast<char>(random());
                     emit(block);
                   }
                 }});
  all.push_back({"csi-10000-params", 4096, [](const Emit& emit) {
                   std::string csi = "\x1b[";
                   for (int i = 0; i < 10000; ++i) csi += "1;";
                   csi += "m";
                   for (int i = 0; i < 1000; ++i) emit(csi);
                 }});
  all.push_back({"osc-unterminated-300mib", 4096, [](const Emit& emit) {
                   emit("\x1b]2;");
                   emit_filler(emit, 300 * kMiB, 'x');
                 }});
  // Each inflates to 100,000,000 bytes of 5000x5000 RGBA.
  const auto bomb = std::make_shared<std::string>();
  all.push_back({"kitty-zlib-bomb", 4096, [bomb](const Emit& emit) {
                   const std::string& payload = *bomb;
                   for (int id = 1; id <= 10; ++id) {
                     for (std::size_t at = 0; at < payload.size(); at += 4096) {
                       const bool last = at + 4096 >= payload.size();
                       std::string control = at == 0 ? "a=T,f=32,o=z,s=5000,v=5000,q=2,i=" +
                                                           std::to_string(id) + ","
                                                     : "";
                       control += last ? "m=0" : "m=1";
                       emit("\x1b_G" + control + ";" + payload.substr(at, 4096) + "\x1b\\");
                     }
                   }
                 },
                 [bomb] { *bomb = base64(zlib_of_zeros(100'000'000)); }});
  return all;
}

struct Feeder {
  term::Terminal& terminal;
  std::size_t piece;
  std::string pending;
  std::size_t total = 0;

  void operator()(std::string_view bytes) {
    total += bytes.size();
    pending.append(bytes);
    std::size_t at = 0;
    for (; pending.size() - at >= piece; at += piece) {
      terminal.advance_bytes(std::string_view(pending).substr(at, piece));
    }
    pending.erase(0, at);
  }
  void finish() {
    if (!pending.empty()) terminal.advance_bytes(pending);
    pending.clear();
  }
};

std::unique_ptr<term::Terminal> bench_terminal() {
  term::TerminalSize size;
  size.rows = 24;
  size.cols = 80;
  size.pixel_width = 80 * 8;
  size.pixel_height = 24 * 16;
  auto terminal = term::Terminal::create(size, term::default_terminal_configuration(), "Corvane",
                                         "bench", term::discarding_sink());
  if (!terminal) {
    std::fprintf(stderr, "hostile-output: %s\n", terminal.error().to_string().c_str());
    std::exit(1);
  }
  return std::move(*terminal);
}

// Seconds that `work` takes.
template <class F>
double timed(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The stages of one image, then the whole of it through a terminal.
int per_image_costs() {
  {
    const std::string body = "\"1;1;4999;4999#1;2;50;0;0#1" + std::string(5800, '~');
    escape_parser::Sixel sixel;
    const double parse = timed([&] {
      const std::int64_t params[] = {0};
      escape_parser::SixelBuilder builder(params);
      builder.push(body);
      sixel = builder.finish();
    });
    term::SixelColorMap colors = term::default_sixel_color_map();
    errors::Result<term::SixelCanvas> canvas = errors::fail("not painted");
    const double paint = timed([&] { canvas = term::paint_sixel(sixel, colors); });
    if (!canvas) return 1;
    cell::SharedImageData image;
    const double store = timed([&] { image = std::make_shared<cell::ImageData>(std::move(*canvas)); });
    auto terminal = bench_terminal();
    const double whole = timed([&] { terminal->advance_bytes("\x1bPq" + body + "\x1b\\"); });
    const double read = timed([&] { (void)image->pixels(); });
    const double digest = timed([&] { (void)image->hash(); });
    std::printf(
        "per-image sixel 4999x4999: parse %.3f s, paint %.3f s, image data %.3f s; through a "
        "terminal %.3f s; later, once: first read of the pixels %.3f s, SHA-256 %.3f s\n",
        parse, paint, store, whole, read, digest);
    std::fflush(stdout);
  }
  {
    const std::string payload = base64(zlib_of_zeros(100'000'000));
    std::vector<std::uint8_t> compressed;
    const double decode = timed([&] { compressed = *escape_parser::base64_decode(payload); });
    std::optional<cell::LazyRgba8> pixels;
    std::size_t repeated = 0;
    const double inflate = timed([&] {
      auto inflated = term::kitty::inflate_runs(compressed, 100'000'000);
      if (!inflated) return;
      repeated = inflated->repeated_bytes;
      pixels = std::move(*inflated).as_pixels(5000, 5000);
    });
    if (!pixels) return 1;
    cell::SharedImageData image;
    const double store = timed([&] { image = std::make_shared<cell::ImageData>(std::move(*pixels)); });
    auto terminal = bench_terminal();
    const double whole = timed([&] {
      for (std::size_t at = 0; at < payload.size(); at += 4096) {
        const bool last = at + 4096 >= payload.size();
        std::string control = at == 0 ? "a=T,f=32,o=z,s=5000,v=5000,q=2,i=1," : "";
        control += last ? "m=0" : "m=1";
        terminal->advance_bytes("\x1b_G" + control + ";" + payload.substr(at, 4096) + "\x1b\\");
      }
    });
    const double read = timed([&] { (void)image->pixels(); });
    const double digest = timed([&] { (void)image->hash(); });
    std::printf(
        "per-image kitty 5000x5000 zlib: base64 %.3f s, inflate %.3f s (%.1f of 100 MB in "
        "repeated blocks, counted), image data %.3f s; through a terminal %.3f s; later, once: "
        "first read of the pixels %.3f s, SHA-256 %.3f s\n",
        decode, inflate, static_cast<double>(repeated) / 1e6, store, whole, read, digest);
    std::fflush(stdout);
  }
  return 0;
}

int run_stream(const Stream& stream) {
  auto terminal = bench_terminal();
  Feeder feeder{*terminal, stream.piece, {}, 0};
  if (stream.prepare) stream.prepare();
  const auto start = std::chrono::steady_clock::now();
  stream.generate([&](std::string_view bytes) { feeder(bytes); });
  feeder.finish();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double seconds = elapsed.count();
  const double mb_per_s = seconds > 0 ? static_cast<double>(feeder.total) / 1e6 / seconds : 0.0;
  std::printf("%-26s %12zu %9.3f %9.2f %8.1f\n", stream.name, feeder.total, seconds, mb_per_s,
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> wanted(argv + 1, argv + argc);
  const bool per_image = std::erase(wanted, "--no-per-image") == 0;
  std::printf("%-26s %12s %9s %9s %8s\n", "stream", "bytes", "seconds", "MB/s", "peak MiB");
  std::fflush(stdout);
  int status = 0;
  for (const Stream& stream : streams()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), stream.name) == wanted.end()) {
      continue;
    }
    const pid_t child = fork();
    if (child < 0) {
      std::perror("hostile-output: fork");
      return 1;
    }
    if (child == 0) _exit(run_stream(stream));
    int child_status = 0;
    waitpid(child, &child_status, 0);
    if (!WIFEXITED(child_status) || WEXITSTATUS(child_status) != 0) {
      std::printf("%-26s failed (status %d)\n", stream.name, child_status);
      status = 1;
    }
  }
  if (per_image) {
    const pid_t child = fork();
    if (child == 0) _exit(per_image_costs());
    int child_status = 0;
    waitpid(child, &child_status, 0);
    if (!WIFEXITED(child_status) || WEXITSTATUS(child_status) != 0) status = 1;
  }
  return status;
}
