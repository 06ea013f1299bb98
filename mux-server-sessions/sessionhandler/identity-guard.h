#pragma once

// Makes a session's client identity the registry's current one for the life
// of the guard and puts the previous one back when it goes, whichever way
// the handler ends.

#include <memory>

#include "mux/registry/mux.h"

namespace mux_server_sessions {

class IdentityGuard {
 public:
  IdentityGuard(std::shared_ptr<mux::Mux> mux, mux::SharedClientId identity)
      : mux_(std::move(mux)), previous_(mux_->replace_identity(std::move(identity))) {}
  ~IdentityGuard() { mux_->replace_identity(std::move(previous_)); }
  IdentityGuard(const IdentityGuard&) = delete;
  IdentityGuard& operator=(const IdentityGuard&) = delete;

 private:
  std::shared_ptr<mux::Mux> mux_;
  mux::SharedClientId previous_;
};

}  // namespace mux_server_sessions
