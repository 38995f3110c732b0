// Linked into every test program: see UnreceivedCalls.h.
#include "tests/support/UnreceivedCalls.h"

#include <gtest/gtest.h>

namespace {

// Turns each reported unreceived call into a failure of the running test, by holding the listener
// from test start to test end.
struct FailOnUnreceivedCalls : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        fl::SetUnreceivedCallListener(
            [](const std::string& message) { ADD_FAILURE() << "a call by name found no receiver: " << message; });
    }
    void OnTestEnd(const ::testing::TestInfo&) override { fl::SetUnreceivedCallListener({}); }
};

// gtest takes ownership of the appended listener, hence the bare new.
const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailOnUnreceivedCalls);
    return true;
}();

}  // namespace
