// The dispatcher and the live server connection with a scripted protocol connection: the
// state machine as a table of events and what they lead to, the records' life, the events that
// arrive after their connection was dropped or replaced, the options word, and input.
#include "DispatcherTestSupport.h"

#include "AppTestDoubles.h"
#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "dispatcher/VLRFBRequestAdapter.h"
#include "entries/VLGlobalPolicy.h"
#include "keyboard/VLKeyMapper.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>

namespace {

// The callbacks a row can have the scripted connection fire. Framebuffer and file-client events
// carry no number, so rows write 0 for them and fire() ignores it.
enum EventKind { kError, kAuth, kProgress, kFramebuffer, kFileClient };

// One step of a row. For kError and kAuth the value is a result code, where 0 means an end without
// error or a successful login; for kProgress it is the number the progress bar is to show.
struct Event {
    EventKind kind;
    int32_t value;
};

// Turns a table entry into the matching call on the scripted connection. The switch has no
// default: a kind added to EventKind without a case here would fire nothing, and its row would be
// checked as if the event had not been listed.
void fire(FakeConnection* connection, const Event& event) {
    switch (event.kind) {
    case kError:
        connection->fireError(event.value);
        break;
    case kAuth:
        connection->fireAuth(event.value);
        break;
    case kProgress:
        connection->fireProgress(event.value);
        break;
    case kFramebuffer:
        connection->fireFramebuffer();
        break;
    case kFileClient:
        connection->fireFileClientReady();
        break;
    }
}

// Matches whole entries, arguments included: "closeViewer 0" is not found by looking for
// "closeViewer". It says nothing about how often or in which order the calls came, so tests that
// care about order index the list themselves.
bool contains(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& entry : calls)
        if (entry == call)
            return true;
    return false;
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own while the base
// supplies m_dispatcher, fakeEntry(), fakeOf() and settle().
class DispatcherStateTest : public DispatcherTestBase {};

}  // namespace

// The program's one dispatcher goes by the name "VLDispatcher" and answers for the connections'
// two delegate interfaces.
TEST_F(DispatcherStateTest, TheDispatcherIsNamedVLDispatcherAndAnswersItsInterfaces) {
    // Going down to the plain KObject base first makes the queries below depend on the object's
    // runtime class, since the static type no longer says anything about the dispatcher or its
    // delegates.
    KObject* object = static_cast<VLDispatcher*>(m_dispatcher.get());
    EXPECT_STREQ("VLDispatcher", object->className());
    EXPECT_EQ(kQueryClass<VLDispatcher>(object), static_cast<VLDispatcher*>(m_dispatcher.get()));
    EXPECT_EQ(kQueryClass<VLConnectionDispatcher>(object), m_dispatcher.get());
    // The two delegate queries are checked for non-null and not compared with the object, because
    // an interface base of a class with several bases can sit at another address than the object
    // itself.
    EXPECT_NE(nullptr, kQueryClass<MVLServerConnectionDelegate>(object));
    EXPECT_NE(nullptr, kQueryClass<MVLServerConnectionInitDelegate>(object));
}

// Plays each row on a fresh connection of the one dispatcher, compares the state, the record
// count, the dialog, the viewer and the protocol calls, then takes everything down so that the
// next row starts from nothing.
TEST_F(DispatcherStateTest, EventsMoveTheConnectionThroughItsStates) {
    struct Row {
        const char* name;
        std::vector<Event> events;
        int32_t state;
        // Records left in the dispatcher after the last event. An error leaves the record in place
        // so that its dialog can show it; an end with code 0 removes it.
        size_t records;
        const char* form;  // of the init dialog; null when the record is gone
        // Expected wasEstablished(). It is separate from the state: two rows both end as failed,
        // yet one still counts as established and the other does not.
        bool established;
        const char* viewerCall;  // a call the viewer got; null: no viewer
        const char* protocolCall;
    };
    // The two rows that fail after going live differ in their code alone: KResultRemoteUserEnded
    // keeps the established mark, KResultInvalidArguments clears it, and both show the error form
    // and close the viewer. With code 0 the same kError event leads to the deactivated state, no
    // record and a "cancel" on the protocol connection. A viewer appears with the successful
    // login, before any picture, so rows that never pass kAuth 0 expect none.
    const Row rows[] = {
        {"no event", {}, kVLServerConnectionEstablishing, 1, "progress", false, nullptr, "start"},
        {"error before authentication",
         {{kError, KResultInvalidArguments}},
         kVLServerConnectionFailed,
         1,
         "error",
         false,
         nullptr,
         "start"},
        {"authentication failed",
         {{kAuth, -2}},
         kVLServerConnectionAuthenticationFailed,
         1,
         "authError",
         false,
         nullptr,
         "start"},
        {"authenticated",
         {{kAuth, 0}},
         kVLServerConnectionAuthenticated,
         1,
         "progress",
         false,
         "initializeViewOnly 0",
         "continueWithInit"},
        {"progress after authentication",
         {{kAuth, 0}, {kProgress, 40}},
         kVLServerConnectionAuthenticated,
         1,
         "progress",
         false,
         "initializeViewOnly 0",
         "continueWithInit"},
        {"live",
         {{kAuth, 0}, {kFramebuffer, 0}},
         kVLServerConnectionFramebufferFetched,
         1,
         "closed",
         true,
         "initCursor none 0x0",
         "continueWithInit"},
        {"live, then the remote user ends",
         {{kAuth, 0}, {kFramebuffer, 0}, {kError, KResultRemoteUserEnded}},
         kVLServerConnectionFailed,
         1,
         "error",
         true,
         "closeViewer 0",
         "continueWithInit"},
        {"live, then broken",
         {{kAuth, 0}, {kFramebuffer, 0}, {kError, KResultInvalidArguments}},
         kVLServerConnectionFailed,
         1,
         "error",
         false,
         "closeViewer 0",
         "continueWithInit"},
        {"ended without error",
         {{kAuth, 0}, {kFramebuffer, 0}, {kError, 0}},
         kVLServerConnectionDeactivated,
         0,
         nullptr,
         false,
         "initializeViewOnly 0",
         "cancel"},
        {"file service ready",
         {{kAuth, 0}, {kFileClient, 0}},
         kVLServerConnectionFileClientReady,
         1,
         "closed",
         false,
         "initializeViewOnly 0",
         "continueWithInit"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(row.name), 0);
        ASSERT_TRUE(record);
        // Held apart from the record, because the state is still read after an event that may have
        // made the dispatcher drop the record.
        KSmartPtr<VLServerConnection> server = record->serverConnection();
        FakeConnection* fake = fakeOf(server);
        ASSERT_TRUE(fake);
        // Keeps the scripted connection alive past a drop: the row that ends without error asks it
        // for "cancel" after the session is over, when the raw pointer alone could dangle.
        KSmartPtr<FakeConnection> heldFake(fake);
        for (const Event& event : row.events) {
            fire(fake, event);
            // Each event arrives on the main thread in firing order; the next one is fired once
            // this one was handled, as a protocol thread's next step would follow it.
            settle();
        }
        // State changes follow from queued events, so the check waits for the state instead of
        // reading it once; on failure the state actually reached is printed.
        EXPECT_TRUE(pumpUntil([&] { return server->state() == row.state; })) << server->state();
        EXPECT_EQ(m_dispatcher->connections()->count(), row.records);
        // A null form means the record left the dispatcher, and its dialog is then not looked at.
        if (row.form) {
            ASSERT_TRUE(record->initDialogController());
            EXPECT_EQ(record->initDialogController()->formName(), row.form);
        }
        EXPECT_EQ(server->wasEstablished(), row.established);
        // These are owning pointers, so the list has to be emptied again before the teardown below
        // can let the viewers go.
        std::vector<KSmartPtr<VLViewerStandIn>> viewers = VLViewerStandIn::madeViewers();
        if (row.viewerCall) {
            // Exactly one viewer per session: a second one made by a later event would fail here.
            // The assertion also guards the index below.
            ASSERT_EQ(viewers.size(), 1u);
            EXPECT_TRUE(contains(viewers[0]->calls(), row.viewerCall)) << row.viewerCall;
        } else {
            EXPECT_TRUE(viewers.empty());
        }
        EXPECT_TRUE(fake->called(row.protocolCall)) << row.protocolCall;
        // The test's own references go first. While heldFake or the server is still held, the
        // count of live scripted connections could not fall to zero and the wait at the end of the
        // row would fail. From here on the raw pointer fake must not be used.
        viewers.clear();
        record = nullptr;
        server = nullptr;
        heldFake = nullptr;
        m_dispatcher->terminate();
        EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
        // The list of made viewers is shared by all rows; without the reset the next row would
        // count this row's viewer as its own.
        VLViewerStandIn::resetMadeViewers();
        settle();
        // Proves that the session let go of its protocol connection, and keeps a leftover one from
        // reaching into the next row.
        EXPECT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }
}

// Follows one progress value from the protocol connection to the widget, where the table above
// looks at the form's name alone.
TEST_F(DispatcherStateTest, ProgressReachesTheInitDialogsBar) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    FakeConnection* fake = fakeOf(record->serverConnection());
    ASSERT_TRUE(fake);
    fake->fireAuth(0);
    settle();
    fake->fireProgress(40);
    QProgressBar* bar = nullptr;
    // The bar is looked up again on each try, since it may not exist yet or may be replaced while
    // the queued events are handled; a null result just means another try.
    EXPECT_TRUE(pumpUntil([&] {
        bar = record->initDialogController()->qtDialog()->dialog()->findChild<QProgressBar*>();
        return bar && bar->value() == 40;
    }));
}

// The connection starts before its init dialog comes up in the connecting or reconnecting state;
// a start that fails at once leaves its error in the dialog.
TEST_F(DispatcherStateTest, TheInitDialogComesUpOnceTheConnectionStarted) {
    struct Row {
        const char* name;
        uint32_t flags;
        // What the scripted start returns to the session: 0 lets it go on, -5 makes it fail while
        // openConnection is still running.
        KResult started;
        const char* form;
        // Text that one of the dialog's labels must have; null skips the search, as for the
        // refused start, where the form name is checked alone.
        const char* label;
    };
    const Row rows[] = {
        {"new", 0, 0, "progress", "Connecting..."},
        {"again", kVLConnectionFlagReconnect, 0, "progress", "Reconnecting"},
        {"refused at once", 0, -5, "error", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as true so that a hook that never ran fails the EXPECT_FALSE below; the empty
        // form name would pass its own check in that case.
        bool shownAtStart = true;
        std::string formAtStart;
        // Runs inside openConnection, at the moment the session starts its protocol connection,
        // and records what the dialog looked like then.
        FakeConnection::startHook() = [&] {
            // The record has to be taken from the end of the dispatcher's list, because
            // openConnection has not returned and the local record does not exist yet. A missing
            // record or controller counts as a dialog not shown.
            KSmartPtr<VLConnection> opening = kQueryClass<VLConnection>(m_dispatcher->connections()->lastObject());
            VLInitDialogController* controller = opening ? opening->initDialogController() : nullptr;
            shownAtStart = controller && controller->qtDialog()->dialog()->isVisible();
            formAtStart = controller ? controller->formName() : "";
            return row.started;
        };
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(row.name), row.flags);
        // The hook refers to locals of this loop pass by reference, so it is removed as soon as
        // the opening is over; a start after the pass ended would write through dead references.
        FakeConnection::startHook() = nullptr;
        ASSERT_TRUE(record && record->initDialogController());
        EXPECT_FALSE(shownAtStart);
        EXPECT_NE(formAtStart, "progress");
        VLInitDialogController* controller = record->initDialogController();
        EXPECT_EQ(controller->formName(), row.form);
        // Visible right after openConnection returns, without a settle() in between: even a start
        // that fails at once leaves the dialog up with its error.
        EXPECT_TRUE(controller->qtDialog()->dialog()->isVisible());
        if (row.label) {
            // The dialog has several labels and the test does not name the one it means, so a
            // single exact match among them is enough.
            bool labelled = false;
            for (QLabel* label : controller->qtDialog()->dialog()->findChildren<QLabel*>())
                labelled = labelled || label->text() == QString::fromUtf8(row.label);
            EXPECT_TRUE(labelled);
        }
        record = nullptr;
        m_dispatcher->terminate();
        settle();
        EXPECT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }
}

TEST_F(DispatcherStateTest, EventsOfADroppedOrReplacedConnectionAreIgnored) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    KSmartPtr<VLServerConnection> server = record->serverConnection();
    // Owned by the test so that the replaced connection can still fire late events. It also makes
    // the pointer comparison below meaningful: a freed object's address could be reused for its
    // successor.
    KSmartPtr<FakeConnection> first = fakeOf(server);
    ASSERT_TRUE(first);

    // Reconnecting replaces the protocol connection: a late event of the old one changes nothing.
    first->fireError(-5);
    settle();
    ASSERT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionFailed; }));
    // Acts at once: the state, the form and the new protocol connection are checked without
    // running the event queue in between.
    m_dispatcher->initDialogReconnect(record->initDialogController());
    EXPECT_EQ(server->state(), kVLServerConnectionEstablishing);
    EXPECT_EQ(record->initDialogController()->formName(), "progress");
    KSmartPtr<FakeConnection> second = fakeOf(server);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->called("cancel"));
    // The record was opened with no flags, so the reconnect flag can have come from
    // initDialogReconnect alone.
    EXPECT_TRUE(record->flags() & kVLConnectionFlagReconnect);
    // The old connection's lists were emptied by its cancel; its late events find no handler,
    // and one posted before the cancel finds a connection that is no longer current.
    first->fireAuth(0);
    settle();
    EXPECT_EQ(server->state(), kVLServerConnectionEstablishing);
    // Calls the handler directly, as a queued event would. The first argument tells whose result
    // it is; with the current connection a 0 would move the state to authenticated and make a
    // viewer.
    server->onAuthResult(first.get(), 0);
    EXPECT_EQ(server->state(), kVLServerConnectionEstablishing);
    EXPECT_TRUE(VLViewerStandIn::madeViewers().empty());

    // Events posted before a drop arrive after it: the queued calls keep the server connection
    // alive and do nothing.
    second->fireAuth(0);
    second->fireFramebuffer();
    record = nullptr;
    m_dispatcher->terminate();
    server = nullptr;
    settle();
    EXPECT_TRUE(VLViewerStandIn::madeViewers().empty());
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
}

TEST_F(DispatcherStateTest, RecordsEndWhenTheDialogIsClosedOrTheViewerCloses) {
    // Cancel in the init dialog drops the record and ends the protocol connection.
    KSmartPtr<VLConnection> first = m_dispatcher->openConnection(fakeEntry("one"), 0);
    // Held beyond the record's end so that the "cancel" can still be looked up after the drop.
    KSmartPtr<FakeConnection> firstFake = fakeOf(first->serverConnection());
    first->initDialogController()->cancelAction();
    // Cancelling drops the record synchronously; a count read after settle() would not show that.
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    EXPECT_TRUE(firstFake->called("cancel"));

    // A closed viewer of a live session drops it; of a failed one it keeps the record (the error
    // stays in the init dialog) and only lets the viewer go.
    KSmartPtr<VLConnection> live = m_dispatcher->openConnection(fakeEntry("two"), 0);
    FakeConnection* liveFake = fakeOf(live->serverConnection());
    liveFake->fireAuth(0);
    settle();
    liveFake->fireFramebuffer();
    settle();
    ASSERT_TRUE(pumpUntil([&] { return live->serverConnection()->state() == kVLServerConnectionFramebufferFetched; }));
    KSmartPtr<VLConnection> failed = m_dispatcher->openConnection(fakeEntry("three"), 0);
    FakeConnection* failedFake = fakeOf(failed->serverConnection());
    failedFake->fireAuth(0);
    settle();
    // Login alone has made the viewer. Without this check the later test that the viewer is gone
    // would also pass for a session that never had one.
    ASSERT_TRUE(failed->viewer());
    failedFake->fireError(-5);
    settle();
    ASSERT_TRUE(pumpUntil([&] { return failed->serverConnection()->state() == kVLServerConnectionFailed; }));
    ASSERT_EQ(m_dispatcher->connections()->count(), 2u);

    // The failed session comes first, so the count staying at 2 shows that closing its viewer
    // removes no record; closing the live one's then takes it from 2 to 1.
    m_dispatcher->connectionViewerClosed(failed->serverConnection(), nullptr);
    EXPECT_EQ(m_dispatcher->connections()->count(), 2u);
    EXPECT_FALSE(failed->viewer());
    m_dispatcher->connectionViewerClosed(live->serverConnection(), nullptr);
    EXPECT_EQ(m_dispatcher->connections()->count(), 1u);
    EXPECT_EQ(live->serverConnection()->state(), kVLServerConnectionDeactivated);
    // The failed record goes when the user closes its error dialog, which brings the count from 1
    // to 0.
    failed->initDialogController()->closeAction();
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
}

// The main window's Window menu lists a session's viewer once the session shows its screen, and
// drops it when the viewer closes, whatever state the session is in.
TEST_F(DispatcherStateTest, TheWindowMenuHearsOfAViewerWhenItsSessionShowsAndWhenItCloses) {
    // The call list is shared state outside the fixture's dispatcher, so it is emptied here and
    // again at the end; otherwise calls of another test would shift the indexes below.
    windowMenuCalls().clear();
    KSmartPtr<VLConnection> live = m_dispatcher->openConnection(fakeEntry("one"), 0);
    FakeConnection* liveFake = fakeOf(live->serverConnection());
    liveFake->fireAuth(0);
    settle();
    ASSERT_TRUE(live->viewer());
    EXPECT_TRUE(windowMenuCalls().empty()) << "nothing is shown before the first picture";
    liveFake->fireFramebuffer();
    settle();
    ASSERT_TRUE(pumpUntil([&] { return live->serverConnection()->state() == kVLServerConnectionFramebufferFetched; }));
    // Keeps the viewer object alive through its close, so that the address in the closing call can
    // still be compared with it. The same holds for failedViewer.
    KSmartPtr<VLViewerWithActions> liveViewer(live->viewer());
    ASSERT_EQ(windowMenuCalls().size(), 1u);
    EXPECT_TRUE(windowMenuCalls()[0].opened);
    EXPECT_EQ(windowMenuCalls()[0].window, liveViewer.get());

    // A session that fails before its first picture was never listed.
    KSmartPtr<VLConnection> failed = m_dispatcher->openConnection(fakeEntry("two"), 0);
    FakeConnection* failedFake = fakeOf(failed->serverConnection());
    failedFake->fireAuth(0);
    settle();
    KSmartPtr<VLViewerWithActions> failedViewer(failed->viewer());
    failedFake->fireError(-5);
    settle();
    ASSERT_TRUE(pumpUntil([&] { return failed->serverConnection()->state() == kVLServerConnectionFailed; }));
    // Still the one call from the live session: neither the login nor the failure of the second
    // added anything.
    EXPECT_EQ(windowMenuCalls().size(), 1u);

    // Closed viewers are unlisted, whether their session was live or failed.
    m_dispatcher->connectionViewerClosed(failed->serverConnection(), nullptr);
    m_dispatcher->connectionViewerClosed(live->serverConnection(), nullptr);
    ASSERT_EQ(windowMenuCalls().size(), 3u);
    EXPECT_FALSE(windowMenuCalls()[1].opened);
    EXPECT_EQ(windowMenuCalls()[1].window, failedViewer.get());
    EXPECT_FALSE(windowMenuCalls()[2].opened);
    EXPECT_EQ(windowMenuCalls()[2].window, liveViewer.get());
    failed->initDialogController()->closeAction();
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    windowMenuCalls().clear();
}

TEST_F(DispatcherStateTest, FocusAndInputReachOnlyTheFocusedLiveSession) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    KSmartPtr<FakeConnection> fake = fakeOf(record->serverConnection());
    // The session is neither live nor focused here, and forwardKeysym answers 0 for a key that
    // went nowhere. The next call, after makeLive, shows that being live is not enough without the
    // focus.
    EXPECT_EQ(m_dispatcher->forwardKeysym(0x61, true), 0);
    makeLive(record);
    // Nothing is focused yet.
    EXPECT_EQ(m_dispatcher->forwardKeysym(0x61, true), 0);
    m_dispatcher->connectionFocused(record->serverConnection());
    EXPECT_EQ(m_dispatcher->focusedConnection(), record.get());
    // Both sides are brought to KObject so that the same pointer type is compared.
    EXPECT_EQ(m_dispatcher->focusedViewer().get(), static_cast<KObject*>(record->viewer()));
    // 0x61 is 97 in decimal, the keysym of "a", which is why the protocol call recorded below
    // reads "sendXKeysym 97 down".
    EXPECT_EQ(m_dispatcher->forwardKeysym(0x61, true), 1);
    m_dispatcher->forwardUnicodeString(KSTR("hi"));
    EXPECT_TRUE(fake->called("sendXKeysym 97 down"));
    EXPECT_TRUE(fake->called("sendString hi"));
    // Focusing the focused record again unfocuses and refocuses it.
    m_dispatcher->setFocusedConnection(record);
    std::vector<std::string> calls = VLViewerStandIn::madeViewers().at(0)->calls();
    // Makes the index size() - 2 valid and requires at least one call before the last two, which
    // must be the pair that the repeated focus produced.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 2], "focusChanged 0");
    EXPECT_EQ(calls.back(), "focusChanged 1");
    m_dispatcher->connectionUnfocused(record->serverConnection());
    EXPECT_EQ(m_dispatcher->focusedConnection(), nullptr);
    // A key release is held back too once the focus is gone.
    EXPECT_EQ(m_dispatcher->forwardKeysym(0x61, false), 0);
}

// The platform keyboard asks the dispatcher whether the focused session's profile keeps a
// modifier here; with nothing focused, no modifier is kept.
TEST_F(DispatcherStateTest, OnlyTheFocusedSessionsProfileKeepsAModifierLocal) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    makeLive(record);
    VLServerConnection* server = record->serverConnection();
    server->setUpKeyboardProfile();
    ASSERT_TRUE(server->keyboardProfileName());
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstance();
    ASSERT_TRUE(mapper);
    // The mapper is a shared instance, so the profile's modifiers are kept here and put back at
    // the end for the tests that follow.
    KSmartPtr<KMutableDictionary> saved = mapper->modifiersForProfile(server->keyboardProfileName());
    KSmartPtr<KMutableDictionary> map = KMutableDictionary::dictionary();
    // The value comes first and the key second: this maps modifier_win to modifier_null, which
    // marks the key as one not sent to the remote side.
    map->setObjectForKey(KSTR("modifier_null"), KSTR("modifier_win"));
    mapper->setModifiersForProfile(server->keyboardProfileName(), map, false);

    // The profile already has the mapping at this point, so the false answer comes from the
    // missing focus.
    EXPECT_FALSE(m_dispatcher->isNullModifierKey(KSTR("modifier_win")));
    m_dispatcher->connectionFocused(server);
    ASSERT_EQ(m_dispatcher->focusedConnection(), record.get());
    EXPECT_TRUE(m_dispatcher->isNullModifierKey(KSTR("modifier_win")));
    // A modifier the map does not mention is not kept, and neither is a null name; both answer
    // false while the session has the focus.
    EXPECT_FALSE(m_dispatcher->isNullModifierKey(KSTR("modifier_ctrl")));
    EXPECT_FALSE(m_dispatcher->isNullModifierKey(nullptr));
    m_dispatcher->connectionUnfocused(server);
    EXPECT_FALSE(m_dispatcher->isNullModifierKey(KSTR("modifier_win")));

    mapper->setModifiersForProfile(server->keyboardProfileName(), saved, false);
}

// Dropping the focused session lets the keyboard go: the global input lock ends with it.
TEST_F(DispatcherStateTest, DroppingTheFocusedSessionReleasesTheInputLock) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    makeLive(record);
    m_dispatcher->connectionFocused(record->serverConnection());
    ASSERT_EQ(m_dispatcher->focusedConnection(), record.get());
    // Cleared after focusing, so that the unlock found below must come from the drop.
    appCalls().clear();
    m_dispatcher->dropConnection(record, nullptr);
    EXPECT_TRUE(contains(appCalls(), "events.disableGlobalInputLock"));
    EXPECT_EQ(m_dispatcher->focusedConnection(), nullptr);
    // The dropped record is still held by the test, so its server connection can be asked: the
    // session itself has to learn that it lost the focus, not just the dispatcher.
    EXPECT_FALSE(record->serverConnection()->hasFocus());
}

TEST_F(DispatcherStateTest, TheOptionsWordFollowsTheWishes) {
    // The arguments are the observe wish and the file-transfer wish; with neither set this is the
    // plain control session that the others are compared with.
    const int32_t control = VLServerConnection::optionsFor(false, false);
    EXPECT_EQ(control & 0x7, 0x7);
    EXPECT_EQ(control & VLRemoteConnectionOptionObserve, 0);
    EXPECT_EQ(control & VLRemoteConnectionOptionFileTransferOnly, 0);
    const int32_t observe = VLServerConnection::optionsFor(true, false);
    // Equality instead of a bit test: observing must add its one bit and change nothing else.
    EXPECT_EQ(observe, control | VLRemoteConnectionOptionObserve);
    // A file transfer gets no screen bits, only the path and reporting ones.
    const int32_t transfer = VLServerConnection::optionsFor(true, true);
    EXPECT_EQ(transfer & ~(VLRemoteConnectionOptionNoConnectionReporter | VLRemoteConnectionOptionP2PUDPOff |
                           VLRemoteConnectionOptionP2PLocalTCPOff),
              VLRemoteConnectionOptionFileTransferOnly);

    // Connection information is uploaded only when the setting asks for it and the policy lets
    // the product use the cloud, file transfers included.
    KSmartPtr<KAppSettings> settings = KAppSettings::sharedInstance();
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    ASSERT_TRUE(settings && policy);
    // The policy is shared as well; its value is remembered here and restored before the last
    // check of the setting.
    const bool cloudWas = policy->cloudEnabled();
    settings->setBoolForKey(true, KSTR("uploadConnInfo"));
    policy->setCloudEnabled(true);
    // The bit has the opposite sense of the setting: it is set when nothing is to be uploaded. It
    // is clear here because the setting and the policy both agree, and turning the cloud off sets
    // it again although the setting is still on.
    EXPECT_EQ(VLServerConnection::optionsFor(false, false) & VLRemoteConnectionOptionNoConnectionReporter, 0);
    policy->setCloudEnabled(false);
    EXPECT_NE(VLServerConnection::optionsFor(false, false) & VLRemoteConnectionOptionNoConnectionReporter, 0);
    EXPECT_NE(VLServerConnection::optionsFor(false, true) & VLRemoteConnectionOptionNoConnectionReporter, 0);
    policy->setCloudEnabled(cloudWas);
    settings->removeObjectForKey(KSTR("uploadConnInfo"));
    // With the key removed the setting no longer asks for an upload, so the bit is set whatever
    // value the policy was restored to.
    EXPECT_NE(VLServerConnection::optionsFor(false, false) & VLRemoteConnectionOptionNoConnectionReporter, 0);

    // The observe wish reaches the protocol connection; for an RDP entry it would be dropped.
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), kVLConnectionFlagObserve);
    EXPECT_TRUE(record->flags() & kVLConnectionFlagObserve);
    EXPECT_TRUE(record->serverConnection()->options() & VLRemoteConnectionOptionObserve);
}

TEST_F(DispatcherStateTest, PauseActsOnlyOnALiveSessionAndDropIsIdempotent) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    KSmartPtr<VLServerConnection> server = record->serverConnection();
    KSmartPtr<FakeConnection> fake = fakeOf(server);
    // Before the session is live, pause() neither changes the state nor reaches the protocol
    // connection.
    server->pause();
    EXPECT_EQ(server->state(), kVLServerConnectionEstablishing);
    EXPECT_FALSE(fake->called("pause"));
    fake->fireAuth(0);
    settle();
    fake->fireFramebuffer();
    ASSERT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionFramebufferFetched; }));
    server->pause();
    EXPECT_EQ(server->state(), kVLServerConnectionPaused);
    EXPECT_TRUE(fake->called("pause"));
    EXPECT_STREQ(server->playbackSpeedName()->UTF8String(), "1x");
    server->drop();
    // The server connection has given up its protocol connection, so the second drop() runs with
    // none and must cope with that.
    EXPECT_FALSE(server->connection());
    server->drop();
    // drop() leaves the state as it was; the deactivated state seen in the other tests comes with
    // the dispatcher ending the session.
    EXPECT_EQ(server->state(), kVLServerConnectionPaused);
}

// Uses no fixture: certificateHTML builds its text from the dictionary and the reason alone,
// without a dispatcher or a dialog.
TEST(InitDialogCertificate, EveryFieldIsShownAsTextNotMarkup) {
    KSmartPtr<KMutableDictionary> fields = KMutableDictionary::dictionary();
    // The value comes before the key, so the markup is the subject's text and not a field name.
    fields->setObjectForKey(KSTR("<img src=x onerror=alert(1)>"), KSTR("subject"));
    fields->setObjectForKey(KSTR("Evil & <b>Co</b>"), KSTR("issuer"));
    fields->setObjectForKey(KSTR("AB:CD"), KSTR("fingerprint"));
    const QString html = VLRFBRequestAdapter::certificateHTML(fields, QStringLiteral("self-signed <certificate>"));
    // The checks go in pairs: the absence of raw markup would also hold if a field were left out,
    // so the escaped form must be found as well.
    EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Co"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Evil &amp; &lt;b&gt;Co&lt;/b&gt;"))) << html.toStdString();
    // The reason is escaped like the fields, and it stands in its own words: the fixed sentence
    // checked for below must not appear.
    EXPECT_TRUE(html.contains(QStringLiteral("self-signed &lt;certificate&gt;"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Self signed root certificate.")));
}

// The user reads the sentence of the code, not the code's programmer text; a code whose
// sentence takes the session's own words (the server's failure message, the certificate check's
// reason) shows them cut to 200 bytes with their control characters escaped, and the others
// leave them out.
TEST_F(DispatcherStateTest, TheUserReadsTheCodesSentenceAndTheReasonCutAndEscaped) {
    struct Row {
        const char* name;
        int32_t code;
        std::string reason;
        std::string shown;
    };
    // Comes to 1 + 150 * 2 = 301 bytes. The two-byte characters start at odd offsets, so the one
    // at offset 199 would be split by a cut after 200 bytes; the expected text therefore ends
    // after 199 bytes, which are "x" and 99 whole characters.
    const std::string accents = [] {
        std::string text = "x";  // so that byte 200 falls inside a character
        for (int i = 0; i < 150; ++i)
            text += "\xc3\xa9";  // é, two bytes each
        return text;
    }();
    // Lengths in the cut marker count the raw bytes: 5000 letters plus the 7 bytes of "\nhidden"
    // give 5007. The literal with \x9b is split because a hex escape would otherwise swallow the
    // "31" that follows. Code -2059 has no sentence, so its number is shown: in brackets after the
    // reason if there is one, or alone after "Unknown error". Codes -2006 and -4001 have sentences
    // of their own and drop the reason.
    const Row rows[] = {
        {"no reason", -2052, "", "Wrong security type"},
        {"a sentence that takes no reason", -2006, "Closed by the user at the console",
         "The connection was closed by the remote user."},
        {"refused", -104, "", "Connection refused"},
        {"unresolved", -1500, "", "The hostname cannot be resolved."},
        {"certificate refused", -1, "the server's certificate is not trusted: self-signed certificate",
         "the server's certificate is not trusted: self-signed certificate"},
        {"the server's own words", -2050, "Bad login", "Bad login"},
        {"newlines and escape sequences", -2050,
         "one\nTWO\r\x1b[2J\x1b]0;title\x07 \"q\" \\ \xc2\x9b"
         "31m\x7f",
         "one\\nTWO\\r\\e[2J\\e]0;title\\x07 \\\"q\\\" \\\\ \\xC2\\x9B31m\\x7F"},
        {"far past 200 bytes", -2050, std::string(5000, 'A') + "\nhidden", std::string(200, 'A') + "...[5007 bytes]"},
        {"cut between characters, not inside one", -2050, accents, accents.substr(0, 199) + "...[301 bytes]"},
        {"a code without a sentence names its number after the session's words", -2059, "too large",
         "too large (-2059)"},
        {"a code without a sentence or words names its number", -2059, "", "Unknown error -2059"},
        {"a code of the program's own reads as its sentence", -4001, "frame of 1 GiB",
         "The remote computer sent a message larger than the session allows."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(row.name), 0);
        ASSERT_TRUE(record);
        KSmartPtr<VLServerConnection> server = record->serverConnection();
        FakeConnection* fake = fakeOf(server);
        ASSERT_TRUE(fake);
        KSmartPtr<FakeConnection> heldFake(fake);
        // Set before the event is fired, so that the reason is in place when the error is handled
        // and the text is built.
        fake->setLastError(row.reason);
        fake->fireError(row.code);
        // The form changes when the queued error is handled. This is an assertion because the
        // label looked up next is meaningful only in the error form.
        ASSERT_TRUE(pumpUntil(
            [&] { return record->initDialogController() && record->initDialogController()->formName() == "error"; }));
        // Found by object name, as the dialog holds other labels too; renaming the widget breaks
        // this lookup and the one in the login test.
        QLabel* block = record->initDialogController()->qtDialog()->dialog()->findChild<QLabel*>(
            QStringLiteral("initDialogErrorText"));
        ASSERT_NE(block, nullptr);
        const std::string shown = block->text().toStdString();
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(shown.find("RFBClient"), std::string::npos);
        // Holds for each row and not just the one with escapes: no raw newline, carriage return,
        // escape or bell may reach the label.
        EXPECT_EQ(shown.find_first_of("\n\r\x1b\x07"), std::string::npos);
        record = nullptr;
        server = nullptr;
        heldFake = nullptr;
        m_dispatcher->terminate();
        settle();
        EXPECT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }
}

// A failed login shows under "Authentication failed" the sentence of its code: the server's own
// words only where the sentence takes them, the number only where the code has no sentence.
TEST_F(DispatcherStateTest, AFailedLoginShowsTheSentenceOfItsCode) {
    struct Row {
        int32_t code;
        const char* reason;
        const char* shown;
    };
    // Code -2050 appears twice to show both sides: with an empty reason its own sentence is used,
    // with a reason the server's words replace it. Code -2051 ignores the words it is given, and
    // -2059 falls back to its number just as it does for a broken connection.
    const Row rows[] = {
        {-2050, "", "Authentication failed. Check the validity of the credentials."},
        {-2050, "Wrong password for ann", "Wrong password for ann"},
        {-2051, "ignored words", "Too many connections"},
        {-2062, "", "Authentication failed. Check if the common credentials are valid."},
        {-2108, "", "SSH authentication failed."},
        {-2059, "", "Unknown error -2059"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry("login"), 0);
        ASSERT_TRUE(record);
        KSmartPtr<VLServerConnection> server = record->serverConnection();
        KSmartPtr<FakeConnection> fake(fakeOf(server));
        ASSERT_TRUE(fake);
        fake->setLastError(row.reason);
        // A nonzero login result leads to the "authError" form, not to the "error" form that
        // fireError brings up, so the wait below looks for that name.
        fake->fireAuth(row.code);
        ASSERT_TRUE(pumpUntil([&] {
            return record->initDialogController() && record->initDialogController()->formName() == "authError";
        }));
        QLabel* block = record->initDialogController()->qtDialog()->dialog()->findChild<QLabel*>(
            QStringLiteral("initDialogErrorText"));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->text().toStdString(), row.shown);
        // As in the tables above, the test's references go before terminate(), or the scripted
        // connection would outlive the row and the last wait would fail.
        record = nullptr;
        server = nullptr;
        fake = nullptr;
        m_dispatcher->terminate();
        settle();
        EXPECT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }
}
