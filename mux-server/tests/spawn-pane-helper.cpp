// A client for the start-up tests, run by a "mux-startup" handler: spawns
// `sleep 600` in the server's default domain over the socket named by its
// argument and exits 0 once the reply says the pane exists.

#include <chrono>
#include <cstdio>
#include <thread>

#include "codec/pdu/pdu.h"
#include "test-support/mux-protocol/protocol-client.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto client = test_support::ProtocolClient::connect(argv[1]);
  if (!client) {
    std::fprintf(stderr, "%s\n", client.error().to_string().c_str());
    return 1;
  }
  codec::SpawnV2 spawn;
  spawn.domain = config::SpawnTabDomain{config::SpawnTabDomain::Kind::DefaultDomain, {}, 0};
  spawn.command = pty::CommandBuilder::from_argv({"sleep", "600"});
  spawn.size = mux::TerminalSize{24, 80, 640, 384, 0};
  spawn.workspace = "default";
  const std::uint64_t serial = (*client)->send(spawn);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto reply = (*client)->reply(serial)) return reply->pdu.get_if<codec::SpawnResponse>() ? 0 : 1;
    if ((*client)->ended()) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 1;
}
