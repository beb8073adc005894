// What the tests of the program's main window do with the program they started: find its
// computer list, type into it and read its log.
#pragma once

#include "../../support/WindowFocus.h"
#include "../ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

inline std::string xdotool(const std::string& command) {
    return "DISPLAY='" + testDisplay() + "' xdotool " + command + " >/dev/null 2>&1";
}

// The id of the program's visible computer list, "" while there is none.
inline std::string listWindow(const ProgramRun& program) {
    const std::string found = shellOutput("DISPLAY='" + testDisplay() + "' xdotool search --all --onlyvisible --pid " +
                                          std::to_string(program.pid) + " --name ' - Computer list$' 2>/dev/null");
    return found.substr(0, found.find('\n'));
}

// Keys typed into the computer list as the keyboard types them, once it holds the focus.
inline void pressKeys(const ProgramRun& program, const std::string& keys) {
    const std::string window = listWindow(program);
    ASSERT_FALSE(window.empty()) << "no computer list";
    std::string why;
    EXPECT_TRUE(windowfocus::typeInto(testDisplay(), std::stoul(window), "key " + keys, pumpUntil, &why)) << why;
}

// The end of the log, where a failure shows.
inline std::string logTail(const ProgramRun& program) {
    const std::string text = readWhole(program.log());
    return text.size() > 6000 ? text.substr(text.size() - 6000) : text;
}

inline bool logHas(const ProgramRun& program, const std::string& text) {
    return readWhole(program.log()).find(text) != std::string::npos;
}

}  // namespace
