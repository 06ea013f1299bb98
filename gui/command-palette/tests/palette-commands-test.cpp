// The palette's command list: defaults, launch menu, domains, workspaces
// and the bound actions that are not defaults.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "executor/schedule/schedulers.h"
#include "gui/command-palette/palette-commands.h"
#include "gui/input-map/tests/toml-config.h"
#include "mux/domain/domain.h"
#include "mux/registry/mux.h"
#include "mux/ssh/remote-ssh-domain.h"

namespace gui::command_palette {
namespace {

using commands::ExpandedCommand;
using gui::input_map::testing::action;
using gui::input_map::testing::toml_config;

class FakeDomain : public mux::Domain {
 public:
  FakeDomain(std::string name, mux::AttachState state, bool spawnable = true, bool detachable = false)
      : id_(mux::alloc_domain_id()),
        name_(std::move(name)),
        state_(state),
        spawnable_(spawnable),
        detachable_(detachable) {}
  mux::DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return name_; }
  mux::AttachState state() const override { return state_; }
  bool spawnable() const override { return spawnable_; }
  bool detachable() const override { return detachable_; }

 private:
  mux::DomainId id_;
  std::string name_;
  mux::AttachState state_;
  bool spawnable_;
  bool detachable_;
};

// A registry of `local` and `domains`, for one test. The palette lists
// domains by id: make `local` first.
class WithDomains {
 public:
  WithDomains(std::shared_ptr<mux::Domain> local, const std::vector<std::shared_ptr<mux::Domain>>& domains) {
    // The registry's deliveries to the main thread are not needed here.
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    mux_ = std::make_shared<mux::Mux>(std::move(local));
    mux::Mux::set_mux(mux_);
    for (const auto& domain : domains) mux_->add_domain(domain);
  }
  ~WithDomains() { mux::Mux::shutdown(); }
  mux::Mux& mux() { return *mux_; }

 private:
  std::shared_ptr<mux::Mux> mux_;
};

const config::Config& palette_config() {
  static const config::Config config = toml_config(R"(
    keys = [{key = "e", mods = "CTRL", action = {EmitEvent = "x"}},
            {key = "1", mods = "CTRL", action = {ActivateTab = 0}}]
    [[launch_menu]]
    label = "top"
    args = ["top"]
    [[launch_menu]]
    args = ["htop", "-d"]
    [[launch_menu]]
    cwd = "/tmp"
    [key_tables]
    extra = [{key = "e", action = {EmitEvent = "x"}}, {key = "f", action = {EmitEvent = "y"}}]
  )");
  return config;
}

std::vector<std::string> briefs(const std::vector<ExpandedCommand>& commands, std::size_t from,
                                std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < from + count && i < commands.size(); ++i) {
    out.push_back(commands[i].brief);
  }
  return out;
}

const ExpandedCommand* find_brief(const std::vector<ExpandedCommand>& commands,
                                  std::string_view brief) {
  auto found = std::find_if(commands.begin(), commands.end(),
                            [&](const ExpandedCommand& c) { return c.brief == brief; });
  return found == commands.end() ? nullptr : &*found;
}

TEST(PaletteCommands, WithoutAMultiplexer) {
  ASSERT_EQ(mux::Mux::try_get(), nullptr);
  const std::vector<ExpandedCommand> commands = palette_commands(palette_config());
  ASSERT_GT(commands.size(), 88u);
  EXPECT_EQ(commands[0].brief, "Reload configuration");
  EXPECT_EQ(briefs(commands, 85, 3),
            (std::vector<std::string>{"top (New Tab)", "htop -d (New Tab)",
                                      "(default shell) (New Tab)"}));
  const ExpandedCommand& top = commands[85];
  EXPECT_EQ(top.doc, "");
  EXPECT_EQ(top.action, action(R"({SpawnCommandInNewTab = {label = "top", args = ["top"]}})"));
  EXPECT_EQ(top.menubar, std::vector<std::string_view>{"Shell"});
  EXPECT_EQ(top.icon.value_or(""), "md_tab_plus");
  EXPECT_TRUE(top.keys.empty());
  EXPECT_EQ(find_brief(commands, "Create new Workspace"), nullptr);

  // A bound action that is not a default one comes with its key; bound
  // again in a named table it adds nothing more.
  const ExpandedCommand* x = find_brief(commands, "Emit event `x`");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->keys, (std::vector<config::KeyPress>{
                         {input_types::KeyCode::Char('e'), input_types::Modifiers::CTRL}}));
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const ExpandedCommand& c) { return c.brief == "Emit event `x`"; }),
            1);
  // Only in a named table: listed without keys.
  const ExpandedCommand* y = find_brief(commands, "Emit event `y`");
  ASSERT_NE(y, nullptr);
  EXPECT_TRUE(y->keys.empty());
  // A binding of a default action adds nothing.
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const ExpandedCommand& c) { return c.brief == "Activate 1st Tab"; }),
            1);
  // The copy-mode tables are named tables too.
  EXPECT_NE(find_brief(commands, "MoveForwardWord"), nullptr);
  // No action is listed twice.
  for (std::size_t i = 0; i < commands.size(); ++i) {
    for (std::size_t j = i + 1; j < commands.size(); ++j) {
      if (commands[i].action == commands[j].action) ADD_FAILURE() << commands[i].brief << " twice";
    }
  }
}

TEST(PaletteCommands, DomainsAndWorkspacesOfTheMultiplexer) {
  auto local = std::make_shared<FakeDomain>("local", mux::AttachState::Attached);
  // A client domain, detached and attached; a serial port's, which does not detach.
  WithDomains registry(local, {std::make_shared<FakeDomain>("far", mux::AttachState::Detached, true, true),
                        std::make_shared<FakeDomain>("near", mux::AttachState::Attached, true, true),
                        std::make_shared<FakeDomain>("serial", mux::AttachState::Attached, false)});
  mux::Mux& mux = registry.mux();
  mux.new_empty_window("default");
  mux.new_empty_window("work");
  mux.new_empty_window("work");
  mux.set_active_workspace("default");
  const std::vector<ExpandedCommand> commands = palette_commands(palette_config());

  EXPECT_EQ(briefs(commands, 88, 6),
            (std::vector<std::string>{"New Tab (Domain local)", "New Tab (Domain near)",
                                      "Attach Domain far", "Detach Domain near",
                                      "Switch to workspace work", "Create new Workspace"}));
  const ExpandedCommand& near_tab = commands[89];
  EXPECT_EQ(near_tab.action,
            action(R"({SpawnCommandInNewTab = {domain = {DomainName = "near"}}})"));
  EXPECT_EQ(commands[90].action, action(R"({AttachDomain = "far"})"));
  EXPECT_EQ(commands[90].menubar, (std::vector<std::string_view>{"Shell", "Attach"}));
  EXPECT_EQ(commands[91].action, action(R"({DetachDomain = {DomainName = "near"}})"));
  EXPECT_EQ(commands[91].icon.value_or(""), "md_pipe_disconnected");
  EXPECT_EQ(commands[92].action, action(R"({SwitchToWorkspace = {name = "work"}})"));
  EXPECT_EQ(commands[93].action, action(R"({SwitchToWorkspace = {}})"));
  EXPECT_EQ(commands[93].menubar, (std::vector<std::string_view>{"Window", "Workspace"}));
  EXPECT_FALSE(commands[93].icon);
}

// Detach is offered for an attached domain that can be detached, and for no
// other: an SSH domain (one of the ssh_config hosts, or that of the ssh
// subcommand) refuses it whether it is connected or not, as the local
// domain and a serial port do.
TEST(PaletteCommands, DetachIsOfferedOnlyForAnAttachedDomainThatDetaches) {
  config::SshDomain host;
  host.name = "SSH:far";
  host.remote_address = "127.0.0.1:1";
  host.multiplexing = config::SshMultiplexing::None;
  auto local = std::make_shared<FakeDomain>("local", mux::AttachState::Attached);
  WithDomains registry(local, {std::make_shared<mux::RemoteSshDomain>(host),
                        std::make_shared<FakeDomain>("away", mux::AttachState::Detached, true, true),
                        std::make_shared<FakeDomain>("client", mux::AttachState::Attached, true, true),
                        std::make_shared<FakeDomain>("serial", mux::AttachState::Attached, false)});
  std::vector<std::string> offered;
  for (const ExpandedCommand& command : palette_commands(palette_config())) {
    if (command.action.kind() == config::KeyAssignment::Kind::DetachDomain) offered.push_back(command.brief);
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"Detach the domain of the active pane", "Detach Domain client"}));
}

}  // namespace
}  // namespace gui::command_palette
