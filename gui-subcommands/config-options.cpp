/*
 * Registers the configuration arguments on the command it is handed and leaves reading them back
 * to the caller. Skipping the configuration is declared to conflict with naming a file, while
 * overrides carry no such conflict and may be repeated.
 */
#include "gui-subcommands/config-options.h"

#include "gui-subcommands/name-value.h"

namespace gui_subcommands {

void add_config_options(cmdline::Command& command) {
  using cmdline::Arg;
  command.arg(Arg::flag("skip_config")
                  .shorthand('n')
                  .long_name_is("skip-config")
                  .help_is("Skip loading tondrel-tty.lua"));
  command.arg(Arg::option("config_file", "CONFIG_FILE")
                  .long_name_is("config-file")
                  .conflicts("skip_config")
                  .help_is("Specify the configuration file to use, overrides the normal "
                           "configuration file resolution"));
  // The check only accepts or rejects the text, so a reader of "config_override" still has to
  // split each entry with parse_name_value_pair.
  command.arg(Arg::option("config_override", "name=value")
                  .long_name_is("config")
                  .many()
                  .checked(name_value_check())
                  .help_is("Override specific configuration values"));
}

}  // namespace gui_subcommands
