// A stand-in for tondrel-tty-gui in the hand-over tests: prints each
// argument on a line of its own ("arg <text>"), then the open descriptors
// ("fds 0 1 2"), leaving out the one its own listing uses.

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::printf("arg %s\n", argv[i]);
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return 1;
  const int own = ::dirfd(dir);
  std::vector<int> fds;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd != own) fds.push_back(fd);
  }
  ::closedir(dir);
  std::string line = "fds";
  for (int fd : fds) line += " " + std::to_string(fd);
  std::printf("%s\n", line.c_str());
  return 0;
}
