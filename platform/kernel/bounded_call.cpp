/*
 * Hands jobs one at a time to a helper thread that is kept between calls. Caller and thread share
 * a Worker, whose mutex guards the job and flags and whose one condition variable signals both
 * handover and completion. A timeout abandons both.
 */
#include "kernel/bounded_call.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace pm {

struct BoundedCaller::Worker {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> job;
  bool pending = false;  // a job was handed over and has not returned
  bool stop = false;
  std::thread thread;
};

namespace {

void Serve(const std::shared_ptr<BoundedCaller::Worker>& w) {
  std::unique_lock lock(w->mutex);
  for (;;) {
    w->changed.wait(lock, [&] { return w->pending || w->stop; });
    // A job already handed over still runs after stop is set; only an idle thread ends here.
    if (!w->pending) return;
    std::function<void()> job = std::move(w->job);
    lock.unlock();
    job();
    // Destroys the captures before Run can return true, and without holding the mutex.
    job = nullptr;
    lock.lock();
    w->pending = false;
    w->changed.notify_all();
    if (w->stop) return;
  }
}

}  // namespace

BoundedCaller::~BoundedCaller() {
  if (!worker_) return;
  {
    std::lock_guard guard(worker_->mutex);
    worker_->stop = true;
  }
  worker_->changed.notify_all();
  worker_->thread.join();
}

bool BoundedCaller::Run(std::function<void()> call, std::chrono::milliseconds limit) {
  if (!worker_) {
    worker_ = std::make_shared<Worker>();
    worker_->thread = std::thread(Serve, worker_);
  }
  std::unique_lock lock(worker_->mutex);
  worker_->job = std::move(call);
  worker_->pending = true;
  worker_->changed.notify_all();
  if (worker_->changed.wait_for(lock, limit, [&] { return !worker_->pending; })) return true;
  // The thread ends when the call returns, if it ever does; its worker lives as long.
  worker_->stop = true;
  // Destroying the Worker with its thread still joinable would terminate the process.
  std::thread left = std::move(worker_->thread);
  lock.unlock();
  left.detach();
  worker_.reset();
  return false;
}

}  // namespace pm
