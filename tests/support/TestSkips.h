// What a test does when it cannot run: outside CI it skips with the reason; with CI=true it
// fails with the reason, for what it lacks (a server of the peer scripts, a tool of
// scripts/install-deps.sh) is part of what the project provides. Every skip, and every failure
// for such a reason, is appended to the file in VELMORA_SKIP_LOG (TestSkipLog.cpp), which
// scripts/test.sh prints at the end of its run.
//
//   SKIP_OR_FAIL_IN_CI() << "xclip is missing";    // in a test, SetUp or SetUpTestSuite
//   noteUncheckedPart("TIGHTVNC_NONE Tight 16 bpp", reason);   // a part of a test left out
//
// Skips for what the machine lacks and no package provides (no file-size limit, no unprivileged
// user) stay GTEST_SKIP: they are listed in the summary as well.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// CI=true, as CI sets it.
inline bool testsRunInCI() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

// The first words of the failure a test reports instead of its skip under CI=true; the skip log
// recognises it.
inline const char* kCannotRunInCI = "CI=true, so this test may not skip: it cannot run because";

#define SKIP_OR_FAIL_IN_CI()                                                                                           \
    return GTEST_MESSAGE_(testsRunInCI() ? kCannotRunInCI : "Skipped", testsRunInCI()                                  \
                                                                           ? ::testing::TestPartResult::kFatalFailure  \
                                                                           : ::testing::TestPartResult::kSkip)

// A skip that fails under CI=true only when `mustRun` (e.g. a tool is missing, not root rights).
#define SKIP_OR_FAIL_IN_CI_WHEN(mustRun)                                                                               \
    return GTEST_MESSAGE_((mustRun) && testsRunInCI() ? kCannotRunInCI : "Skipped",                                    \
                          (mustRun) && testsRunInCI() ? ::testing::TestPartResult::kFatalFailure                       \
                                                      : ::testing::TestPartResult::kSkip)

// The name of the test (or suite, in its set-up) that runs, kept by the skip log's listener:
// gtest's own current_test_info() takes the lock that gtest holds while it reports a result.
inline std::string& currentTestNameForSkipLog() {
    static std::string name = "(set-up)";
    return name;
}

// Appends a line to the skip log (when VELMORA_SKIP_LOG names one): "test: what".
inline void appendToSkipLog(const std::string& what) {
    const char* path = std::getenv("VELMORA_SKIP_LOG");
    if (!path || !*path)
        return;
    std::string line = currentTestNameForSkipLog() + ": " + what;
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    line += "\n";
    // One write of a short line with O_APPEND: lines of tests running at once do not mix.
    if (FILE* file = std::fopen(path, "a")) {
        std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
        std::fputs(line.c_str(), file);
        std::fclose(file);
    }
}

// A part of a test that cannot run (a row of a table): fails the test under CI=true, else is
// printed and listed in the skip summary while the rest of the test goes on.
inline void noteUncheckedPart(const std::string& part, const std::string& reason) {
    if (testsRunInCI()) {
        ADD_FAILURE() << kCannotRunInCI << " " << part << ": " << reason;
        return;
    }
    std::printf("not checked: %s: %s\n", part.c_str(), reason.c_str());
    appendToSkipLog("part not checked: " + part + ": " + reason);
}
