/*
 * Defines three subcommands on the caller's CLI11 app and later runs the one the parse selected.
 * The parse writes through references into one shared ToolSubcommands object: flags and max_pixels
 * go straight into the command structs, while values with a syntax of their own stay as text.
 * Validators try that text during the parse, so a bad value is a usage error, and
 * run_chosen_tool() converts it a second time into typed fields. The object and the app must both
 * live until that run is over.
 */
#include "cli/tools/tool-subcommands.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/app/terminate.h"
#include "cli/asciicast/play-command.h"
#include "cli/asciicast/record-command.h"
#include "cli/imgcat/imgcat-command.h"
#include "config/state/config-state.h"

namespace cli {

namespace {

// A validator that runs a value parser and reports its message as the reason.
template <class Parse>
CLI::Validator parsed_by(Parse parse, std::string name) {
  // CLI11 reads an empty string from a validator as acceptance and any other as the reason for
  // refusal. The parsed value is thrown away here; only the verdict counts.
  return CLI::Validator(
      [parse](std::string& text) -> std::string {
        auto parsed = parse(text);
        return parsed ? std::string() : parsed.error().to_string();
      },
      "", std::move(name));
}

// Rewraps the dimension parser's error as this program's own Result, so that the validator and
// run_chosen_tool() share one conversion and cannot disagree about what is valid.
errors::Result<escape_parser::osc::ITermImageDimension> parse_dimension(std::string_view text) {
  auto parsed = escape_parser::osc::ITermImageDimension::parse(text);
  if (!parsed) return errors::fail(parsed.error().to_string());
  return *parsed;
}

// Turns a tool's outcome into an exit status: 0 on success, or 1 after the error text has been
// written out.
int report(const errors::Result<void>& result) {
  if (result) return 0;
  write_error_message(result.error().to_string());
  return 1;
}

}  // namespace

// Holds the parse's results between the two public functions. The options keep references to these
// fields, so the object must stay at one address and outlive the parse. The three App pointers are
// owned by the app they were added to and dangle once it is gone.
class ToolSubcommands {
 public:
  CLI::App* imgcat = nullptr;
  CLI::App* record = nullptr;
  CLI::App* replay = nullptr;

  imgcat::ImgCatCommand imgcat_command;
  // Raw option texts, where empty means the option was not given. That lets run_chosen_tool()
  // leave the matching field of the command at its own default.
  std::string width, height, position, resize, tmux_passthru, resample_format, resample_filter;
  std::string file_name;

  std::string cwd, outfile;
  std::vector<std::string> prog;

  asciicast::PlayCommand play_command;
  std::string cast_file;
};

// A shared_ptr stores its deleter when it is made, so callers can destroy the object although the
// header only declares the class.
std::shared_ptr<ToolSubcommands> add_tool_subcommands(CLI::App& app) {
  auto tools = std::make_shared<ToolSubcommands>();
  ToolSubcommands& t = *tools;

  t.imgcat = app.add_subcommand("imgcat", "Output an image to the terminal");
  CLI::App& i = *t.imgcat;
  i.add_option("--width", t.width,
               "Specify the display width; defaults to \"auto\" which automatically selects an "
               "appropriate size.  You may also use an integer value `N` to specify the number of "
               "cells, or `Npx` to specify the number of pixels, or `N%` to size relative to the "
               "terminal width")
      ->type_name("WIDTH")
      ->check(parsed_by(parse_dimension, "WIDTH"));
  i.add_option("--height", t.height,
               "Specify the display height; defaults to \"auto\" which automatically selects an "
               "appropriate size.  You may also use an integer value `N` to specify the number of "
               "cells, or `Npx` to specify the number of pixels, or `N%` to size relative to the "
               "terminal height")
      ->type_name("HEIGHT")
      ->check(parsed_by(parse_dimension, "HEIGHT"));
  i.add_flag("--no-preserve-aspect-ratio", t.imgcat_command.no_preserve_aspect_ratio,
             "Do not respect the aspect ratio.  The default is to respect the aspect ratio");
  i.add_option("--position", t.position,
               "Set the cursor position prior to displaying the image. The default is to use the "
               "current cursor position. Coordinates are expressed in cells with 0,0 being the "
               "top left cell position")
      ->type_name("POSITION")
      ->check(parsed_by(imgcat::parse_position, "POSITION"));
  i.add_flag("--no-move-cursor", t.imgcat_command.no_move_cursor,
             "Do not move the cursor after displaying the image. Note that when used like this "
             "from the shell, there is a very high chance that shell prompt will overwrite the "
             "image; you may wish to also use `--hold` in that case");
  i.add_flag("--hold", t.imgcat_command.hold,
             "Wait for enter/escape/ctrl-c/ctrl-d to be pressed after displaying the image");
  i.add_option("--tmux-passthru", t.tmux_passthru,
               "How to manage passing the escape through to tmux")
      ->type_name("TMUX_PASSTHRU")
      ->check(CLI::IsMember({"disable", "enable", "detect"}));
  // default_str() changes only what the help shows. Without the option, max_pixels keeps the
  // initial value set in ImgCatCommand, so the two have to be kept in step by hand.
  i.add_option("--max-pixels", t.imgcat_command.max_pixels,
               "Set the maximum number of pixels per image frame. Images will be scaled down so "
               "that they do not exceed this size, unless `--no-resample` is also used. The "
               "default value matches the limit set by tondrel-tty-gui. Note that resampling the image "
               "here will reduce any animated images to a single frame")
      ->type_name("MAX_PIXELS")
      ->default_str("25000000");
  i.add_flag("--no-resample", t.imgcat_command.no_resample,
             "Do not resample images whose frames are larger than the max-pixels value. Note "
             "that this will typically result in the image refusing to display in tondrel-tty-gui");
  // "input" appears in the help and is accepted, but sets nothing: run_chosen_tool() has branches
  // for "png" and "jpeg" only, so "input" and an absent option both leave the command's default.
  i.add_option("--resample-format", t.resample_format,
               "Specify the image format to use to encode resampled/resized images.  The default "
               "is to match the input format, but you can choose an alternative format")
      ->type_name("RESAMPLE_FORMAT")
      ->default_str("input")
      ->check(CLI::IsMember({"png", "jpeg", "input"}));
  i.add_option("--resample-filter", t.resample_filter,
               "Specify the filtering technique used when resizing/resampling images.  The "
               "default is a reasonable middle ground of speed and quality.\n\nThe trade-offs: "
               "nearest is the fastest and blockiest, triangle is linear and soft, catmull-rom "
               "is a sharp cubic, gaussian is the softest and lanczos3 the sharpest and slowest")
      ->type_name("RESAMPLE_FILTER")
      ->default_str("catmull-rom")
      ->check(CLI::IsMember({"nearest", "triangle", "catmull-rom", "gaussian", "lanczos3"}));
  i.add_option("--resize", t.resize,
               "Pre-process the image to resize it to the specified dimensions, expressed as eg: "
               "800x600 (width x height). The resize is independent of other parameters that "
               "control the image placement and dimensions in the terminal; this is provided as "
               "a convenience preprocessing step.\n\nResizing animated images will reduce the "
               "image to a single frame.\n\nThe `--resample-filter` and `--resample-format` "
               "options give some control over the quality of the resizing operation and the "
               "image format used.")
      ->type_name("WIDTHxHEIGHT")
      ->check(parsed_by(imgcat::parse_resize, "WIDTHxHEIGHT"));
  i.add_flag("--show-resample-timing", t.imgcat_command.show_resample_timing,
             "When resampling or resizing, display some diagnostics around the timing/performance "
             "of that operation");
  i.add_option("FILE_NAME", t.file_name,
               "The name of the image file to be displayed. If omitted, will attempt to read it "
               "from stdin");

  t.record = app.add_subcommand("record", "Record a terminal session as an asciicast");
  CLI::App& r = *t.record;
  r.add_option("--cwd", t.cwd,
               "Start in the specified directory, instead of the default_cwd defined by your "
               "tondrel-tty.lua configuration")
      ->type_name("CWD");
  r.add_option("-o", t.outfile,
               "Save asciicast to the specified file, instead of using a random file name in the "
               "temp directory")
      ->type_name("OUTFILE");
  // Takes all remaining words as the program and its arguments. Options meant for the program need
  // `--` in front, as in `record -o out.cast -- bash -c "echo hi"`; without it, -c would be looked
  // up among record's own options.
  r.add_option("PROG", t.prog,
               "Start prog instead of the default_prog defined by your tondrel-tty.lua configuration");

  t.replay = app.add_subcommand("replay", "Replay an asciicast terminal session");
  CLI::App& p = *t.replay;
  // Kept so that the next two flags can name it. An exclusion works in both directions in CLI11,
  // so declaring it on the later flag is enough, whatever the order on the command line.
  CLI::Option* explain =
      p.add_flag("--explain", t.play_command.explain, "Explain what is being sent/received");
  p.add_flag("--explain-only", t.play_command.explain_only,
             "Don't replay, just show the explanation")
      ->excludes(explain);
  // Excludes --explain alone, so --cat together with --explain-only passes the parse.
  p.add_flag("--cat", t.play_command.cat,
             "Just emit raw escape sequences all at once, with no timing information")
      ->excludes(explain);
  // The one required argument among the three tools; because it belongs to the subcommand, it is
  // demanded only when replay is chosen.
  p.add_option("CAST_FILE", t.cast_file)->required();
  return tools;
}

// Looks for the parsed tool in a fixed order and returns after the first, so if a command line
// selected several, imgcat would go before record and record before replay. It must follow a
// successful parse, since the dereferenced conversions rely on the validators having run.
std::optional<int> run_chosen_tool(ToolSubcommands& t) {
  if (t.imgcat->parsed()) {
    // Works on a copy, leaving the parse's results as they were, so that a second call in the same
    // process starts from the same settings.
    imgcat::ImgCatCommand command = t.imgcat_command;
    // The validators accepted every text, so these parses succeed.
    if (!t.width.empty()) command.width = *parse_dimension(t.width);
    if (!t.height.empty()) command.height = *parse_dimension(t.height);
    if (!t.position.empty()) command.position = *imgcat::parse_position(t.position);
    if (!t.resize.empty()) command.resize = *imgcat::parse_resize(t.resize);
    // These comparisons need no final else: IsMember has refused other words during the parse, and
    // an absent option matches none of them and keeps the default.
    if (t.tmux_passthru == "disable") command.tmux_passthru = imgcat::TmuxPassthru::Disable;
    if (t.tmux_passthru == "enable") command.tmux_passthru = imgcat::TmuxPassthru::Enable;
    if (t.tmux_passthru == "detect") command.tmux_passthru = imgcat::TmuxPassthru::Detect;
    if (t.resample_format == "png") command.resample_format = imgcat::ImageFormatChoice::Png;
    if (t.resample_format == "jpeg") command.resample_format = imgcat::ImageFormatChoice::Jpeg;
    using imgcat::ImageFilter;
    // "catmull-rom" has no branch and leaves the command's initial filter in place. A new filter
    // name must be added both to the IsMember list and here, or it would be accepted without
    // effect.
    if (t.resample_filter == "nearest") command.resample_filter = ImageFilter::Nearest;
    if (t.resample_filter == "triangle") command.resample_filter = ImageFilter::Triangle;
    if (t.resample_filter == "gaussian") command.resample_filter = ImageFilter::Gaussian;
    if (t.resample_filter == "lanczos3") command.resample_filter = ImageFilter::Lanczos3;
    // Left unset when no name was given, which is the case the help describes as reading the image
    // from stdin.
    if (!t.file_name.empty()) command.file_name = t.file_name;
    return report(command.run());
  }
  if (t.record->parsed()) {
    asciicast::RecordCommand command;
    if (!t.cwd.empty()) command.cwd = t.cwd;
    if (!t.outfile.empty()) command.outfile = t.outfile;
    command.prog = t.prog;
    // Read at run time and only for record. The handle stays in a local so that it is held until
    // run() returns.
    const config::state::ConfigHandle config = config::state::current_config();
    return report(command.run(*config));
  }
  if (t.replay->parsed()) {
    asciicast::PlayCommand command = t.play_command;
    command.cast_file = t.cast_file;
    return report(command.run());
  }
  // Lets the caller tell "none of these tools" apart from a tool that ended with status 0, and go
  // on to its other subcommands.
  return std::nullopt;
}

}  // namespace cli
