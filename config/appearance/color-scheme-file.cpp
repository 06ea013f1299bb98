#include "config/appearance/color-scheme-file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fmt/format.h>

#include "config/appearance/scheme-layout-reader.h"
#include "config/appearance/toml-from-dynamic.h"
#include "config/appearance/toml-writer.h"
#include "dynamic-value/convert.h"
#include "startup-env/toml-to-dynamic.h"

namespace config {

namespace {

errors::Result<dynamic_value::Value> read_toml(std::string_view text) {
  if (auto value = read_scheme_layout(text)) return std::move(*value);
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error& error) {
    const toml::source_position where = error.source().begin;
    return errors::failf("{} (line {}, column {})", error.description(), where.line, where.column);
  }
  return startup_env::toml_value_to_dynamic(document);
}

// Writes `text` to a new file beside `path` and renames it over `path`; on
// failure the new file is removed and the reason returned.
errors::Result<void> replace_file(const std::string& path, std::string_view text) {
  const std::filesystem::path target(path);
  std::random_device random;
  const std::string temp =
      (target.parent_path() / fmt::format(".{}.{:08x}.tmp", target.filename().string(), random()))
          .string();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errors::fail(std::strerror(errno));
  auto failed = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return errors::fail(std::strerror(error));
  };
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return failed(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return errors::fail(std::strerror(error));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return errors::fail(std::strerror(error));
  }
  return {};
}

}  // namespace

errors::Result<ColorSchemeFile> ColorSchemeFile::from_toml_str(std::string_view text) {
  auto read = read_toml(text);
  if (!read) return std::unexpected(std::move(read.error()));
  const dynamic_value::Value value = std::move(*read);
  const dynamic_value::ConversionOptions options{dynamic_value::FieldPolicy::Warn,
                                                 dynamic_value::FieldPolicy::Warn};
  auto scheme = dynamic_value::from_dynamic<ColorSchemeFile>(value, options);
  if (!scheme) return errors::fail(scheme.error().to_string());
  if (!scheme->colors.ansi) return errors::fail("scheme is missing ANSI colors");
  return std::move(*scheme);
}

errors::Result<toml::table> ColorSchemeFile::to_toml() const {
  auto node = toml_value_from_dynamic(dynamic_value::to_dynamic(*this));
  if (!node) return std::unexpected(std::move(node.error()));
  // A record is written as an Object, so the node is a table.
  return std::move(*(*node)->as_table());
}

errors::Result<void> ColorSchemeFile::save_to_file(const std::string& path) const {
  auto document = to_toml();
  if (!document) return std::unexpected(std::move(document.error()));
  auto text = write_toml_text(*document);
  if (!text) return std::unexpected(std::move(text.error()));
  return errors::with_context(replace_file(path, *text), fmt::format("writing toml to {}", path));
}

}  // namespace config
