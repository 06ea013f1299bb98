// The one-value channel between a waiting Lua call and its window.

#include "gui/lua-gui/window-request.h"

#include <memory>
#include <mutex>

#include "gui/lua-gui/gui-win.h"
#include "gui/window-ports/post-to-window.h"

namespace gui::lua_gui {
namespace {

struct Channel {
  std::mutex mutex;
  std::optional<errors::Result<lua_api::LuaResults>> value;
  std::shared_ptr<lua_support::AsyncWait> wait = std::make_shared<lua_support::AsyncWait>();
};

// The sending half: sends at most once; dropped, it closes the channel.
class Sender {
 public:
  explicit Sender(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  ~Sender() { channel_->wait->complete(); }

  void send(errors::Result<lua_api::LuaResults> value) {
    std::lock_guard lock(channel_->mutex);
    if (!channel_->value) channel_->value = std::move(value);
  }

 private:
  std::shared_ptr<Channel> channel_;
};

}  // namespace

errors::Result<lua_support::AsyncCall> ask_window(lua_State* L, mux::WindowId window,
                                                  WindowQuestion question) {
  if (auto may_wait = lua_support::check_may_wait(L); !may_wait) {
    return std::unexpected(may_wait.error());
  }
  auto channel = std::make_shared<Channel>();
  {
    auto sender = std::make_shared<Sender>(channel);
    if (auto native = gui_window_for(window)) {
      window_ports::post_to_window(
          *native, [sender, question = std::move(question)](window_ports::WindowPorts& w) {
            if (auto answer = question(w)) sender->send(std::move(*answer));
          });
    }
  }
  return lua_support::AsyncCall{
      channel->wait, [channel](lua_State* L) -> errors::Result<int> {
        std::optional<errors::Result<lua_api::LuaResults>> value;
        {
          std::lock_guard lock(channel->mutex);
          value = std::move(channel->value);
        }
        if (!value) return errors::fail(std::string(kClosedChannel));
        if (!*value) return std::unexpected(std::move(value->error()));
        return (**value)(L);
      }};
}

}  // namespace gui::lua_gui
