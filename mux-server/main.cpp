// tondrel-tty-mux-server: the multiplexer without a window. Everything
// lives in the mux_server_app library (mux-server/app/run.h), where the
// tests reach it.

#include "mux-server/app/run.h"

int main(int argc, char** argv) { return mux_server::server_main(argc, argv); }
