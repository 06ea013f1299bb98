// Pane trees and listings, spawns and splits, and pane, tab and workspace
// control, byte by byte, with the refusals and the depth bound.

#include <gtest/gtest.h>

#include "codec/payloads/control-payloads.h"
#include "codec/payloads/spawn-payloads.h"
#include "codec/payloads/tree-payloads.h"
#include "codec/tests/wire-test-support.h"

namespace codec {
namespace {

using testing::refusal;
using testing::wire_case;

mux::PaneEntry entry(mux::PaneId pane) {
  mux::PaneEntry e;
  e.pane_id = pane;
  e.size = {24, 80, 0, 0, 0};
  return e;
}

// window 0, tab 0, pane, "" title, size 24x80, no dir, flags, "" workspace,
// cursor 0 0 Default Visible, top 0, row 0, col 0, no tty.
std::string entry_bytes(std::string pane) {
  return "00 00 " + pane + " 00 18 50 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00";
}

TEST(TreePayloads, TreesAndListingsHaveTheirBytes) {
  mux::PaneNode split(mux::PaneNode::Split{
      std::make_unique<mux::PaneNode>(entry(1)), std::make_unique<mux::PaneNode>(entry(2)),
      mux::SplitDirectionAndSize{mux::SplitDirection::Vertical, {10, 80, 0, 0, 0}, {13, 80, 0, 0, 0}}});
  testing::check_wire_cases({
      wire_case("size", mux::TerminalSize{24, 80, 640, 384, 96}, "18 50 80 05 80 03 60"),
      wire_case("empty listing", ListPanesResponse{}, "00 00 00"),
      // Each window's active tab follows the titles; a peer that sends no
      // such map (or a decoder that stops before it) reads as before.
      wire_case("listing with its active tabs", ListPanesResponse{{}, {}, {{3, "w"}}, {{3, 5}}},
                "00 00 01 03 01 77 01 03 05"),
      wire_case("listing without active tabs", ListPanesResponse{{}, {}, {{3, "w"}}, {}},
                "00 00 01 03 01 77"),
      wire_case("empty node", mux::PaneNode(), "00"),
      wire_case("one pane", mux::PaneNode(entry(1)), "02 " + entry_bytes("01")),
      wire_case("split once", std::move(split),
                "01 02 " + entry_bytes("01") + " 02 " + entry_bytes("02") +
                    " 01 0A 50 00 00 00 0D 50 00 00 00"),
  });
}

TEST(TreePayloads, AWorkingDirectoryTravelsAsAUrl) {
  mux::PaneEntry in_tmp = entry(1);
  in_tmp.working_dir = *url::parse("file:///tmp");
  const std::string rest = " 00 00 00 00 00 00 01 00 00 00 00";
  testing::check_wire_cases({
      wire_case("pane in a directory", mux::PaneNode(std::move(in_tmp)),
                "02 00 00 01 00 18 50 00 00 00 01 0B 66 69 6C 65 3A 2F 2F 2F 74 6D 70" + rest),
  });
  testing::check_refusals({
      refusal<mux::PaneEntry>("a bare path", "00 00 01 00 18 50 00 00 00 01 06 2F 74 6D 70 2F 78" + rest,
                              "relative URL without a base"),
      refusal<mux::PaneEntry>("a bad port", "00 00 01 00 18 50 00 00 00 01 09 73 73 68 3A 2F 2F 68 3A 78" + rest,
                              "invalid port number"),
  });
  // Decoding normalizes: an upper-case scheme arrives in lower case.
  PayloadWriter out;
  out.write_option_tag(true);
  out.write_string("FILE:///a%2Fb/../c");
  auto bytes = out.take_bytes();
  PayloadReader reader(bytes);
  auto dir = decode_value<std::optional<url::Url>>(reader);
  ASSERT_TRUE(dir && dir->has_value());
  EXPECT_EQ((*dir)->as_str(), "file:///c");
}

TEST(TreePayloads, ListingsAndTreesRefuseWhatCannotBe) {
  testing::check_refusals({
      refusal<mux::PaneNode>("index 3", "03", "invalid value: integer `3`, expected variant index 0 <= i < 3"),
  });
  PayloadWriter out;
  out.write_count(0);
  out.write_count(0);
  out.write_count(2);
  for (const char* title : {"first", "second"}) {
    out.write_u64(7);
    out.write_string(title);
  }
  auto bytes = out.take_bytes();
  PayloadReader in(bytes);
  auto listing = decode_value<ListPanesResponse>(in);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->window_titles, (std::map<mux::WindowId, std::string>{{7, "second"}}));
}

TEST(TreePayloads, ATreeNestedTooDeeplyIsRefusedWithinTheStack) {
  // 100,000 splits, each with its left side nested further.
  std::vector<std::uint8_t> deep(100000, 0x01);
  deep.push_back(0x00);
  PayloadReader in(deep);
  auto tree = decode_value<mux::PaneNode>(in);
  ASSERT_FALSE(tree);
  EXPECT_EQ(tree.error().text(), "pane tree nested too deeply");

  // 1,024 levels still decode.
  PayloadWriter out;
  for (int i = 0; i < 1023; ++i) out.write_variant(1);
  out.write_variant(0);
  for (int i = 0; i < 1023; ++i) {
    out.write_variant(0);
    ASSERT_TRUE(encode_value(out, mux::SplitDirectionAndSize{}));
  }
  auto ok_bytes = out.take_bytes();
  PayloadReader ok(ok_bytes);
  EXPECT_TRUE(decode_value<mux::PaneNode>(ok));
}

TEST(SpawnPayloads, SpawnsAndSplitsHaveTheirBytes) {
  auto bare = pty::CommandBuilder::from_argv({});
  bare.env_clear();
  auto with_env = pty::CommandBuilder::from_argv({"ls"});
  with_env.env_clear();
  with_env.env("PATH", "/bin");
  with_env.env("HOME", "/h");
  with_env.set_umask(022);
  testing::check_wire_cases({
      wire_case("default domain", config::SpawnTabDomain{config::SpawnTabDomain::Kind::DefaultDomain, "", 0},
                "00"),
      wire_case("current pane domain", config::SpawnTabDomain{}, "01"),
      wire_case("domain name", config::SpawnTabDomain::domain_name("local"), "02 05 6C 6F 63 61 6C"),
      wire_case("domain id", config::SpawnTabDomain::domain_id(300), "03 AC 02"),
      wire_case("percent", mux::SplitSize::percent(50), "01 32"),
      wire_case("cells", mux::SplitSize::cells(300), "00 AC 02"),
      wire_case("split request",
                mux::SplitRequest{mux::SplitDirection::Vertical, true, false, mux::SplitSize::percent(50)},
                "01 01 00 01 32"),
      wire_case("bare command", bare, "00 00 00 00 01"),
      // HOME before PATH: the environment goes out in key order.
      wire_case("command with environment", with_env,
                "01 00 02 6C 73 02 00 04 48 4F 4D 45 00 00 04 48 4F 4D 45 00 02 2F 68 "
                "00 04 50 41 54 48 00 00 04 50 41 54 48 00 04 2F 62 69 6E 00 01 12 01"),
      wire_case("move without window", MovePaneToNewTab{5, std::nullopt, std::nullopt}, "05 00 00"),
  });
}

TEST(SpawnPayloads, OsStringsAndDomainsRefuseOtherVariants) {
  testing::check_refusals({
      refusal<OsString>("windows", "01 02 61 62", "cannot deserialize Windows OS string on Unix"),
      refusal<OsString>("index 2", "02", "invalid value: integer `2`, expected variant index 0 <= i < 2"),
      refusal<config::SpawnTabDomain>("index 4", "04",
                                      "invalid value: integer `4`, expected variant index 0 <= i < 4"),
  });
  // A later duplicate key wins, whatever the order sent.
  const auto body = testing::hex("00 02 00 01 41 00 00 01 41 00 01 31 00 01 41 00 00 01 41 00 01 32 00 00 01");
  PayloadReader in(body);
  auto command = decode_value<pty::CommandBuilder>(in);
  ASSERT_TRUE(command) << command.error().text();
  EXPECT_EQ(command->get_env("A"), "2");
  EXPECT_EQ(command->envs().size(), 1u);
}

TEST(ControlPayloads, ControlRecordsHaveTheirBytes) {
  testing::check_wire_cases({
      wire_case("zoomed", SetPaneZoomed{3, 300, true}, "03 AC 02 01"),
      wire_case("adjust", AdjustPaneSize{7, mux::PaneDirection::Left, 5}, "07 02 05"),
      wire_case("no neighbour", GetPaneDirectionResponse{}, "00"),
      wire_case("neighbour 129", GetPaneDirectionResponse{129}, "01 81 01"),
      wire_case("tab title", TabTitleChanged{1, "vim"}, "01 03 76 69 6D"),
      wire_case("empty tab title", TabTitleChanged{1, ""}, "01 00"),
      wire_case("largest id", KillPane{~std::uint64_t{0}}, "FF FF FF FF FF FF FF FF FF 01"),
  });
  testing::check_refusals({
      refusal<SetPaneZoomed>("zoomed 2", "03 AC 02 02", "Invalid Bool Encoding"),
      refusal<GetPaneDirection>("direction 6", "01 06",
                                "invalid value: integer `6`, expected variant index 0 <= i < 6"),
      refusal<GetPaneDirection>("direction 2^32", "01 80 80 80 80 10", "NumberOutOfRange"),
  });
}

}  // namespace
}  // namespace codec
