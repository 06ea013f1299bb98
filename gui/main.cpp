// tondrel-tty-gui: the GUI terminal. Everything lives in the gui library
// (gui/app/run.h), where the tests reach it.

#include "gui/app/run.h"

int main(int argc, char** argv) { return gui::app::gui_main(argc, argv); }
