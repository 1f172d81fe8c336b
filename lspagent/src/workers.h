// The establish and teardown threads: started from message handlers, paced by timed waits
// that shut-down cuts short, and joined before the card state goes away.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace lspagent {

// Starts a worker thread; false when it cannot be started or the card is shutting down.
bool StartWorker(std::function<void()> body);
// Waits the given microseconds (or until shut-down); through the pause hook when one is set.
void Pause(std::uint32_t usec);
// Ends the pauses and joins every worker. New workers may start again afterwards.
void StopWorkers();
bool StoppingWorkers();
// Waits until every started worker has finished; false on time-out.
bool WaitWorkers(std::chrono::milliseconds timeout);

// Tests replace the timed wait; an empty function restores it.
void SetPauseHook(std::function<void(std::uint32_t usec)> hook);

// 1 while no establish thread runs.
bool EstablishIdle();
void EstablishBegin();
void EstablishEnd();

} // namespace lspagent
