// The cli subcommands' options, help texts and rules.

#include "cli/commands/cli-definition.h"

#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>

#include "cli/app/cli11-values.h"

namespace cli {
namespace {

constexpr std::array<std::pair<std::string_view, mux::PaneDirection>, 6> kDirections{{
    {"Up", mux::PaneDirection::Up},
    {"Down", mux::PaneDirection::Down},
    {"Left", mux::PaneDirection::Left},
    {"Right", mux::PaneDirection::Right},
    {"Next", mux::PaneDirection::Next},
    {"Prev", mux::PaneDirection::Prev},
}};

constexpr std::string_view kCurrentPaneHelp =
    "Specify the current pane. The default is to use the current pane based on the environment "
    "variable TONDREL_TTY_PANE";
constexpr std::string_view kTargetPaneHelp =
    "Specify the target pane. The default is to use the current pane based on the environment "
    "variable TONDREL_TTY_PANE";
constexpr std::string_view kFormatHelp =
    "Controls the output format. \"table\" and \"json\" are possible formats";
constexpr std::string_view kCwdHelp =
    "Specify the current working directory for the initially spawned program";

CLI::Option* add_pane_id(CLI::App* app, std::optional<mux::PaneId>& out, std::string_view help) {
  return add_u64(app, "--pane-id", out, "PANE_ID", std::string(help));
}

CLI::Option* add_format(CLI::App* app, OutputFormat& out) {
  OutputFormat* target = &out;
  CLI::Option* option = app->add_option_function<std::string>(
      "--format",
      [target](const std::string& text) {
        if (text == "table") {
          *target = OutputFormat::Table;
        } else if (text == "json") {
          *target = OutputFormat::Json;
        } else {
          throw CLI::ValidationError("--format", "unknown output format");
        }
      },
      std::string(kFormatHelp));
  option->type_name("FORMAT");
  option->default_str("table");
  return option;
}

// `sides_only`: a size is adjusted at a side; Next and Prev name none.
CLI::Option* add_direction(CLI::App* app, mux::PaneDirection& out, std::string_view help,
                           bool sides_only = false) {
  mux::PaneDirection* target = &out;
  CLI::Option* option = app->add_option_function<std::string>(
      "DIRECTION",
      [target, sides_only](const std::string& text) {
        auto direction = pane_direction_from_word(text);
        const bool side = direction && *direction != mux::PaneDirection::Next &&
                          *direction != mux::PaneDirection::Prev;
        if (!direction || (sides_only && !side)) {
          throw CLI::ValidationError(
              "DIRECTION",
              fmt::format("invalid direction {}, possible values are [\"Up\", \"Down\", \"Left\", "
                          "\"Right\"{}]",
                          text, sides_only ? "" : ", \"Next\", \"Prev\""));
        }
        *target = *direction;
      },
      std::string(help));
  option->required();
  option->type_name(sides_only ? "{Up,Down,Left,Right}" : "{Up,Down,Left,Right,Next,Prev}");
  return option;
}

template <class Record>
CliSubcommandEntry entry(CLI::App* app, std::shared_ptr<Record> record) {
  return {app, [record] { return CliSubCommand(*record); }};
}

}  // namespace

bool is_cli_subcommand_name(std::string_view word) {
  return std::find(kCliSubcommandNames.begin(), kCliSubcommandNames.end(), word) !=
         kCliSubcommandNames.end();
}

std::optional<mux::PaneDirection> pane_direction_from_word(std::string_view word) {
  for (const auto& [name, direction] : kDirections) {
    if (name.size() != word.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
      auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
      if (lower(name[i]) != lower(word[i])) same = false;
    }
    if (same) return direction;
  }
  return std::nullopt;
}

std::vector<CliSubcommandEntry> add_cli_subcommands(CLI::App& cli,
                                                    std::optional<std::string_view> only) {
  std::vector<CliSubcommandEntry> entries;
  auto wanted = [&](std::string_view name) { return !only || *only == name; };

  if (wanted("list")) {
    auto record = std::make_shared<ListCommand>();
    CLI::App* sub = cli.add_subcommand("list", "list windows, tabs and panes");
    add_format(sub, record->format);
    entries.push_back(entry(sub, record));
  }
  if (wanted("list-clients")) {
    auto record = std::make_shared<ListClientsCommand>();
    CLI::App* sub = cli.add_subcommand("list-clients", "list clients");
    add_format(sub, record->format);
    entries.push_back(entry(sub, record));
  }
  if (wanted("proxy")) {
    auto record = std::make_shared<ProxyCommand>();
    entries.push_back(entry(cli.add_subcommand("proxy", "start rpc proxy pipe"), record));
  }
  if (wanted("tlscreds")) {
    auto record = std::make_shared<TlsCredsCommand>();
    CLI::App* sub = cli.add_subcommand("tlscreds", "obtain tls credentials");
    add_flag(sub, "--pem", record->pem,
             "Output a PEM file encoded copy of the credentials.\n\nThey will be valid for the "
             "lifetime of the mux server process.\n\nTake care with them, as anyone with them will "
             "be able to connect directly to your mux server via the network and start a shell "
             "with no additional authentication.");
    entries.push_back(entry(sub, record));
  }
  if (wanted("move-pane-to-new-tab")) {
    auto record = std::make_shared<MovePaneToNewTab>();
    CLI::App* sub = cli.add_subcommand("move-pane-to-new-tab", "Move a pane into a new tab");
    add_pane_id(sub,
                record->pane_id,
                "Specify the pane that should be moved. The default is to use the current pane "
                "based on the environment variable TONDREL_TTY_PANE");
    auto* window = add_u64(sub, "--window-id", record->window_id, "WINDOW_ID",
                           "Specify the window into which the new tab will be created. If "
                           "omitted, the window associated with the current pane is used");
    add_flag(sub, "--new-window", record->new_window,
             "Create tab in a new window, rather than the window currently containing the pane")
        ->excludes(window);
    add_text(sub, "--workspace", record->workspace, "WORKSPACE",
             "If creating a new window, override the default workspace name with the provided "
             "name.  The default name is \"default\"");
    entries.push_back(entry(sub, record));
  }
  if (wanted("split-pane")) {
    auto record = std::make_shared<SplitPane>();
    CLI::App* sub = cli.add_subcommand(
        "split-pane",
        "split the current pane.\nOutputs the pane-id for the newly created pane on success");
    add_pane_id(sub, record->pane_id,
                "Specify the pane that should be split. The default is to use the current pane "
                "based on the environment variable TONDREL_TTY_PANE");
    auto* horizontal = add_flag(sub, "--horizontal", record->horizontal,
                                "Equivalent to `--right`. If neither this nor any other direction "
                                "is specified, the default is equivalent to `--bottom`");
    auto* left = add_flag(sub, "--left", record->left, "Split horizontally, with the new pane on the left");
    auto* right = add_flag(sub, "--right", record->right, "Split horizontally, with the new pane on the right");
    auto* top = add_flag(sub, "--top", record->top, "Split vertically, with the new pane on the top");
    auto* bottom = add_flag(sub, "--bottom", record->bottom, "Split vertically, with the new pane on the bottom");
    for (auto* side : {left, right, top, bottom}) horizontal->excludes(side);
    left->excludes(right)->excludes(top)->excludes(bottom);
    right->excludes(top)->excludes(bottom);
    top->excludes(bottom);
    add_flag(sub, "--top-level", record->top_level,
             "Rather than splitting the active pane, split the entire window");
    // A new pane of no rows is no pane, and more than the whole is no split.
    auto* cells = add_u64(sub, "--cells", record->cells, "CELLS",
                          "The number of cells that the new split should have. If omitted, 50% of "
                          "the available space is used",
                          1);
    add_u8(sub, "--percent", record->percent, "PERCENT",
           "Specify the number of cells that the new split should have, expressed as a "
           "percentage of the available space",
           1, 100)
        ->excludes(cells);
    auto* cwd = add_text(sub, "--cwd", record->cwd, "CWD", std::string(kCwdHelp), false);
    auto* move = add_u64(sub, "--move-pane-id", record->move_pane_id, "MOVE_PANE_ID",
                         "Instead of spawning a new command, move the specified pane into the "
                         "newly created split");
    auto* prog = add_words(sub, "PROG", record->prog,
                           "Instead of executing your shell, run PROG. For example: `tondrel-tty cli "
                           "split-pane -- bash -l` will spawn bash as if it were a login shell");
    move->excludes(cwd)->excludes(prog);
    entries.push_back(entry(sub, record));
  }
  if (wanted("spawn")) {
    auto record = std::make_shared<SpawnCommand>();
    CLI::App* sub = cli.add_subcommand(
        "spawn",
        "Spawn a command into a new window or tab\nOutputs the pane-id for the newly created pane "
        "on success");
    add_pane_id(sub, record->pane_id,
                "Specify the current pane. The default is to use the current pane based on the "
                "environment variable TONDREL_TTY_PANE. The pane is used to determine the current "
                "domain and window");
    add_text(sub, "--domain-name", record->domain_name, "DOMAIN_NAME",
             "The name of the multiplexer domain in which to spawn the command. If omitted, the "
             "default domain is used");
    auto* window = add_u64(sub, "--window-id", record->window_id, "WINDOW_ID",
                           "Specify the window into which to spawn a tab. If omitted, the window "
                           "associated with the current pane is used. Cannot be used with "
                           "`--workspace` or `--new-window`");
    auto* new_window = add_flag(sub, "--new-window", record->new_window,
                                "Spawn into a new window, rather than a new tab");
    add_text(sub, "--cwd", record->cwd, "CWD", std::string(kCwdHelp), false);
    auto* workspace = add_text(sub, "--workspace", record->workspace, "WORKSPACE",
                               "When creating a new window, override the default workspace name "
                               "with the provided name.  The default name is \"default\". "
                               "Requires `--new-window`");
    window->excludes(workspace)->excludes(new_window);
    workspace->needs(new_window);
    add_words(sub, "PROG", record->prog,
              "Instead of executing your shell, run PROG. For example: `tondrel-tty cli spawn -- bash "
              "-l` will spawn bash as if it were a login shell");
    entries.push_back(entry(sub, record));
  }
  if (wanted("send-text")) {
    auto record = std::make_shared<SendText>();
    CLI::App* sub = cli.add_subcommand(
        "send-text",
        "Send text to a pane as though it were pasted. If bracketed paste mode is enabled in the "
        "pane, then the text will be sent as a bracketed paste");
    add_pane_id(sub, record->pane_id, kTargetPaneHelp);
    add_flag(sub, "--no-paste", record->no_paste,
             "Send the text directly, rather than as a bracketed paste");
    add_text(sub, "TEXT", record->text, "TEXT",
             "The text to send. If omitted, will read the text from stdin");
    entries.push_back(entry(sub, record));
  }
  if (wanted("get-text")) {
    auto record = std::make_shared<GetText>();
    CLI::App* sub = cli.add_subcommand(
        "get-text", "Retrieves the textual content of a pane and output it to stdout");
    add_pane_id(sub, record->pane_id, kTargetPaneHelp);
    add_i32(sub, "--start-line", record->start_line, "START_LINE",
            "The starting line number. 0 is the first line of terminal screen. Negative numbers "
            "proceed backwards into the scrollback. The default value if unspecified is 0, the "
            "first line of the terminal screen");
    add_i32(sub, "--end-line", record->end_line, "END_LINE",
            "The ending line number. 0 is the first line of terminal screen. Negative numbers "
            "proceed backwards into the scrollback. The default value if unspecified is the "
            "bottom of the terminal screen");
    add_flag(sub, "--escapes", record->escapes,
             "Include escape sequences that color and style the text. If omitted, unattributed "
             "text will be returned");
    entries.push_back(entry(sub, record));
  }
  if (wanted("activate-pane-direction")) {
    auto record = std::make_shared<ActivatePaneDirection>();
    CLI::App* sub = cli.add_subcommand("activate-pane-direction",
                                       "Activate an adjacent pane in the specified direction");
    add_pane_id(sub, record->pane_id, kCurrentPaneHelp);
    add_direction(sub, record->direction, "The direction to switch to");
    entries.push_back(entry(sub, record));
  }
  if (wanted("get-pane-direction")) {
    auto record = std::make_shared<GetPaneDirection>();
    CLI::App* sub = cli.add_subcommand(
        "get-pane-direction", "Determine the adjacent pane in the specified direction");
    sub->footer(
        "Determine the adjacent pane in the specified direction.\n\nPrints the pane id in that "
        "direction, or nothing if there is no pane in that direction.");
    add_pane_id(sub, record->pane_id, kCurrentPaneHelp);
    add_direction(sub, record->direction, "The direction to consider");
    entries.push_back(entry(sub, record));
  }
  if (wanted("kill-pane")) {
    auto record = std::make_shared<KillPane>();
    CLI::App* sub = cli.add_subcommand("kill-pane", "Kill a pane");
    add_pane_id(sub, record->pane_id, kTargetPaneHelp);
    entries.push_back(entry(sub, record));
  }
  if (wanted("activate-pane")) {
    auto record = std::make_shared<ActivatePane>();
    CLI::App* sub = cli.add_subcommand("activate-pane", "Activate (focus) a pane");
    add_pane_id(sub, record->pane_id, kTargetPaneHelp);
    entries.push_back(entry(sub, record));
  }
  if (wanted("adjust-pane-size")) {
    auto record = std::make_shared<CliAdjustPaneSize>();
    CLI::App* sub =
        cli.add_subcommand("adjust-pane-size", "Adjust the size of a pane directionally");
    add_pane_id(sub, record->pane_id, kTargetPaneHelp);
    add_direction(sub, record->direction, "Specify the direction to resize in", true);
    add_u64(sub, "--amount", record->amount, "AMOUNT",
            "Specify the number of cells to resize by, defaults to 1");
    entries.push_back(entry(sub, record));
  }
  if (wanted("activate-tab")) {
    auto record = std::make_shared<ActivateTab>();
    CLI::App* sub = cli.add_subcommand("activate-tab", "Activate a tab");
    auto* tab_id = add_u64(sub, "--tab-id", record->tab_id, "TAB_ID", "Specify the target tab by its id");
    auto* index = add_i64(sub, "--tab-index", record->tab_index, "TAB_INDEX",
                          "Specify the target tab by its index within the window that holds the "
                          "current pane. Indices are 0-based, with 0 being the left-most tab. "
                          "Negative numbers can be used to reference the right-most tab, so -1 is "
                          "the right-most tab, -2 is the penultimate tab and so on");
    auto* relative = add_i64(sub, "--tab-relative", record->tab_relative, "TAB_RELATIVE",
                             "Specify the target tab by its relative offset. -1 selects the tab to "
                             "the left. -2 two tabs to the left. 1 is one tab to the right and so "
                             "on.\n\nUnless `--no-wrap` is specified, relative moves wrap around "
                             "from the left-most to right-most and vice versa.");
    auto* no_wrap = add_flag(sub, "--no-wrap", record->no_wrap,
                             "When used with tab-relative, prevents wrapping around and will "
                             "instead clamp to the left-most when moving left or right-most when "
                             "moving right");
    no_wrap->needs(relative);
    auto* pane = add_pane_id(sub, record->pane_id, kCurrentPaneHelp);
    tab_id->excludes(index)->excludes(relative)->excludes(no_wrap)->excludes(pane);
    sub->parse_complete_callback([tab_id, index, relative] {
      if (tab_id->count() == 0 && index->count() == 0 && relative->count() == 0) {
        throw CLI::RequiredError("one of --tab-id, --tab-index or --tab-relative");
      }
    });
    entries.push_back(entry(sub, record));
  }
  if (wanted("set-tab-title")) {
    auto record = std::make_shared<SetTabTitle>();
    CLI::App* sub = cli.add_subcommand("set-tab-title", "Change the title of a tab");
    auto* tab = add_u64(sub, "--tab-id", record->tab_id, "TAB_ID", "Specify the target tab by its id");
    add_pane_id(sub, record->pane_id, kCurrentPaneHelp)->excludes(tab);
    add_required_text(sub, "TITLE", record->title, "The new title for the tab");
    entries.push_back(entry(sub, record));
  }
  if (wanted("set-window-title")) {
    auto record = std::make_shared<SetWindowTitle>();
    CLI::App* sub = cli.add_subcommand("set-window-title", "Change the title of a window");
    auto* window = add_u64(sub, "--window-id", record->window_id, "WINDOW_ID",
                           "Specify the target window by its id");
    add_pane_id(sub, record->pane_id, kCurrentPaneHelp)->excludes(window);
    add_required_text(sub, "TITLE", record->title, "The new title for the window");
    entries.push_back(entry(sub, record));
  }
  if (wanted("rename-workspace")) {
    auto record = std::make_shared<RenameWorkspace>();
    CLI::App* sub = cli.add_subcommand("rename-workspace", "Rename a workspace");
    add_text(sub, "--workspace", record->workspace, "WORKSPACE", "Specify the workspace to rename");
    add_pane_id(sub, record->pane_id, kCurrentPaneHelp);
    add_required_text(sub, "NEW_WORKSPACE", record->new_workspace, "The new name for the workspace");
    entries.push_back(entry(sub, record));
  }
  if (wanted("zoom-pane")) {
    auto record = std::make_shared<ZoomPane>();
    CLI::App* sub = cli.add_subcommand("zoom-pane", "Zoom, unzoom, or toggle zoom state");
    add_pane_id(sub, record->pane_id, kTargetPaneHelp);
    auto* zoom = add_flag(sub, "--zoom", record->zoom, "Zooms the pane if it wasn't already zoomed");
    auto* unzoom = add_flag(sub, "--unzoom", record->unzoom, "Unzooms the pane if it was zoomed");
    auto* toggle = add_flag(sub, "--toggle", record->toggle, "Toggles the zoom state of the pane");
    zoom->excludes(unzoom)->excludes(toggle);
    unzoom->excludes(toggle);
    // --zoom is what no flag means.
    entries.push_back({sub, [record] {
                         ZoomPane taken = *record;
                         taken.zoom = taken.zoom || (!taken.unzoom && !taken.toggle);
                         return CliSubCommand(taken);
                       }});
  }
  return entries;
}

}  // namespace cli
