// The Tondrel layer gathering a real pane's context through MuxPane: the
// commands and outputs of its semantic zones, its screen, its working
// directory and program, and the refusal while a password is typed.

#include <gtest/gtest.h>

#include <filesystem>

#include "lua-api/mux/tests/mux-lua-fixture.h"

namespace lua_api::testing {
namespace {

class TondrelLayerTest : public MuxLuaFixture {
 protected:
  void SetUp() override {
    MuxLuaFixture::SetUp();
    use_corvane_context();
    // An empty shared store until the data-sharing module provides one.
    ASSERT_TRUE(test_support::run_lua_chunk(L(),
                                            "local corvane = require 'corvane' "
                                            "corvane.GLOBAL = corvane.GLOBAL or {} "
                                            "tondrel = require 'tondrel' return true",
                                            1));
    lua_pop(L(), 1);
  }
  // gather_context(pane) as its JSON text, or the reason it gave none.
  std::string gathered() {
    return eval(
        "local ctx, why = tondrel.gather_context(pane) if not ctx then return 'none: ' .. why end "
        "ctx.pane = 0 return require('tondrel.core').json_encode(ctx, "
        "require('tondrel.core').CONTEXT_KEYS)");
  }
};

TEST_F(TondrelLayerTest, ZonesBecomeBlocksWithTheDirectoryAndShell) {
  // The zones of one finished command, then an interactive shell.
  auto pane = spawn({"/bin/sh", "-c",
                     "printf '\\033]133;A\\007$ \\033]133;B\\007echo hi\\033]133;C\\007\\r\\nhi"
                     "\\r\\n\\033]133;A\\007$ \\033]133;B\\007'; exec /bin/sh"},
                    {24, 80, 0, 0, 96}, "/");
  ASSERT_TRUE(pane && screen_shows(*pane, kPrompt));
  const std::string shell = std::filesystem::canonical("/bin/sh").filename().string();
  ASSERT_TRUE(run_until([&] {
    return pane->get_foreground_process_name(mux::CachePolicy::FetchNow)
        .value_or("")
        .ends_with("/" + shell);
  }));
  set_pane_global(pane->pane_id());
  EXPECT_EQ(gathered(), "{\"version\":1,\"pane\":0,\"cwd\":\"/\",\"shell\":\"" + shell +
                            "\",\"blocks\":[{\"command\":\"echo hi\",\"exit\":null,"
                            "\"output\":\"hi\"}]}");
}

TEST_F(TondrelLayerTest, WithoutZonesTheScreenIsTaken) {
  auto pane = spawn({"/bin/sh", "-c", "printf 'line one\\r\\n\\r\\nline two'; exec sleep 1000"},
                    {24, 80, 0, 0, 96}, "/");
  ASSERT_TRUE(pane && screen_shows(*pane, "line two"));
  set_pane_global(pane->pane_id());
  EXPECT_NE(gathered().find("\"screen\":\"line one\\nline two\""), std::string::npos) << gathered();
}

TEST_F(TondrelLayerTest, NothingIsGatheredWhileAPasswordIsTyped) {
  auto pane = spawn({"/bin/sh", "-c", "stty -echo; printf 'Password: '; exec sleep 1000"});
  ASSERT_TRUE(pane && screen_shows(*pane, "Password:"));
  set_pane_global(pane->pane_id());
  ASSERT_TRUE(run_until([&] { return gathered() == "none: password"; })) << gathered();
}

}  // namespace
}  // namespace lua_api::testing
