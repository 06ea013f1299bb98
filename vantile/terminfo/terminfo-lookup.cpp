/*
 * Builds the ordered list of terminfo directories from an environment, finds the file for a
 * terminal name in them and hands its bytes to the database parser. The lookup_terminfo functions
 * combine the two halves: terminfo_search_directories supplies the candidates and
 * find_terminfo_entry walks them until a path exists. read_terminfo_file then does the I/O, and
 * its result is returned unchanged. Names that cannot be looked up become NotFound, while files
 * that cannot be opened or read become Unreadable.
 */
#include "vantile/terminfo/terminfo-lookup.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "logging/debug-quote.h"
#include "utf8/decode.h"

namespace vantile {
namespace {

// Searched in this order after the directories taken from the environment, so an entry in an
// earlier directory hides one of the same name further down.
constexpr std::string_view kSystemDirectories[] = {
    "/etc/terminfo",
    "/lib/terminfo",
    "/usr/share/terminfo",
    "/usr/local/share/terminfo",
    "/usr/local/share/site-terminfo",
    "/boot/system/data/terminfo",
};

// An empty HOME counts as unset, and the password database is asked instead.
std::optional<std::string> home_directory(const EnvironmentReader& environment) {
  if (auto home = environment("HOME"); home && !home->empty()) return home;
  struct passwd record {};
  struct passwd* found = nullptr;
  // getpwuid_r stores the strings of the record in this buffer, so pw_dir points into it and has
  // to be copied before the function returns. A record too large for the buffer makes the call
  // fail, which ends in nullopt.
  std::string buffer(16384, '\0');
  if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Accepts a path of whatever file type. A directory or FIFO under the entry's name therefore ends
// the search too, and read_terminfo_file reports it as Unreadable. A dangling symbolic link counts
// as missing, because stat follows links.
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// The first code point of `name` and the bytes that encode it.
std::optional<std::pair<char32_t, std::string_view>> first_character(std::string_view name) {
  const utf8::Decoded first = utf8::decode_at(name, 0);
  if (!first.value) return std::nullopt;
  return std::pair{*first.value, name.substr(0, first.length)};
}

terminfo::TerminfoError not_found(std::string_view name) {
  return {terminfo::TerminfoError::Kind::NotFound,
          fmt::format("no terminfo entry for terminal {}", logging::quoted_for_debug(name))};
}

}  // namespace

std::vector<std::string> terminfo_search_directories(const EnvironmentReader& environment) {
  std::vector<std::string> directories;
  // Being set is enough: even an empty TERMINFO keeps the home directory out of the list.
  if (auto terminfo = environment("TERMINFO")) {
    directories.push_back(*terminfo);
  } else if (auto home = home_directory(environment)) {
    directories.push_back(*home + "/.terminfo");
  }
  if (auto dirs = environment("TERMINFO_DIRS")) {
    std::string_view rest = *dirs;
    // Runs once more than there are colons, so "a::b" gives "a", "" and "b". The empty piece stays
    // in the list, but is_directory rejects it during the search.
    while (true) {
      std::size_t colon = rest.find(':');
      directories.emplace_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  if (auto prefix = environment("PREFIX")) {
    for (std::string_view sub : {"etc/terminfo", "lib/terminfo", "share/terminfo"}) {
      directories.push_back(fmt::format("{}/{}", *prefix, sub));
    }
  }
  for (std::string_view system : kSystemDirectories) directories.emplace_back(system);
  return directories;
}

terminfo::TerminfoResult<terminfo::TerminfoDatabase> read_terminfo_file(const std::string& path) {
  auto unreadable = [&](int errnum) {
    return std::unexpected(terminfo::TerminfoError{
        terminfo::TerminfoError::Kind::Unreadable,
        fmt::format("cannot read terminfo entry {}: {}", path, std::strerror(errnum))});
  };
  // Non-blocking so that a FIFO in place of an entry cannot stall the lookup.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return unreadable(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Saved first, because close may overwrite errno and the message would then name the wrong
    // error.
    int errnum = errno;
    ::close(fd);
    return unreadable(errnum);
  }
  // Checked on the open descriptor rather than the path, so the file that was tested is the one
  // that gets read.
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::unexpected(
        terminfo::TerminfoError{terminfo::TerminfoError::Kind::Unreadable,
                                fmt::format("terminfo entry {} is not a regular file", path)});
  }
  // One byte more than an entry may hold tells an oversized file apart.
  std::string bytes(terminfo::TerminfoDatabase::kMaxEntrySize + 1, '\0');
  std::size_t filled = 0;
  // read may deliver less than was asked for, so the loop goes on until end of file or a full
  // buffer. An interrupted call is repeated without losing what is already there.
  while (filled < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      int errnum = errno;
      ::close(fd);
      return unreadable(errnum);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // Cuts off the unused zero bytes, so the parser sees the file's real length, at most
  // kMaxEntrySize + 1.
  bytes.resize(filled);
  auto database = terminfo::TerminfoDatabase::parse(bytes);
  if (!database) {
    // The parser sees only bytes, so the path is added here to show which entry is at fault.
    database.error().message = fmt::format("{}: {}", path, database.error().message);
  }
  return database;
}

terminfo::TerminfoResult<terminfo::TerminfoDatabase> find_terminfo_entry(
    std::string_view name, std::span<const std::string> directories) {
  // A name that is not a single path component could reach files outside
  // the terminfo directories.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return std::unexpected(not_found(name));
  }
  auto first = first_character(name);
  if (!first) return std::unexpected(not_found(name));
  const std::string letter_dir(first->second);
  // Plain hexadecimal without padding: for "xterm" the paths tried are x/xterm and then 78/xterm.
  const std::string hex_dir = fmt::format("{:x}", static_cast<std::uint32_t>(first->first));
  for (const std::string& directory : directories) {
    if (!is_directory(directory)) continue;
    for (const std::string& sub : {letter_dir, hex_dir}) {
      std::string path = fmt::format("{}/{}/{}", directory, sub, name);
      if (exists(path)) return read_terminfo_file(path);
    }
  }
  return std::unexpected(not_found(name));
}

terminfo::TerminfoResult<terminfo::TerminfoDatabase> lookup_terminfo(
    std::string_view name, const EnvironmentReader& environment) {
  return find_terminfo_entry(name, terminfo_search_directories(environment));
}

terminfo::TerminfoResult<terminfo::TerminfoDatabase> lookup_terminfo(std::string_view name) {
  return lookup_terminfo(name, process_environment());
}

terminfo::TerminfoResult<terminfo::TerminfoDatabase> lookup_terminfo_for_term(
    const EnvironmentReader& environment) {
  auto term = environment("TERM");
  // Only an unset TERM gets this message. An empty one goes on to find_terminfo_entry, which
  // refuses it as a name.
  if (!term) {
    return std::unexpected(
        terminfo::TerminfoError{terminfo::TerminfoError::Kind::NotFound, "TERM is not set"});
  }
  return lookup_terminfo(*term, environment);
}

terminfo::TerminfoResult<terminfo::TerminfoDatabase> lookup_terminfo_for_term() {
  return lookup_terminfo_for_term(process_environment());
}

}  // namespace vantile
