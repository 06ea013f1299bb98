// RemoteSshDomain: spawning panes on the shared session or, without one,
// over deferred handles while a connect thread runs the dialogue.

#include "mux/ssh/remote-ssh-domain.h"

#include "config/frontend/version-info.h"
#include "config/schema/child-defaults.h"
#include "executor/thread/spawn-into-new-thread.h"
#include "logging/log.h"
#include "mux/domain/local-domain.h"
#include "mux/local/local-options.h"
#include "mux/local/local-pane.h"
#include "mux/local/pane-writer.h"
#include "mux/log-targets.h"
#include "mux/pane/size-limit.h"
#include "mux/registry/mux.h"
#include "mux/ssh/connect-in-pane.h"
#include "mux/ssh/deferred-child.h"
#include "mux/ssh/domain-ssh-config.h"
#include "mux/ssh/remote-command.h"
#include "mux/ssh/ssh-options.h"
#include "mux/term-config/term-config.h"
#include "pty/descriptors/pipe.h"
#include "ssh/session/session-threads.h"
#include "term/terminal/terminal.h"

namespace mux {
namespace {

constexpr std::string_view kTermProgram = "Corvane";
constexpr std::string_view kPaneDescription = "RemoteSshDomain";

// What the connect thread owns; everything closes when it ends, so that the
// pane sees its end only after the outcome is recorded and told.
struct ConnectJob {
  ssh::Session session;
  ssh::BoundedReceiver<ssh::SessionEvent> events;
  pty::FileDescriptor input;
  PaneHandOff hand_off;
  std::unique_ptr<ShimOutput> output;
  std::shared_ptr<SharedTerminalSize> size;
  std::optional<std::string> command_line;
  std::map<std::string, std::string> env;
  std::shared_ptr<std::atomic<bool>> failed;
};

void run_connect_thread(ConnectJob job) {
  bool handed_over = false;
  auto connected = connect_in_pane(std::move(job.session), std::move(job.events),
                                   std::move(job.input), job.hand_off, *job.output, job.size,
                                   std::move(job.command_line), std::move(job.env), &handed_over);
  job.failed->store(!handed_over);
  if (!connected) {
    const std::string text = connected.error().to_string();
    (void)job.output->write_bytes(text);
    logging::error(kSshLogTarget, "Failed to connect ssh: {}", text);
  }
  (void)job.output->flush();
}

}  // namespace

RemoteSshDomain::RemoteSshDomain(config::SshDomain ssh_domain)
    : ssh_domain_(std::move(ssh_domain)), name_(ssh_domain_.name), id_(alloc_domain_id()) {}

errors::Result<RemoteSshDomain::OpenedSession> RemoteSshDomain::open_session(
    std::optional<std::string> command_line, std::map<std::string, std::string> env,
    TerminalSize size) {
  auto options = ssh_config_for_domain(ssh_domain_);
  if (!options) return std::unexpected(std::move(options.error()).add_context("obtain ssh config"));
  // The host as the user named it, with the user it logs in as.
  std::string destination = "ssh ";
  if (auto user = options->find("user"); user != options->end()) destination += user->second + "@";
  if (auto address = split_remote_address(ssh_domain_.remote_address)) destination += address->first;
  auto connected = ssh::Session::connect(std::move(*options));
  if (!connected) {
    return std::unexpected(std::move(connected.error()).add_context("connect to ssh server"));
  }
  auto& [session, events] = *connected;
  {
    std::lock_guard lock(session_mutex_);
    if (session_ && session_->connection_lost()) lost_before_ = true;
    session_.reset();
    session_.emplace(session);
    destination_ = destination;
  }

  auto output_pair = pty::socketpair();
  if (!output_pair) return std::unexpected(std::move(output_pair.error()));
  auto input_pair = pty::socketpair();
  if (!input_pair) return std::unexpected(std::move(input_pair.error()));

  auto [reader_tx, reader_rx] = hand_off_channel<std::unique_ptr<pty::PtyReader>>();
  auto [writer_tx, writer_rx] = hand_off_channel<std::unique_ptr<pty::PtyWriter>>();
  auto [child_tx, child_rx] = hand_off_channel<std::unique_ptr<ssh::SshChildProcess>>();
  auto [pty_tx, pty_rx] = hand_off_channel<std::unique_ptr<ssh::SshPty>>();

  auto reader = std::make_unique<WrappedSshPtyReader>(
      std::move(reader_rx), ssh::descriptor_reader(std::move(output_pair->first)));
  auto writer = std::make_unique<WrappedSshPtyWriter>(
      std::move(writer_rx), ssh::descriptor_writer(std::move(input_pair->first)));
  auto child = std::make_unique<WrappedSshChild>(std::move(child_rx));
  auto shared_size = std::make_shared<SharedTerminalSize>();
  shared_size->size = size;
  auto failure_shown = std::make_shared<std::atomic<bool>>(false);
  auto pty = std::make_unique<WrappedSshPty>(std::move(pty_rx), std::move(reader), shared_size,
                                             std::move(destination), failure_shown);

  ConnectJob job{std::move(session),
                 std::move(events),
                 std::move(input_pair->second),
                 PaneHandOff{std::move(writer_tx), std::move(reader_tx), std::move(child_tx),
                             std::move(pty_tx), std::move(failure_shown)},
                 std::make_unique<ShimOutput>(shared_size, std::move(output_pair->second)),
                 shared_size,
                 std::move(command_line),
                 std::move(env),
                 last_connection_failed_};
  // Among the session's threads, which the program ends before it does;
  // when it already has, the job's end closes the pane's side.
  (void)ssh::start_session_thread([job = std::make_shared<ConnectJob>(std::move(job))] {
    run_connect_thread(std::move(*job));
  });
  return OpenedSession{std::move(pty), std::move(child), std::move(writer)};
}

executor::Task<errors::Result<RemoteSshDomain::OpenedSession>> RemoteSshDomain::remote_handles(
    TerminalSize size, std::optional<std::string> command_line,
    std::map<std::string, std::string> env) {
  std::optional<ssh::Session> session;
  std::string destination;
  {
    std::lock_guard lock(session_mutex_);
    if (session_) session.emplace(*session_);
    destination = destination_;
  }
  if (session) {
    auto pty_size = pty_size_in_range(size);
    if (!pty_size) {
      co_return std::unexpected(
          std::move(pty_size.error()).add_context("compute pty size from terminal size"));
    }
    auto requested = std::make_shared<std::optional<errors::Result<ssh::PtyReply>>>();
    // Named, not a temporary inside co_await: g++ 12 destroys those twice.
    auto requesting = executor::spawn_into_new_thread(
        [session = std::move(*session), term = current_ssh_options().term, size = *pty_size,
         command_line, env, requested]() -> errors::Result<void> {
          requested->emplace(session.request_pty(term, size, command_line, env));
          return {};
        });
    auto waited = co_await std::move(requesting);
    if (!waited) co_return std::unexpected(std::move(waited.error()));
    errors::Result<ssh::PtyReply> reply = std::move(**requested);
    if (reply) {
      reply->pty->set_program_name(std::move(destination));
      auto writer = reply->pty->take_writer();
      if (!writer) {
        co_return std::unexpected(std::move(writer.error()).add_context("take writer from pty"));
      }
      co_return OpenedSession{std::move(reply->pty), std::move(reply->child), std::move(*writer)};
    }
    errors::Error failed = std::move(reply.error()).add_context("request ssh pty");
    if (failed.root_message() != ssh::kDeadSession) {
      logging::error(kSshLogTarget, "{}", failed.to_string());
      co_return std::unexpected(std::move(failed));
    }
  }
  co_return open_session(std::move(command_line), std::move(env), size);
}

executor::Task<errors::Result<std::shared_ptr<Pane>>> RemoteSshDomain::spawn_pane(
    TerminalSize size, std::optional<pty::CommandBuilder> command,
    std::optional<std::string> command_dir) {
  // Taken first: the id is used up even when the spawn fails.
  const PaneId pane_id = alloc_pane_id();
  if (auto bounded = check_terminal_size(size); !bounded) {
    co_return std::unexpected(std::move(bounded.error()));
  }
  const LocalOptions options = current_local_options();

  pty::CommandBuilder prepared = pty::CommandBuilder::new_default_prog();
  if (command) {
    prepared = std::move(*command);
    config::apply_cmd_defaults(options.child, prepared, ssh_domain_.default_prog, std::nullopt);
  } else {
    auto built = config::build_prog(options.child, std::nullopt, ssh_domain_.default_prog,
                                    std::nullopt);
    if (!built) co_return std::unexpected(std::move(built.error()));
    prepared = std::move(*built);
  }

  std::map<std::string, std::string> env = explicit_env_map(prepared);
  env[std::string(kRemotePaneVariable)] = std::to_string(pane_id);
  auto command_line = remote_command_line(ssh_domain_.assume_shell, prepared, command_dir, env);
  if (!command_line) {
    co_return std::unexpected(std::move(command_line.error()).add_context("build_command"));
  }

  auto handles = co_await remote_handles(size, std::move(*command_line), std::move(env));
  if (!handles) co_return std::unexpected(std::move(handles.error()));

  auto writer = std::make_shared<SharedPaneWriter>(std::move(handles->writer));
  auto terminal = term::Terminal::create(size, std::make_shared<TermConfig>(),
                                         std::string(kTermProgram),
                                         std::string(config::version_info()),
                                         pane_writer_sink(writer));
  if (!terminal) co_return std::unexpected(std::move(terminal.error()));
  auto pane = LocalPane::create(pane_id, std::move(*terminal), std::move(handles->child),
                                std::move(handles->pty), std::move(writer), id_,
                                std::string(kPaneDescription));
  if (auto added = Mux::get()->add_pane(pane); !added) co_return std::unexpected(added.error());
  co_return std::shared_ptr<Pane>(std::move(pane));
}

bool RemoteSshDomain::connection_lost() const {
  std::lock_guard lock(session_mutex_);
  return lost_before_ || (session_ && session_->connection_lost());
}

executor::Task<std::string> RemoteSshDomain::domain_label() const { co_return name_; }

executor::Task<errors::Result<void>> RemoteSshDomain::attach(std::optional<WindowId>) {
  co_return errors::Result<void>{};
}

errors::Result<void> RemoteSshDomain::detach() {
  return errors::fail("detach not implemented for RemoteSshDomain");
}

}  // namespace mux
