// The application object's window list and its exit wait for the class factory.
#include "shell/VLQApplication.h"
#include "AppTestEnvironment.h"
#include "shell/AppMainWnd.h"

#include "../KeFoundation/TestLogCapture.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Checks two things the shared application object decides: whether a window in its list objects to
// termination, and how long the delayed quit check keeps waiting. The windows made here are never
// handed over explicitly, so the counts show that constructing an AppMainWnd lists it and
// destroying it takes it out. Both tests use the one object from testApplication(), so each leaves
// the window list and the factory callback fit for the next test.
class TestWindow : public AppMainWnd {
public:
    explicit TestWindow(bool objects) : m_objects(objects) {}
    bool wantsToCancelTermination() override { return m_objects; }

private:
    bool m_objects;
};

TEST(QApplicationWindows, CountsTheWindowsThatObject) {
    VLQApplication* application = testApplication();
    ASSERT_TRUE(application);
    uint64_t count = 99;
    EXPECT_FALSE(application->countWindowsCancellingTermination(&count));
    EXPECT_EQ(count, 0u);
    {
        TestWindow calm(false), busy(true);
        EXPECT_TRUE(application->countWindowsCancellingTermination(&count));
        EXPECT_EQ(count, 1u);
        // Removing a window that is not listed changes nothing (the address is only compared).
        AppMainWnd* stranger = reinterpret_cast<AppMainWnd*>(&count);
        application->removeWindow(stranger);
        EXPECT_TRUE(application->countWindowsCancellingTermination(nullptr));
    }
    EXPECT_FALSE(application->countWindowsCancellingTermination(&count));
    EXPECT_EQ(count, 0u);
}

int gRemainingChecks = 0;
// The old value is compared and then lowered. Starting from 2, three calls give true, true, false,
// which makes two postponed checks and then the quit.
bool factoryEmptiesLater() { return gRemainingChecks-- > 0; }
bool classFactoryProbe() { return false; }

TEST(QApplicationExit, TheDelayedCheckRunsUntilTheFactoryIsEmpty) {
    VLQApplication* application = testApplication();
    ASSERT_TRUE(application);
    gRemainingChecks = 2;
    application->setFactoryHasObjects(factoryEmptiesLater);
    // The counter belongs to the shared application and may already have moved, so the expected
    // messages count from its present value.
    const int32_t first = application->delayedCheckCount();
    LogCapture capture;
    QTimer guard;
    guard.setSingleShot(true);
    // If the check never quits, this ends the loop after ten seconds with 9, and the comparison
    // with 0 fails instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(9); });
    guard.start(10000);
    QTimer::singleShot(0, [application] { application->delayedQuitCheck(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    guard.stop();
    std::vector<std::string> lines;
    for (const LogLine& line : gLog)
        if (line.module == "App")
            lines.push_back(line.message);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"postponing delayed event cleaning ClassFactory: " + std::to_string(first),
                                        "postponing delayed event cleaning ClassFactory: " + std::to_string(first + 1),
                                        "delayed quit after: " + std::to_string(first + 2)}));
    application->setFactoryHasObjects(classFactoryProbe);
}

}  // namespace
