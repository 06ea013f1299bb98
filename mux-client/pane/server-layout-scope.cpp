#include "mux-client/pane/server-layout-scope.h"

namespace mux_client {

namespace {
// The tab resizes its panes on the thread that applies the listing.
thread_local int scopes_entered = 0;
}  // namespace

ServerLayoutScope::ServerLayoutScope() { ++scopes_entered; }
ServerLayoutScope::~ServerLayoutScope() { --scopes_entered; }
bool ServerLayoutScope::active() { return scopes_entered > 0; }

}  // namespace mux_client
