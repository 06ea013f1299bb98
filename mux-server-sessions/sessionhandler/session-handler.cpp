// Routing by kind, the inline replies, and the session's identity and push
// records.

#include "mux-server-sessions/sessionhandler/session-handler.h"

#include <chrono>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <type_traits>

#include "config/frontend/version-info.h"
#include "executor/schedule/spawn.h"
#include "mux-server-sessions/pki/tls-creds.h"
#include "mux-server-sessions/sessionhandler/layout-requests.h"
#include "mux-server-sessions/sessionhandler/pane-requests.h"
#include "mux-server-sessions/sessionhandler/reply.h"
#include "mux-server-sessions/sessionhandler/spawn-requests.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "startup-env/environment.h"

namespace mux_server_sessions {

namespace {

// A failed allocation fails the one request that made it; the server and
// its other sessions go on.
errors::Error out_of_memory() { return errors::Error("out of memory while handling the request"); }

// Only a failed allocation is turned into an error reply; any other exception passes through to
// the caller.
template <class Fn>
Reply run_handler(Fn& handler) {
  try {
    return handler();
  } catch (const std::bad_alloc&) {
    return std::unexpected(out_of_memory());
  }
}

// Context and handler are taken by value, so they live in the coroutine frame and stay valid after
// the code that started the task has returned.
template <class Fn>
executor::Task<void> reply_task(ReplyContext context, Fn handler) {
  send_response(std::move(context), run_handler(handler));
  co_return;
}

// A main-thread task that runs `handler` and replies with its outcome.
template <class Fn>
void start_task(ReplyContext context, Fn handler) {
  executor::spawn(reply_task(std::move(context), std::move(handler))).detach();
}

// The factory is called inside the try block, so an allocation that fails while the inner task is
// created is caught as well as one that fails while it runs. Either way the result stays empty,
// which below stands for running out of memory, and the client still gets a reply.
template <class MakeTask>
executor::Task<void> second_stage(ReplyContext context, MakeTask make) {
  std::optional<Reply> result;
  try {
    result.emplace(co_await make());
  } catch (const std::bad_alloc&) {
  }
  send_response(std::move(context), result ? std::move(*result) : std::unexpected(out_of_memory()));
}

// Ends as soon as the second task is scheduled and does not wait for it. The context moves along,
// so the reply is sent by second_stage alone.
template <class MakeTask>
executor::Task<void> first_stage(ReplyContext context, MakeTask make) {
  executor::spawn_into_main_thread(second_stage(std::move(context), std::move(make))).detach();
  co_return;
}

// The first task only hands the work to one bound to the main thread, which
// may wait.
template <class MakeTask>
void start_two_stage_task(ReplyContext context, MakeTask make) {
  executor::spawn(first_stage(std::move(context), std::move(make))).detach();
}

// A fold over the listed types, worked out at compile time; an empty list gives false.
template <class T, class... Ts>
constexpr bool is_one_of = (std::is_same_v<T, Ts> || ...);

// The kinds a client may not send, being replies and notifications. A kind that is also a valid
// request, such as SetPalette or TabTitleChanged, must stay off this list, or process_one would
// answer it with an error before reaching its handler.
template <class T>
constexpr bool is_rejected =
    is_one_of<T, codec::ErrorResponse, codec::Pong, codec::ListPanesResponse,
              codec::SpawnResponse, codec::UnitResponse, codec::SetClipboard,
              codec::GetLinesResponse, codec::GetPaneRenderChangesResponse,
              codec::GetCodecVersionResponse, codec::GetTlsCredsResponse,
              codec::LivenessResponse, codec::SearchScrollbackResponse, codec::PaneRemoved,
              codec::NotifyAlert, codec::GetClientListResponse, codec::WindowWorkspaceChanged,
              codec::GetImageCellResponse, codec::MovePaneToNewTabResponse,
              codec::GetPaneRenderableDimensionsResponse, codec::PaneFocused,
              codec::TabResized, codec::TabAddedToWindow, codec::GetPaneDirectionResponse>;

// The executable's path is read from the process's own link under /proc. The overload with an
// error code reports failure without a filesystem exception, and the failure becomes an error
// reply.
Reply codec_version() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return std::unexpected(errors::Error(error.message()).add_context("resolving current_exe"));
  }
  codec::GetCodecVersionResponse response;
  response.codec_vers = codec::CODEC_VERSION;
  response.version_string = std::string(config::version_info());
  response.executable_path = std::move(executable);
  // With the variable unset, the path keeps its default in the response.
  if (auto path = startup_env::env_get("TONDREL_TTY_CONFIG_FILE")) {
    response.config_file_path = std::filesystem::path(*path);
  }
  return codec::Pdu(std::move(response));
}

// The flag is read when the task runs, not when it is scheduled. The session may have ended in
// between, and registering its identity then would leave an entry that its destructor can no
// longer remove.
executor::Task<void> register_client(mux::SharedClientId identity, mux::SharedClientId replaced,
                                     std::shared_ptr<std::atomic<bool>> alive) {
  if (!alive->load()) co_return;
  auto mux = mux::Mux::get();
  // The old identity goes first: if a client sends the same identity again, the opposite order
  // could remove the entry just made.
  if (replaced) mux->unregister_client(*replaced);
  mux->register_client(identity);
  co_return;
}

}  // namespace

SessionHandler::SessionHandler(PduSender sender) : pdu_sender_(std::move(sender)) {}

// The flag is cleared before anything else, so that a registration still waiting to run does
// nothing. The registry is fetched with try_get and tested, since it may already be gone when a
// session ends.
SessionHandler::~SessionHandler() {
  alive_->store(false);
  if (client_id_) {
    if (auto mux = mux::Mux::try_get()) mux->unregister_client(*client_id_);
    client_id_.reset();
  }
}

// Indexing the map creates a null entry for a pane seen for the first time, which is then filled.
// Later calls return the same record, so every request and push of this session for the pane
// compares against one state. Tasks hold their own shared pointer, and the record outlives the
// handler if they do.
SharedPushState SessionHandler::per_pane(mux::PaneId pane) {
  auto& state = pane_states_[pane];
  if (!state) state = std::make_shared<PanePushState>();
  return state;
}

namespace {

// Looks the pane up when the task runs, as it may have closed since the push was scheduled.
executor::Task<errors::Result<void>> push_task(mux::PaneId pane_id, PduSender sender,
                                               SharedPushState state) {
  auto pane = mux::Mux::get()->get_pane(pane_id);
  if (!pane) co_return mux::no_such_pane(pane_id);
  co_return maybe_push_pane_changes(pane, std::move(sender), std::move(state));
}

}  // namespace

// The task receives copies of the sender and the record, not the handler itself, so it may still
// run after the session is destroyed. It is detached, so its result, including a missing pane or a
// refused send, reaches nobody here.
void SessionHandler::schedule_pane_push(mux::PaneId pane) {
  executor::spawn(push_task(pane, pdu_sender_, per_pane(pane))).detach();
}

// A proxy announces itself first and the client behind it afterwards. The proxy's identity is only
// stored, and a second one is ignored; the client's identity is the one registered.
void SessionHandler::set_client_id(codec::SetClientId request) {
  if (request.is_proxy) {
    if (!proxy_client_id_) proxy_client_id_ = std::move(request.client_id);
    return;
  }
  mux::ClientId identity = std::move(request.client_id);
  if (proxy_client_id_) {
    // The agent socket is the proxy's, replacing the one the client named. The host name records
    // the route: "box" behind a proxy with pid 42 becomes "box (via proxy pid 42)".
    identity.ssh_auth_sock = proxy_client_id_->ssh_auth_sock;
    identity.hostname =
        fmt::format("{} (via proxy pid {})", identity.hostname, proxy_client_id_->pid);
  }
  auto shared = std::make_shared<const mux::ClientId>(std::move(identity));
  // The new identity is in place at once, so the requests that follow already carry it, while the
  // registry is updated by a task. On the first call the replaced identity is null.
  mux::SharedClientId replaced = std::exchange(client_id_, shared);
  executor::spawn(register_client(shared, std::move(replaced), alive_)).detach();
}

// Answers a request that could not be decoded, under the serial given, so the client is not left
// waiting. The clock starts here, so the traced time covers only the reply.
void SessionHandler::refuse(std::uint64_t serial, errors::Error error) {
  send_response(ReplyContext{pdu_sender_, serial, std::chrono::steady_clock::now()},
                std::unexpected(std::move(error).add_context("decoding the request")));
}

// Routes one request by its type, chosen at compile time for each kind. Cheap requests are
// answered inline; the others become tasks and may finish after this returns. The context is moved
// into exactly one branch, which thereby takes on the duty to reply once. The tasks capture copies
// of the members they need and never the handler, because the session may end before they run.
void SessionHandler::process_one(codec::DecodedPdu request) {
  ReplyContext context{pdu_sender_, request.serial, std::chrono::steady_clock::now()};
  // Input is counted on arrival, before its handler runs, and only once the client has given an
  // identity.
  if (client_id_ && request.pdu.counts_as_user_input()) {
    mux::Mux::get()->client_had_input(*client_id_);
  }
  std::visit(
      [&](auto& record) {
        using R = std::decay_t<decltype(record)>;
        using namespace codec;
        if constexpr (std::is_same_v<R, Invalid>) {
          send_response(std::move(context), errors::failf("invalid PDU {}", request.pdu));
        } else if constexpr (is_rejected<R>) {
          send_response(std::move(context), errors::failf("expected a request, got {}", request.pdu));
        } else if constexpr (std::is_same_v<R, Ping>) {
          send_response(std::move(context), Pdu(Pong{}));
        } else if constexpr (std::is_same_v<R, GetCodecVersion>) {
          send_response(std::move(context), codec_version());
        } else if constexpr (std::is_same_v<R, GetTlsCreds>) {
          // Takes over the whole context, and with it the duty to reply.
          handle_get_tls_creds(std::move(context));
        } else if constexpr (std::is_same_v<R, SetClientId>) {
          // Done inline, not in a task, so that the next request from this client already sees the
          // new identity.
          set_client_id(std::move(record));
          send_response(std::move(context), Pdu(UnitResponse{}));
        } else if constexpr (is_one_of<R, WriteToPane, SendKeyDown, SendMouseEvent, SendPaste,
                                       GetPaneRenderChanges, KillPane>) {
          PduSender sender = pdu_sender_;
          // The pane id is read here because the record is moved into the task just below.
          SharedPushState state = per_pane(record.pane_id);
          std::shared_ptr<ClientSizes> sizes = sizes_;
          start_task(std::move(context), [r = std::move(record), sender, state, sizes]() -> Reply {
            // Runs before the input is delivered, and only for typed, written or pasted input;
            // mouse events, change requests and closing a pane leave the sizes alone.
            if constexpr (is_one_of<R, WriteToPane, SendKeyDown, SendPaste>) {
              sizes->restore_for(r.pane_id);
            }
            // For any one kind a single branch of this chain is compiled, so each instance of the
            // lambda has one return.
            if constexpr (std::is_same_v<R, WriteToPane>) return handle_write_to_pane(r, sender, state);
            if constexpr (std::is_same_v<R, SendKeyDown>) return handle_send_key_down(r, sender, state);
            if constexpr (std::is_same_v<R, SendMouseEvent>) {
              return handle_send_mouse_event(r, sender, state);
            }
            if constexpr (std::is_same_v<R, SendPaste>) return handle_send_paste(r, sender, state);
            if constexpr (std::is_same_v<R, GetPaneRenderChanges>) {
              return handle_get_pane_render_changes(r, sender, state);
            }
            if constexpr (std::is_same_v<R, KillPane>) return handle_kill_pane(r, sender, state);
          });
        } else if constexpr (std::is_same_v<R, SetFocusedPane>) {
          // The identity is the one held now, not the one at the time the task runs.
          start_task(std::move(context),
                     [r = std::move(record), client = client_id_, sender = pdu_sender_] {
                       return handle_set_focused_pane(r, client, sender);
                     });
        } else if constexpr (std::is_same_v<R, Resize>) {
          start_task(std::move(context), [r = std::move(record), sizes = sizes_]() -> Reply {
            auto resized = handle_resize(r);
            // Only a resize that succeeded is remembered, so a refused one cannot be restored
            // later.
            if (resized) sizes->remember(r.containing_tab_id);
            return resized;
          });
        } else if constexpr (std::is_same_v<R, SearchScrollbackRequest>) {
          // The lambda is mutable so that the request can be moved out of it into the coroutine.
          // That leaves the capture spent, which is fine because second_stage calls it once.
          start_two_stage_task(std::move(context), [r = std::move(record)]() mutable {
            return handle_search_scrollback(std::move(r));
          });
        } else if constexpr (std::is_same_v<R, SpawnV2>) {
          // This kind and the two below can wait, so they take the two-stage route, each with the
          // client identity held at this moment.
          start_two_stage_task(std::move(context), [r = std::move(record), c = client_id_]() mutable {
            return handle_spawn_v2(std::move(r), c);
          });
        } else if constexpr (std::is_same_v<R, SplitPane>) {
          start_two_stage_task(std::move(context), [r = std::move(record), c = client_id_]() mutable {
            return handle_split_pane(std::move(r), c);
          });
        } else if constexpr (std::is_same_v<R, MovePaneToNewTab>) {
          start_two_stage_task(std::move(context), [r = std::move(record), c = client_id_]() mutable {
            return handle_move_pane_to_new_tab(std::move(r), c);
          });
        } else {
          // The kinds left over need neither the sender nor the session's push record, so the
          // record alone is captured.
          start_task(std::move(context), [r = std::move(record)]() mutable -> Reply {
            if constexpr (std::is_same_v<R, ListPanes>) return handle_list_panes();
            if constexpr (std::is_same_v<R, GetClientList>) return handle_get_client_list();
            if constexpr (std::is_same_v<R, ActivatePaneDirection>) {
              return handle_activate_pane_direction(r);
            }
            if constexpr (std::is_same_v<R, GetPaneDirection>) return handle_get_pane_direction(r);
            if constexpr (std::is_same_v<R, SetPaneZoomed>) return handle_set_pane_zoomed(r);
            if constexpr (std::is_same_v<R, AdjustPaneSize>) return handle_adjust_pane_size(r);
            if constexpr (std::is_same_v<R, TabTitleChanged>) return handle_tab_title_changed(r);
            if constexpr (std::is_same_v<R, WindowTitleChanged>) {
              return handle_window_title_changed(r);
            }
            if constexpr (std::is_same_v<R, SetWindowWorkspace>) {
              return handle_set_window_workspace(r);
            }
            if constexpr (std::is_same_v<R, RenameWorkspace>) return handle_rename_workspace(r);
            if constexpr (std::is_same_v<R, EraseScrollbackRequest>) return handle_erase_scrollback(r);
            if constexpr (std::is_same_v<R, GetPaneRenderableDimensions>) {
              return handle_get_pane_renderable_dimensions(r);
            }
            if constexpr (std::is_same_v<R, GetLines>) return handle_get_lines(r);
            if constexpr (std::is_same_v<R, GetImageCell>) return handle_get_image_cell(r);
            if constexpr (std::is_same_v<R, SetPalette>) return handle_set_palette(std::move(r));
            // Without this check, a new kind that nobody routed would compile and run off the end
            // of the lambda without a value. With it, adding a kind forces a choice: reject it,
            // give it a branch above, or list it here with its handler.
            static_assert(is_one_of<R, ListPanes, GetClientList, ActivatePaneDirection,
                                    GetPaneDirection, SetPaneZoomed, AdjustPaneSize,
                                    TabTitleChanged, WindowTitleChanged, SetWindowWorkspace,
                                    RenameWorkspace, EraseScrollbackRequest,
                                    GetPaneRenderableDimensions, GetLines, GetImageCell,
                                    SetPalette>,
                          "every request kind has a handler");
          });
        }
      },
      request.pdu.value);
}

}  // namespace mux_server_sessions
