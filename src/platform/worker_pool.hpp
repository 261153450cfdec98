#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace tarvomen {

// A fixed number of threads that run the tasks handed to them, and the queue of what they
// finished, which the owner takes in the order the tasks finished.
//
// Every task submitted runs exactly once and yields exactly one completion: its result, or the
// exception it threw, rethrown by take(). A stop asked for (requestStop) is told to the tasks
// through the token they are given; tasks still queued then run too and should return early.
// `onCompletion`, when given, is called on the worker after each completion is queued (to wake an
// owner that waits on something else, such as an event descriptor).
//
// submit, take and tryTake belong to one owner thread; requestStop may be called from any thread,
// tasks included. The destructor asks for a stop, lets the queued tasks run and joins the
// threads; completions not taken are dropped.
template <class Result>
class WorkerPool {
  public:
    using Task = std::function<Result(std::stop_token)>;

    explicit WorkerPool(std::size_t workers, std::function<void()> onCompletion = {})
        : onCompletion_(std::move(onCompletion)) {
        for (std::size_t i = 0; i < std::max<std::size_t>(1, workers); ++i)
            workers_.emplace_back([this] { work(); });
    }

    ~WorkerPool() {
        requestStop();
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
        }
        queued_.notify_all();
        workers_.clear();  // joins
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(Task task) {
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ++pending_;
        }
        queued_.notify_one();
    }

    // Tasks submitted whose completion has not been taken.
    std::size_t pending() const {
        const std::lock_guard lock(mutex_);
        return pending_;
    }

    // The next completion, waiting for it; the task's exception is rethrown here. Only with
    // pending() > 0.
    Result take() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return !done_.empty(); });
        return pop(lock);
    }

    // The next completion when there is one, without waiting.
    std::optional<Result> tryTake() {
        std::unique_lock lock(mutex_);
        if (done_.empty()) return std::nullopt;
        return pop(lock);
    }

    void requestStop() { stop_.request_stop(); }
    std::stop_token stopToken() const { return stop_.get_token(); }

  private:
    struct Completion {
        std::optional<Result> value;
        std::exception_ptr error;
    };

    Result pop(std::unique_lock<std::mutex>& lock) {
        Completion completion = std::move(done_.front());
        done_.pop_front();
        --pending_;
        lock.unlock();
        if (completion.error) std::rethrow_exception(completion.error);
        return std::move(*completion.value);
    }

    void work() {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex_);
                queued_.wait(lock, [&] { return closing_ || !tasks_.empty(); });
                if (tasks_.empty()) return;  // closing, and nothing left to run
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            Completion completion;
            try {
                completion.value.emplace(task(stop_.get_token()));
            } catch (...) {
                completion.error = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                done_.push_back(std::move(completion));
            }
            finished_.notify_all();
            if (onCompletion_) onCompletion_();
        }
    }

    std::function<void()> onCompletion_;
    std::stop_source stop_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;     // a task was queued, or the pool closes
    std::condition_variable finished_;   // a completion was queued
    std::deque<Task> tasks_;             // guarded by mutex_
    std::deque<Completion> done_;        // guarded by mutex_
    std::size_t pending_ = 0;            // guarded by mutex_
    bool closing_ = false;               // guarded by mutex_
    std::vector<std::jthread> workers_;  // last: joined before the rest goes
};

}  // namespace tarvomen
