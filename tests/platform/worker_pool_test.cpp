#include "platform/worker_pool.hpp"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/stop_descriptor.hpp"
#include "platform/stoppable_wait.hpp"

namespace tarvomen {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Blocks a task until the test lets it go.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
};

TEST(WorkerPoolTest, CompletionsComeInTheOrderTheTasksFinish) {
    WorkerPool<std::string> pool(3);
    Gate a, b, c;
    pool.submit([f = a.opened](std::stop_token) { return f.wait(), std::string("a"); });
    pool.submit([f = b.opened](std::stop_token) { return f.wait(), std::string("b"); });
    pool.submit([f = c.opened](std::stop_token) { return f.wait(), std::string("c"); });
    EXPECT_EQ(pool.pending(), 3u);
    EXPECT_FALSE(pool.tryTake());

    b.open.set_value();
    EXPECT_EQ(pool.take(), "b");
    c.open.set_value();
    EXPECT_EQ(pool.take(), "c");
    a.open.set_value();
    EXPECT_EQ(pool.take(), "a");
    EXPECT_EQ(pool.pending(), 0u);
    EXPECT_FALSE(pool.tryTake());
}

TEST(WorkerPoolTest, ATasksExceptionReachesTheOwnerAndThePoolGoesOn) {
    WorkerPool<int> pool(2);
    pool.submit([](std::stop_token) -> int { throw std::runtime_error("the disk is full"); });
    try {
        pool.take();
        FAIL() << "the exception was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the disk is full");
    }
    EXPECT_EQ(pool.pending(), 0u);

    pool.submit([](std::stop_token) { return 7; });
    EXPECT_EQ(pool.take(), 7);
}

// More tasks than workers, all busy until the stop: the running ones see it, the queued ones
// still run and see it too, and every one of them completes.
TEST(WorkerPoolTest, AStopReachesRunningAndQueuedTasksAndLosesNoCompletion) {
    constexpr int kWorkers = 2;
    constexpr int kTasks = 6;
    WorkerPool<int> pool(kWorkers);
    std::latch running(kWorkers);
    for (int i = 0; i < kTasks; ++i) {
        pool.submit([&running, i](std::stop_token stop) {
            if (i < kWorkers) running.count_down();
            // Busy until stopped; the wait itself is what a cancelled back-off uses.
            const bool full = waitUnlessStopped(stop, 60s);
            return full ? -1 : i;
        });
    }
    running.wait();
    const auto stopAt = Clock::now();
    pool.requestStop();
    EXPECT_TRUE(pool.stopToken().stop_requested());

    std::set<int> seen;
    for (int i = 0; i < kTasks; ++i) seen.insert(pool.take());
    EXPECT_LT(Clock::now() - stopAt, 5s);
    std::set<int> all;
    for (int i = 0; i < kTasks; ++i) all.insert(i);
    EXPECT_EQ(seen, all);
    EXPECT_EQ(pool.pending(), 0u);
}

TEST(WorkerPoolTest, ManyShortTasksAllComplete) {
    constexpr int kTasks = 20000;
    std::atomic<int> told{0};
    {
        WorkerPool<int> pool(4, [&told] { ++told; });
        long long expected = 0;
        for (int i = 0; i < kTasks; ++i) {
            pool.submit([i](std::stop_token) { return i; });
            expected += i;
            // Take some while others still run, as an owner handing out work does.
            if (i % 3 == 0) expected -= pool.take();
        }
        while (pool.pending() > 0) expected -= pool.take();
        EXPECT_EQ(expected, 0);
        EXPECT_FALSE(pool.tryTake());
    }
    // Each completion was told, once it was queued (so perhaps after it was taken).
    EXPECT_EQ(told.load(), kTasks);
}

TEST(WorkerPoolTest, DestroyingThePoolRunsWhatIsQueuedAndJoins) {
    std::atomic<int> ran{0};
    {
        WorkerPool<int> pool(1);
        Gate first;
        pool.submit([&, f = first.opened](std::stop_token) { return f.wait(), ++ran; });
        for (int i = 0; i < 3; ++i) {
            pool.submit([&](std::stop_token) { return ++ran; });
        }
        first.open.set_value();
    }
    EXPECT_EQ(ran.load(), 4);
}

TEST(StoppableWaitTest, EndsAtTheDeadlineOrAtOnceOnAStop) {
    struct Case {
        const char* name;
        bool stopBefore;
        bool stopDuring;
        std::chrono::milliseconds duration;
        bool expected;
        std::chrono::milliseconds atLeast;
        std::chrono::milliseconds atMost;
    };
    const Case cases[] = {
        {"no stop: the whole time", false, false, 80ms, true, 80ms, 5s},
        {"stopped before: no wait", true, false, 60s, false, 0ms, 5s},
        {"stopped while waiting: at once", false, true, 60s, false, 20ms, 5s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::stop_source source;
        if (c.stopBefore) source.request_stop();
        std::jthread stopper;
        if (c.stopDuring) {
            stopper = std::jthread([&source] {
                std::this_thread::sleep_for(20ms);
                source.request_stop();
            });
        }
        const auto start = Clock::now();
        EXPECT_EQ(waitUnlessStopped(source.get_token(), c.duration), c.expected);
        const auto took = Clock::now() - start;
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.atMost);
    }
}

// The stop descriptor is readable exactly once a stop was asked for, also one asked for before
// it was made, so a wait on sockets that takes it ends at a cancel at once.
TEST(StopDescriptorTest, IsReadableOnceTheStopIsAskedFor) {
    auto readable = [](const StopDescriptor& stop, int milliseconds) {
        pollfd poller{stop.fd(), POLLIN, 0};
        return ::poll(&poller, 1, milliseconds) == 1;
    };
    std::stop_source source;
    const StopDescriptor stop(source.get_token());
    EXPECT_FALSE(readable(stop, 0));
    std::thread asker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        source.request_stop();
    });
    EXPECT_TRUE(readable(stop, 10'000));
    asker.join();

    std::stop_source early;
    early.request_stop();
    EXPECT_TRUE(readable(StopDescriptor(early.get_token()), 0));
    EXPECT_FALSE(readable(StopDescriptor(std::stop_token()), 0));
}

}  // namespace
}  // namespace tarvomen
