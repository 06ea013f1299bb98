// The split argument from Lua tables, the size rule of a split, the command
// fragment's builder and the keys of a pane entry.

#include "lua-api/mux/spawn-records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lua-support/lua-convert.h"
#include "test-support/lua-chunk.h"

namespace lua_api {
namespace {

using Kind = config::SpawnTabDomain::Kind;

// Turns short Lua literals into spawn and split records and checks what comes out. SetUp gives
// each test its own Lua state; split_of and record_of put "return " before the literal, run it and
// convert the one value it leaves, passing on the error if either step fails. The tests then read
// the record itself or what split_request and to_command_builder make of it. Records that travel
// the other way, towards Lua, are checked through to_dynamic.
class SpawnRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = lua_support::LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
  }
  errors::Result<SplitPane> split_of(const std::string& lua) {
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_chunk(L, "return " + lua, 1);
    if (!ran) return errors::fail(ran.error());
    // Index -1 is the chunk's single result, so the conversion must run before anything else is
    // pushed.
    return lua_support::from_lua_via_dynamic<SplitPane>(L, -1, kSplitPaneType);
  }

  // The same path as split_of for any record type. The type name is passed on its own because it
  // ends up in the error text, which the failure cases look for.
  template <class Record>
  errors::Result<Record> record_of(const std::string& lua, std::string_view type) {
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_chunk(L, "return " + lua, 1);
    if (!ran) return errors::fail(ran.error());
    return lua_support::from_lua_via_dynamic<Record>(L, -1, type);
  }

  std::shared_ptr<lua_support::LuaState> lua_;
  // Borrowed from lua_, and usable only while lua_ keeps the state open.
  lua_State* L = nullptr;
};

TEST_F(SpawnRecordsTest, ATableBecomesTheSplitRequestItAsksFor) {
  struct Case {
    const char* lua;
    mux::SplitDirection direction;
    bool second;
    bool top_level;
    Kind domain;
  };
  // The empty table behaves like a split to the right: horizontal, with the new pane second.
  // 'Left' keeps the axis and flips the side, and 'Top' does the same on the vertical axis. The
  // misspelled key in the last row is deliberate: an unknown key is ignored, so the pane stays
  // second although the value says 'Left'.
  const Case cases[] = {
      {"{}", mux::SplitDirection::Horizontal, true, false, Kind::DefaultDomain},
      {"{direction = 'Left'}", mux::SplitDirection::Horizontal, false, false, Kind::DefaultDomain},
      {"{direction = 'Top', top_level = true}", mux::SplitDirection::Vertical, false, true,
       Kind::DefaultDomain},
      {"{direction = 'Bottom', domain = 'CurrentPaneDomain'}", mux::SplitDirection::Vertical, true,
       false, Kind::CurrentPaneDomain},
      {"{domain = {DomainName = 'remote'}, dierction = 'Left'}", mux::SplitDirection::Horizontal,
       true, false, Kind::DomainName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lua);
    auto split = split_of(c.lua);
    ASSERT_TRUE(split) << split.error().to_string();
    mux::SplitRequest request = split->split_request();
    EXPECT_EQ(request.direction, c.direction);
    EXPECT_EQ(request.target_is_second, c.second);
    EXPECT_EQ(request.top_level, c.top_level);
    EXPECT_EQ(split->domain.kind, c.domain);
    // No row gives a size, so the default of half must hold whatever the direction or domain.
    EXPECT_EQ(request.size.kind, mux::SplitSize::Kind::Percent);
    EXPECT_EQ(request.size.value, 50u);
  }
  // The kind checked above does not show that the name inside the DomainName table was kept.
  EXPECT_EQ(split_of("{domain = {DomainName = 'remote'}}")->domain.name, "remote");
}

// Not the same as passing an empty table: "{}" yields DefaultDomain, while a missing argument
// stays in CurrentPaneDomain.
TEST_F(SpawnRecordsTest, NoArgumentSplitsInThePanesOwnDomainAtHalf) {
  SplitPane split = SplitPane::without_argument();
  EXPECT_EQ(split.domain.kind, Kind::CurrentPaneDomain);
  EXPECT_EQ(split.split_request().size.value, 50u);
  EXPECT_TRUE(split.split_request().target_is_second);
  EXPECT_FALSE(split.command.args);
}

TEST_F(SpawnRecordsTest, AValueOfTheWrongShapeNamesWhatWasWrong) {
  struct Case {
    const char* lua;
    const char* error;
  };
  // Each row needs only a part of the message. Variant names are case-sensitive, so 'left' fails
  // where 'Left' passes. A bare 'remote' is no domain either, because a named domain has to be
  // written as {DomainName = 'remote'}.
  const Case cases[] = {
      {"true",
       "error converting Lua boolean to mux_lua::pane::SplitPane (Cannot convert `Bool` to "
       "`SplitPane`)"},
      {"{direction = 'left'}", "HandySplitDirection"},
      {"{direction = 'left'}", "`left` is not a valid HandySplitDirection variant"},
      {"{args = 'vim'}", "args"},
      {"{size = 'big'}", "size"},
      {"{domain = 'remote'}", "domain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lua);
    auto split = split_of(c.lua);
    // Stops the test before error() is read from a result that holds a value.
    ASSERT_FALSE(split);
    EXPECT_NE(split.error().to_string().find(c.error), std::string::npos)
        << split.error().to_string();
  }
}

TEST_F(SpawnRecordsTest, TheSizeIsAShareBelowOneAndCellsFromOne) {
  struct Case {
    float size;
    mux::SplitSize::Kind kind;
    std::size_t value;
  };
  using K = mux::SplitSize::Kind;
  constexpr auto kMost = std::numeric_limits<std::size_t>::max();
  // Zero stands for the default half. Other values below 1 are shares, so 0.3 gives 30 percent,
  // 0.001 falls to 0, and negative ones stop at 0. From 1 on they are whole cells with the
  // fraction dropped: 2.9 gives 2. NaN is not below 1 in any comparison and lands in cells with 0,
  // while values too large for size_t, infinity included, give its maximum.
  const Case cases[] = {
      {0.0f, K::Percent, 50},  {0.5f, K::Percent, 50},  {0.3f, K::Percent, 30},
      {0.45f, K::Percent, 45}, {0.001f, K::Percent, 0}, {-3.0f, K::Percent, 0},
      {-INFINITY, K::Percent, 0}, {1.0f, K::Cells, 1}, {2.9f, K::Cells, 2},
      {20.0f, K::Cells, 20},   {NAN, K::Cells, 0},      {INFINITY, K::Cells, kMost},
      {1e30f, K::Cells, kMost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    mux::SplitSize size = split_size_of(c.size);
    EXPECT_EQ(size.kind, c.kind);
    EXPECT_EQ(size.value, c.value);
  }
  // A Lua integer is accepted for the float field as well, and gives ten.
  EXPECT_EQ(split_of("{size = 10}")->split_request().size.value, 10u);
}

TEST_F(SpawnRecordsTest, TheCommandFragmentCarriesItsDirectoryAndVariablesOnlyWithArguments) {
  auto with_args =
      split_of("{args = {'top', '-d', '1'}, cwd = '/srv', set_environment_variables = {K = 'v'}}");
  ASSERT_TRUE(with_args) << with_args.error().to_string();
  // The builder is made from an rvalue, so the record's command is not to be read after this line.
  auto [command, dir] = std::move(with_args->command).to_command_builder();
  ASSERT_TRUE(command);
  EXPECT_EQ(command->get_argv(), (std::vector<std::string>{"top", "-d", "1"}));
  EXPECT_EQ(command->get_cwd(), "/srv");
  EXPECT_EQ(command->get_env("K"), "v");
  // With arguments the directory lives in the builder, and the second result stays empty.
  EXPECT_FALSE(dir);

  auto only_dir = split_of("{cwd = '/srv', set_environment_variables = {K = 'v'}}");
  ASSERT_TRUE(only_dir);
  // Without arguments there is no builder to hold K, and the pair has room for the directory
  // alone.
  auto [no_command, separate] = std::move(only_dir->command).to_command_builder();
  EXPECT_FALSE(no_command);
  EXPECT_EQ(separate, "/srv");

  // An empty list is not a missing one: it still produces a builder, whose argv is empty.
  auto empty_args = split_of("{args = {}}");
  ASSERT_TRUE(empty_args) << empty_args.error().to_string();
  auto [empty, none] = std::move(empty_args->command).to_command_builder();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->get_argv().empty());
}

TEST_F(SpawnRecordsTest, APaneEntryHasItsNineKeys) {
  PaneWithInfo entry{1, true, false, 2, 3, 40, 400, 20, 400};
  auto value = entry.to_dynamic();
  const auto* object = value.as_object();
  ASSERT_TRUE(object);
  // The count catches an added key; the loop below catches a renamed or missing one.
  EXPECT_EQ(object->size(), 9u);
  for (const char* key : {"index", "is_active", "is_zoomed", "left", "top", "width", "pixel_width",
                          "height", "pixel_height"}) {
    EXPECT_TRUE(object->get_by_str(key)) << key;
  }
}

TEST_F(SpawnRecordsTest, TheSpawnRecordsDefaultsSizesAndUnknownKeys) {
  // 'domian' is misspelled on purpose: it raises no error, and the domain keeps its default.
  auto window = record_of<SpawnWindow>("{ width = 80, domian = 'x', args = { 'top' } }",
                                       kSpawnWindowType);
  ASSERT_TRUE(window) << window.error().to_string();
  EXPECT_EQ(window->domain.kind, Kind::DefaultDomain);
  EXPECT_EQ(window->width, std::optional<std::size_t>(80));
  EXPECT_EQ(window->height, std::nullopt);
  EXPECT_EQ(window->command.args, std::optional<std::vector<std::string>>({"top"}));
  auto tab = record_of<SpawnTab>("{ cwd = '/tmp' }", kSpawnTabType);
  ASSERT_TRUE(tab) << tab.error().to_string();
  // A tab defaults to the current pane's domain, unlike the window above, which uses the default
  // domain.
  EXPECT_EQ(tab->domain.kind, Kind::CurrentPaneDomain);
  EXPECT_EQ(tab->command.cwd, std::optional<std::string>("/tmp"));
  // A fraction, a negative number, a bare string as domain and no table at all: the error names
  // the record type in each case.
  for (const char* bad : {"{ width = 80.5 }", "{ width = -1 }", "{ domain = 'local' }", "nil"}) {
    auto failed = record_of<SpawnWindow>(bad, kSpawnWindowType);
    ASSERT_FALSE(failed) << bad;
    EXPECT_NE(failed.error().to_string().find("mux_lua::SpawnWindow"), std::string::npos)
        << failed.error().to_string();
  }
  const TabWithInfo info{1, true};
  EXPECT_EQ(info.to_dynamic().as_object()->size(), 2u);
}

}  // namespace
}  // namespace lua_api
