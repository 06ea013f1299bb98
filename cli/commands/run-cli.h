#pragma once

// The `cli` command: connect (connection.h), then run the chosen
// subcommand's body with the client. Runs as one task on the front end's
// scoped executor.

#include "cli/app/command-line.h"
#include "errors/error.h"
#include "executor/task/task.h"

namespace cli {

executor::Task<errors::Result<void>> run_cli(GlobalOptions global, CliCommand command);

}  // namespace cli
