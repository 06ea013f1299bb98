// The program that bench/gui-end-to-end runs inside each terminal. It paints
// a marker of eight cells on the first line in one of two true colours and
// shows a blinking cursor below it; every byte it reads from the terminal
// flips the marker's colour, so the benchmark times a key from XTEST to the
// change on the screen. After each flip it tells the result pipe when it read
// the key and when its write of the new marker returned, as "key <read>
// <written>" in nanoseconds of the monotonic clock, so that the road splits
// into the terminal's input half and its output half. On the control pipe it
// takes commands:
//   cat <file>   writes the file to the terminal, then asks for the primary
//                device attributes and waits for the answer, which comes once
//                the terminal has parsed everything before it; the seconds
//                from the first byte to the answer go to the result pipe
//   typing       from now on each flip also writes the number of keys read
//                beside the marker, as an echo of typing writes text that no
//                frame showed before; answered with "typing"
//   quit         ends
//
//   key-painter <control-fifo> <result-fifo>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool write_all(int fd, const std::string& text) { return write_all(fd, text.data(), text.size()); }

long long monotonic_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string marker(bool flipped, const std::string& beside = {}) {
  // Saved and restored around the marker, so the cursor stays where it blinks.
  return std::string("\0337\033[1;1H") +
         (flipped ? "\033[48;2;0;255;255m" : "\033[48;2;255;0;255m") + "        \033[0m" +
         (beside.empty() ? "" : " " + beside) + "\0338";
}

void paint_screen(bool flipped) {
  write_all(1, "\033[0m\033[2J\033[4;1H\033[1 q\033[?25h" + marker(flipped));
}

// Reads the terminal until the answer to a device-attributes request ends.
bool await_attributes() {
  enum { Plain, Escape, Csi } state = Plain;
  char c = 0;
  while (::read(0, &c, 1) == 1) {
    if (state == Plain && c == '\033') {
      state = Escape;
    } else if (state == Escape) {
      state = c == '[' ? Csi : Plain;
    } else if (state == Csi && c >= 0x40 && c <= 0x7e) {
      if (c == 'c') return true;
      state = Plain;
    }
  }
  return false;
}

// The seconds from the first byte of `path` to the terminal's answer behind it.
double cat_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  static char buffer[1 << 16];
  ssize_t n = 0;
  bool ok = true;
  while (ok && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
    ok = write_all(1, buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok || !write_all(1, "\033[0m\033[c") || !await_attributes()) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: key-painter <control-fifo> <result-fifo>\n");
    return 2;
  }
  const int control = ::open(argv[1], O_RDWR);
  const int result = ::open(argv[2], O_WRONLY);
  if (control < 0 || result < 0) return 1;

  termios mode{};
  ::tcgetattr(0, &mode);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  ::tcsetattr(0, TCSANOW, &mode);

  bool flipped = false;
  bool typing = false;
  long long keys_read = 0;
  paint_screen(flipped);
  write_all(result, "ready\n");
  std::string line;
  for (;;) {
    pollfd fds[2] = {{0, POLLIN, 0}, {control, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) return 1;
    if (fds[0].revents & (POLLHUP | POLLERR)) return 0;
    if (fds[0].revents & POLLIN) {
      char keys[64];
      const ssize_t n = ::read(0, keys, sizeof keys);
      const long long read_at = monotonic_ns();
      if (n <= 0) return 0;
      if (n % 2 == 1) flipped = !flipped;
      keys_read += n;
      write_all(1, marker(flipped, typing ? std::to_string(keys_read) : std::string()));
      const long long written_at = monotonic_ns();
      write_all(result, "key " + std::to_string(read_at) + " " + std::to_string(written_at) + "\n");
    }
    if (fds[1].revents & POLLIN) {
      char c = 0;
      while (::read(control, &c, 1) == 1 && c != '\n') line += c;
      if (line == "quit") return 0;
      if (line == "typing") {
        typing = true;
        write_all(result, "typing\n");
      }
      if (line.rfind("cat ", 0) == 0) {
        const double seconds = cat_file(line.substr(4));
        paint_screen(flipped);
        write_all(result, std::to_string(seconds) + "\n");
      }
      line.clear();
    }
  }
}
