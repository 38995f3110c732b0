// Every test program fails the test during which a call by name found no receiver (a message no
// component answered, a button or clip event naming an operation its target lacks). A test that
// makes such calls on purpose holds an AllowUnreceivedCalls and reads what was reported.
#pragma once

#include <string>
#include <vector>

#include "engine/core/CallReport.h"

namespace fl::test {

class AllowUnreceivedCalls {
public:
    AllowUnreceivedCalls()
        : previous_(SetUnreceivedCallListener([this](const std::string& m) { messages.push_back(m); })) {}
    ~AllowUnreceivedCalls() { SetUnreceivedCallListener(std::move(previous_)); }
    AllowUnreceivedCalls(const AllowUnreceivedCalls&) = delete;
    AllowUnreceivedCalls& operator=(const AllowUnreceivedCalls&) = delete;

    std::vector<std::string> messages;

private:
    UnreceivedCallListener previous_;
};

}  // namespace fl::test
