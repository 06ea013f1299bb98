#pragma once

// The host of every tab made without one of its own: it answers from the
// installed registry. Without a registry it sends nothing and treats every
// pane as registered, so tabs work before the registry exists.

#include <memory>

#include "mux/tab/tab-host.h"

namespace mux {

std::shared_ptr<TabHost> registry_tab_host();

}  // namespace mux
