/*
 * Keeps the calling thread's connection in a thread-local slot, so other threads find it empty,
 * and ties the appearance watcher's life to the connection that owns it.
 */
#include "window/common/connection.h"

#include "logging/log.h"
#include "window/common/portal-appearance.h"
#include "window/log-targets.h"

namespace window {
namespace {

thread_local std::shared_ptr<Connection> gui_connection;

}  // namespace

Connection::Connection() = default;
// The watcher's thread is joined here.
Connection::~Connection() = default;

void Connection::start_appearance_watcher() {
  // A second call leaves the running watcher alone; after a stop, it spawns a new one.
  if (!appearance_watcher_) appearance_watcher_ = spawn_appearance_watcher();
}

void Connection::stop_appearance_watcher() { appearance_watcher_.reset(); }

std::shared_ptr<Connection> Connection::get() { return gui_connection; }

void Connection::set_for_this_thread(std::shared_ptr<Connection> connection) {
  gui_connection = std::move(connection);
}

double Connection::current_default_dpi() {
  // Usable before a connection is stored, when 96 is the answer.
  return gui_connection ? gui_connection->default_dpi() : 96.0;
}

void Connection::appearance_changed(Appearance appearance) {
  logging::trace(kXAndWaylandLogTarget, "Appearance changed to {}", appearance_name(appearance));
  notify_appearance_changed(appearance);
}

}  // namespace window
