// The download directory of user-dirs.dirs.

#include "gui/downloads/download-directory.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

namespace gui::downloads {
namespace {

// Parses text alone, with /home/u passed in as the home directory, so neither the environment nor
// the disk plays a part.
TEST(DownloadDirectory, EntryOfTheUserDirsText) {
  struct Case {
    const char* text;
    std::optional<std::filesystem::path> directory;
  };
  // Indentation before the entry is accepted, and of two entries the last one wins, so the a and b
  // pair gives /home/u/b. A relative path, an unquoted value, a commented entry and a text without
  // the entry each give nothing.
  const Case cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n",
       "/home/u/Downloads"},
      {"# comment\n  XDG_DOWNLOAD_DIR=\"/srv/incoming\"\n", "/srv/incoming"},
      {"XDG_DOWNLOAD_DIR=\"$HOME\"\n", "/home/u"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n", "/home/u/b"},
      {"XDG_DOWNLOAD_DIR=\"relative/path\"\n", std::nullopt},
      {"XDG_DOWNLOAD_DIR=$HOME/unquoted\n", std::nullopt},
      {"#XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", std::nullopt},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(download_directory_in(c.text, "/home/u"), c.directory) << c.text;
}

// The steps build on each other: first no file at all, then one under HOME/.config, then one that
// XDG_CONFIG_HOME names.
TEST(DownloadDirectory, ReadFromTheXdgConfigurationDirectory) {
  test_support::TempDir dir;
  test_support::ScopedEnvironment environment;
  environment.set("HOME", dir.path().string());
  environment.set("XDG_CONFIG_HOME", std::nullopt);
  // The temporary home has no Downloads directory either, so the fallback finds nothing.
  EXPECT_EQ(user_download_directory(), std::nullopt);

  std::filesystem::create_directories(dir.path() / ".config");
  std::ofstream(dir.path() / ".config/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n";
  EXPECT_EQ(user_download_directory(), dir.path() / "Fetched");

  std::filesystem::create_directories(dir.path() / "xdg");
  std::ofstream(dir.path() / "xdg/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"/elsewhere\"\n";
  // The file under .config is still there, so the result shows that XDG_CONFIG_HOME takes
  // precedence over it.
  environment.set("XDG_CONFIG_HOME", (dir.path() / "xdg").string());
  EXPECT_EQ(user_download_directory(), std::filesystem::path("/elsewhere"));
}

// Without an entry, as on desktops that have no user-dirs.dirs, the user's
// own ~/Downloads; nothing when there is no such directory.
TEST(DownloadDirectory, WithoutAnEntryTheHomesDownloadsDirectory) {
  struct Case {
    const char* name;
    const char* user_dirs;             // null: no file
    const char* downloads;             // "dir", "file" or null: what ~/Downloads is
    std::optional<std::string> found;  // below HOME
  };
  // "the entry wins" also has a ~/Downloads directory, while Fetched is never created: an entry is
  // taken without a check that its directory exists. The last case shows that the fallback wants a
  // directory, not merely something of that name.
  const Case cases[] = {
      {"neither", nullptr, nullptr, std::nullopt},
      {"no file, ~/Downloads", nullptr, "dir", "Downloads"},
      {"a file without the entry", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "dir", "Downloads"},
      {"the entry wins", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", "dir", "Fetched"},
      {"~/Downloads is a file", nullptr, "file", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new home for each case keeps the files of one from deciding the next.
    test_support::TempDir dir;
    test_support::ScopedEnvironment environment;
    environment.set("HOME", dir.path().string());
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    if (c.user_dirs) {
      std::filesystem::create_directories(dir.path() / ".config");
      std::ofstream(dir.path() / ".config/user-dirs.dirs") << c.user_dirs;
    }
    // A string_view must not be built from a null pointer, so null becomes an empty text that
    // matches neither kind and creates nothing.
    const std::string_view downloads = c.downloads ? c.downloads : "";
    if (downloads == "dir") std::filesystem::create_directories(dir.path() / "Downloads");
    if (downloads == "file") std::ofstream(dir.path() / "Downloads") << "x";
    const auto found = user_download_directory();
    if (c.found) {
      EXPECT_EQ(found, dir.path() / *c.found);
    } else {
      EXPECT_EQ(found, std::nullopt);
    }
  }
}

}  // namespace
}  // namespace gui::downloads
