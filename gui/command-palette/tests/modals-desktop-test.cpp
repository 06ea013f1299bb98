// The command palette and the character selector on a real desktop: opened
// with their default keys, driven with xdotool, acting on the window's pane
// and remembering what was chosen in the recents files.

#include <regex>

#include "gui/char-select/char-selector.h"
#include "gui/command-palette/command-palette.h"
#include "gui/recent-entries/recent-files.h"
#include "gui/term-window/tests/desktop-input-fixture.h"
#include "mux/registry/mux.h"
#include "mux/ssh/remote-ssh-domain.h"

namespace gui::term_window::testing {
namespace {

class ModalsDesktopTest : public DesktopInputTest {
 protected:
  void SetUp() override {
    DesktopInputTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before `dir_` is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // Recents go to the test's own directory, so the tests start without any and leave the user's
    // files alone.
    recent_entries::set_recents_dir_for_tests(dir_.path());
  }
  void TearDown() override {
    // Undone before the base TearDown, while the fixture's directory is still the base's to clean
    // up.
    recent_entries::set_recents_dir_for_tests({});
    DesktopInputTest::TearDown();
  }
  std::string config_script() const override {
    // The handler gets the window and the pane, and adds one entry.
    return "local corvane = require 'corvane'\n"
           "corvane.on('augment-command-palette', function(window, pane)\n"
           "  return { { brief = 'Say hi from Lua', icon = 'md_git', action = corvane.action.SendString(\n"
           "    tostring(window ~= nil) .. ' ' .. tostring(pane ~= nil)) } }\n"
           "end)\n"
           "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  default_prog = { 'bash', '--norc', '--noprofile' } }\n";
  }

  // Presses `key` and turns the event loop until the window holds a modal of type M. The pointer
  // is borrowed from the window and must not be used once the modal closes. A timeout is a
  // non-fatal failure that returns null, so callers assert on the result before using it.
  template <class M>
  M* open_modal(const std::string& key) {
    xdotool({"key", key});
    M* modal = nullptr;
    EXPECT_TRUE(turn_until([&] {
      modal = dynamic_cast<M*>(window()->modal().get());
      return modal != nullptr;
    })) << key << " opened no modal\n" << recent_logs();
    return modal;
  }
  // Waits until the filter equals `text` exactly, so that the matches read next belong to the full
  // text. Since typing appends, the filter has to be empty beforehand; tests that type a second
  // time clear it with Ctrl+U first.
  template <class M>
  void type_into(M* modal, const std::string& text) {
    xdotool({"type", "--delay", "5", text});
    EXPECT_TRUE(turn_until([&] { return modal->selection() == text; }))
        << "the modal holds \"" << modal->selection() << "\", not \"" << text << "\"";
  }
  std::size_t pane_count() {
    auto tab = mux_->get_active_tab_for_window(mux_window_);
    return tab ? tab->iter_panes().size() : 0;
  }
};

TEST_F(ModalsDesktopTest, PaletteRunsTheChosenSplitAndOffersItFirstNextTime) {
  open_focused_window();
  // Taken before the palette opens and again after the split, these two times bracket the access
  // time that the recents file must hold.
  const auto before = std::chrono::system_clock::now();
  auto* palette = open_modal<command_palette::CommandPalette>("ctrl+shift+p");
  ASSERT_NE(palette, nullptr);
  type_into(palette, "split");
  const auto& rows = palette->matches();
  ASSERT_GE(rows.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(palette->commands()[rows[i]].brief.find("Split"), std::string::npos)
        << "row " << i << ": " << palette->commands()[rows[i]].brief;
  }
  // Copied now, because Return closes the palette and `palette` and `rows` are not to be read
  // after that.
  const std::string chosen = palette->commands()[rows[0]].brief;
  xdotool({"key", "Return"});
  EXPECT_TRUE(turn_until([&] { return pane_count() == 2; })) << "\"" << chosen << "\" did not split\n" << recent_logs();
  EXPECT_EQ(window()->modal(), nullptr) << "the palette stays open";
  const auto after = std::chrono::system_clock::now();

  const std::string file = read_file((dir_.path() / "recent-commands.json").string());
  std::smatch m;
  ASSERT_TRUE(std::regex_search(file, m, std::regex(R"("last_accessed":(\d+))"))) << file;
  // The time cannot be known in advance, so it is read from the file, checked against the bracket
  // with a second's slack on either side for rounding to whole seconds, and then put into the
  // expected text below.
  const long long at = std::stoll(m[1]);
  EXPECT_GE(at, std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count() - 1);
  EXPECT_LE(at, std::chrono::duration_cast<std::chrono::seconds>(after.time_since_epoch()).count() + 1);
  // Compares the whole file, so a second record, a changed field order or another number format
  // fails too. The doubled braces are fmt's escape for single ones.
  EXPECT_EQ(file, fmt::format(R"([{{"brief":"{}","frecency":{{"half_life":259200,"last_accessed":{},)"
                              R"("frecency":1.0,"num_accesses":1}}}}])",
                              chosen, at));

  // Back in the first pane, the palette opens with the split on top.
  xdotool({"key", "Escape"});
  auto* again = open_modal<command_palette::CommandPalette>("ctrl+shift+p");
  ASSERT_NE(again, nullptr);
  ASSERT_FALSE(again->matches().empty());
  // With an empty filter the rows follow the sorted list, and the split is the only command with a
  // recent score, so it has to be row 0.
  EXPECT_EQ(again->commands()[again->matches()[0]].brief, chosen);
  xdotool({"key", "Escape"});
  EXPECT_TRUE(turn_until([&] { return window()->modal() == nullptr; })) << "Escape did not close the palette";
}

TEST_F(ModalsDesktopTest, PaletteOffersTheLuaEntriesAndRunsThemOnThePane) {
  open_focused_window();
  const std::string path = start_raw_reader();
  auto* palette = open_modal<command_palette::CommandPalette>("ctrl+shift+p");
  ASSERT_NE(palette, nullptr);
  // Typing the entire brief makes it an exact match, which gets the highest score, so row 0 is the
  // Lua entry whatever else matches.
  type_into(palette, "Say hi from Lua");
  ASSERT_FALSE(palette->matches().empty()) << recent_logs();
  EXPECT_EQ(palette->commands()[palette->matches()[0]].brief, "Say hi from Lua");
  xdotool({"key", "Return"});
  std::string got;
  // The handler builds this text from two nil checks, so "true true" shows both that it was given
  // a window and a pane and that the action's text reached the pane.
  EXPECT_TRUE(file_becomes(path, "true true", got)) << "the pane read " << escaped(got) << "\n" << recent_logs();
}

TEST_F(ModalsDesktopTest, SelectorFindsHeartEyesAndTypesASkinToneIntoThePane) {
  open_focused_window();
  const std::string path = start_raw_reader();
  auto* selector = open_modal<char_select::CharSelector>("ctrl+shift+u");
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->group(), config::CharSelectGroup::SmileysAndEmotion) << "no recents yet";
  // Name and shortcode lookups are in char-select-entry-test.cpp.
  for (const std::string filter : {"U+1F60D"}) {
    xdotool({"key", "ctrl+u"});
    // Ctrl+U is handled only as the loop turns; waiting for the empty filter keeps the old text
    // from being mistaken for part of the new one.
    EXPECT_TRUE(turn_until([&] { return selector->selection().empty(); }));
    type_into(selector, filter);
    const auto& rows = selector->matches();
    ASSERT_FALSE(rows.empty()) << filter;
    EXPECT_EQ(selector->entries()[rows[0]].text(), "\U0001F60D") << filter;
  }
  xdotool({"key", "ctrl+u"});
  EXPECT_TRUE(turn_until([&] { return selector->selection().empty(); }));
  type_into(selector, "thumbs up: medium skin tone");
  xdotool({"key", "Return"});
  // Two code points, the thumb and its skin tone modifier, which have to arrive together in the
  // pane, the clipboard and the recents.
  const std::string want = "\U0001F44D\U0001F3FD";
  std::string got;
  EXPECT_TRUE(file_becomes(path, want, got)) << "the pane read " << escaped(got);
  EXPECT_EQ(window()->modal(), nullptr);
  // The clipboard is offered once the window has taken it; read until then.
  std::string clipboard;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // A failed xclip run stores a text that cannot equal `want`, so the loop tries again; the steady
  // clock ends it after 30 seconds even if the system time changes.
  while (clipboard != want && std::chrono::steady_clock::now() < deadline) {
    auto clip = run_beside({"xclip", "-o", "-selection", "clipboard"});
    clipboard = clip && clip->exit_status == 0 ? clip->out : "<xclip failed>";
  }
  EXPECT_EQ(clipboard, want) << "copy_on_select is on by default\n" << recent_logs();
  auto recents = recent_entries::load_recent_emoji();
  ASSERT_TRUE(recents) << recents.error().to_string();
  // The recents directory is the test's own, so exactly the one character chosen above may be in
  // it.
  ASSERT_EQ(recents->size(), 1u);
  EXPECT_EQ((*recents)[0].glyph, want);
  EXPECT_EQ((*recents)[0].name, "thumbs up: medium skin tone");
}

TEST_F(ModalsDesktopTest, PaletteShowsEachCommandsKeysAsTheyArePressed) {
  open_focused_window();
  auto* palette = open_modal<command_palette::CommandPalette>("ctrl+shift+p");
  ASSERT_NE(palette, nullptr);
  // The key column of the row the filter puts first: the palette's own
  // key, Shift kept; an arrow as its symbol.
  const std::pair<std::string, std::string> rows[] = {
      {"Activate Command Palette", "Shift-Ctrl-P"},
      {"Activate Pane Left", "Shift-Ctrl-\u2190"},
      {"Toggle full screen mode", "Alt-Enter"},
  };
  for (const auto& [brief, keys] : rows) {
    xdotool({"key", "ctrl+u"});
    EXPECT_TRUE(turn_until([&] { return palette->selection().empty(); }));
    type_into(palette, brief);
    ASSERT_FALSE(palette->matches().empty()) << brief;
    const auto& command = palette->commands()[palette->matches()[0]];
    // Checked before the keys, so that a change in ranking shows up as the wrong row and not as a
    // wrong key label.
    EXPECT_EQ(command.brief, brief);
    // Uses the window's own configuration, so the cap style and the limit on combinations are the
    // ones in force there.
    EXPECT_EQ(command_palette::palette_key_label(command, *window()->config()), keys) << brief;
  }
  xdotool({"key", "Escape"});
  EXPECT_TRUE(turn_until([&] { return window()->modal() == nullptr; }));
}

// A client domain's connection, which detaches, and counts it.
class DetachingDomain : public mux::Domain {
 public:
  mux::DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return "client"; }
  bool detachable() const override { return true; }
  // Reports success and only counts the call; the domain stays registered and its state does not
  // change.
  errors::Result<void> detach() override {
    ++detached;
    return {};
  }
  // Atomic, so the test can poll it whichever thread detach() is called on.
  std::atomic<int> detached{0};

 private:
  mux::DomainId id_ = mux::alloc_domain_id();
};

// Typed "detach", the palette offers no SSH domain, which would refuse
// it, and its entry of a domain that detaches does on Enter.
TEST_F(ModalsDesktopTest, PaletteOffersToDetachOnlyADomainThatDetaches) {
  open_focused_window();
  config::SshDomain host;
  host.name = "SSH:far";
  host.remote_address = "127.0.0.1:1";
  host.multiplexing = config::SshMultiplexing::None;
  // Both domains have to be registered before the palette opens, because its list is built at that
  // moment.
  mux_->add_domain(std::make_shared<mux::RemoteSshDomain>(host));
  auto client = std::make_shared<DetachingDomain>();
  mux_->add_domain(client);
  auto* palette = open_modal<command_palette::CommandPalette>("ctrl+shift+p");
  ASSERT_NE(palette, nullptr);
  type_into(palette, "detach");
  std::vector<std::string> offered;
  for (std::size_t row : palette->matches()) {
    const auto& command = palette->commands()[row];
    // Selected by action kind, as the fuzzy filter "detach" may also let through commands that do
    // something else.
    if (command.action.kind() == config::KeyAssignment::Kind::DetachDomain) offered.push_back(command.brief);
  }
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "Detach Domain SSH:far"), 0) << ::testing::PrintToString(offered);
  // Counting, rather than searching, also catches an entry that is offered twice.
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "Detach Domain client"), 1) << ::testing::PrintToString(offered);
  xdotool({"key", "ctrl+u"});
  EXPECT_TRUE(turn_until([&] { return palette->selection().empty(); }));
  // "detach" alone also fits the entry for the active pane's domain, so the full brief is typed to
  // bring this one to row 0 before Return.
  type_into(palette, "Detach Domain client");
  ASSERT_FALSE(palette->matches().empty());
  // Fatal, so that Return is not pressed on some other command.
  ASSERT_EQ(palette->commands()[palette->matches()[0]].brief, "Detach Domain client");
  xdotool({"key", "Return"});
  EXPECT_TRUE(turn_until([&] { return client->detached.load() == 1; })) << "Enter detached nothing\n" << recent_logs();
  EXPECT_TRUE(turn_until([&] { return window()->modal() == nullptr; }));
}

// A handler with nothing to add returns an empty table.
class PaletteWithoutLuaEntries : public ModalsDesktopTest {
 protected:
  std::string config_script() const override {
    return "local corvane = require 'corvane'\n"
           "corvane.on('augment-command-palette', function(window, pane) return {} end)\n"
           "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false }\n";
  }
};

TEST_F(PaletteWithoutLuaEntries, AnEmptyTableAddsNothingAndLogsNothing) {
  open_focused_window();
  // Drops what was logged while the window started, so the loop below sees only records from
  // opening the palette onwards.
  test_support::CaptureLogger::instance().clear();
  auto* palette = open_modal<command_palette::CommandPalette>("ctrl+shift+p");
  ASSERT_NE(palette, nullptr);
  // Compared with a list gathered for the same configuration, window and pane instead of a fixed
  // number, so new default commands do not break the test.
  EXPECT_EQ(palette->commands().size(),
            command_palette::gather_palette_commands(*window()->config(), mux_window_, pane_->pane_id(), false).size());
  // Without this, two empty lists would pass the comparison above.
  EXPECT_FALSE(palette->commands().empty());
  for (const auto& record : test_support::CaptureLogger::instance().records()) {
    EXPECT_EQ(record.message.find("augment-command-palette"), std::string::npos) << record.message;
  }
  xdotool({"key", "Escape"});
  EXPECT_TRUE(turn_until([&] { return window()->modal() == nullptr; }));
}

}  // namespace
}  // namespace gui::term_window::testing
