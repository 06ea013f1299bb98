// Whole loads that resolve colour schemes: a temporary home copied from
// data/scheme-home (a script, scheme files in ~/schemes and in
// ~/.config/tondrel-tty/colors, broken ones among them) and a second
// configuration directory copied from data/scheme-system. The per-window
// overrides pick the scheme of each case.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/load/config-loader.h"
#include "config/load/tests/load-test-inputs.h"
#include "test-support/capture-logger.h"
#include "test-support/temp-dir.h"

namespace config::load {
namespace {

namespace fs = std::filesystem;
using dynamic_value::Object;
using dynamic_value::Value;
using load_testing::reset_process_state;
using test_support::CaptureLogger;

// The build supplies this path. The tests work on copies, so what they add or remove never touches
// the data itself.
const fs::path kData = TONDREL_CONFIG_LOAD_TEST_DATA_DIR;

// Callers have to sort their expected messages too, because the order in which the records arrived
// is lost here.
std::vector<std::string> messages(logging::Level level, std::string_view target) {
  std::vector<std::string> out;
  for (const auto& record : CaptureLogger::instance().records_for(target)) {
    if (record.level == level && record.target == target) out.push_back(record.message);
  }
  std::sort(out.begin(), out.end());  // a directory lists its entries in no fixed order
  return out;
}

// An absent colour stays distinct from any colour text, so a table can expect either with one
// comparison.
std::optional<std::string> text(const std::optional<RgbaColor>& color) {
  if (!color) return std::nullopt;
  return color->to_string();
}

class SchemeResolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty root the paths below would be relative and the copies would land in the
    // current directory.
    ASSERT_FALSE(root_.path().empty());
    fs::copy(kData / "scheme-home", home(), fs::copy_options::recursive);
    fs::copy(kData / "scheme-system", root_.path() / "etc", fs::copy_options::recursive);
    // Names that are not UTF-8 are passed over, whatever they hold.
    std::ofstream(colors() / "\xff.toml") << "broken";
    // Opening a FIFO to read it would wait for a writer that never comes.
    ASSERT_EQ(mkfifo((colors() / "pipe.toml").c_str(), 0600), 0);
    reset_process_state();
    // The logger is shared by the whole process, so records of an earlier test would otherwise be
    // counted in this one.
    CaptureLogger::instance().clear();
  }
  void TearDown() override { reset_process_state(); }

  fs::path home() const { return root_.path() / "home"; }
  fs::path user_dir() const { return home() / ".config" / "tondrel-tty"; }
  fs::path colors() const { return user_dir() / "colors"; }
  fs::path system_dir() const { return root_.path() / "etc" / "tondrel-tty"; }

  // The user's directory comes before the system one, and the loader looks for scripts in that
  // order.
  LoadInputs inputs() const {
    return load_testing::test_inputs(home(), {user_dir(), system_dir()}, root_.path() / "data");
  }

  // The records every load logs for the broken files.
  std::vector<std::string> broken_file_errors() const {
    const auto failed = [&](std::string_view name, std::string_view why) {
      return "Color scheme in `" + (colors() / name).string() +
             "` failed to load: " + std::string(why);
    };
    // The file whose name is not UTF-8 has no entry, as it is passed over without a record. The
    // directory and the FIFO do have one: both carry the .toml extension but cannot be read as
    // files.
    std::vector<std::string> errors{
        failed("bad-syntax.toml",
               "parsing TOML: Error while parsing string: unescaped control characters "
               "other than TAB (U+0009) are explicitly prohibited (line 2, column 22)"),
        failed("folder.toml", "Is a directory"),
        failed(
            "latin1.toml",
            "stream did not contain valid UTF-8: invalid utf-8 sequence of 1 bytes from index 26"),
        failed("no-ansi.toml", "parsing TOML: scheme is missing ANSI colors"),
        failed("pipe.toml", "not a regular file"),
    };
    std::sort(errors.begin(), errors.end());
    return errors;
  }

  test_support::TempDir root_;
};

// Each row loads the same files and changes only the requested name. The foreground differs from
// source to source, so its value tells which definition was used.
TEST_F(SchemeResolutionTest, WhichSchemeWins) {
  const std::string not_found =
      "Your configuration specifies color_scheme=\"{}\" but that scheme was not found";
  // The format string is an ordinary variable, not a compile-time constant, so fmt has to be told
  // to check it at run time.
  const auto missing = [&](std::string_view name) {
    return std::vector<std::string>{fmt::format(fmt::runtime(not_found), name)};
  };
  const struct {
    const char* label;
    std::optional<std::string> scheme;  // nullopt: the script's choice
    std::optional<std::string> foreground;
    std::vector<std::string> errors;  // besides those of the broken files
  } cases[] = {
      {"color_scheme_dirs come first: ~/schemes/Dusk.toml, and colors/Dusk.toml is never read",
       std::nullopt,
       "#111111",
       {}},
      {"a scheme of the script keeps its name: colors/Inline.toml is never read",
       "Inline",
       "#0a0a0a",
       {}},
      {"files naming a scheme replace the script's, the last one read wins",
       "Harbour",
       "#555555",
       {}},
      {"a file registers under its metadata name", "Morning", "#121212", {}},
      {"and not under its stem", "Dawn", std::nullopt, missing("Dawn")},
      {"a file shadows a built-in scheme", "Dracula", "#131313", {}},
      {"a built-in scheme", "Builtin Dark", "#bbbbbb", {}},
      {"names compare exactly", "dusk", std::nullopt, missing("dusk")},
      {"\".toml\" has the empty stem", "", "#464646", {}},
      {"extensions in capitals are ignored", "Upper", std::nullopt, missing("Upper")},
      {"subdirectories are not entered", "Inner", std::nullopt, missing("Inner")},
      {"unknown keys in a scheme only warn", "Extra", "#141414", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CaptureLogger::instance().clear();
    Value overrides;
    // Without a scheme the overrides stay a null value, which leaves the script's own color_scheme
    // in force.
    if (c.scheme) overrides = Value(Object{{"color_scheme", *c.scheme}});
    auto loaded = load_config_with_overrides(inputs(), overrides);
    EXPECT_EQ(loaded.file_name, user_dir() / "tondrel-tty.lua");
    // Rows with errors must also name a scheme, since the name is dereferenced to build the
    // expected text. An unknown name is both logged and returned as the load's error.
    if (!c.errors.empty()) {
      // A name that no scheme has fails the load, naming it.
      ASSERT_FALSE(loaded.config);
      EXPECT_NE(loaded.config.error().to_string().find("no scheme is named '" + *c.scheme + "'"),
                std::string::npos)
          << loaded.config.error().to_string();
    } else {
      ASSERT_TRUE(loaded.config) << loaded.config.error().to_string();
      EXPECT_TRUE(loaded.warnings.empty());
      const Palette& palette = loaded.config->resolved_palette;
      EXPECT_EQ(text(palette.foreground), c.foreground);
      // The script's `colors` lie over whatever was resolved.
      EXPECT_EQ(text(palette.cursor_bg), "#ff0000");
      // This colour comes from the script's `colors`, so it must be present whichever scheme was
      // chosen.
      EXPECT_EQ(palette.indexed.at(17).to_string(), "#171717");
    }

    // This runs after both branches: the broken files are reported whether the load succeeded or
    // not, and none of them makes it fail.
    std::vector<std::string> errors = broken_file_errors();
    errors.insert(errors.end(), c.errors.begin(), c.errors.end());
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(messages(logging::Level::Error, "config::config"), errors);
  }
}

TEST_F(SchemeResolutionTest, WhatTheScanRegisteredAndLogged) {
  auto loaded = load_config(inputs());
  ASSERT_TRUE(loaded.config) << loaded.config.error().to_string();

  std::vector<std::string> names;
  for (const auto& [name, palette] : loaded.config->color_schemes) names.push_back(name);
  // Built-in schemes are not listed here although they can be selected. Dawn is missing too,
  // because schemes/Dawn.toml registers as Morning, the name in its metadata.
  EXPECT_EQ(names, (std::vector<std::string>{"", "Dracula", "Dusk", "Extra", "Harbour", "Inline",
                                             "Morning"}));
  // A scheme from a file keeps its indexed colours; colors adds its own.
  EXPECT_EQ(loaded.config->resolved_palette.indexed.at(16).to_string(), "#161616");
  EXPECT_TRUE(loaded.config->resolved_palette.ansi.has_value());

  const fs::path schemes = home() / "schemes";
  const auto loaded_from = [](std::string_view name, const fs::path& path) {
    return fmt::format("Loaded color scheme `{}` from {}", name, path.string());
  };
  // Harbour appears twice because both of its files are read and reported, while a single palette
  // remains under the name. Inline does not appear, since it comes from the script and not from a
  // file.
  std::vector<std::string> expected{
      loaded_from("", colors() / ".toml"),
      loaded_from("Dracula", schemes / "Dracula.toml"),
      loaded_from("Dusk", schemes / "Dusk.toml"),
      loaded_from("Extra", schemes / "extra-keys.toml"),
      loaded_from("Harbour", colors() / "harbour-file.toml"),
      loaded_from("Harbour", system_dir() / "colors" / "harbour-system.toml"),
      loaded_from("Morning", schemes / "Dawn.toml"),
  };
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> traces;
  // The same target may log other trace messages, so only those about loaded schemes are compared.
  for (const std::string& message : messages(logging::Level::Trace, "config::config")) {
    if (message.starts_with("Loaded color scheme")) traces.push_back(message);
  }
  EXPECT_EQ(traces, expected);
  EXPECT_EQ(messages(logging::Level::Error, "config::config"), broken_file_errors());
  // Outside the script's evaluation a scheme's unknown key is logged, not
  // handed back with the script's warnings.
  EXPECT_TRUE(loaded.warnings.empty());
  EXPECT_EQ(
      messages(logging::Level::Warn, "corvane_dynamic::error"),
      std::vector<std::string>{"`sparkle` is not a valid Palette field.  There are too many "
                               "alternatives to list here; consult the documentation in "
                               "docs/configuration.md (installed in share/doc/tondrel-tty/)"});
}

TEST_F(SchemeResolutionTest, PathsAreTakenFromTheScriptsDirectory) {
  // The overrides come from a window and have no file of their own, so relative paths in them are
  // taken from the directory of the loaded script. "fonts" becomes a path in the user's directory,
  // while the absolute /usr/share/fonts stays as it is.
  const Value overrides(Object{{"font_dirs", dynamic_value::Array{{"fonts", "/usr/share/fonts"}}},
                               {"window_background_image", "bg.png"}});
  auto loaded = load_config_with_overrides(inputs(), overrides);
  ASSERT_TRUE(loaded.config) << loaded.config.error().to_string();
  EXPECT_EQ(loaded.config->font_dirs,
            (std::vector<fs::path>{user_dir() / "fonts", "/usr/share/fonts"}));
  EXPECT_EQ(loaded.config->window_background_image, user_dir() / "bg.png");
  // Reading the first element of an empty list would be undefined, so the test has to stop here if
  // no background was derived.
  ASSERT_FALSE(loaded.config->background.empty());
  // The single image option is also turned into a background layer. That layer must carry the
  // resolved path, not the relative "bg.png", or the image would be sought in the current
  // directory.
  const auto* file =
      std::get_if<ImageFileSourceWrap>(&loaded.config->background.front().source.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->inner.path, user_dir() / "bg.png");
  EXPECT_EQ(loaded.config->font_rules.size(), 5u);
}

TEST_F(SchemeResolutionTest, SchemesWithoutAScript) {
  // The built-in script and the skip request look at the same directories;
  // only the script's ~/schemes is gone with the script.
  fs::remove(user_dir() / "tondrel-tty.lua");
  // The script is removed once, before the loop, so neither pass can find it; what differs between
  // the passes is the skip request.
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skip request" : "built-in script");
    // This clears the previous pass's pairs and skip request, so it has to come before the new
    // ones are set.
    reset_process_state();
    set_config_skip(skip);
    // The inner quotes make the value a Lua string; without them Harbour would be read as an
    // undefined variable.
    store_config_overrides({{"color_scheme", "'Harbour'"}});
    CaptureLogger::instance().clear();
    auto loaded = load_config(inputs());
    ASSERT_TRUE(loaded.config) << loaded.config.error().to_string();
    EXPECT_FALSE(loaded.file_name);
    // The colour is the same one the scripted load gives for this name, so the choice between the
    // two Harbour files does not depend on the script.
    EXPECT_EQ(text(loaded.config->resolved_palette.foreground), "#555555");
    // The count is checked before the lookup, which throws for a missing name.
    EXPECT_EQ(loaded.config->color_schemes.count("Dusk"), 1u);
    EXPECT_EQ(text(loaded.config->color_schemes.at("Dusk").foreground), "#565656")
        << "colors/Dusk.toml is broken, so the system directory's file registers the name";
    auto errors = broken_file_errors();
    // With no script nothing owns these two names, so the broken files are read.
    errors.push_back("Color scheme in `" + (colors() / "Dusk.toml").string() +
                     "` failed to load: parsing TOML: Error while parsing table header: expected "
                     "']', saw '\\n' (line 1, column 8)");
    errors.push_back("Color scheme in `" + (colors() / "Inline.toml").string() +
                     "` failed to load: parsing TOML: Error while parsing boolean: expected "
                     "'true', saw 'to' (line 1, column 9)");
    std::sort(errors.begin(), errors.end());
    // The five usual errors and the two added here must match exactly, so a broken file that is
    // silently skipped fails the test just as an unexpected error does.
    EXPECT_EQ(messages(logging::Level::Error, "config::config"), errors);
  }
}

}  // namespace
}  // namespace config::load
