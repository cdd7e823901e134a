/*
 * Checks that a reachability watcher gets its first report from the event loop and later one per
 * real change, until its owner object dies, with a fake status set on the one shared instance and
 * cleared again when a test is done.
 */
#include "platform/reachability.h"

#include "tests/service/service_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::Reachability;

TEST(ReachabilityTest, EachWatcherHearsTheStatusLaterAndEveryChangeWhileItLives) {
    auto& r = Reachability::shared();
    r.setFakeStatus(Reachability::kReachable);
    std::vector<int> first, second;
    auto ownerA = std::make_unique<QObject>();
    auto ownerB = std::make_unique<QObject>();
    r.watch(ownerA.get(), [&](int s) { first.push_back(s); });
    r.watch(ownerB.get(), [&](int s) { second.push_back(s); });
    EXPECT_TRUE(first.empty());  // never inside watch()
    service_test::waitFor([&] { return !first.empty() && !second.empty(); }, 1000);
    EXPECT_EQ(first, (std::vector<int>{2}));

    // The second list must hold this 0 although its owner dies before events are pumped again, so
    // a change is reported inside setFakeStatus.
    r.setFakeStatus(Reachability::kNotReachable);
    EXPECT_FALSE(r.isReachable());
    r.setFakeStatus(Reachability::kNotReachable);  // no change, no report
    ownerB.reset();
    r.setFakeStatus(Reachability::kUnknown);
    EXPECT_TRUE(r.isReachable());
    for (int i = 0; i < 5; ++i)
        service_test::pumpEvents();
    EXPECT_EQ(first, (std::vector<int>{2, 0, -1}));
    EXPECT_EQ(second, (std::vector<int>{2, 0}));
    r.clearFakeStatus();
}

TEST(ReachabilityTest, AWatcherGoneBeforeItsFirstReportHearsNothing) {
    auto& r = Reachability::shared();
    int calls = 0;
    {
        QObject owner;
        r.watch(&owner, [&](int) { ++calls; });
    }
    for (int i = 0; i < 5; ++i)
        service_test::pumpEvents();
    // Takes 2 when the status is 0 and 0 otherwise, so this is a real change.
    r.setFakeStatus(r.status() == 0 ? 2 : 0);
    EXPECT_EQ(calls, 0);
    r.clearFakeStatus();
}

}  // namespace
