#include "gui/pane-select/pane-selector.h"
