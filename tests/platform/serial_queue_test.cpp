#include "platform/serial_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::SerialQueue;

TEST(SerialQueue, RunsTasksInOrderOneAtATime) {
    SerialQueue queue("order");
    std::vector<int> seen;
    std::atomic<int> running{0};
    bool overlapped = false;
    for (int i = 0; i < 200; ++i)
        queue.async([&, i] {
            if (running.fetch_add(1) != 0)
                overlapped = true;
            seen.push_back(i);
            running.fetch_sub(1);
        });
    queue.sync([] {});
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_FALSE(overlapped);
}

TEST(SerialQueue, SyncWaitsForEarlierTasksFromManyThreads) {
    SerialQueue queue("many");
    std::atomic<int> done{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                queue.async([&] {
                    std::this_thread::sleep_for(std::chrono::microseconds(10));
                    ++done;
                });
        });
    for (auto& s : senders)
        s.join();
    int atSync = -1;
    queue.sync([&] { atSync = done.load(); });
    EXPECT_EQ(atSync, 200);
}

TEST(SerialQueue, IsCurrentOnlyOnItsThread) {
    SerialQueue queue("current");
    EXPECT_FALSE(queue.isCurrent());
    bool inside = false;
    queue.sync([&] { inside = queue.isCurrent(); });
    EXPECT_TRUE(inside);
}

TEST(SerialQueue, AsyncExceptionIsReportedAndQueueGoesOn) {
    SerialQueue queue("throws");
    testing::internal::CaptureStderr();
    queue.async([] { throw std::runtime_error("boom"); });
    int after = 0;
    queue.sync([&] { after = 1; });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(after, 1);
    EXPECT_NE(err.find("boom"), std::string::npos);
}

TEST(SerialQueue, SyncRethrowsTheTasksException) {
    SerialQueue queue("rethrow");
    EXPECT_THROW(queue.sync([] { throw std::runtime_error("sync boom"); }), std::runtime_error);
    int after = 0;
    queue.sync([&] { after = 1; });
    EXPECT_EQ(after, 1);
}

TEST(SerialQueueDeathTest, SyncOnItsOwnThreadAbortsInsteadOfDeadlocking) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SerialQueue queue("self");
            queue.sync([&] { queue.sync([] {}); });
        },
        "would deadlock");
}

TEST(SerialQueue, DestructorRunsWhatIsStillQueued) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue("drain");
        for (int i = 0; i < 20; ++i)
            queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 20);
}
