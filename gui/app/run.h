#pragma once

// The GUI program from the start of the process to its exit status:
// `gui_main` marks the main thread, installs the configuration error
// window as the error callback and the panic notifier, then `run`s the
// start-up and the subcommand; a failure ends the process through
// terminate_with_error (status 1). `run` parses the command line (status 2
// for an error, 0 for help and version), bootstraps the environment, loads
// the configuration and acts on the subcommand.
//
//   int main(int argc, char** argv) { return gui::app::gui_main(argc, argv); }

#include <string>
#include <vector>

#include "cmdline/matches.h"
#include "config/schema/config.h"
#include "errors/error.h"
#include "gui-subcommands/subcommand.h"
#include "gui/app/command-line.h"
#include "gui/frame-decoder/decoder-pool.h"

namespace gui::app {

int gui_main(int argc, char** argv);
// `image_decoders` is stopped before a start's blob storage is removed, so
// that no frame still decoding loses its data.
errors::Result<void> run(const std::vector<std::string>& args,
                         frame_decoder::ProcessDecoderPool& image_decoders);

// The subcommand to act on: the command line's, else the one that the
// words of default_gui_startup_args name (after "corvane-gui"); a
// blocking-start becomes a start with always_new_process. Fails with
// "parsing the default_gui_startup_args config: " and the parser's text.
errors::Result<gui_subcommands::SubCommand> choose_subcommand(const Opt& opt, const config::Config& config);

// The start of `start`, `blocking-start` and `connect`; returns after the
// event loop has ended.
errors::Result<void> start_terminal_gui(const gui_subcommands::StartCommand& options,
                                        const std::optional<std::string>& default_domain_name);

}  // namespace gui::app
