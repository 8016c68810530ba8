/*
 * Runs posted tasks on a fixed set of jthreads that sleep on one condition variable until the
 * queue holds work or their stop is requested. Shutdown sets stopping_ under the mutex, so later
 * posts are dropped. It then takes the waiting tasks, raises each stop token and joins every
 * worker.
 */
#include "runtime/worker_pool.hpp"

#include <algorithm>
#include <pthread.h>

namespace glyphlens {

std::size_t WorkerPool::defaultWorkerCount() { return std::max<std::size_t>(1, std::thread::hardware_concurrency()); }

WorkerPool::WorkerPool(std::size_t workers) {
    const std::size_t count = std::max<std::size_t>(1, workers);
    workers_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The threads start here, while the constructor is still running. This works because the
        // mutex, condition variable, queue and flag are declared before workers_ and are already
        // built.
        workers_.emplace_back([this](std::stop_token stop) { work(stop); });
    }
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::post(Task task) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::shutdown() {
    std::deque<Task> dropped;
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        dropped.swap(queue_);
    }
    for (std::jthread& worker : workers_) worker.request_stop();
    wake_.notify_all();
    for (std::jthread& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
    // `dropped` goes out of scope here, after the workers, outside the lock.
}

void WorkerPool::work(std::stop_token stop) {
    pthread_setname_np(pthread_self(), "worker");
    while (true) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !queue_.empty(); });
            // A raised stop ends the worker even if it woke to queued work; by then shutdown has
            // already taken the queue.
            if (stop.stop_requested() || queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task(stop);
    }
}

}  // namespace glyphlens
