#pragma once

// While the local copy of a remote tab takes the layout its server listed,
// the client panes take their new sizes without telling the server: the
// sizes came from it. A listing answered before the server took this
// client's last resize would otherwise send the server's old size back,
// and the server would keep it.

namespace mux_client {

class ServerLayoutScope {
 public:
  ServerLayoutScope();
  ~ServerLayoutScope();
  ServerLayoutScope(const ServerLayoutScope&) = delete;
  ServerLayoutScope& operator=(const ServerLayoutScope&) = delete;

  // True on a thread inside such a scope.
  static bool active();
};

}  // namespace mux_client
