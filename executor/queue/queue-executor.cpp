// The queue behind both schedulers, and its blocking take.

#include "executor/queue/queue-executor.h"

#include <memory>

#include "executor/schedule/schedulers.h"

namespace executor {

QueueExecutor QueueExecutor::create() {
  auto [sender, receiver] = channel<Runnable>();
  // One sender per slot, so that the queue disconnects once both are replaced.
  auto normal = std::make_shared<Sender<Runnable>>(sender);
  auto low = std::make_shared<Sender<Runnable>>(std::move(sender));
  set_schedulers([normal](Runnable runnable) { (void)normal->send(std::move(runnable)); },
                 [low](Runnable runnable) { (void)low->send(std::move(runnable)); });
  return QueueExecutor(std::move(receiver));
}

errors::Result<void> QueueExecutor::run_next() {
  auto runnable = receiver_.recv();
  if (!runnable) return errors::fail("while waiting for events: Disconnected");
  runnable->run();
  return {};
}

}  // namespace executor
