// tondrel-tty: the command-line front end. Everything lives in the cli_app
// library (cli/app/run.h), where the tests reach it.

#include "cli/app/run.h"

int main(int argc, char** argv) { return cli::front_end_main(argc, argv); }
