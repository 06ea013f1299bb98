// The reference of the Lua API (docs/lua-api.md) names every function and
// value that a program's Lua context offers in the corvane module and its
// sub-modules: a function added without its entry fails here.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace lua_api {
namespace {

// What the child's context offers, one "corvane.name" or
// "corvane.module.name" a line; tables of data (GLOBAL, the actions, the
// Nerd Fonts symbols) count as one name.
std::vector<std::string> offered_names() {
  test_support::TempDir dir;
  test_support::RunOptions options;
  options.argv = {LUA_API_STARTUP_CHILD, "lua", R"(
    local corvane = require 'corvane'
    local whole = { GLOBAL = true, action = true, nerdfonts = true }
    local names = {}
    for key, value in pairs(corvane) do
      if type(value) == 'table' and not whole[key] then
        for inner, v in pairs(value) do
          if type(inner) == 'string' and not inner:match('^__') then
            names[#names + 1] = 'corvane.' .. key .. '.' .. inner
          end
        end
      elseif type(key) == 'string' and not key:match('^__') then
        names[#names + 1] = 'corvane.' .. key
      end
    end
    table.sort(names)
    return table.concat(names, '\n')
  )"};
  options.environment = {"PATH=/usr/bin:/bin", "HOME=" + dir.path().string()};
  options.error = test_support::ErrorStream::Pipe;
  const auto ran = test_support::run_child(options);
  EXPECT_TRUE(ran && ran->exit_status == 0) << (ran ? ran->err : "not run");
  std::vector<std::string> names;
  std::istringstream lines(ran ? ran->out : "");
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

std::string reference_text() {
  std::ifstream in(TONDREL_LUA_API_REFERENCE, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether `text` names `name` as a whole: "corvane.time.now" is not named by
// "corvane.time.now_utc".
bool names(const std::string& text, const std::string& name) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    const char next = end < text.size() ? text[end] : ' ';
    const bool word = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
                      (next >= '0' && next <= '9') || next == '_';
    if (!word) return true;
  }
  return false;
}

TEST(LuaReference, NamesEveryFunctionOfTheCorvaneModule) {
  const std::string text = reference_text();
  ASSERT_FALSE(text.empty()) << TONDREL_LUA_API_REFERENCE << " is missing";
  const std::vector<std::string> offered = offered_names();
  ASSERT_GT(offered.size(), 50u);
  std::string missing;
  for (const std::string& name : offered) {
    if (!names(text, name)) missing += name + "\n";
  }
  EXPECT_EQ(missing, "") << "not in " << TONDREL_LUA_API_REFERENCE;
}

}  // namespace
}  // namespace lua_api
