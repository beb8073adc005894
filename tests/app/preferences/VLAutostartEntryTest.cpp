// The autostart entry: its text, the quoting of Exec= (checked by desktop-file-validate), and a
// write that fails being reported.
#include "preferences/VLAutostartEntry.h"
#include "core/KString.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../AppTestEnvironment.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

bool haveValidator() { return std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0; }

TEST(AutostartEntry, ExecQuotesWhatTheDesktopEntryRulesReserve) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/velmora", "/usr/bin/velmora"},
        {"/opt/My Apps/velmora", "\"/opt/My Apps/velmora\""},
        {"/opt/a$b/velmora", "\"/opt/a\\\\$b/velmora\""},
        {"/opt/say \"hi\"/velmora", "\"/opt/say \\\\\"hi\\\\\"/velmora\""},
        {"/opt/back\\slash/velmora", "\"/opt/back\\\\\\\\slash/velmora\""},
        {"/opt/100%/velmora", "/opt/100%%/velmora"},
        {"/opt/it's/velmora", "\"/opt/it's/velmora\""},
        {"/opt/tick`/velmora", "\"/opt/tick\\\\`/velmora\""},
    };
    const bool validate = haveValidator();
    if (!validate && isCI())
        ADD_FAILURE() << "desktop-file-validate is missing (desktop-file-utils)";
    TemporaryDirectory folder;
    for (const auto& entry : cases) {
        const std::string text = VLAutostartEntry::entryText("Velmora", entry.path);
        EXPECT_EQ(text, std::string("[Desktop Entry]\nName=Velmora\nType=Application\nExec=") + entry.exec +
                            "\nTerminal=false\n")
            << entry.path;
        if (!validate)
            continue;
        ASSERT_TRUE(folder.write("velmora.desktop", text));
        const std::string command = "desktop-file-validate '" + folder.path("velmora.desktop") + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::string output;
        char buffer[256];
        while (fgets(buffer, sizeof(buffer), pipe))
            output += buffer;
        const int status = pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), 0) << entry.path << ": " << output;
        EXPECT_EQ(output.find("error"), std::string::npos) << entry.path << ": " << output;
    }
}

TEST(AutostartEntry, WritesRemovesAndReportsAFailedWrite) {
    TemporaryDirectory home;
    KSmartPtr<KString> executable = str("/opt/My Apps/velmora");
    EXPECT_FALSE(VLAutostartEntry::isAutostartEnabled(home.kpath("").get(), executable.get()));
    ASSERT_EQ(VLAutostartEntry::setAutostartEnabled(true, str("Velmora").get(), home.kpath("").get(), executable.get()),
              0);
    EXPECT_TRUE(VLAutostartEntry::isAutostartEnabled(home.kpath("").get(), executable.get()));
    EXPECT_EQ(home.read(".config/autostart/velmora.desktop"),
              VLAutostartEntry::entryText("Velmora", "/opt/My Apps/velmora"));
    ASSERT_EQ(
        VLAutostartEntry::setAutostartEnabled(false, str("Velmora").get(), home.kpath("").get(), executable.get()), 0);
    EXPECT_FALSE(VLAutostartEntry::isAutostartEnabled(home.kpath("").get(), executable.get()));

    // No executable path: nothing to start.
    EXPECT_NE(VLAutostartEntry::setAutostartEnabled(true, str("Velmora").get(), home.kpath("").get(), str("").get()),
              0);

    // The autostart folder cannot be written: the failure comes back and no entry appears.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(home.path(".config/autostart").c_str(), 0500), 0);
        EXPECT_NE(
            VLAutostartEntry::setAutostartEnabled(true, str("Velmora").get(), home.kpath("").get(), executable.get()),
            0);
        EXPECT_FALSE(VLAutostartEntry::isAutostartEnabled(home.kpath("").get(), executable.get()));
        chmod(home.path(".config/autostart").c_str(), 0700);
    }
    // A file where the folder should be: the same as root.
    TemporaryDirectory blocked;
    ASSERT_TRUE(blocked.write(".config", "not a folder"));
    EXPECT_EQ(VLAutostartEntry::autostartEntryPath(blocked.kpath("").get(), executable.get()) != nullptr, true);
    EXPECT_NE(
        VLAutostartEntry::setAutostartEnabled(true, str("Velmora").get(), blocked.kpath("").get(), executable.get()),
        0);
    EXPECT_FALSE(VLAutostartEntry::isAutostartEnabled(blocked.kpath("").get(), executable.get()));
}

}  // namespace
