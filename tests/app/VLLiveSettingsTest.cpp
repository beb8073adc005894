// What the viewer changes while a session runs, on the scripted connection: each setter writes
// the connection's live settings and applies them at once, but only for settings of its kind;
// observe mode follows what the server forces; the keyboard profile follows the kind of server.
#include "DispatcherTestSupport.h"

#include "core/KNumber.h"
#include "entries/RDPSettings.h"
#include "entries/VLPSettings.h"

#include <functional>

namespace {

// An entry shorter than the prefix cannot match, because compare clamps the range to the entry's
// length instead of throwing. Recorded calls can carry details after the call's name, so callers
// count by the leading name and compare the result with a count taken earlier.
size_t countPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
    size_t count = 0;
    for (const std::string& entry : calls)
        if (entry.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

// The host lies under the reserved .invalid domain, so an entry cannot reach a real computer by
// accident. The name only tells the entries of different rows apart.
KSmartPtr<RFBServerSettings> entryOfType(const char* type, const char* name) {
    return RFBServerSettings::settingsWithConnectionType(
        KString::stringWithUTF8String(type), KString::stringWithUTF8String(name), KSTR("fake.invalid"), nullptr);
}

// Turns a stored value into text so that one table column can describe strings and numbers alike.
// A missing key gives "none" and an object of another class gives "?". Numbers go through
// intValue, so a flag that was switched on reads as "1", which is what the cursor rows expect.
std::string valueText(RFBServerSettings* settings, const char* key) {
    KSmartPtr<KObject> value = settings->valueForKey(KString::stringWithUTF8String(key));
    if (!value)
        return "none";
    if (KString* text = kQueryClass<KString>(value))
        return text->UTF8String();
    if (KNumber* number = kQueryClass<KNumber>(value))
        return std::to_string(number->intValue());
    return "?";
}

class LiveSettingsTest : public DispatcherTestBase {
protected:
    // Brings a connection up to an active session in the order the events belong: successful
    // authentication, the first picture, then a wait until the session reports itself active.
    // Returns null when the dispatcher gives no record or no fake stands behind the server
    // connection, so callers assert on the result before using it.
    KSmartPtr<VLServerConnection> openLive(RFBServerSettings* entry) {
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
        if (!record)
            return nullptr;
        KSmartPtr<VLServerConnection> server = record->serverConnection();
        FakeConnection* fake = fakeOf(server);
        if (!fake)
            return nullptr;
        fake->fireAuth(0);
        // Lets the authentication result be handled before the picture is fired.
        settle();
        fake->fireFramebuffer();
        pumpUntil([&] { return server->sessionActive(); });
        return server;
    }
    // Leaves no connection behind for the next table row. The caller must first let go of its own
    // references, since a fake still held there would keep liveCount above zero and make the wait
    // fail.
    void endAll() {
        m_dispatcher->terminate();
        VLViewerStandIn::resetMadeViewers();
        settle();
        ASSERT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }
};

TEST_F(LiveSettingsTest, SettersChangeOnlySettingsOfTheirKindAndApplyThemAtOnce) {
    KSmartPtr<KNumber> mode = KNumber::numberWithInt(3);
    // The rows keep only the pointer from c_str(), so this string has to outlive the table.
    const std::string modeKey = VLPSettings::displayModeIDKey(1)->UTF8String();
    struct Row {
        const char* name;
        const char* type;
        std::function<void(VLServerConnection*)> change;
        const char* key;
        const char* after;  // null: unchanged and not applied
    } rows[] = {
        {"VNC colour depth", "connectionTypeVNC", [](VLServerConnection* s) { s->setBPP(16); }, "generic.preferredBpp",
         "16"},
        {"RDP colour depth does nothing", "connectionTypeRDP", [](VLServerConnection* s) { s->setBPP(16); },
         "generic.preferredBpp", nullptr},
        {"VNC server OS", "connectionTypeVNC", [](VLServerConnection* s) { s->setServerOS(KSTR("linux")); }, "hostOS",
         "linux"},
        {"VNC Apple quality", "connectionTypeVNC",
         [](VLServerConnection* s) { s->setAppleQuality(KSTR("apple.quality.high")); }, "apple.qualityLevel",
         "apple.quality.high"},
        {"RDP scale", "connectionTypeRDP", [](VLServerConnection* s) { s->setRDPScale(KSTR("200")); },
         "rdp.desktopScaleProfile", "200"},
        {"VNC RDP scale does nothing", "connectionTypeVNC", [](VLServerConnection* s) { s->setRDPScale(KSTR("200")); },
         "rdp.desktopScaleProfile", nullptr},
        {"VUNE quality on any connection", "connectionTypeRDP",
         [](VLServerConnection* s) { s->setVUNEQuality(KSTR("q.best")); }, "vlp.qualityLevel", "q.best"},
        {"VUNE display mode", "connectionTypeVLP", [&](VLServerConnection* s) { s->setDisplayMode(1, mode); },
         modeKey.c_str(), "3"},
        {"display mode of display 10 is refused", "connectionTypeVLP",
         [&](VLServerConnection* s) { s->setDisplayMode(10, mode); }, "vlp.qualityLevel", nullptr},
        {"VNC display mode does nothing", "connectionTypeVNC",
         [&](VLServerConnection* s) { s->setDisplayMode(1, mode); }, modeKey.c_str(), nullptr},
        {"hide local cursor toggles", "connectionTypeVNC", [](VLServerConnection* s) { s->setHideLocalCursor(); },
         "hideLocalCursor", "1"},
        {"always show cursor toggles", "connectionTypeVNC", [](VLServerConnection* s) { s->setAlwaysShowCursor(); },
         "alwaysShowCursor", "1"},
        {"VUNE sound toggles", "connectionTypeVLP", [](VLServerConnection* s) { s->setSoundEnabled(); },
         "vlp.enableSound", nullptr /* checked below */},
        {"VNC sound does nothing", "connectionTypeVNC", [](VLServerConnection* s) { s->setSoundEnabled(); },
         "vlp.enableSound", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLServerConnection> server = openLive(entryOfType(row.type, row.name));
        ASSERT_TRUE(server);
        // Held by a smart pointer so that the recorded calls can still be read after drop().
        KSmartPtr<FakeConnection> fake = fakeOf(server);
        KSmartPtr<RFBServerSettings> live = server->currentSettings();
        ASSERT_TRUE(live);
        const std::string before = valueText(live, row.key);
        const bool soundBefore = live->boolForKey(KSTR("vlp.enableSound"));
        // The checks look at the growth from this count, not at the total, so settings applied
        // while the session was opening do not disturb them.
        const size_t applied = countPrefix(fake->calls(), "applyLiveSettings");
        row.change(server);
        // The sound row has a null after value although it does change something: the result is
        // the opposite of whatever the setting was before, so no fixed text fits. It is picked out
        // by name and compared with soundBefore.
        const bool isSound = std::string(row.name) == "VUNE sound toggles";
        // Checked through the typed getter for display 1, which must return the same 3 that the
        // setter was given.
        if (std::string(row.name) == "VUNE display mode") {
            VLPSettings* vune = kQueryClass<VLPSettings>(live);
            ASSERT_TRUE(vune);
            KSmartPtr<KNumber> stored = vune->displayModeID(1);
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->intValue(), 3);
            EXPECT_EQ(countPrefix(fake->calls(), "applyLiveSettings"), applied + 1);
        } else if (isSound) {
            EXPECT_NE(live->boolForKey(KSTR("vlp.enableSound")), soundBefore);
            EXPECT_EQ(countPrefix(fake->calls(), "applyLiveSettings"), applied + 1);
        } else if (row.after) {
            EXPECT_EQ(valueText(live, row.key), row.after);
            EXPECT_EQ(countPrefix(fake->calls(), "applyLiveSettings"), applied + 1);
        } else {
            EXPECT_EQ(valueText(live, row.key), before);
            EXPECT_EQ(countPrefix(fake->calls(), "applyLiveSettings"), applied);
        }
        // After the drop every setter does nothing.
        server->drop();
        // Repeats the same change on the dropped connection. A row that applied once must stay at
        // applied + 1 and a refused row at applied, so a second application would show in either
        // case.
        row.change(server);
        EXPECT_EQ(countPrefix(fake->calls(), "applyLiveSettings"), applied + (row.after || isSound ? 1 : 0));
        // These references go before endAll, which waits until no fake is alive.
        server = nullptr;
        fake = nullptr;
        live = nullptr;
        endAll();
    }
}

TEST_F(LiveSettingsTest, ClipboardSyncIsSetAndToggledOnTheLiveSettings) {
    KSmartPtr<VLServerConnection> server = openLive(entryOfType("connectionTypeVNC", "sync"));
    ASSERT_TRUE(server);
    KSmartPtr<RFBServerSettings> live = server->currentSettings();
    // Sets a known value first, so the two toggles must give off and then on again. The checks
    // read the settings object fetched beforehand, so the setters have to change that very object.
    server->setClipboardAutoSyncEnabled(true);
    EXPECT_TRUE(live->isClipboardAutoSyncEnabled());
    server->toggleClipboardAutoSync();
    EXPECT_FALSE(live->isClipboardAutoSyncEnabled());
    server->toggleClipboardAutoSync();
    EXPECT_TRUE(live->isClipboardAutoSyncEnabled());
}

TEST_F(LiveSettingsTest, ObserveModeFollowsWhatTheServerForces) {
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    // Attached before the connection opens; a line caught here later proves that leaving observe
    // mode was refused.
    KLogger::sharedLogger()->addOutput(log);
    KSmartPtr<VLServerConnection> server = openLive(entryOfType("connectionTypeVNC", "observe"));
    ASSERT_TRUE(server);
    KSmartPtr<FakeConnection> fake = fakeOf(server);
    server->setObserveMode(true);
    EXPECT_TRUE(server->observeMode());
    server->setObserveMode(false);
    EXPECT_FALSE(server->observeMode());
    // Keys need the focus as well.
    server->setFocused(true);
    // With observing off and the focus set, the key goes through and 1 comes back. Without this
    // counterpart, the 0 for the refused key below could just as well mean missing focus.
    EXPECT_EQ(server->sendXKeysym(0x62, nullptr, 0, true), 1);

    server->setObserveMode(true);
    // Stands for the server's demand. The connection takes it over in updateDesktopFlags, so the
    // flag must be set before that call.
    fake->observeForced = true;
    server->updateDesktopFlags();
    EXPECT_TRUE(server->observeModeForced());
    // While observing is forced, the request to leave it is turned down: the mode stays on and the
    // log says so.
    server->setObserveMode(false);
    EXPECT_TRUE(server->observeMode());
    EXPECT_NE(log->text().find("observeMode forced to 1!"), std::string::npos);
    // Observed sessions take no keys.
    EXPECT_EQ(server->sendXKeysym(0x61, nullptr, 0, true), 0);
    // 0x61 is 97 in decimal, the form in which the fake would have recorded the key.
    EXPECT_FALSE(fake->called("sendXKeysym 97 down"));
    server = nullptr;
    fake = nullptr;
    KLogger::release();
}

TEST_F(LiveSettingsTest, TheKeyboardProfileFollowsTheKindOfServer) {
    // A null serverType or hostOS leaves that property as the new entry has it. In the table
    // serverType comes only with the VNC type and hostOS only with the VLP type, because each is
    // set through the settings class of that type and the cast's result is used without a check.
    struct Row {
        const char* type;
        const char* serverType;
        const char* hostOS;
        const char* profile;
    } rows[] = {
        {"connectionTypeVNC", nullptr, nullptr, "other"},     {"connectionTypeVNC", "apple", nullptr, "macSS"},
        {"connectionTypeRDP", nullptr, nullptr, "winRDP"},    {"connectionTypeVLP", nullptr, "macosx", "macVUNE"},
        {"connectionTypeVLP", nullptr, "windows", "winVUNE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.profile);
        KSmartPtr<RFBServerSettings> entry = entryOfType(row.type, row.profile);
        if (row.serverType)
            kQueryClass<RFBSettings>(entry)->setServerType(KString::stringWithUTF8String(row.serverType));
        if (row.hostOS)
            kQueryClass<VLPSettings>(entry)->setHostOS(KString::stringWithUTF8String(row.hostOS));
        KSmartPtr<VLServerConnection> server = openLive(entry);
        ASSERT_TRUE(server);
        ASSERT_TRUE(server->keyboardProfileName());
        EXPECT_STREQ(server->keyboardProfileName()->UTF8String(), row.profile);
        // The title is shown for the focused connection only.
        EXPECT_TRUE(server->keyboardModeTitle());
        // Focus is switched off explicitly, so the check does not depend on the focus a new
        // connection starts with.
        server->setFocused(false);
        EXPECT_FALSE(server->focusedKeyboardModeTitle());
        server->setFocused(true);
        EXPECT_TRUE(server->focusedKeyboardModeTitle());
        server = nullptr;
        endAll();
    }
}

}  // namespace
