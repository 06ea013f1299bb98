// Whole configuration loads in a temporary home with real Lua files.

#include "config/load/config-loader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/load/candidates.h"
#include "config/load/tests/load-test-inputs.h"
#include "startup-env/directories.h"
#include "startup-env/environment.h"

namespace config::load {
namespace {

namespace fs = std::filesystem;
using dynamic_value::Value;
using load_testing::reset_process_state;

// The parent directories are made first because an output stream does not create them. Binary mode
// keeps bytes such as a byte order mark or a lone 0xFF exactly as given. The stream is a
// temporary, so it is flushed and closed when the statement ends and a load that follows sees the
// complete file.
void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The error is read only when there is no configuration, so this can be streamed into an assertion
// message whichever way the load went.
std::string error_text(const LoadedConfig& loaded) {
  return loaded.config ? std::string("(no error)") : loaded.config.error().to_string();
}

// The value of `term` is the mark by which a test tells which script was used. The text is put
// between single quotes without escaping, so it must hold no quote, backslash or line break.
std::string term_script(std::string_view term) {
  return "return { term = '" + std::string(term) + "' }\n";
}

// A temporary home with ~/.config/tondrel-tty and a second, system-wide
// configuration directory; the load settings and the two variables are
// cleared before and after each test.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs of the test binary apart, and the test name keeps the
    // tests of one process apart.
    root_ = fs::temp_directory_path() /
            ("config-loader-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a directory left by an interrupted run could still be here with
    // configuration files in it.
    fs::remove_all(root_);
    home_ = root_ / "home";
    fs::create_directories(home_);
    user_dir_ = home_ / ".config" / "tondrel-tty";
    system_dir_ = root_ / "etc" / "tondrel-tty";
    reset_process_state();
  }

  void TearDown() override {
    reset_process_state();
    fs::remove_all(root_);
  }

  LoadInputs inputs() const { return inputs_with_dirs({user_dir_, system_dir_}); }

  // The order of `dirs` matters: a file in an earlier directory is preferred to one in a later
  // directory.
  LoadInputs inputs_with_dirs(std::vector<fs::path> dirs) const {
    return load_testing::test_inputs(home_, std::move(dirs), root_ / "data");
  }

  // Returns no value for an unset variable and an empty string for a variable set to nothing; the
  // tests rely on telling the two apart.
  static std::optional<std::string> env(std::string_view name) {
    return startup_env::env_get(name);
  }

  // SetUp creates root_ and home_ on disk. The two configuration directories are only names until
  // a test writes into them, so a test that writes nothing starts with no configuration at all.
  fs::path root_, home_, user_dir_, system_dir_;
};

// Each row takes away the highest-ranking candidate of the row before and leaves the lower ones in
// place. The third row, for example, has home, user and system files and must pick the home file.
// The user and system files share a file name and therefore the same `term`, so it is the check of
// file_name that tells those two apart.
TEST_F(LoaderTest, TriesTheCandidatesInOrderAndUsesTheFirstThatExists) {
  const fs::path home_file = home_ / ".tondrel-tty.lua";
  const fs::path user_file = user_dir_ / "tondrel-tty.lua";
  const fs::path system_file = system_dir_ / "tondrel-tty.lua";
  const fs::path named_file = root_ / "named.lua";
  const fs::path env_file = root_ / "env.lua";
  const struct {
    const char* label;
    bool command_line, environment, home, user, system;
    fs::path expected;
  } cases[] = {
      {"command line first", true, true, true, true, true, named_file},
      {"then the variable", false, true, true, true, true, env_file},
      {"then the home file", false, false, true, true, true, home_file},
      {"then the user directory", false, false, false, true, true, user_file},
      {"then the system directory", false, false, false, false, true, system_file},
  };
  for (const auto& c : cases) {
    reset_process_state();
    // This also deletes the home directory and the files of the previous row; write_file makes
    // again whatever directories the present row needs.
    fs::remove_all(root_);
    // The element type of the list is deduced from the first entry, which is why that one spells
    // out std::pair and the others can be plain braces.
    for (const auto& [present, path] : {std::pair{c.command_line, named_file},
                                        {c.environment, env_file},
                                        {c.home, home_file},
                                        {c.user, user_file},
                                        {c.system, system_file}}) {
      if (present) write_file(path, term_script(path.filename().string()));
    }
    if (c.command_line) set_config_file_override(named_file);
    if (c.environment) startup_env::env_set(kConfigFileVariable, env_file.native());

    auto loaded = load_config(inputs());
    ASSERT_TRUE(loaded.config) << c.label << ": " << error_text(loaded);
    EXPECT_EQ(loaded.file_name, c.expected) << c.label;
    EXPECT_EQ(loaded.config->term, c.expected.filename().string()) << c.label;
    EXPECT_TRUE(loaded.lua.has_value()) << c.label;
    // A successful load writes both variables itself. In the first row the file variable starts as
    // env.lua and must end as named.lua, with the directory variable set to the parent of
    // named.lua.
    EXPECT_EQ(env(kConfigFileVariable), c.expected.string()) << c.label;
    EXPECT_EQ(env(kConfigDirVariable), c.expected.parent_path().string()) << c.label;
  }
}

// A file named on the command line or by the variable has to exist. The home file written here
// would load if the search went on, so a success would show that the missing file had been
// skipped.
TEST_F(LoaderTest, RequiredCandidatesFailWithoutFallingBack) {
  write_file(home_ / ".tondrel-tty.lua", term_script("home"));
  const fs::path missing = root_ / "missing.lua";
  const struct {
    const char* label;
    std::optional<fs::path> command_line;
    std::optional<std::string> environment;
    std::string expected;
  } cases[] = {
      {"missing command-line file", missing, std::nullopt,
       "Error opening " + missing.string() + ": No such file or directory"},
      {"command line wins over an existing variable file", missing,
       (home_ / ".tondrel-tty.lua").string(),
       "Error opening " + missing.string() + ": No such file or directory"},
      {"missing variable file", std::nullopt, missing.string(),
       "Error opening " + missing.string() + ": No such file or directory"},
      {"empty variable", std::nullopt, "", "Error opening : No such file or directory"},
  };
  for (const auto& c : cases) {
    reset_process_state();
    set_config_file_override(c.command_line);
    // An empty string still counts as a named file. The load then tries to open an empty path,
    // which is why nothing stands between "opening" and the colon in the last expected message.
    if (c.environment) startup_env::env_set(kConfigFileVariable, *c.environment);
    auto loaded = load_config(inputs());
    ASSERT_FALSE(loaded.config) << c.label;
    EXPECT_EQ(loaded.config.error().to_string(), c.expected) << c.label;
    // The file that failed is reported along with the error. The variable's value is dereferenced
    // only when no command-line file is given, so each row must fill in at least one of the two.
    EXPECT_EQ(loaded.file_name, c.command_line ? *c.command_line : fs::path(*c.environment))
        << c.label;
    EXPECT_FALSE(loaded.lua.has_value()) << c.label;
    // A failed load leaves the variables as they were.
    EXPECT_EQ(env(kConfigFileVariable), c.environment) << c.label;
  }
}

// An optional candidate is passed over only when it is absent. Here the home file exists but
// cannot be used, and the load must stop with its error although the user file behind it would
// load with the term "user".
TEST_F(LoaderTest, ABrokenHomeFileEndsTheSearch) {
  write_file(user_dir_ / "tondrel-tty.lua", term_script("user"));
  const fs::path home_file = home_ / ".tondrel-tty.lua";
  const struct {
    const char* label;
    std::function<void()> make;
    std::string fragment;
    // This is true for the syntax error as well, where no statement of the script is executed. It
    // is false for the two rows that fail while the file is being read.
    bool ran;  // the script ran, and its context is kept for what it watches
  } cases[] = {
      {"a directory", [&] { fs::create_directories(home_file); },
       "Error reading " + home_file.string() + ": Is a directory", false},
      {"not UTF-8", [&] { write_file(home_file, "return { term = '\xff' }"); },
       "Error reading " + home_file.string() + ": stream did not contain valid UTF-8", false},
      {"a syntax error", [&] { write_file(home_file, "return {"); },
       ":1: unexpected symbol near <eof>", true},
      {"a run-time error", [&] { write_file(home_file, "error('boom')"); }, ":1: boom", true},
      {"an ill-typed option", [&] { write_file(home_file, "return { font_size = 'big' }"); },
       "Error converting lua value returned by script " + home_file.string() +
           " to Config struct: ",
       true},
  };
  for (const auto& c : cases) {
    reset_process_state();
    // The first row leaves a directory at this path, and a file could not be written there until
    // it is gone.
    fs::remove_all(home_file);
    // The value is a sentinel set after the reset: it would change if a failed load wrote the
    // script's directory or cleared the variable.
    startup_env::env_set(kConfigDirVariable, "/kept");
    c.make();
    auto loaded = load_config(inputs());
    ASSERT_FALSE(loaded.config) << c.label;
    // The fragments are searched for rather than compared whole, since Lua's messages carry the
    // chunk's name in front and the conversion error has its cause behind.
    EXPECT_NE(error_text(loaded).find(c.fragment), std::string::npos)
        << c.label << ": " << error_text(loaded);
    // That wording belongs to a file that is not there; a file that exists but is unusable must be
    // reported differently.
    EXPECT_FALSE(error_text(loaded).starts_with("Error opening")) << c.label;
    EXPECT_EQ(loaded.file_name, home_file) << c.label;
    EXPECT_EQ(loaded.lua.has_value(), c.ran) << c.label;
    EXPECT_TRUE(loaded.warnings.empty()) << c.label;
    EXPECT_EQ(env(kConfigDirVariable), "/kept") << c.label;
  }
}

TEST_F(LoaderTest, ErrorsNameTheWholePathOfTheFile) {
  // Longer than the names Lua shows whole.
  const fs::path dir = root_ / "a-configuration-directory-with-a-long-name" / "and-another-level";
  fs::create_directories(dir);
  const fs::path file = dir / "tondrel-tty.lua";
  // Lua's default limit for a chunk name in a message is 60 bytes including the terminator.
  // Without this check a short temporary directory could let the test pass with no shortening to
  // detect.
  ASSERT_GT(file.string().size(), 80u);
  for (const auto& [text, position] : std::vector<std::pair<std::string, std::string>>{
           {"local x = 1\nlocal y = 2\nlocal z = 3\nreturn {", ":4: unexpected symbol near <eof>"},
           {"local t = nil\n\n\nreturn t.field", ":4: attempt to index a nil value"}}) {
    reset_process_state();
    write_file(file, text);
    // The directory is not among those searched, so the file has to be named through the variable.
    startup_env::env_set(kConfigFileVariable, file.string());
    auto loaded = load_config(inputs());
    ASSERT_FALSE(loaded.config);
    const std::string error = error_text(loaded);
    EXPECT_NE(error.find(file.string() + position), std::string::npos) << error;
    // Lua puts "..." in place of the part of a name it cuts off, so its absence shows that the
    // path was given whole.
    EXPECT_EQ(error.find("..."), std::string::npos) << error;
  }
}

// Each mark is the three bytes EF BB BF. The run of three shows that dropping does not stop after
// the first mark. The second pass overwrites the file of the first, since opening for output
// truncates it.
TEST_F(LoaderTest, LeadingByteOrderMarksAreDropped) {
  for (std::string marks : {"\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"}) {
    write_file(home_ / ".tondrel-tty.lua", marks + term_script("bom"));
    auto loaded = load_config(inputs());
    ASSERT_TRUE(loaded.config) << error_text(loaded);
    EXPECT_EQ(loaded.config->term, "bom");
  }
}

TEST_F(LoaderTest, WithNoFileTheBuiltInScriptAppliesTheTondrelLayer) {
  // A directory inherited from some earlier configuration must not survive a load that used no
  // file; both variables are expected to be unset afterwards.
  startup_env::env_set(kConfigDirVariable, "/stale");
  auto loaded = load_config(inputs());
  ASSERT_TRUE(loaded.config) << error_text(loaded);
  EXPECT_FALSE(loaded.file_name.has_value());
  EXPECT_TRUE(loaded.lua.has_value());
  // Equality here would mean that the built-in script had changed nothing.
  EXPECT_NE(*loaded.config, Config::default_config());
  EXPECT_FALSE(env(kConfigFileVariable).has_value());
  EXPECT_FALSE(env(kConfigDirVariable).has_value());
  // This pins the length of the built-in text in bytes, so a change of that length has to be made
  // here too.
  EXPECT_EQ(default_config_text().size(), 392u);
}

TEST_F(LoaderTest, TheSkipRequestOpensNothingAndGivesThePlainDefaults) {
  const fs::path env_file = root_ / "env.lua";
  // The script fails if it runs, and the variable would make it a required candidate. A successful
  // load therefore shows that the skip request is honoured before any candidate is considered.
  write_file(env_file, "error('must not run')");
  startup_env::env_set(kConfigFileVariable, env_file.native());
  set_config_skip(true);
  store_config_overrides({{"font_size", "15"}});

  auto loaded = load_config_with_overrides(
      inputs(), Value(dynamic_value::Object({{Value("term"), Value("window")}})));
  ASSERT_TRUE(loaded.config) << error_text(loaded);
  EXPECT_FALSE(loaded.file_name.has_value());
  EXPECT_TRUE(loaded.lua.has_value());
  EXPECT_FALSE(env(kConfigFileVariable).has_value());
  Config expected = Config::default_config();
  expected.font_size = 15;  // the command-line pair still applies, the window's value does not
  // The expected value follows the same steps by hand: plain defaults, then the pair, then the
  // derived values with no configuration file to start from.
  EXPECT_EQ(*loaded.config, expected.compute_derived_defaults(std::nullopt, inputs().config_dirs));
}

TEST_F(LoaderTest, RelativeConfigurationDirectoriesAreNeverSearched) {
  // A current directory holding a configuration that would leave a marker.
  const fs::path cwd = root_ / "checkout";
  const fs::path marker = root_ / "marker";
  // Opening the marker for writing creates it, so it would appear even if the script's result were
  // thrown away later.
  write_file(cwd / "tondrel-tty" / "tondrel-tty.lua",
             "io.open('" + marker.string() + "', 'w'):close()\nreturn {}\n");
  fs::create_directories(system_dir_);

  // The directory rules read these functions instead of the process environment. XDG_CONFIG_DIRS
  // holds three entries: the absolute etc directory, an empty one and "rel". Only the first is
  // kept, and adding the program's directory name to it gives system_dir_. The relative
  // XDG_CONFIG_HOME is ignored in favour of ~/.config.
  startup_env::DirectorySources sources{[&](std::string_view name) -> std::optional<std::string> {
                                          if (name == "HOME") return home_.string();
                                          if (name == "XDG_CONFIG_HOME") return "relative-home";
                                          if (name == "XDG_CONFIG_DIRS")
                                            return system_dir_.parent_path().string() + "::rel";
                                          return std::nullopt;
                                        },
                                        [] { return std::nullopt; },
                                        {}};
  auto dirs = startup_env::config_dirs_from(sources);
  ASSERT_TRUE(dirs);
  EXPECT_EQ(*dirs, (std::vector<fs::path>{user_dir_, system_dir_}));

  // The current directory belongs to the whole process. It is put back before the assertions
  // because a failing ASSERT leaves the test at once, and TearDown would then delete the directory
  // the process stands in.
  const fs::path previous = fs::current_path();
  fs::current_path(cwd);
  auto loaded = load_config(inputs_with_dirs(*dirs));
  fs::current_path(previous);
  ASSERT_TRUE(loaded.config) << error_text(loaded);
  // The system directory exists but holds no file, so the load ends with the built-in script
  // rather than an error.
  EXPECT_FALSE(loaded.file_name.has_value());
  EXPECT_FALSE(fs::exists(marker));

  // Even handed a relative directory, the loader leaves it out.
  EXPECT_EQ(build_candidates({home_, {"tondrel-tty", system_dir_}, std::nullopt, std::nullopt}),
            (std::vector<Candidate>{{home_ / ".tondrel-tty.lua", false},
                                    {system_dir_ / "tondrel-tty.lua", false}}));
}

// Three layers set the font size: the script says 11, the stored pair 14 and the window 20. The
// window's value is laid on last and wins.
TEST_F(LoaderTest, OverridesAndWarnings) {
  write_file(home_ / ".tondrel-tty.lua", "return { font_size = 11, no_such_option = 1 }\n");
  // The values of pairs are Lua expressions. The literal nil leaves `term` at its default and is
  // not an error, unlike an undefined name that happens to evaluate to nil.
  store_config_overrides({{"font_size", "14"}, {"term", "nil"}});
  auto loaded = load_config_with_overrides(
      inputs(), Value(dynamic_value::Object({{Value("font_size"), Value(std::int64_t{20})}})));
  ASSERT_TRUE(loaded.config) << error_text(loaded);
  EXPECT_EQ(loaded.config->font_size, 20);
  EXPECT_EQ(loaded.config->term, Config::default_config().term);
  // An unknown option in the script is passed on as a warning and the rest of the script still
  // applies.
  ASSERT_EQ(loaded.warnings.size(), 1u);
  EXPECT_NE(loaded.warnings[0].find("no_such_option"), std::string::npos) << loaded.warnings[0];

  // The stored pairs outlast a load while the window's values belong to one call, so the size
  // falls back from 20 to 14 and not to the script's 11.
  loaded = load_config(inputs());
  ASSERT_TRUE(loaded.config) << error_text(loaded);
  EXPECT_EQ(loaded.config->font_size, 14);
}

// The script defines only an ssh domain, so the unix domain it collides with comes from the
// defaults. The clash shows up after the script has run and its values have been converted, and it
// still fails the whole load.
TEST_F(LoaderTest, DomainNamesUsedTwiceFailTheLoad) {
  constexpr std::string_view kConflict =
      "ssh domain with name \"unix\" conflicts with another existing unix domain with the same "
      "name";
  const fs::path home_file = home_ / ".tondrel-tty.lua";
  write_file(home_file, "return { ssh_domains = { { name = 'unix', remote_address = 'h' } } }\n");
  auto loaded = load_config(inputs());
  ASSERT_FALSE(loaded.config);
  EXPECT_EQ(error_text(loaded), kConflict);
  EXPECT_EQ(loaded.file_name, home_file);
  // The file was found and run, yet the variable is written only for a load that succeeds.
  EXPECT_FALSE(env(kConfigFileVariable).has_value());

  // Pairs go through the same check when they are set, without waiting for a load; the prefix
  // tells where the conflict was found.
  auto checked = set_config_overrides(
      {{"ssh_domains", "{ { name = 'unix', remote_address = 'h' } }"}}, inputs().make_context);
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error().to_string(), "check_consistency: " + std::string(kConflict));
}

TEST_F(LoaderTest, EveryPathFillsInTheDerivedValues) {
  // A failed load counts as zero rules, so the comparison fails with the error text instead of
  // reading a configuration that is not there.
  const auto derived_rules = [](const LoadedConfig& loaded) {
    return loaded.config ? loaded.config->font_rules.size() : 0u;
  };
  // This load has to come before the script is written, or the search would find the file and the
  // built-in path would go untested.
  auto built_in = load_config(inputs());
  EXPECT_EQ(derived_rules(built_in), 5u) << error_text(built_in);

  write_file(home_ / ".tondrel-tty.lua", "return { font_dirs = { 'fonts' } }\n");
  auto script = load_config(inputs());
  EXPECT_EQ(derived_rules(script), 5u) << error_text(script);
  ASSERT_TRUE(script.config);
  // A relative path in a script is taken from the directory of that script, here the home
  // directory.
  EXPECT_EQ(script.config->font_dirs, std::vector<fs::path>{home_ / "fonts"});

  set_config_skip(true);
  auto plain = load_config(inputs());
  EXPECT_EQ(derived_rules(plain), 5u) << error_text(plain);
  auto overridden = overridden_default_config(inputs());
  ASSERT_TRUE(overridden.config) << overridden.config.error().to_string();
  // With no pairs stored, the function that applies overrides to the defaults must agree with a
  // skipped load in every option, derived ones included.
  EXPECT_EQ(*overridden.config, *plain.config);
}

TEST_F(LoaderTest, WithoutAKeptLuaStateASkippedLoadMakesNoneAndGivesTheSameConfig) {
  set_config_skip(true);
  const LoadedConfig kept = load_config(inputs());
  ASSERT_TRUE(kept.config) << error_text(kept);
  ASSERT_TRUE(kept.lua.has_value());

  int made = 0;
  LoadInputs without = inputs();
  // The original factory is copied before the member is replaced. Calling without.make_context
  // inside the new function would call itself without end.
  const LuaContextFactory base = without.make_context;
  without.make_context = [&](const fs::path& file) {
    ++made;
    return base(file);
  };
  without.keep_lua_state = false;
  const LoadedConfig loaded = load_config(without);
  ASSERT_TRUE(loaded.config) << error_text(loaded);
  // The comparison further down shows that leaving the context out changes nothing in the result.
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(loaded.lua.has_value());
  EXPECT_EQ(*loaded.config, *kept.config);

  // A script still runs, in a state of its own.
  set_config_skip(false);
  write_file(user_dir_ / "tondrel-tty.lua", term_script("from-script"));
  const LoadedConfig scripted = load_config(without);
  ASSERT_TRUE(scripted.config) << error_text(scripted);
  // The skipped load made none, so the one context counted belongs to the script.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(scripted.config->term, "from-script");
}

// The built-in layer sets only the key bindings: a caller that reads none
// gets, without a file of the person's own, the layer's result for every
// other option without a Lua context.
TEST_F(LoaderTest, WithoutTheLayersOptionsNoFileGivesTheBuiltInConfigurationWithoutLua) {
  const LoadedConfig built_in = load_config(inputs());
  ASSERT_TRUE(built_in.config) << error_text(built_in);

  int made = 0;
  LoadInputs unread = inputs();
  const LuaContextFactory base = unread.make_context;
  unread.make_context = [&](const fs::path& file) {
    ++made;
    return base(file);
  };
  unread.keep_lua_state = false;
  // Both switches are needed for this path: the caller neither keeps the Lua state nor reads the
  // options that the built-in layer sets.
  unread.reads_layer_options = false;
  const LoadedConfig plain = load_config(unread);
  ASSERT_TRUE(plain.config) << error_text(plain);
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(plain.lua.has_value());
  EXPECT_FALSE(plain.file_name.has_value());

  const Value layered = built_in.config->to_dynamic();
  const Value without = plain.config->to_dynamic();
  // Options are compared one at a time so that a failure names the option. A new option set by the
  // built-in layer fails here, which tells the maintainer that the shortcut without Lua no longer
  // gives the same result for it.
  for (std::string_view name : Config::option_names()) {
    const Value& a = *layered.as_object()->get_by_str(name);
    const Value& b = *without.as_object()->get_by_str(name);
    // If the two were equal, the exception for this option would have lost its reason.
    if (name == "keys") {
      EXPECT_FALSE(dynamic_value::same_content(a, b)) << "the layer binds no keys any more";
    } else {
      EXPECT_TRUE(dynamic_value::same_content(a, b))
          << name << ": the built-in layer sets " << a.debug_string();
    }
  }

  // Overrides are laid on the layer's result as for everyone.
  store_config_overrides({{"font_size", "14"}});
  const LoadedConfig overridden = load_config(unread);
  ASSERT_TRUE(overridden.config) << error_text(overridden);
  // Pairs are Lua expressions and need a context, so the shortcut is not taken: the count goes
  // from 0 to 1, and the layer's key bindings are back although the caller said it does not read
  // them.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(overridden.config->keys, built_in.config->keys);
  EXPECT_EQ(overridden.config->font_size, 14);
  // The pair is removed so that the next load depends on the script alone.
  store_config_overrides({});

  // A script of the person's own still runs.
  write_file(user_dir_ / "tondrel-tty.lua", term_script("from-script"));
  const LoadedConfig scripted = load_config(unread);
  ASSERT_TRUE(scripted.config) << error_text(scripted);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(scripted.config->term, "from-script");
}

TEST_F(LoaderTest, OverridesMakeALuaStateOnlyWhenThereArePairs) {
  int made = 0;
  const LoadInputs base = inputs();
  const LuaContextFactory counting = [&](const fs::path& file) {
    ++made;
    return base.make_context(file);
  };
  // An empty list needs nothing evaluated, so neither setting nor applying it may call the
  // factory, and applying it gives the plain defaults.
  ASSERT_TRUE(set_config_overrides({}, counting));
  EXPECT_EQ(made, 0);
  auto plain = apply_config_overrides(counting);
  ASSERT_TRUE(plain) << plain.error().to_string();
  EXPECT_EQ(made, 0);
  EXPECT_EQ(*plain, Config::default_config());

  ASSERT_TRUE(set_config_overrides({{"font_size", "14"}}, counting));
  // The context is made at the time of setting, because the pairs are evaluated there to check
  // them.
  EXPECT_EQ(made, 1);
}

TEST_F(LoaderTest, SetConfigOverridesChecksThePairs) {
  const auto make = inputs().make_context;
  EXPECT_TRUE(set_config_overrides({{"font_size", "14"}}, make));
  // Setting keeps the pairs and reports whether they are valid; applying evaluates them over the
  // defaults and returns the resulting configuration.
  auto applied = apply_config_overrides(make);
  ASSERT_TRUE(applied) << applied.error().to_string();
  EXPECT_EQ(applied->font_size, 14);

  // The rows fail at different stages: an option name that does not exist, a value of the wrong
  // type, and a bare word. Since values are Lua expressions, xterm without its own quotes is an
  // undefined global and gives nil; the string would be written 'xterm' with the quotes.
  const struct {
    std::vector<OverridePair> pairs;
    std::string fragment;
  } cases[] = {
      {{{"font_sise", "14"}}, "font_sise"},
      {{{"font_size", "'big'"}}, "Error converting lua value from overrides to Config struct"},
      {{{"term", "xterm"}}, "xterm evaluated as nil"},
  };
  for (const auto& c : cases) {
    auto checked = set_config_overrides(c.pairs, make);
    ASSERT_FALSE(checked) << c.fragment;
    EXPECT_NE(checked.error().to_string().find(c.fragment), std::string::npos)
        << checked.error().to_string();
    EXPECT_EQ(config_overrides(), c.pairs);  // kept although they failed
    EXPECT_TRUE(is_config_overridden());
  }
}

}  // namespace
}  // namespace config::load
