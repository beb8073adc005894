// The server certificate of a stored RDP entry as a user meets it across starts of the program:
// `velmora` opened on a stored entry of the tests' xrdp (its self-signed certificate), under an X
// server of the test's own with openbox. The first start asks whether to accept the certificate
// and the question is answered from the keyboard; the program is ended and started again with
// the same home, in other interface languages: the session opens without the question. With the
// remembered fingerprint replaced by another one, the next start asks again, saying that the
// certificate changed, and remembers the server's one again. The size the user gave the viewer
// window is the desktop the next start asks xrdp for, whether the window was closed by the window
// manager or the program ended with the session open, at the desktop's logout. A scale chosen in
// the viewer's toolbar while the session runs is in the entry once the viewer is closed, and is
// still there after the next start's session.
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/TestSkips.h"
#include "../support/WindowManager.h"
#include "../support/XrdpPeer.h"
#include "../support/XvfbServer.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "WindowManagerRequests.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using programrun::countOf;
using programrun::shellOutput;
using programrun::waitUntil;

const char kDataFolder[] = "/.config/Torvane Vantor Quellink";
const char kEntryName[] = "Certified";
const char kEntryUID[] = "7C4E2A19-3B5D-4F60-8A71-92B3C4D5E6F7";
const char kQuestion[] = "CALLBACK: request RDP certificate acceptance, changed ";

class RDPCertificateProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        ASSERT_EQ(mkdir(m_folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(m_folder.path("run").c_str(), 0700), 0);
        if (access("/usr/bin/xdotool", X_OK) != 0)
            SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
        SKIP_WITHOUT_XRDP_PEER();
        ASSERT_TRUE(startScreen());
        writeEntry(xrdpPeer());
    }

    bool startScreen() {
        std::string why;
        if (!m_xvfb.start(&why, "1280x1024x24") || !m_manager.start(m_xvfb.display(), &why)) {
            ADD_FAILURE() << why;
            return false;
        }
        return true;
    }

    std::string dataFolder() const { return m_folder.path("home") + kDataFolder; }
    // The file that keeps the entry's settings of this device, the certificates among them.
    std::string deviceFile() const { return dataFolder() + "/deviceSettings/" + kEntryUID + ".vlserver"; }

    // The stored entry, as the editor leaves it (its credentials the ones of the peer's user),
    // and the settings that turn the automatic reconnection off, as files of the data folder.
    void writeEntry(const XrdpPeer& peer) {
        ASSERT_EQ(0, std::system(("mkdir -p '" + dataFolder() + "/servers'").c_str()));
        KSmartPtr<KMutableDictionary> settings = KMutableDictionary::dictionary();
        settings->setObjectForKey(KNumber::numberWithBool(false), KSTR("enableAutoreconnect"));
        ASSERT_EQ(KResultOK,
                  KPropertyListWriter::writeToFile(
                      settings.get(), KString::stringWithUTF8String((dataFolder() + "/appsettings.plist").c_str())));
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeRDP"), KString::stringWithUTF8String(kEntryName), KSTR("127.0.0.1"), nullptr);
        ASSERT_TRUE(entry);
        entry->setServerUid(KSTR(kEntryUID));
        entry->setIntForKey(peer.port("XRDP_TLS_PORT"), KSTR("rdp.port"));
        entry->setValueForKey(KString::stringWithUTF8String(peer.value("PEER_USER").c_str()), KSTR("rdp.username"));
        entry->setValueForKey(KString::stringWithUTF8String(peer.value("PEER_PASSWORD").c_str()), KSTR("rdp.password"));
        KSmartPtr<KData> file = KPropertyListWriter::dataWithPropertyList(entry->allProperties());
        ASSERT_TRUE(file);
        std::ofstream out(dataFolder() + "/servers/" + kEntryUID + ".vlserver", std::ios::binary);
        out.write(static_cast<const char*>(file->bytes()), std::streamsize(file->length()));
        ASSERT_TRUE(out.good());
    }

    // The fingerprints the device file keeps for the entry; null without any.
    KSmartPtr<KDictionary> rememberedCertificates() const {
        KSmartPtr<KObject> root =
            KPropertyList::propertyListWithContentsOfFile(KString::stringWithUTF8String(deviceFile().c_str()));
        KDictionary* device = kQueryClass<KDictionary>(root.get());
        return device ? device->dictionaryForKey(KSTR("rdp.certStore")) : nullptr;
    }

    std::vector<std::string> environment(const std::string& language) const {
        std::vector<std::string> entries = {
            "PATH=/usr/bin:/bin", "HOME=" + m_folder.path("home"),     "XDG_RUNTIME_DIR=" + m_folder.path("run"),
            "LANG=" + language,   "LANGUAGE=" + language.substr(0, 2), "DISPLAY=" + m_xvfb.display()};
        for (const std::string& entry : childSanitizerEnvironment())
            entries.push_back(entry);
        if (const char* value = getenv("LIBGL_ALWAYS_SOFTWARE"))
            entries.push_back(std::string("LIBGL_ALWAYS_SOFTWARE=") + value);
        return entries;
    }

    size_t count(const std::string& text) const { return m_program ? countOf(m_program->output(), text) : 0; }
    std::string tail() const {
        const std::string text = m_program ? m_program->output() : std::string();
        return text.size() > 6000 ? text.substr(text.size() - 6000) : text;
    }
    std::string xdotool(const std::string& arguments) const {
        return shellOutput("DISPLAY='" + m_xvfb.display() + "' xdotool " + arguments + " 2>/dev/null");
    }

    // One start of the program on the entry until its session shows the server's screen; a
    // certificate question on the way is answered with the dialog's default button, from the
    // keyboard. How many questions said the certificate changed, and how many did not.
    void startAndShow(int run, const std::string& language, size_t* changed, size_t* unchanged) {
        m_program = std::make_unique<ProgramRun>(
            testpaths::velmoraExecutable(),
            std::vector<std::string>{"--klog:stderr=debug", std::string("rdp://stored?byName=") + kEntryName},
            environment(language), m_folder.path("velmora-" + std::to_string(run) + ".log"));
        // The dialog has the keyboard focus once it shows; Return is pressed until the session
        // shows, as a user presses it again when nothing seems to happen.
        auto lastPress = std::chrono::steady_clock::now() - std::chrono::seconds(10);
        ASSERT_TRUE(waitUntil(
            [&] {
                if (count(kQuestion) > 0 && std::chrono::steady_clock::now() - lastPress > std::chrono::seconds(2)) {
                    xdotool("key --clearmodifiers Return");
                    lastPress = std::chrono::steady_clock::now();
                }
                return count("fetched framebuffer.") > 0 || !m_program->running();
            },
            90))
            << tail();
        ASSERT_TRUE(m_program->running()) << tail();
        *changed = count(std::string(kQuestion) + "1");
        *unchanged = count(std::string(kQuestion) + "0");
        EXPECT_EQ(count("requests RDP Auth."), 0u) << "the stored credentials were asked for\n" << tail();
    }

    // The viewer's window, once the connecting dialog of the same title has gone.
    void findViewer(unsigned long* viewer) {
        ASSERT_TRUE(waitUntil(
            [&] {
                const std::string found = xdotool("search --onlyvisible --name '^Certified$'");
                *viewer = std::strtoul(found.c_str(), nullptr, 10);
                return count("closing initDialog.") > 0 && *viewer != 0 && found.find('\n') + 1 == found.size();
            },
            20))
            << tail();
    }

    TemporaryDirectory m_folder;
    XvfbServer m_xvfb;
    WindowManager m_manager;
    std::unique_ptr<ProgramRun> m_program;
};

}  // namespace

TEST_F(RDPCertificateProgramTest, AnAcceptedCertificateIsNotAskedAgainAfterARestartAndAChangedOneIs) {
    const XrdpPeer& peer = xrdpPeer();
    const KSmartPtr<KString> server =
        KString::stringWithUTF8String(("127.0.0.1:" + std::to_string(peer.port("XRDP_TLS_PORT"))).c_str());

    // First start: the certificate is new, asked about once and remembered with the entry.
    size_t changed = 0, unchanged = 0;
    ASSERT_NO_FATAL_FAILURE(startAndShow(1, "C", &changed, &unchanged));
    EXPECT_EQ(unchanged, 1u) << tail();
    EXPECT_EQ(changed, 0u) << tail();
    KSmartPtr<KData> accepted;
    EXPECT_TRUE(waitUntil(
        [&] {
            KSmartPtr<KDictionary> remembered = rememberedCertificates();
            accepted = remembered ? remembered->objectOfClassForKey<KData>(server.get()) : nullptr;
            return accepted != nullptr;
        },
        10))
        << "the accepted certificate was not saved with the entry\n"
        << tail();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->length(), 20u);
    m_program.reset();

    // Started again with the same home, in German and in Japanese: no question.
    for (const char* language : {"de_DE.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(language);
        ASSERT_NO_FATAL_FAILURE(startAndShow(2, language, &changed, &unchanged));
        EXPECT_EQ(changed + unchanged, 0u) << "the accepted certificate was asked about again\n" << tail();
        m_program.reset();
    }

    // Another certificate remembered for the server: the next start asks, saying it changed,
    // and remembers the server's own again.
    KSmartPtr<KObject> root =
        KPropertyList::propertyListWithContentsOfFile(KString::stringWithUTF8String(deviceFile().c_str()));
    KSmartPtr<KMutableDictionary> device = KMutableDictionary::dictionary();
    ASSERT_TRUE(kQueryClass<KDictionary>(root.get()));
    device->addEntriesFromDictionary(kQueryClass<KDictionary>(root.get()));
    KSmartPtr<KMutableDictionary> other = KMutableDictionary::dictionary();
    const std::string zeros(20, '\0');
    other->setObjectForKey(KData::dataWithBytes(zeros.data(), zeros.size()), server.get());
    device->setObjectForKey(other, KSTR("rdp.certStore"));
    ASSERT_EQ(KResultOK,
              KPropertyListWriter::writeToFile(device.get(), KString::stringWithUTF8String(deviceFile().c_str())));
    ASSERT_NO_FATAL_FAILURE(startAndShow(3, "fr_FR.UTF-8", &changed, &unchanged));
    EXPECT_EQ(changed, 1u) << "the question did not say that the certificate changed\n" << tail();
    EXPECT_EQ(unchanged, 0u) << tail();
    EXPECT_TRUE(waitUntil(
        [&] {
            KSmartPtr<KDictionary> remembered = rememberedCertificates();
            KSmartPtr<KData> now = remembered ? remembered->objectOfClassForKey<KData>(server.get()) : nullptr;
            return now && now->isEqual(accepted.get());
        },
        10))
        << "the newly accepted certificate was not saved with the entry\n"
        << tail();
    EXPECT_TRUE(m_program->running()) << tail();
}

TEST_F(RDPCertificateProgramTest, TheViewerWindowsSizeIsTheDesktopTheNextStartAsksFor) {
    struct Row {
        const char* how;
        int width, height;
        std::function<bool(ProgramRun&, unsigned long)> end;
    };
    const std::vector<Row> rows = {
        {"the viewer closed by the window manager", 900, 640,
         [&](ProgramRun& program, unsigned long viewer) {
             askClose(m_xvfb.display(), viewer);
             // The entry is written before the connection's "dropped" line: a program killed on
             // "adding window state." alone could still be writing it.
             return waitUntil([&] { return count("dropped {") > 0 || !program.running(); }, 60);
         }},
        {"the desktop's logout with the session open", 820, 600,
         [](ProgramRun& program, unsigned long) {
             program.signal(SIGTERM);
             return program.wait(60) != -1000;
         }},
    };
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        size_t changed = 0, unchanged = 0;
        ASSERT_NO_FATAL_FAILURE(startAndShow(++run, "C", &changed, &unchanged));
        unsigned long viewer = 0;
        ASSERT_NO_FATAL_FAILURE(findViewer(&viewer));
        const std::string wanted = "WIDTH=" + std::to_string(row.width) + "\n";
        // Resized once the window manager shows the new size and the viewer itself has taken it
        // (it asks the session for a desktop of that width), so the state it leaves holds it.
        const std::string taken = "view size " + std::to_string(row.width) + "x";
        ASSERT_TRUE(waitUntil(
            [&] {
                xdotool("windowsize " + std::to_string(viewer) + " " + std::to_string(row.width) + " " +
                        std::to_string(row.height));
                return waitUntil(
                    [&] {
                        return xdotool("getwindowgeometry --shell " + std::to_string(viewer)).find(wanted) !=
                                   std::string::npos &&
                               count(taken) > 0;
                    },
                    5);
            },
            40))
            << xdotool("getwindowgeometry --shell " + std::to_string(viewer)) << tail();
        ASSERT_TRUE(row.end(*m_program, viewer)) << tail();
        EXPECT_GT(count("adding window state."), 0u) << tail();
        m_program.reset();

        // The next start asks xrdp for a desktop as wide as the window was.
        ASSERT_NO_FATAL_FAILURE(startAndShow(++run, "C", &changed, &unchanged));
        EXPECT_EQ(changed + unchanged, 0u) << tail();
        EXPECT_EQ(count("returning size: " + std::to_string(row.width) + "x"), 1u) << tail();
        m_program.reset();
    }
}

TEST_F(RDPCertificateProgramTest, AScaleChosenInTheViewersToolbarIsKeptInTheEntryAcrossARestart) {
    // The scale is one of the entry's settings kept on this device.
    const auto storedScale = [&] {
        KSmartPtr<KObject> root =
            KPropertyList::propertyListWithContentsOfFile(KString::stringWithUTF8String(deviceFile().c_str()));
        KDictionary* entry = kQueryClass<KDictionary>(root.get());
        KSmartPtr<KString> scale = entry ? entry->stringForKey(KSTR("rdp.desktopScaleProfile")) : nullptr;
        return scale ? std::string(scale->UTF8String()) : std::string();
    };
    const std::string chosen = "rdp.desktopScaleProfile125";
    size_t changed = 0, unchanged = 0;
    ASSERT_NO_FATAL_FAILURE(startAndShow(1, "C", &changed, &unchanged));
    unsigned long viewer = 0;
    ASSERT_NO_FATAL_FAILURE(findViewer(&viewer));
    // The toolbar's "Scale" button, right of "Fit" and "100%", opens its menu at a click; its
    // third item is 125%. Clicked along the toolbar until the scale is set: a click on "Fit" or
    // "100%" only zooms the window, and the keys then go to the remote desktop.
    const std::string window = std::to_string(viewer);
    bool set = false;
    for (int x = 60; x <= 200 && !set; x += 10) {
        xdotool("mousemove --window " + window + " " + std::to_string(x) + " 12 click 1");
        xdotool("key Down Down Down Return");
        set = waitUntil([&] { return count("setting RDP scale to " + chosen + ".") > 0; }, 2);
    }
    ASSERT_TRUE(set) << tail();
    // The viewer closed, the session ends and its entry is saved with the scale.
    askClose(m_xvfb.display(), viewer);
    ASSERT_TRUE(waitUntil([&] { return count("saveServer ") > 0 || !m_program->running(); }, 60)) << tail();
    EXPECT_TRUE(waitUntil([&] { return storedScale() == chosen; }, 10)) << storedScale() << "\n" << tail();
    m_program.reset();

    // The next start's session keeps it: the entry still holds it once that session is saved.
    ASSERT_NO_FATAL_FAILURE(startAndShow(2, "C", &changed, &unchanged));
    EXPECT_EQ(count("setting RDP scale to "), 0u) << tail();
    m_program.reset();
    EXPECT_EQ(chosen, storedScale());
}
