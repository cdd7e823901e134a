// Shared objects that end with the application object: each test makes and
// destroys its own application (this program has no main-made one).
#include "platform/app_lifetime.h"
#include "platform/main_queue.h"
#include "tests/support/own_application.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using test_support::makeApplication;

TEST(ApplicationEnd, TeardownsRunWhenTheApplicationGoesLastRegisteredFirst) {
    std::vector<std::string> ran;
    auto app = makeApplication();
    platform::whenApplicationEnds([&] { ran.push_back("first"); });
    platform::whenApplicationEnds([&] {
        ran.push_back("second");
        // Registered while the application ends: still run in this ending.
        platform::whenApplicationEnds([&] { ran.push_back("late"); });
    });
    platform::whenApplicationEnds(nullptr);
    EXPECT_TRUE(ran.empty());
    app.reset();
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "first", "late"}));

    // A later application runs only what was registered after the first went.
    auto next = makeApplication();
    platform::whenApplicationEnds([&] { ran.push_back("next"); });
    next.reset();
    EXPECT_EQ(ran.back(), "next");
    EXPECT_EQ(ran.size(), 4u);
}

struct Counted {
    explicit Counted(int& live) : live(live) { ++live; }
    ~Counted() { --live; }
    int& live;
    int uses = 0;
};

TEST(ApplicationEnd, ScopedObjectIsDestroyedWithTheApplicationAndMadeAnewAfter) {
    int live = 0;
    int made = 0;
    platform::ApplicationScoped<Counted> shared;
    auto make = [&] {
        ++made;
        return std::make_unique<Counted>(live);
    };

    auto app = makeApplication();
    shared.get(make).uses++;
    shared.get(make).uses++;
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shared.get(make).uses, 2);
    app.reset();
    EXPECT_EQ(live, 0);

    auto next = makeApplication();
    EXPECT_EQ(shared.get(make).uses, 0);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(live, 1);
    next.reset();
    EXPECT_EQ(live, 0);
}

TEST(ApplicationEnd, MainQueueTakesNoTaskOnceTheApplicationBeginsToEnd) {
    auto token = std::make_shared<int>(0);
    long heldWhileEnding = 0;
    auto app = makeApplication();
    // Registered before the queue's first use, so it runs after the queue
    // has closed for this application.
    platform::whenApplicationEnds([&] {
        platform::mainAsync([token] {});
        heldWhileEnding = token.use_count();
    });
    int ran = 0;
    platform::mainAsync([&] { ++ran; });
    platform::drainMainQueue();
    EXPECT_EQ(ran, 1);
    app.reset();
    EXPECT_EQ(heldWhileEnding, 1) << "a task was queued on an application being destroyed";

    // The next application takes tasks again.
    auto next = makeApplication();
    platform::mainAsync([&] { ++ran; });
    platform::drainMainQueue();
    EXPECT_EQ(ran, 2);
}

}  // namespace
