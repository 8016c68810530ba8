#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace glyphlens {

// The threads on which module commands run, each task to its end. A task gets a stop token that
// is raised when the pool shuts down, so that a long exchange can give up early.
class WorkerPool {
public:
    using Task = std::move_only_function<void(std::stop_token)>;

    // One worker per logical processor as the system reports it, at least one.
    [[nodiscard]] static std::size_t defaultWorkerCount();

    explicit WorkerPool(std::size_t workers = defaultWorkerCount());
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // Queues `task` for the next free worker; after shutdown the task is dropped unrun.
    void post(Task task);

    // Drops the tasks still waiting, raises every running task's stop token and waits for the
    // running ones to return. Called again, it does nothing.
    void shutdown();

    [[nodiscard]] std::size_t workerCount() const { return workers_.size(); }

private:
    void work(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Task> queue_;
    bool stopping_ = false;
    std::vector<std::jthread> workers_;
};

}  // namespace glyphlens
