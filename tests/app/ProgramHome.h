// The home a program test starts `velmora` with: its data folder, the application settings and
// stored entries written there as the program would have written them, and the environment of a
// run under the test's own X server; and the fixture of the tests that open one stored entry by
// its name, start after start with the same home.
#pragma once

#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/WindowManager.h"
#include "../support/XvfbServer.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "serialization/KPropertyListWriter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace programhome {

// The program's data folder below `home`.
inline std::string dataFolder(const std::string& home) { return home + "/.config/Torvane Vantor Quellink"; }

// The application settings and one stored entry, as files of the data folder below `home`; false
// when one could not be written.
inline bool writeSettingsAndEntry(const std::string& home, KDictionary* settings, RFBServerSettings* entry) {
    const std::string data = dataFolder(home);
    if (std::system(("mkdir -p '" + data + "/servers'").c_str()) != 0 || !entry || !entry->serverUid())
        return false;
    if (KPropertyListWriter::writeToFile(
            settings, KString::stringWithUTF8String((data + "/appsettings.plist").c_str())) != KResultOK)
        return false;
    KSmartPtr<KData> file = KPropertyListWriter::dataWithPropertyList(entry->allProperties());
    if (!file)
        return false;
    std::ofstream out(data + "/servers/" + KString::UTF8String(entry->serverUid()) + ".vlserver", std::ios::binary);
    out.write(static_cast<const char*>(file->bytes()), std::streamsize(file->length()));
    return out.good();
}

// A stored VNC entry of 127.0.0.1:`port`, named `name` with the UID `uid`, and application
// settings that turn the automatic reconnection off (and switch off each key of `offKeys`), as
// files of the data folder below `home`.
inline bool writeVNCEntry(const std::string& home, const char* name, const char* uid, int port,
                          const std::vector<const char*>& offKeys = {}) {
    KSmartPtr<KMutableDictionary> settings = KMutableDictionary::dictionary();
    settings->setObjectForKey(KNumber::numberWithBool(false), KSTR("enableAutoreconnect"));
    for (const char* key : offKeys)
        settings->setObjectForKey(KNumber::numberWithBool(false), KString::stringWithUTF8String(key));
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KString::stringWithUTF8String(name), KSTR("127.0.0.1"), nullptr);
    if (!entry)
        return false;
    entry->setServerUid(KString::stringWithUTF8String(uid));
    entry->setIntForKey(port, KSTR("port"));
    return writeSettingsAndEntry(home, settings, entry);
}

// A run's environment: the home, its runtime folder, the X server, the sanitizers' settings and
// the choice of Mesa's software rasteriser.
inline std::vector<std::string> environment(const std::string& home, const std::string& runtime,
                                            const std::string& display) {
    std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + home, "XDG_RUNTIME_DIR=" + runtime, "LANG=C",
                                        "DISPLAY=" + display};
    for (const std::string& entry : childSanitizerEnvironment())
        entries.push_back(entry);
    if (const char* value = getenv("LIBGL_ALWAYS_SOFTWARE"))
        entries.push_back(std::string("LIBGL_ALWAYS_SOFTWARE=") + value);
    return entries;
}

// Every log file of the program's logs folder below `home`, one after the other.
inline std::string logs(const std::string& home) {
    std::string all;
    const std::string folder = dataFolder(home) + "/logs";
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream file(folder + "/" + entry->d_name);
            std::stringstream text;
            text << file.rdbuf();
            all += text.str();
        }
        ::closedir(dir);
    }
    return all;
}

}  // namespace programhome

// `velmora` opened on the stored entry named `entryName` (vnc://stored?byName=), under an X
// server of the test's own with openbox, its home and runtime folders in the test's folder.
class StoredEntryProgramTest : public ::testing::Test {
protected:
    explicit StoredEntryProgramTest(const char* entryName) : m_entryName(entryName) {}

    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        ASSERT_EQ(mkdir(m_folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(m_folder.path("run").c_str(), 0700), 0);
    }

    // The X server and its window manager; false, with the failure reported, without them.
    bool startScreen() {
        std::string why;
        if (!m_xvfb.start(&why, "1280x1024x24") || !m_manager.start(m_xvfb.display(), &why)) {
            ADD_FAILURE() << why;
            return false;
        }
        return true;
    }

    std::string home() const { return m_folder.path("home"); }

    // The `run`th start, its output in a file of its own; without `openEntry` the program only
    // shows its computer list.
    void startProgram(int run, bool openEntry = true) {
        std::vector<std::string> arguments{"--klog:stderr=debug"};
        if (openEntry)
            arguments.push_back(std::string("vnc://stored?byName=") + m_entryName);
        m_program =
            std::make_unique<ProgramRun>(testpaths::velmoraExecutable(), arguments,
                                         programhome::environment(home(), m_folder.path("run"), m_xvfb.display()),
                                         m_folder.path("velmora-" + std::to_string(run) + ".log"));
    }

    std::string xdotool(const std::string& arguments) const {
        return programrun::shellOutput("DISPLAY='" + m_xvfb.display() + "' xdotool " + arguments + " 2>/dev/null");
    }
    size_t count(const std::string& text) const {
        return m_program ? programrun::countOf(m_program->output(), text) : 0;
    }
    std::string tail() const {
        const std::string text = m_program ? m_program->output() : std::string();
        return text.size() > 6000 ? text.substr(text.size() - 6000) : text;
    }

    const char* m_entryName;
    TemporaryDirectory m_folder;
    XvfbServer m_xvfb;
    WindowManager m_manager;
    std::unique_ptr<ProgramRun> m_program;
};
