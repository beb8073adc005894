// The program itself on one address (or on none, with settings of the test's own), as a first
// instance in a home of its own on the test display, for the tests that run it whole; and the
// small helpers they share.
#pragma once

#include "../support/TestPaths.h"
#include "UITestEnvironment.h"

#include "core/KDictionary.h"
#include "core/KString.h"
#include "serialization/KPropertyListWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string shellOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

// The program on one address, as a first instance in a home of its own.
struct ProgramRun {
    pid_t pid = -1;
    std::string folder;

    bool start(const std::string& address) { return startWith({address}, nullptr); }

    // The program with these arguments (none: as the desktop starts it), its application settings
    // file holding `settings` when given.
    bool startWith(const std::vector<std::string>& arguments, KDictionary* settings) {
        char pattern[] = "/tmp/velmora-vuneviewer-XXXXXX";
        if (!::mkdtemp(pattern))
            return false;
        folder = pattern;
        const std::string home = folder + "/home", runtime = folder + "/runtime";
        if (::mkdir(home.c_str(), 0700) != 0 || ::mkdir(runtime.c_str(), 0700) != 0)
            return false;
        if (settings) {
            const std::string config = home + "/.config/Torvane Vantor Quellink";
            if (std::system(("mkdir -p '" + config + "'").c_str()) != 0 ||
                KPropertyListWriter::writeToFile(
                    settings, KString::stringWithUTF8String((config + "/appsettings.plist").c_str()).get()) !=
                    KResultOK)
                return false;
        }
        return spawn(arguments);
    }

    // The program ended as the desktop ends it at logout and started again in the same home, its
    // output in a log of its own (`log`).
    bool restartWith(const std::vector<std::string>& arguments) {
        stop();
        ++runs;
        return spawn(arguments);
    }

    // Waits until the program has ended by itself (its menu's Quit), false when it still runs.
    bool waitForEnd(int milliseconds) {
        const bool ended = pumpUntil(
            [&] {
                int status = 0;
                return pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid;
            },
            milliseconds);
        if (ended)
            pid = -1;
        return ended;
    }

    // Whether the program still runs.
    bool running() {
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, WNOHANG) != pid)
            return pid > 0;
        pid = -1;
        return false;
    }

    std::string log() const {
        return folder + (runs == 0 ? "/program.log" : "/program-" + std::to_string(runs) + ".log");
    }

    // A failed test keeps the folder: its messages point at the shots and logs in it.
    ~ProgramRun() {
        stop();
        if (!folder.empty() && !::testing::Test::HasFailure())
            shellOutput("rm -rf '" + folder + "'");
    }

private:
    int runs = 0;

    bool spawn(const std::vector<std::string>& arguments) {
        const std::string home = folder + "/home", runtime = folder + "/runtime";
        std::vector<std::string> variables = {"DISPLAY=" + testDisplay(), "HOME=" + home, "XDG_RUNTIME_DIR=" + runtime,
                                              "XDG_CONFIG_HOME=" + home + "/.config",
                                              "XDG_DATA_HOME=" + home + "/.local/share"};
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (name != "DISPLAY" && name != "HOME" && name.rfind("XDG_", 0) != 0)
                variables.push_back(text);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(&variable[0]);
        envp.push_back(nullptr);
        std::string program = testpaths::velmoraExecutable();
        std::vector<std::string> words = arguments;
        // Through setpriv, which sets the parent-death signal before it runs the program: the
        // program ends with the test process, also when that is killed before its stop.
        std::string setpriv = "/usr/bin/setpriv", pdeathsig = "--pdeathsig", kill = "KILL";
        std::vector<char*> argv = {&setpriv[0], &pdeathsig[0], &kill[0], &program[0]};
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        const std::string output = log();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const int spawned = posix_spawn(&pid, setpriv.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0;
    }

    void stop() {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        const bool ended = pumpUntil(
            [&] {
                int status = 0;
                return ::waitpid(pid, &status, WNOHANG) == pid;
            },
            15000);
        if (!ended) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        pid = -1;
    }
};

}  // namespace
