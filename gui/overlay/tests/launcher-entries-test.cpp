#include <gtest/gtest.h>

#include "gui/overlay/launcher.h"

namespace gui::overlay {
namespace {

using F = config::LauncherFlags;
using Kind = config::KeyAssignment::Kind;

std::vector<std::string> labels_of(const LauncherEntries& built) {
  std::vector<std::string> out;
  for (const auto& e : built.entries) out.push_back(e.label);
  return out;
}

TEST(LauncherEntries, GroupsInOrderWithTheirLabels) {
  config::Config config;
  config::SpawnCommand top;
  top.args = std::vector<std::string>{"top", "-d", "1"};
  config::SpawnCommand named;
  named.label = "Logs";
  named.args = std::vector<std::string>{"journalctl", "-f"};
  config.launch_menu = {config::SpawnCommand{}, top, named};

  LauncherArgs args;
  args.flags = F::LAUNCH_MENU_ITEMS | F::DOMAINS | F::WORKSPACES;
  args.domains = {{0, "local", domain_display_label("local", "local"), true},
                  {3, "remote", domain_display_label("remote", "remote host"), false}};
  args.workspaces = {"default", "work"};
  args.active_workspace = "default";
  args.tabs = {{0, "zsh", 2}, {1, "vim", std::nullopt}};
  const LauncherEntries built = build_launcher_entries(args, config);
  EXPECT_EQ(labels_of(built), (std::vector<std::string>{
                                  "(default shell)",
                                  "top -d 1",
                                  "Logs",
                                  "New Tab (domain `local`)",
                                  "Attach domain `remote` - remote host",
                                  "Switch to workspace: `work`",
                                  "Create new Workspace (current is `default`)",
                                  "zsh. 2 panes",
                                  "vim.",
                              }));
  EXPECT_EQ(built.entries[1].action, config::KeyAssignment(Kind::SpawnCommandInNewTab, top));
  EXPECT_EQ(built.entries[4].action, config::KeyAssignment(Kind::AttachDomain, std::string("remote")));
  EXPECT_EQ(built.entries[5].action,
            config::KeyAssignment(Kind::SwitchToWorkspace, config::SwitchToWorkspace{"work", {}}));
  EXPECT_EQ(built.entries[7].action, config::KeyAssignment(Kind::ActivateTab, std::int64_t{0}));
  config::SpawnCommand in_local;
  in_local.domain = config::SpawnTabDomain::domain_name("local");
  EXPECT_EQ(built.entries[3].action, config::KeyAssignment(Kind::SpawnCommandInNewTab, in_local));
}

TEST(LauncherEntries, TheCurrentPanesDomainIsHighlightedFirst) {
  LauncherArgs args;
  args.flags = F::DOMAINS;
  args.domains = {{0, "local", "domain `local`", true}, {5, "other", "domain `other`", true}};
  args.domain_id_of_current_pane = 5;
  EXPECT_EQ(build_launcher_entries(args, config::Config{}).active_idx, 1u);
}

TEST(LauncherEntries, ASingleWorkspaceOffersOnlyANewOne) {
  LauncherArgs args;
  args.flags = F::WORKSPACES;
  args.workspaces = {"default"};
  args.active_workspace = "default";
  EXPECT_EQ(labels_of(build_launcher_entries(args, config::Config{})),
            (std::vector<std::string>{"Create new Workspace (current is `default`)"}));
}

TEST(LauncherEntries, KeyAssignmentsAreListedOnceSortedAndWithoutTabActivation) {
  LauncherArgs args;
  args.flags = F::KEY_ASSIGNMENTS;
  const LauncherEntries built = build_launcher_entries(args, config::Config{});
  ASSERT_FALSE(built.entries.empty());
  for (std::size_t i = 0; i < built.entries.size(); ++i) {
    EXPECT_NE(built.entries[i].action.kind(), Kind::ActivateTab);
    EXPECT_NE(built.entries[i].action.kind(), Kind::ActivateTabRelative);
    if (i > 0) {
      EXPECT_LE(built.entries[i - 1].label, built.entries[i].label);
    }
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_FALSE(built.entries[j].action == built.entries[i].action) << built.entries[i].label;
    }
  }
}

// Key assignments are walked in key order (characters before function
// keys), not in the order of the keys' texts ("F10" before "b"): of two
// actions with one label, the one on "b" comes first.
TEST(LauncherEntries, KeyAssignmentsWithOneLabelKeepTheKeyOrder) {
  using dynamic_value::Object;
  using dynamic_value::Value;
  config::Config config;
  const std::pair<std::string, Value> bindings[] = {
      {"F10", Value(std::string("ShowLauncher"))},
      {"b", Value(Object{{"ShowLauncherArgs", Object{{"flags", std::string("FUZZY|TABS")}}}})},
  };
  for (const auto& [key, action] : bindings) {
    auto bound = config::Key::from_dynamic(
        Value(Object{{"key", key}, {"mods", std::string("CTRL|ALT")}, {"action", action}}), {});
    ASSERT_TRUE(bound) << bound.error().to_string();
    config.keys.push_back(*bound);
  }
  LauncherArgs args;
  args.flags = F::KEY_ASSIGNMENTS;
  const LauncherEntries built = build_launcher_entries(args, config);
  std::vector<Kind> launchers;
  for (const auto& entry : built.entries) {
    if (entry.label == "Show the launcher. Shows the launcher menu") launchers.push_back(entry.action.kind());
  }
  EXPECT_EQ(launchers, (std::vector<Kind>{Kind::ShowLauncherArgs, Kind::ShowLauncher}));
}

TEST(DomainDisplayLabel, ShortWhenTheLabelSaysNothingMore) {
  EXPECT_EQ(domain_display_label("local", ""), "domain `local`");
  EXPECT_EQ(domain_display_label("local", "local"), "domain `local`");
  EXPECT_EQ(domain_display_label("sshd", "host.example"), "domain `sshd` - host.example");
}

}  // namespace
}  // namespace gui::overlay
