// replay --cat of a 50 MB recording, beside asciinema cat of the same file
// in the same run (on a pseudo-terminal of its own, as it wants a terminal);
// both write to /dev/null. Goal: ours is faster.

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/asciicast/asciicast-format.h"
#include "cli/asciicast/play-command.h"

namespace {

// A recording of about 50 MB: coloured text lines with a cursor move each.
const std::string& recording() {
  // Built on the first call only and before either timing loop starts, so both benchmarks share
  // one file and neither measures its writing.
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / "tondrel-replay-bench.cast").string();
    cli::asciicast::Header header;
    header.width = 120;
    header.height = 40;
    std::string text = cli::asciicast::header_line(header);
    std::string data;
    for (int i = 0; i < 8; ++i) {
      // Colour numbers run from 0 to 210 in steps of 30, within the 256-colour palette. ESC,
      // quotes, tab and line ends need escaping in a JSON string.
      data += "\x1b[38;5;" + std::to_string(i * 30) + "mline of output number " +
              std::to_string(i) + " with \"quotes\", tabs\tand caf\xc3\xa9\x1b[m\r\n";
    }
    float time = 0;
    // The size is checked before each append, so the text overshoots 50 MB by less than one event
    // line.
    while (text.size() < 50u * 1000 * 1000) {
      cli::asciicast::append_event_line(text, time, "o", data);
      time += 0.0001f;
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(file, std::ios::binary) << text;
    // atexit takes a plain function pointer, so the lambda cannot capture the path and builds it
    // again.
    std::atexit([] {
      std::filesystem::remove(std::filesystem::temp_directory_path() / "tondrel-replay-bench.cast");
    });
    return file;
  }();
  return path;
}

void BM_ReplayCat(benchmark::State& state) {
  const std::string& path = recording();
  // Keeps the real standard output, which each pass puts back before an error is reported.
  const int saved = ::dup(STDOUT_FILENO);
  const int null = ::open("/dev/null", O_WRONLY);
  for (auto _ : state) {
    ::dup2(null, STDOUT_FILENO);
    auto done = cli::asciicast::PlayCommand{.cat = true, .cast_file = path}.run();
    ::dup2(saved, STDOUT_FILENO);
    if (!done) state.SkipWithError(done.error().to_string().c_str());
  }
  ::close(null);
  ::close(saved);
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReplayCat)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_AsciinemaCat(benchmark::State& state) {
  const std::string& path = recording();
  for (auto _ : state) {
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      // Only standard output leaves the pseudo-terminal; standard input and error stay on it. If
      // exec fails, the child exits with 127 and the status check below reports it.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::execlp("asciinema", "asciinema", "cat", path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    char buffer[4096];
    // Drains the terminal so the child cannot block on it, until read returns 0 or, as on Linux
    // once the child's side is closed, an error.
    while (::read(master, buffer, sizeof(buffer)) > 0) {
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("asciinema cat failed");
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
// Wall time, because the work is done in a child process; it includes starting that process, which
// the in-process replay does not have.
BENCHMARK(BM_AsciinemaCat)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
