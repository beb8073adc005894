// The multi-viewer's controller and its tile connections against the tests' recording front and
// the dispatcher tests' fake protocol connection (entries at "fake.invalid"): which entries
// become tiles, what every tile event shows on its tile, reconnecting, removing and dropping
// tiles, the settings, closing; the credential requests one dialog at a time.
#include "MultiViewerTestFixture.h"

#include "shell/VLAppSettingsDefaults.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "dispatcher/VLMultiViewerConnection.h"
#include "dispatcher/VLMultiViewerController.h"
#include "entries/RFBSettings.h"
#include "requesters/VLSessionRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- Which entries become tiles.

TEST_F(MultiViewerTest, OnlyVNCAndVUNEEntriesBecomeTilesAndTheWindowSaysWhenNoneIsLeft) {
    // Five items go in and two tiles come out: the RDP and SSH entries are left out because of
    // their type, and the plain string because it is no entry at all. The two kept entries hold
    // their relative order, so Beta moves up from position 4 to tile 1.
    KSmartPtr<RFBServerSettings> vnc = entryOfType("connectionTypeVNC", "Alpha");
    KSmartPtr<RFBServerSettings> rdp = entryOfType("connectionTypeRDP", "Windows");
    KSmartPtr<RFBServerSettings> ssh = entryOfType("connectionTypeSSH", "Shell");
    KSmartPtr<RFBServerSettings> vune = entryOfType("connectionTypeVLP", "Beta");
    RecordingMultiViewerFront* front = open({vnc, rdp, KSTR("not an entry").get(), ssh, vune});
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(m_controller->servers()->count(), 2u);
    ASSERT_EQ(front->tiles.size(), 2u);
    // The front gets its delegate before it is activated, and the activation already carries the
    // number of tiles.
    EXPECT_EQ(front->calls[0], "setDelegate");
    EXPECT_EQ(front->calls[1], "activate 2");
    EXPECT_EQ(front->tiles[0].title, "Alpha");
    EXPECT_EQ(front->tiles[1].title, "Beta");
    for (const RecordedTile& shown : front->tiles) {
        EXPECT_EQ(shown.status, "Connecting...");
        EXPECT_TRUE(shown.spinner);
        EXPECT_FALSE(shown.error);
    }
    EXPECT_EQ(front->message, "<none>");
    EXPECT_EQ(front->itemCount, 2);
    // The settings travel with the activation.
    KNumber* width = kQueryClass<KNumber>(front->activation->objectForKey(KSTR("multiViewerGridItemWidth")));
    ASSERT_NE(width, nullptr);
    EXPECT_DOUBLE_EQ(width->doubleValue(), 0.3);
    // Each tile watches: observe, no sound, automatic reconnection, nothing else; its renderer
    // reached the connection before it started.
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(1)) != nullptr; }));
    // The wait above was for the later tile, so the first one is expected to have its fake by now;
    // the null check stops the test cleanly if it has not.
    FakeConnection* fake = fakeOfTile(tile(0));
    ASSERT_NE(fake, nullptr);
    // Compared for equality and not bit by bit, so one extra option fails as surely as a missing
    // one.
    EXPECT_EQ(fake->optionsGiven(), 0x00804008);
    EXPECT_TRUE(fake->called("start"));
    // Both sides are brought to the same base class before the comparison, so that the addresses
    // describe the same part of the object.
    EXPECT_EQ(fake->renderer().get(), static_cast<MVLPRenderer*>(front->tiles[0].renderer.get()));
    // Ends the first controller with its tiles before another window is opened.
    m_controller = nullptr;
    settle();

    // With nothing suitable the window still opens, and tells the user why it is empty.
    front = open({rdp, ssh});
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->tiles.size(), 0u);
    EXPECT_EQ(front->message, "No suitable computers. You can only observe via VUNE or VNC connections.");
    EXPECT_EQ(front->itemCount, 0);
}

// A failed activation must end start() before a tile or connection is made: start() returns false,
// the list of connections is empty and the controller no longer holds a front.
TEST_F(MultiViewerTest, AWindowThatDoesNotActivateMakesNoTiles) {
    RecordingMultiViewerFront::failActivation() = true;
    // The controller is built here directly, because the return value of start() is what has to be
    // checked.
    m_controller = kNew<VLMultiViewerController>(arrayOf({entryOfType("connectionTypeVNC", "Alpha").get()}));
    EXPECT_FALSE(m_controller->start());
    EXPECT_EQ(m_controller->connections()->count(), 0u);
    EXPECT_EQ(m_controller->qtFront(), nullptr);
    // Gives work that might have been queued a chance to run, so the zero below also rules out a
    // connection that starts late.
    settle();
    EXPECT_EQ(FakeConnection::liveCount(), 0);
}

// ---- Tile events.

TEST_F(MultiViewerTest, EveryTileEventShowsItsTextSpinnerErrorMarkAndState) {
    // One tile goes through all rows in turn, so their order matters: each event meets the state
    // that the row before it left, and "failed" has to be last because a failed tile takes no
    // further events.
    RecordingMultiViewerFront* front = open({entryOfType("connectionTypeVNC", "Alpha").get()});
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(0)) != nullptr; }));
    FakeConnection* fake = fakeOfTile(tile(0));
    // The action tells what the tile can do: 0 while it is busy, 1 once its picture is up, 2 when
    // it has ended and can be reconnected.
    struct Row {
        const char* what;
        std::function<void()> fire;
        const char* status;
        bool spinner;
        bool error;
        int action;
    };
    const Row rows[] = {
        {"auth ok", [&] { fake->fireAuth(0); }, "Receiving screen", true, false, 0},
        {"progress", [&] { fake->fireProgress(40); }, "Receiving: 40 %...", true, false, 0},
        {"picture", [&] { fake->fireFramebuffer(); }, "", false, false, 1},
        {"reconnecting",
         [&] {
             fake->onOwnThread([](FakeConnection* c) { performSelectorsWithObject(c->reconnectStartObservers, c); });
         },
         "Reconnecting...", true, false, 0},
        {"reconnected",
         [&] { fake->onOwnThread([](FakeConnection* c) { performSelectorsWithObject(c->reconnectEndObservers, c); }); },
         "", false, false, 1},
        {"failed",
         [&] {
             fake->setLastError("The server\r\nwent away");
             fake->fireError(-1);
         },
         "The server went away", false, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The marker makes the arrival of an event visible even when the new text equals the old
        // one. Events are fired on the connection's side and shown later, so the loop waits until
        // the marker has been overwritten.
        front->tiles[0].status = "<waiting>";
        row.fire();
        ASSERT_TRUE(waitFor([&] { return front->tiles[0].status != "<waiting>"; }));
        // In the "failed" row the line break in the middle of the sentence comes out as one space,
        // which keeps the tile's text on a single line.
        EXPECT_EQ(front->tiles[0].status, row.status);
        EXPECT_EQ(front->tiles[0].spinner, row.spinner);
        EXPECT_EQ(front->tiles[0].error, row.error);
        EXPECT_EQ(actionOf(tile(0)), row.action);
    }
    // Left over from the "auth ok" row: a successful authentication has to make the tile tell its
    // connection to go on.
    EXPECT_TRUE(fake->called("continueWithInit"));
    // A failed tile hears nothing more.
    front->tiles[0].status = "<after>";
    // Fired at the same fake that has just failed, so only the tile's own state can keep this
    // progress from being shown.
    fake->fireProgress(10);
    settle();
    EXPECT_EQ(front->tiles[0].status, "<after>");
}

// A session that goes on reporting progress once its picture is up (a VUNE session reports its
// "playing" state so) leaves the tile connected; during an automatic reconnection progress shows
// again.
TEST_F(MultiViewerTest, ProgressAfterThePictureLeavesTheTileConnected) {
    // The tile passes through connected, reconnecting and connected again, with the same kind of
    // progress event fired in each phase. Only the one in the middle may reach the status text.
    RecordingMultiViewerFront* front = open({entryOfType("connectionTypeVNC", "Alpha").get()});
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(0)) != nullptr; }));
    FakeConnection* fake = fakeOfTile(tile(0));
    fake->fireAuth(0);
    fake->fireFramebuffer();
    ASSERT_TRUE(waitFor([&] { return actionOf(tile(0)) == 1; }));
    // An event that must be ignored leaves nothing to wait for, so the marker is set, the event
    // fired and everything settled; the marker must then still be there.
    front->tiles[0].status = "<shown>";
    fake->fireProgress(12);
    settle();
    EXPECT_EQ(front->tiles[0].status, "<shown>");
    EXPECT_EQ(actionOf(tile(0)), 1);
    // The observers are called on the connection's own thread, where a real session would call
    // them as well.
    fake->onOwnThread([](FakeConnection* c) { performSelectorsWithObject(c->reconnectStartObservers, c); });
    fake->fireProgress(30);
    ASSERT_TRUE(waitFor([&] { return front->tiles[0].status == "Receiving: 30 %..."; })) << front->tiles[0].status;
    // The end of the reconnection alone makes the tile connected again; no new picture is fired
    // here.
    fake->onOwnThread([](FakeConnection* c) { performSelectorsWithObject(c->reconnectEndObservers, c); });
    ASSERT_TRUE(waitFor([&] { return actionOf(tile(0)) == 1; }));
    front->tiles[0].status = "<back>";
    fake->fireProgress(12);
    settle();
    EXPECT_EQ(front->tiles[0].status, "<back>");
    EXPECT_EQ(actionOf(tile(0)), 1);
}

// A change of size sets the tile waiting for a picture but leaves its status text alone. The
// second half checks how errorText puts an error code and a session's sentence together.
TEST_F(MultiViewerTest, ASizeChangeWaitsForANewPictureAndAnUnknownErrorStillSaysSomething) {
    RecordingMultiViewerFront* front = open({entryOfType("connectionTypeVNC", "Alpha").get()});
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(0)) != nullptr; }));
    FakeConnection* fake = fakeOfTile(tile(0));
    // The observers are typed for the base connection class, hence the cast of the fake before it
    // is passed along with the new width and height.
    fake->onOwnThread(
        [](FakeConnection* c) { c->sizeObservers.perform(static_cast<VLRemoteConnection*>(c), 1024, 768); });
    ASSERT_TRUE(waitFor([&] { return front->tiles[0].waitingForPicture == 1; }));
    EXPECT_EQ(front->tiles[0].status, "Connecting...");

    // A code without a sentence of its own still names the code.
    EXPECT_EQ(std::string(VLMultiViewerController::errorText(-10, nullptr)->UTF8String()), "Unknown error -10");
    EXPECT_EQ(std::string(VLMultiViewerController::errorText(-987654, KSTR(""))->UTF8String()),
              "Unknown error -987654");
    // With the session's own sentence, that sentence with the code; a code of the program's own
    // reads as its sentence.
    EXPECT_EQ(std::string(VLMultiViewerController::errorText(-10, KSTR("data ended\r\n early"))->UTF8String()),
              "data ended  early (-10)");
    // For -4003 the session's "weak group" is dropped altogether and no code is appended, unlike
    // -10 above, where the session's sentence is kept and the code follows it in brackets.
    EXPECT_EQ(std::string(VLMultiViewerController::errorText(-4003, KSTR("weak group"))->UTF8String()),
              "The remote computer offered unsafe encryption parameters.");
}

// The recorded actions are three places, each a letter or a dash for something not offered,
// followed by the index of the selected tile. The selection is announced again after each change
// of state, so that the offer is worked out afresh.
TEST_F(MultiViewerTest, TheToolbarOffersWhatTheSelectedTileCanDo) {
    RecordingMultiViewerFront* front = open({entryOfType("connectionTypeVNC", "Alpha").get()});
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(0)) != nullptr; }));
    FakeConnection* fake = fakeOfTile(tile(0));
    m_controller->itemSelectionChanged(0);
    EXPECT_EQ(front->actions, "--- 0");  // busy
    // Removing is possible for a selected tile even while it is still busy.
    EXPECT_TRUE(front->removeEnabled);
    fake->fireAuth(0);
    fake->fireFramebuffer();
    ASSERT_TRUE(waitFor([&] { return actionOf(tile(0)) == 1; }));
    m_controller->itemSelectionChanged(0);
    EXPECT_EQ(front->actions, "OC- 0");  // no screen locking without a VNC connection
    // From here on the server insists on observing, so the second place turns into a dash while
    // the first one stays.
    fake->observeForced = true;
    m_controller->itemSelectionChanged(0);
    EXPECT_EQ(front->actions, "O-- 0");
    // An index of -1 means that no tile is selected: nothing is offered, and removing is switched
    // off as well.
    m_controller->itemSelectionChanged(-1);
    EXPECT_EQ(front->actions, "--- -1");
    EXPECT_FALSE(front->removeEnabled);
}

// ---- Reconnecting, double-clicks, removing, dropping.

TEST_F(MultiViewerTest, AnAuthenticationErrorReconnectsTheTileWithItsCredentialsCleared) {
    KSmartPtr<RFBServerSettings> entry = entryOfType("connectionTypeVNC", "Alpha");
    // The value comes first and the key second in this call.
    entry->setValueForKey(KSTR("C-1"), KSTR("commonCredentialUID"));
    RecordingMultiViewerFront* front = open({entry.get()});
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(0)) != nullptr; }));
    // Both old objects are kept alive on purpose. The tile is replaced by a new object, and if the
    // old one were freed, the new one could get the same address and the comparison below would
    // see no change.
    KSmartPtr<VLMultiViewerConnection> first = tile(0);
    KSmartPtr<FakeConnection> firstFake(fakeOfTile(first));
    // For this code the link to the common credential is cleared before the tile tries again. The
    // -2001 further down also reconnects the tile, but leaves the link in place.
    firstFake->fireAuth(-2062);
    ASSERT_TRUE(waitFor([&] { return tile(0) != first; }));
    EXPECT_TRUE(first->isCancelled());
    EXPECT_TRUE(firstFake->called("cancel"));
    // The new connection takes the place of the old one at the same index, so the count stays at
    // one.
    EXPECT_EQ(m_controller->connections()->count(), 1u);
    EXPECT_EQ(front->tiles[0].status, "Reconnecting...");
    EXPECT_TRUE(front->tiles[0].spinner);
    EXPECT_EQ(front->tiles[0].title, "Alpha");
    FakeConnection* second = fakeOfTile(tile(0));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->called("start"));
    // Read from the settings of the new connection, which are the ones the next login will use.
    EXPECT_EQ(second->settings()->stringForKey(KSTR("commonCredentialUID")), nullptr);

    // Any other code keeps the link to the common credential.
    KSmartPtr<VLMultiViewerConnection> secondTile = tile(0);
    // The first link has been cleared by now, so a second one is put in to see whether it
    // survives.
    second->settings()->setValueForKey(KSTR("C-2"), KSTR("commonCredentialUID"));
    second->fireAuth(-2001);
    ASSERT_TRUE(waitFor([&] { return tile(0) != secondTile; }));
    KSmartPtr<KString> kept = fakeOfTile(tile(0))->settings()->stringForKey(KSTR("commonCredentialUID"));
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->UTF8String(), "C-2");
}

// The outcome depends on the tile's action: 0 does nothing, 1 toggles the zoom, 2 replaces the
// tile's connection. The test takes one tile through the three states in that order.
TEST_F(MultiViewerTest, ADoubleClickWaitsOnABusyTileZoomsAConnectedOneAndReconnectsAFailedOne) {
    RecordingMultiViewerFront* front = open({entryOfType("connectionTypeVNC", "Alpha").get()});
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(0)) != nullptr; }));
    KSmartPtr<VLMultiViewerConnection> first = tile(0);
    m_controller->itemDoubleClicked(0);
    EXPECT_EQ(std::count(front->calls.begin(), front->calls.end(), "toggleZoom"), 0);
    // Besides the zoom that did not happen, the connection object must be the same, so a busy tile
    // is not restarted either.
    EXPECT_EQ(tile(0), first);

    fakeOfTile(first)->fireAuth(0);
    fakeOfTile(first)->fireFramebuffer();
    ASSERT_TRUE(waitFor([&] { return actionOf(first) == 1; }));
    m_controller->itemDoubleClicked(0);
    EXPECT_EQ(std::count(front->calls.begin(), front->calls.end(), "toggleZoom"), 1);

    fakeOfTile(first)->fireError(-10);
    ASSERT_TRUE(waitFor([&] { return actionOf(first) == 2; }));
    m_controller->itemDoubleClicked(0);
    // The replacement is checked straight after the double-click without waiting, so it has to
    // happen within the call.
    EXPECT_NE(tile(0), first);
    EXPECT_EQ(actionOf(tile(0)), 0);
    EXPECT_EQ(front->tiles[0].status, "Reconnecting...");
    EXPECT_FALSE(front->tiles[0].error);
    // There is only tile 0, so this index lies past the end and the call must return without
    // touching anything.
    m_controller->itemDoubleClicked(7);  // no such tile
}

// Tiles are addressed by position. Removing one shifts the later ones down by one, so an index
// obtained before a removal may mean another tile, or none, afterwards.
TEST_F(MultiViewerTest, RemovingTilesMovesTheLaterOnesDownAndTheLastOneLeavesNoComputers) {
    RecordingMultiViewerFront* front =
        open({entryOfType("connectionTypeVNC", "Alpha").get(), entryOfType("connectionTypeVNC", "Beta").get()});
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(1)) != nullptr; }));
    KSmartPtr<VLMultiViewerConnection> beta = tile(1);
    // Held because the tile is gone after its removal, while the fake's calls are still to be
    // read.
    KSmartPtr<FakeConnection> alphaFake(fakeOfTile(tile(0)));
    // An index of -1 is no tile, so both tiles must remain.
    m_controller->itemRemove(-1);
    EXPECT_EQ(m_controller->connections()->count(), 2u);
    m_controller->itemRemove(0);
    EXPECT_TRUE(alphaFake->called("cancel"));
    // Beta is the very same object at its new place, so the removal of its neighbour did not
    // restart its session.
    EXPECT_EQ(tile(0), beta);
    EXPECT_EQ(front->itemCount, 1);
    EXPECT_EQ(front->message, "<none>");
    m_controller->itemRemove(0);
    EXPECT_EQ(front->itemCount, 0);
    // Emptying the window by hand gives another message than opening it without a suitable entry.
    EXPECT_EQ(front->message, "No computers");
}

TEST_F(MultiViewerTest, DroppedEntriesBecomeNewTilesUnlessPresentUnknownOrOfAnotherProtocol) {
    KSmartPtr<RFBServerSettings> alpha = entryOfType("connectionTypeVNC", "Alpha");
    KSmartPtr<RFBServerSettings> gamma = entryOfType("connectionTypeVLP", "Gamma");
    KSmartPtr<RFBServerSettings> windows = entryOfType("connectionTypeRDP", "Windows");
    // Dropped items are only identifiers. The RDP entry is stored too, so that it is turned down
    // for its type and not because it is unknown.
    addStoredServer(alpha);
    addStoredServer(gamma);
    addStoredServer(windows);
    RecordingMultiViewerFront* front = open({alpha.get()});
    ASSERT_NE(front, nullptr);
    // Of the five values only Gamma's identifier makes a tile. Alpha's is already shown, the
    // second is not stored, the third belongs to an RDP entry, and the number is no identifier.
    // One tile plus one gives the two expected below.
    m_controller->droppedServers(
        arrayOf({alpha->serverUid().get(), KSTR("unknown-uid").get(), windows->serverUid().get(),
                 gamma->serverUid().get(), KNumber::numberWithInt(3).get()}));
    ASSERT_EQ(m_controller->connections()->count(), 2u);
    EXPECT_EQ(front->tiles.size(), 2u);
    EXPECT_EQ(front->tiles[1].title, "Gamma");
    EXPECT_EQ(front->tiles[1].status, "Connecting...");
    // The front is told about the larger count as growth, not as a new start of the window.
    EXPECT_NE(std::find(front->calls.begin(), front->calls.end(), "setItemCount 2 grow"), front->calls.end());
    EXPECT_EQ(front->itemCount, 2);
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(1)) != nullptr; }));
    // A tile that is added later must be given its renderer just like those made at the start.
    EXPECT_EQ(fakeOfTile(tile(1))->renderer().get(), static_cast<MVLPRenderer*>(front->tiles[1].renderer.get()));
}

// ---- Settings.

TEST_F(MultiViewerTest, TheImageQualityGoesIntoEachKindOfEntry) {
    // A row with a text expects a string under its key; a null text means that the number counts
    // instead. For VNC, the server type decides between the named Apple levels and a colour depth.
    struct Row {
        const char* type;
        const char* serverType;
        int quality;
        const char* key;
        const char* text;
        int number;
    };
    const Row rows[] = {
        {"connectionTypeVNC", "apple", 1, "apple.qualityLevel", "apple.qualityLevelHigh", 0},
        {"connectionTypeVNC", "apple", 0, "apple.qualityLevel", "apple.qualityLevelBlackAndWhite", 0},
        {"connectionTypeVNC", nullptr, 1, "generic.preferredBpp", nullptr, 32},
        {"connectionTypeVNC", nullptr, 0, "generic.preferredBpp", nullptr, 8},
        {"connectionTypeVNC", nullptr, 2, "generic.preferredBpp", nullptr, 32},
        {"connectionTypeVLP", nullptr, 1, "vlp.qualityLevel", "vlp.qualityLevel.balanced", 0},
        {"connectionTypeVLP", nullptr, 0, "vlp.qualityLevel", "vlp.qualityLevel.smooth", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + (row.serverType ? row.serverType : "-") + " " +
                     std::to_string(row.quality));
        KSmartPtr<RFBServerSettings> entry = entryOfType(row.type, "Q");
        // Only rows of the VNC type carry a server type, which is why the cast's result can be
        // used directly.
        if (row.serverType)
            kQueryClass<RFBSettings>(entry.get())->setServerType(KSTR(row.serverType));
        // A static call on a bare entry: no controller, tile or session is needed to try the
        // mapping.
        VLMultiViewerConnection::applyQualityToSettings(entry, row.quality);
        if (row.text) {
            KSmartPtr<KString> value = entry->stringForKey(KSTR(row.key));
            ASSERT_NE(value, nullptr);
            EXPECT_STREQ(value->UTF8String(), row.text);
        } else {
            // Qualities 1 and 2 both give 32 bits per pixel for a plain VNC entry, and 0 gives 8.
            EXPECT_EQ(entry->intForKey(KSTR(row.key)), row.number);
        }
    }
}

// A change is stored in the program's settings at once, but reaches a tile's session only when
// that tile is ready. Until then it waits in the tile's info, where a newer change replaces the
// older one.
TEST_F(MultiViewerTest, AQualityChangeWaitsForTheSessionAndIsSaved) {
    RecordingMultiViewerFront* front =
        open({entryOfType("connectionTypeVNC", "Alpha").get(), entryOfType("connectionTypeVNC", "Beta").get()});
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(1)) != nullptr; }));
    FakeConnection* alpha = fakeOfTile(tile(0));
    // Two changes arrive before there is a session. Only the second counts, so the deferred value
    // is 1 and not 0.
    m_controller->settingChanged(KSTR("multiViewerImageQuality"), KNumber::numberWithInt(0));
    m_controller->settingChanged(KSTR("multiViewerImageQuality"), KNumber::numberWithInt(1));
    EXPECT_EQ(KAppSettings::defaultSettings()->intForKey(KSTR("multiViewerImageQuality")), 1);
    EXPECT_FALSE(alpha->called("applyLiveSettings -"));
    EXPECT_EQ(tile(0)->info()->intForKey(KSTR("deferredQuality")), 1);
    // Authentication is enough to make the tile ready and release the waiting change; no picture
    // has arrived yet. Quality 1 then becomes 32 bits per pixel in the connection's settings.
    alpha->fireAuth(0);
    ASSERT_TRUE(waitFor([&] { return alpha->called("applyLiveSettings -"); }));
    EXPECT_TRUE(tile(0)->isReady());
    EXPECT_EQ(alpha->settings()->intForKey(KSTR("generic.preferredBpp")), 32);
    // The other tile is still waiting for its session.
    EXPECT_FALSE(fakeOfTile(tile(1))->called("applyLiveSettings -"));

    // During an automatic reconnection the change waits again.
    alpha->onOwnThread([](FakeConnection* c) { performSelectorsWithObject(c->reconnectStartObservers, c); });
    // The tile has to be seen as not ready before the next change is made, or that change could be
    // applied at once and the deferral would go untested.
    ASSERT_TRUE(waitFor([&] { return !tile(0)->isReady(); }));
    m_controller->settingChanged(KSTR("multiViewerImageQuality"), KNumber::numberWithInt(0));
    EXPECT_EQ(tile(0)->info()->intForKey(KSTR("deferredQuality")), 0);
    alpha->onOwnThread([](FakeConnection* c) { performSelectorsWithObject(c->reconnectEndObservers, c); });
    // The deferred 0 takes effect when the reconnection ends: the depth drops from 32 to 8 on the
    // same connection.
    ASSERT_TRUE(waitFor([&] { return alpha->settings()->intForKey(KSTR("generic.preferredBpp")) == 8; }));
}

// Type 0 titles a tile with the entry's name and type 1 with its host. The new title is checked
// without waiting, so it has to be set within settingChanged.
TEST_F(MultiViewerTest, TheTitleTypeRetitlesEveryTileAtOnce) {
    RecordingMultiViewerFront* front = open({entryOfType("connectionTypeVNC", "Alpha").get()});
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(0)) != nullptr; }));
    m_controller->settingChanged(KSTR("multiViewerServerTitleType"), KNumber::numberWithInt(1));
    EXPECT_EQ(front->tiles[0].title, "fake.invalid");
    EXPECT_EQ(KAppSettings::defaultSettings()->intForKey(KSTR("multiViewerServerTitleType")), 1);
    // Two places must agree: the program's stored settings and the dictionary that the controller
    // keeps for its window.
    EXPECT_EQ(m_controller->multiViewerSettings()->intForKey(KSTR("multiViewerServerTitleType")), 1);
    m_controller->settingChanged(KSTR("multiViewerServerTitleType"), KNumber::numberWithInt(0));
    EXPECT_EQ(front->tiles[0].title, "Alpha");
}

// Missing values are filled in while present ones stay, and the controller must then pass on what
// is stored.
TEST_F(MultiViewerTest, TheSettingsGetTheirDefaultsOnlyWhereMissing) {
    KSmartPtr<KAppSettings> app = KAppSettings::defaultSettings();
    const char* const keys[] = {"multiViewerGridItemWidth",     "multiViewerSlideshowPeriod",
                                "multiViewerShowServerInfo",    "multiViewerServerTitleType",
                                "multiViewerShowUserIcon",      "multiViewerImageQuality",
                                "multiViewerMoveMouseOnConnect"};
    // The settings object is shared by the whole program, so earlier tests may have left values
    // there. Each key is removed to make it truly missing.
    for (const char* key : keys)
        app->removeObjectForKey(KSTR(key));
    // Zero is a deliberate choice here: a value that is present but zero must not be taken for a
    // missing one.
    app->setIntForKey(0, KSTR("multiViewerImageQuality"));
    registerAppSettingsDefaults();
    EXPECT_DOUBLE_EQ(app->doubleForKey(KSTR("multiViewerGridItemWidth")), 0.3);
    EXPECT_DOUBLE_EQ(app->doubleForKey(KSTR("multiViewerSlideshowPeriod")), 2.0);
    EXPECT_TRUE(app->boolForKey(KSTR("multiViewerShowServerInfo")));
    EXPECT_EQ(app->intForKey(KSTR("multiViewerServerTitleType")), 0);
    EXPECT_TRUE(app->boolForKey(KSTR("multiViewerShowUserIcon")));
    EXPECT_EQ(app->intForKey(KSTR("multiViewerImageQuality")), 0);  // the user's own stays
    EXPECT_FALSE(app->boolForKey(KSTR("multiViewerMoveMouseOnConnect")));
    // The controller reads them at its start and hands them to the window.
    RecordingMultiViewerFront* front = open({entryOfType("connectionTypeVNC", "Alpha").get()});
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->activation->intForKey(KSTR("multiViewerImageQuality")), 0);
    EXPECT_TRUE(front->activation->boolForKey(KSTR("multiViewerShowUserIcon")));
    // One entry for each of the seven keys listed above.
    EXPECT_EQ(m_controller->multiViewerSettings()->count(), 7u);
}

// ---- Closing.

TEST_F(MultiViewerTest, AfterTheWindowClosedTheControllerIgnoresEveryEvent) {
    RecordingMultiViewerFront* front = open({entryOfType("connectionTypeVNC", "Alpha").get()});
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(0)) != nullptr; }));
    // The controller lets go of its front when the window closes, so the test needs a reference of
    // its own to go on reading the tiles.
    KSmartPtr<RecordingMultiViewerFront> heldFront(front);
    KSmartPtr<FakeConnection> fake(fakeOfTile(tile(0)));
    m_controller->viewerWantsToClose();
    // From this point the controller is still in memory but marked as dying. The calls further
    // down check that it then accepts neither tile events nor commands from the window.
    EXPECT_TRUE(m_controller->isDying());
    EXPECT_EQ(m_controller->qtFront(), nullptr);
    // With the delegate cleared, the window has no way left to call back into the controller.
    EXPECT_FALSE(front->delegateSet);
    EXPECT_NE(std::find(appCalls().begin(), appCalls().end(), "dispatcher.removeMultiViewerController"),
              appCalls().end());
    // A late progress event, a removal and a change of title follow. The marker must survive the
    // first, and the connection count must still be one after the second.
    front->tiles[0].status = "<closed>";
    fake->fireProgress(50);
    settle();
    m_controller->itemRemove(0);
    m_controller->settingChanged(KSTR("multiViewerServerTitleType"), KNumber::numberWithInt(1));
    EXPECT_EQ(front->tiles[0].status, "<closed>");
    EXPECT_EQ(m_controller->connections()->count(), 1u);
    // The tiles end with the controller.
    m_controller = nullptr;
    // Until its controller is released the tile's connection stays in the list, as the count above
    // shows; the release must cancel it.
    EXPECT_TRUE(fake->called("cancel"));
    heldFront = nullptr;
}

// The reverse of closing by the user: here the controller goes first and has to shut its window,
// with the delegate cleared so that the window cannot call a destroyed object.
TEST_F(MultiViewerTest, AControllerLetGoWhileItsWindowIsOpenClosesTheWindow) {
    RecordingMultiViewerFront* front = open({entryOfType("connectionTypeVNC", "Alpha").get()});
    // Taken before the controller is released, since the front's record is read afterwards.
    KSmartPtr<RecordingMultiViewerFront> heldFront(front);
    m_controller = nullptr;
    EXPECT_FALSE(front->delegateSet);
    EXPECT_EQ(front->calls.back(), "stop");
    heldFront = nullptr;
}

// ---- The request queue.

class MultiViewerRequestTest : public MultiViewerTest {
protected:
    // Opens a window with count VNC tiles named "Tile 0", "Tile 1" and so on, and returns its
    // front. The start is checked with EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    RecordingMultiViewerFront* openTiles(int count) {
        m_controller = kNew<VLMultiViewerController>(nullptr);
        KSmartPtr<KMutableArray> entries = KMutableArray::array();
        // The name is a temporary string, but it lives until the end of the statement, long enough
        // for the entry to be built from it.
        for (int i = 0; i < count; ++i)
            entries->addObject(entryOfType("connectionTypeVNC", ("Tile " + std::to_string(i)).c_str()));
        m_controller = kNew<VLMultiViewerController>(entries);
        EXPECT_TRUE(m_controller->start());
        settle();
        return RecordingMultiViewerFront::last();
    }
    // Calls the controller directly in the place of a tile whose server asks for a login, so the
    // queue can be tested without a real exchange.
    void askSecurity(int index, std::initializer_list<int> types) {
        m_controller->connectionRequestSecurityType(tile(index), numbers(types));
    }
    // The pairs hold plain pointers, often taken from temporary smart pointers at the call. Those
    // live until the end of the calling expression, so the dictionary has to be filled before this
    // function returns.
    static KSmartPtr<KDictionary> answer(std::initializer_list<std::pair<const char*, KObject*>> values) {
        KSmartPtr<KMutableDictionary> data = KMutableDictionary::dictionary();
        for (const auto& value : values)
            data->setObjectForKey(value.second, KSTR(value.first));
        return data;
    }
    // Apart from the type, useForAll is the one thing that varies between callers: it becomes
    // "useTheseCredentials", which decides whether other waiting tiles are served by the same
    // answer.
    static KSmartPtr<KDictionary> securityAnswer(int type, bool useForAll) {
        return answer({{"selectedSecurityType", KNumber::numberWithInt(type).get()},
                       {"username", KSTR("user").get()},
                       {"password", KSTR("secret").get()},
                       {"storeAuth", KNumber::numberWithBool(false).get()},
                       {"useTheseCredentials", KNumber::numberWithBool(useForAll).get()}});
    }
};

// Tiles 0, 1 and 3 offer type 2 and tile 2 offers only type 30. A shared answer of type 2
// therefore clears three of the four requests at once and leaves tile 2's to be asked separately.
TEST_F(MultiViewerRequestTest, RequestsAreShownOneAtATimeAndOneSharedAnswerServesEveryTileThatOffersItsType) {
    RecordingMultiViewerFront* front = openTiles(4);
    askSecurity(0, {2, 32});
    askSecurity(1, {2});
    askSecurity(2, {30});
    askSecurity(3, {2, 30});
    EXPECT_EQ(front->requestsShown, std::vector<std::string>{"security 0"});
    EXPECT_TRUE(front->manyPending);
    // The request on show stays in the queue until it is answered, so it is counted here with the
    // three that wait.
    EXPECT_EQ(m_controller->pendingRequests()->count(), 4u);
    EXPECT_EQ(front->tiles[0].status, "Waiting for authentication");
    // Type 32 is never offered; the request names the entry and carries the switch's state.
    KArray* offered = kQueryClass<KArray>(front->lastRequest->objectForKey(KSTR("availableTypes")));
    ASSERT_NE(offered, nullptr);
    // The server of tile 0 offered types 2 and 32, so after 32 is filtered out one type remains.
    EXPECT_EQ(offered->count(), 1u);
    EXPECT_STREQ(front->lastRequest->stringForKey(KSTR("name"))->UTF8String(), "Tile 0");
    EXPECT_TRUE(front->lastRequest->boolForKey(KSTR("useTheseCredentials")));

    m_controller->securityDataReady(securityAnswer(2, true));
    for (int index : {0, 1, 3}) {
        EXPECT_EQ(front->tiles[size_t(index)].status, "Authenticating...") << index;
        EXPECT_TRUE(front->tiles[size_t(index)].spinner);
    }
    // Only the tile whose server did not offer type 2 is left, and is shown now.
    EXPECT_EQ(m_controller->pendingRequests()->count(), 1u);
    EXPECT_EQ(front->requestsShown.back(), "security 2");
    // This is the index of the tile and not a position in the queue, which holds only one request
    // now.
    EXPECT_EQ(m_controller->currentRequestIndex(), 2);
    // The flag goes off because no other request waits behind the one shown.
    EXPECT_FALSE(front->manyPending);
    EXPECT_EQ(front->tiles[2].status, "Waiting for authentication");
}

// With the sharing switch off, an answer serves only the tile on show. The switch's position is
// kept in the controller and preset in the next request.
TEST_F(MultiViewerRequestTest, AnAnswerForOneTileIsRememberedAsTheSwitchOfTheNextRequest) {
    RecordingMultiViewerFront* front = openTiles(2);
    askSecurity(0, {2});
    askSecurity(1, {2});
    m_controller->securityDataReady(securityAnswer(30, false));
    EXPECT_EQ(front->tiles[0].status, "Authenticating...");
    EXPECT_EQ(front->tiles[1].status, "Waiting for authentication");
    EXPECT_EQ(front->requestsShown.back(), "security 1");
    EXPECT_FALSE(front->lastRequest->boolForKey(KSTR("useTheseCredentials")));
    EXPECT_FALSE(m_controller->useTheseCredentials());
    // Types 31 and 32 wait for the person at the remote computer.
    m_controller->securityDataReady(securityAnswer(31, false));
    EXPECT_EQ(front->tiles[1].status, "Waiting for remote user...");
    // With the queue empty the current index goes back to -1, which means that no request is on
    // show.
    EXPECT_EQ(m_controller->pendingRequests()->count(), 0u);
    EXPECT_EQ(m_controller->currentRequestIndex(), -1);
}

// Skipping answers nothing: the request stays queued and the next one is shown, going round to the
// first after the last.
TEST_F(MultiViewerRequestTest, SkipShowsTheNextRequestOrTheSameOneAgain) {
    RecordingMultiViewerFront* front = openTiles(2);
    askSecurity(0, {2});
    m_controller->sheetSkip();
    // With a single request in the queue, going round leads back to it, so it is shown a second
    // time.
    EXPECT_EQ(front->requestsShown, (std::vector<std::string>{"security 0", "security 0"}));
    m_controller->connectionRequestSSHPassword(tile(1));
    // A request that arrives while another is on show only joins the queue. The number of requests
    // shown stays at two until the next skip.
    EXPECT_EQ(front->requestsShown.size(), 2u);
    EXPECT_TRUE(front->manyPending);
    m_controller->sheetSkip();
    EXPECT_EQ(front->requestsShown.back(), "sshPassword 1");
    m_controller->sheetSkip();
    EXPECT_EQ(front->requestsShown.back(), "security 0");
}

// Cancelling ends the tile on show and moves on to the next request, while cancelling all does the
// same for each tile that still waits, whatever kind of request it has.
TEST_F(MultiViewerRequestTest, CancelMarksTheTileCanceledAndCancelAllEmptiesTheQueue) {
    RecordingMultiViewerFront* front = openTiles(3);
    ASSERT_TRUE(waitFor([&] { return fakeOfTile(tile(2)) != nullptr; }));
    askSecurity(0, {2});
    askSecurity(1, {2});
    m_controller->connectionRequestSessionSelect(tile(2), KSTR("console"), true, false);
    m_controller->sheetCancel();
    EXPECT_EQ(front->tiles[0].status, "Canceled");
    EXPECT_FALSE(front->tiles[0].spinner);
    // A cancelled tile carries no error mark, unlike a failed one, yet it has the same action 2
    // and can be reconnected in the same way.
    EXPECT_FALSE(front->tiles[0].error);
    EXPECT_EQ(actionOf(tile(0)), 2);
    EXPECT_TRUE(tile(0)->isCancelled());
    EXPECT_TRUE(fakeOfTile(tile(0))->called("cancel"));
    EXPECT_EQ(front->requestsShown.back(), "security 1");

    m_controller->sheetCancelAll();
    // Tile 1 was on show and tile 2 was still waiting with a session request; both must end.
    for (int index : {1, 2}) {
        EXPECT_EQ(front->tiles[size_t(index)].status, "Canceled") << index;
        EXPECT_EQ(actionOf(tile(index)), 2) << index;
    }
    EXPECT_EQ(m_controller->pendingRequests()->count(), 0u);
    EXPECT_EQ(m_controller->currentRequestIndex(), -1);
    EXPECT_FALSE(front->manyPending);
    // A cancelled tile reconnects on a double-click.
    KSmartPtr<VLMultiViewerConnection> cancelled = tile(1);
    m_controller->itemDoubleClicked(1);
    EXPECT_NE(tile(1), cancelled);
}

// The credential dialog offers a save switch only for the tunnel's secrets; VNC and VUNE logins
// come without one.
TEST_F(MultiViewerRequestTest, OnlyTheTunnelsSecretsOfferTheSaveSwitch) {
    RecordingMultiViewerFront* front = openTiles(3);
    // Fetches the typed request that travels inside the dictionary given to the front. It gives
    // null when nothing has been shown yet or the object is of another class. The pointer is not
    // owned here, so each request is examined before the next one is shown.
    const auto typedShown = [&] {
        return front->lastRequest ? kQueryClass<VLSessionRequest>(front->lastRequest->objectForKey(KSTR("request")))
                                  : nullptr;
    };
    m_controller->connectionRequestSecurityType(tile(0), numbers({2, 30}));
    VLSessionRequest* vnc = typedShown();
    ASSERT_NE(vnc, nullptr);
    EXPECT_FALSE(vnc->offersSaving());
    EXPECT_FALSE(vnc->saveState());
    m_controller->connectionRequestVLPAuthType(tile(1), numbers({1, 2}));
    m_controller->connectionRequestSSHPassword(tile(2));
    // Each skip shows the next queued request.
    m_controller->sheetSkip();
    // Asserted first, so that the checks below are sure to look at the VUNE request and not still
    // at the VNC one.
    ASSERT_EQ(front->requestsShown.back(), "vlpAuth 1");
    VLSessionRequest* vune = typedShown();
    ASSERT_NE(vune, nullptr);
    EXPECT_FALSE(vune->offersSaving());
    m_controller->sheetSkip();
    ASSERT_EQ(front->requestsShown.back(), "sshPassword 2");
    VLSessionRequest* ssh = typedShown();
    ASSERT_NE(ssh, nullptr);
    // Of the three requests this is the only one whose secret belongs to the tunnel, so the save
    // switch appears here.
    EXPECT_TRUE(ssh->offersSaving());
}

// Four requests of three kinds are queued. A shared answer goes to waiting tiles of the same kind
// only: the SSH password serves tiles 0 and 2 together, while the key passphrase of tile 1 and the
// login of tile 3 stay in the queue.
TEST_F(MultiViewerRequestTest, SessionSSHAndVUNERequestsCarryTheirKeysAndSharedAnswersGoToTheirKindOnly) {
    RecordingMultiViewerFront* front = openTiles(4);
    m_controller->connectionRequestSSHPassword(tile(0));
    m_controller->connectionRequestSSHKeyPassphrase(tile(1));
    m_controller->connectionRequestSSHPassword(tile(2));
    m_controller->connectionRequestVLPAuthType(tile(3), numbers({1, 3, 2}));
    EXPECT_EQ(front->requestsShown.back(), "sshPassword 0");
    EXPECT_FALSE(front->lastRequest->boolForKey(KSTR("storeAuth")));
    m_controller->sshPasswordReady(answer({{"sshPassword", KSTR("pw").get()},
                                           {"storeAuth", KNumber::numberWithBool(true).get()},
                                           {"useTheseCredentials", KNumber::numberWithBool(true).get()}}));
    EXPECT_EQ(front->tiles[0].status, "Proceeding with SSH password...");
    EXPECT_EQ(front->tiles[2].status, "Proceeding with SSH password...");
    // Although the answer was shared, a password is not a key passphrase, so this tile goes on
    // waiting and is the next to be asked.
    EXPECT_EQ(front->tiles[1].status, "Waiting for SSH key passphrase");
    EXPECT_EQ(front->requestsShown.back(), "sshKey 1");
    m_controller->sshKeyPassphraseReady(
        answer({{"sshPassphrase", KSTR("pp").get()}, {"useTheseCredentials", KNumber::numberWithBool(true).get()}}));
    EXPECT_EQ(front->tiles[1].status, "Proceeding with SSH key passphrase...");
    EXPECT_EQ(front->requestsShown.back(), "vlpAuth 3");
    KArray* offered = kQueryClass<KArray>(front->lastRequest->objectForKey(KSTR("availableTypes")));
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->count(), 2u);  // 3 is never offered
    // Type 2 of a VUNE login needs the person at the remote computer, so the tile waits for them
    // instead of showing that it is authenticating.
    m_controller->vlpAuthDataReady(answer({{"vlpSelectedAuthType", KNumber::numberWithInt(2).get()},
                                           {"useTheseCredentials", KNumber::numberWithBool(true).get()}}));
    EXPECT_EQ(front->tiles[3].status, "Waiting for remote user...");
    EXPECT_EQ(m_controller->pendingRequests()->count(), 0u);

    m_controller->connectionRequestSessionSelect(tile(0), nullptr, false, true);
    // The queue was empty, so the new request is shown at once without any further call.
    EXPECT_EQ(front->requestsShown.back(), "session 0");
    EXPECT_STREQ(front->lastRequest->stringForKey(KSTR("userLoggingIn"))->UTF8String(), "");
    EXPECT_TRUE(front->lastRequest->boolForKey(KSTR("wouldLogin")));
    m_controller->connectionRequestVLPSessionSelect(tile(1), nullptr);
    // Session answers carry no sharing switch. Only the tile on show goes on, and tile 1 is asked
    // next with its own request.
    m_controller->sessionSelected(answer({{"useVirtual", KNumber::numberWithBool(true).get()}}));
    EXPECT_EQ(front->tiles[0].status, "Proceeding with session selection...");
    EXPECT_EQ(front->requestsShown.back(), "vlpSession 1");
    m_controller->vlpSessionSelected(answer({{"selectedSessionID", KSTR("s-1").get()}}));
    EXPECT_EQ(front->tiles[1].status, "Proceeding with session selection...");
    EXPECT_EQ(m_controller->currentRequestIndex(), -1);
}

// A VUNE server's session list reaches the dialog as the session requester shows it: each
// session named by its user (with the domain), the special new session as "Create new session".
TEST_F(MultiViewerRequestTest, AVUNESessionListIsShownByNameWithTheNewSessionLast) {
    RecordingMultiViewerFront* front = openTiles(1);
    // The console session has all four properties, while the second one below has nothing but its
    // identifier. That is enough for it to be recognised as the offer of a new session.
    KSmartPtr<KMutableDictionary> console = KMutableDictionary::dictionary();
    console->setObjectForKey(KSTR("s-1"), KSTR("sessionID"));
    console->setObjectForKey(KSTR("bob"), KSTR("username"));
    console->setObjectForKey(KSTR("CORP"), KSTR("domain"));
    console->setObjectForKey(KNumber::numberWithBool(true), KSTR("isConsole"));
    KSmartPtr<KMutableDictionary> fresh = KMutableDictionary::dictionary();
    fresh->setObjectForKey(KSTR("__newSession__"), KSTR("sessionID"));
    m_controller->connectionRequestVLPSessionSelect(tile(0), arrayOf({console.get(), fresh.get()}));
    ASSERT_EQ(front->requestsShown.back(), "vlpSession 0");
    KArray* shown = kQueryClass<KArray>(front->lastRequest->objectForKey(KSTR("sessions")));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->count(), 2u);
    KDictionary* first = kQueryClass<KDictionary>(shown->objectPointerAtIndex(0));
    KDictionary* second = kQueryClass<KDictionary>(shown->objectPointerAtIndex(1));
    ASSERT_TRUE(first && second);
    // The domain goes before the user with a backslash between them, so "bob" in "CORP" is shown
    // as one name.
    EXPECT_EQ(RecordingMultiViewerFront::text(first->stringForKey(KSTR("name"))), "CORP\\bob");
    EXPECT_EQ(RecordingMultiViewerFront::text(first->stringForKey(KSTR("sessionID"))), "s-1");
    EXPECT_TRUE(first->boolForKey(KSTR("isConsole")));
    EXPECT_EQ(RecordingMultiViewerFront::text(second->stringForKey(KSTR("name"))), "Create new session");
    // The dialog can tell the new session by this flag and does not have to compare its name or
    // identifier.
    EXPECT_TRUE(second->boolForKey(KSTR("isNew")));
    // The chosen session's answer goes to the shown tile only.
    m_controller->vlpSessionSelected(answer({{"selectedSessionID", KSTR("s-1").get()}}));
    EXPECT_EQ(front->tiles[0].status, "Proceeding with session selection...");
    EXPECT_EQ(m_controller->pendingRequests()->count(), 0u);
}

// Requests refer to tiles by index, so a removal has to do two things: take out the requests of
// the removed tile, and lower the index in those of the later tiles. Otherwise an answer would go
// to the wrong tile.
TEST_F(MultiViewerRequestTest, RemovingATileTakesItsRequestsAndRenumbersTheOthers) {
    RecordingMultiViewerFront* front = openTiles(3);
    askSecurity(0, {2});
    askSecurity(1, {2});
    askSecurity(2, {2});
    m_controller->itemRemove(1);
    ASSERT_EQ(m_controller->pendingRequests()->count(), 2u);
    KDictionary* last = kQueryClass<KDictionary>(m_controller->pendingRequests()->objectPointerAtIndex(1));
    // This request was made for tile 2. After tile 1 has gone, the same tile sits at index 1 and
    // its request must say so.
    EXPECT_EQ(last->intForKey(KSTR("index")), 1);
    m_controller->securityDataReady(securityAnswer(2, false));
    // The request now shown is the renumbered one, and its answer must reach the tile at its new
    // place.
    EXPECT_EQ(front->requestsShown.back(), "security 1");
    m_controller->securityDataReady(securityAnswer(2, false));
    EXPECT_EQ(front->tiles[1].status, "Authenticating...");
}

}  // namespace

// A tile whose entry names an SSH tunnel server that is not stored fails with that reason and
// makes no connection: it never goes to the computer around the tunnel.
TEST_F(MultiViewerTest, ATileWhoseTunnelServerIsNotStoredFailsWithoutConnecting) {
    KSmartPtr<RFBServerSettings> entry = entryOfType("connectionTypeVNC", "Tunnelled");
    // The identifier matches no stored server, so the tunnel cannot be set up.
    entry->setValueForKey(KSTR("not-a-stored-tunnel"), KSTR("ssh.tunnelUID"));
    RecordingMultiViewerFront* front = open({entry.get()});
    ASSERT_TRUE(waitFor([&] { return front->tiles.size() == 1 && front->tiles[0].error; }));
    EXPECT_EQ(front->tiles[0].status, "SSH failed.");
    // There must be no connection object at all, not merely one that failed. The tile keeps its
    // place in the window only to show the reason.
    EXPECT_EQ(fakeOfTile(tile(0)), nullptr);
    EXPECT_EQ(FakeConnection::liveCount(), 0);
}
