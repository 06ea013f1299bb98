#include "window/common/connection.h"

namespace window {
namespace {

thread_local std::shared_ptr<Connection> gui_connection;

}  // namespace

std::shared_ptr<Connection> Connection::get() { return gui_connection; }

void Connection::set_for_this_thread(std::shared_ptr<Connection> connection) {
  gui_connection = std::move(connection);
}

}  // namespace window
