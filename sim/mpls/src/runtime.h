// The stack's run time: memory pool, mailboxes served by task threads, and the timer service.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace mpls_sim::detail {

using Job = std::function<void()>;

// Queues a job on the instance's mailbox (served by its task); false when there is none.
bool Post(Job job);
// Runs the job on the mailbox after the delay, through the timer service.
bool PostAfter(std::chrono::milliseconds delay, Job job);
bool WaitIdle(std::chrono::milliseconds timeout);
std::thread::id TaskThread();

// Registers the mailbox that the instance's jobs go to.
void BindMailbox(void* cell);

// Drops the instance and its signalling state (the pool that held it is gone).
void DestroyInstanceState();

} // namespace mpls_sim::detail
