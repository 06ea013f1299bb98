#pragma once

// A window of the tests' own on a Wayland compositor that drags a list of
// files out when pressed: a plain toplevel (app_id "org.tondrel.drag-source")
// whose press starts a drag offering `uri_list` as text/uri-list with the
// copy action, and writes it to whoever drops it and asks. Its events are
// read on a thread of its own until it goes. Debian has no tool that starts
// a drag; a virtual pointer (virtual-pointer.h) presses on this window and
// carries the drag to the window under test.
//
//   auto source = test_support::DragSource::create(sway->socket_path(), "file:///tmp/a\r\n");
//   ... wait until the compositor shows it, press on it, move, release
//   (*source)->drag_started();

#include <memory>
#include <string>
#include <thread>

#include "errors/error.h"

namespace test_support {

class DragSource {
 public:
  static errors::Result<std::unique_ptr<DragSource>> create(const std::string& socket_path,
                                                            std::string uri_list);
  ~DragSource();
  DragSource(const DragSource&) = delete;
  DragSource& operator=(const DragSource&) = delete;

  // The window has drawn its first frame.
  bool shown() const;
  // A press started the drag.
  bool drag_started() const;
  // The window the drag is over took text/uri-list and the compositor chose
  // the copy action: a release now drops rather than cancels.
  bool accepted() const;
  // The list was written to a receiver.
  bool sent() const;

  struct Objects;

 private:
  DragSource() = default;
  void read_events();

  std::unique_ptr<Objects> objects_;
  int stop_pipe_[2] = {-1, -1};
  std::thread reader_;
};

}  // namespace test_support
