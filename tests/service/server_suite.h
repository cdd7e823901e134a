#pragma once
// One loopback fixture server for every test of a suite (making one per test
// would cost a start each), with its faults and log cleared before each test.

#include "tests/support/fixture_server/fixture_server.h"

#include <gtest/gtest.h>

namespace service_test {

class ServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new fixture::FixtureServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        server_->clearFaults();
        server_->clearLog();
    }

    inline static fixture::FixtureServer* server_ = nullptr;
};

}  // namespace service_test
