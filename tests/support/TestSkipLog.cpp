// Linked into every test binary: appends the reason of every skip (and of every failure that a
// skip became under CI=true) to the file in VELMORA_SKIP_LOG, for the summary of scripts/test.sh.
#include "TestSkips.h"

#include <gtest/gtest.h>

namespace {

class SkipLogListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override { currentTestNameForSkipLog() = suite.name(); }
    void OnTestStart(const ::testing::TestInfo& test) override {
        currentTestNameForSkipLog() = std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestEnd(const ::testing::TestInfo& test) override { currentTestNameForSkipLog() = test.test_suite_name(); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest&) override {
        currentTestNameForSkipLog() = "(tear-down)";
    }
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        std::string message = result.message() ? result.message() : "";
        for (const char* head : {"Skipped\n", "Failed\n"})
            if (message.compare(0, std::strlen(head), head) == 0)
                message.erase(0, std::strlen(head));
        if (result.skipped())
            appendToSkipLog("skipped: " + (message.empty() ? std::string("(no reason given)") : message));
        else if (result.failed() && message.compare(0, std::strlen(kCannotRunInCI), kCannotRunInCI) == 0)
            appendToSkipLog("FAILED under CI=true:" + message.substr(std::strlen(kCannotRunInCI)));
    }
};

// Before main: the listeners may be added before InitGoogleTest.
const bool kSkipLogInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipLogListener);
    return true;
}();

}  // namespace
