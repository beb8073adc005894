// What the dispatcher tests share: a scripted protocol connection that the class factory hands
// out for the address "fake.invalid" and that fires its observers from a thread of its own, the
// dispatcher under test, and the waits that end every test with nothing left behind.
#pragma once

#include "VLViewerStandIn.h"
#include "connection/MVLClipboardOperations.h"
#include "connection/MVLRecordingControl.h"
#include "connection/VLClipboard.h"
#include "connection/VLRemoteConnection.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KLogger.h"
#include "core/KLoggerOutput.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBSettings.h"
#include "serverlist/VLServerList.h"
#include "shell/VLPlatformHelper.h"

#include "AppTestDoubles.h"
#include "AppTestEnvironment.h"

#include "../support/LogRecorder.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A scripted protocol connection stands in for the network, and a fixture runs a real dispatcher
// against it. Once the fake's creator is registered with the class factory, a connection to an
// entry from fakeEntry ends up as a FakeConnection, which a test reaches through fakeOf or last.
// Calls coming down from the dispatcher are written as text lines that the test reads back with
// calls or called. Events going up start in the fire methods, which run the observers on a
// separate thread, and settle or pumpUntil then lets the main thread handle what they posted. The
// live count ties both halves together, since TearDown waits for it to reach zero.
K_CLASS_STATICS(FakeConnection);

// Answers only entries whose address is "fake.invalid"; records what it is asked. Its clipboard
// operations record the types (and text) they are given and answer clipboardResult.
class FakeConnection : public KInheritsImplementsN<VLRemoteConnection, FakeConnection_statics::typeNameVal,
                                                   MVLClipboardOperations, MVLRecordingControl, MVLPlaybackControl> {
public:
    FakeConnection() {
        ++liveCount();
        std::lock_guard<std::mutex> lock(madeMutex());
        made().push_back(this);
    }
    ~FakeConnection() override {
        --liveCount();
        std::lock_guard<std::mutex> lock(madeMutex());
        // The entry is set to null and not erased, so the positions of the other fakes in the list
        // stay as they were.
        for (FakeConnection*& entry : made())
            if (entry == this)
                entry = nullptr;
    }

    // The counters, lists and flags kept as function-local statics exist once for the whole test
    // binary, however many test sources include this header.
    static std::atomic<int>& liveCount() {
        static std::atomic<int> count(0);
        return count;
    }
    // Every fake made since the last reset; entries of dead ones are null.
    static std::vector<FakeConnection*>& made() {
        // The list is handed out without a lock, so whoever reads or changes it holds madeMutex
        // meanwhile.
        static std::vector<FakeConnection*> list;
        return list;
    }
    static std::mutex& madeMutex() {
        static std::mutex mutex;
        return mutex;
    }
    // Gives the newest fake, or null when none was made or the newest has died, even if an older
    // one still lives. The plain pointer does not keep the fake alive.
    static FakeConnection* last() {
        std::lock_guard<std::mutex> lock(madeMutex());
        return made().empty() ? nullptr : made().back();
    }

    // Runs the firing on a thread of the connection's own and waits for it.
    void onOwnThread(const std::function<void(FakeConnection*)>& fire) {
        // An observer may drop the last other reference to the connection while it runs; this one
        // keeps the object alive until the thread has been joined.
        KSmartPtr<FakeConnection> held(this);
        std::thread thread([&] { fire(this); });
        // Joining lets the fire methods capture their locals by reference. It also blocks the
        // caller, so an observer must not wait for work on the calling thread; what it posts there
        // runs only once the caller pumps events.
        thread.join();
    }
    // Observers get the connection itself and the code, as they do for authentication and
    // progress. The observer lists used here come from the base class, while the clipboard and
    // playback lists are members of the fake.
    void fireError(int32_t code) {
        onOwnThread([code](FakeConnection* c) { performSelectorsWithObjectAndCode(c->errorObservers, c, code); });
    }
    void fireAuth(int32_t code) {
        onOwnThread([code](FakeConnection* c) { performSelectorsWithObjectAndCode(c->authObservers, c, code); });
    }
    void fireProgress(int32_t percent) {
        onOwnThread(
            [percent](FakeConnection* c) { performSelectorsWithObjectAndCode(c->progressObservers, c, percent); });
    }
    void fireFramebuffer() {
        onOwnThread([](FakeConnection* c) { performSelectorsWithObject(c->framebufferObservers, c); });
    }
    void fireFileClientReady() {
        onOwnThread([](FakeConnection* c) { performSelectorsWithObject(c->fileClientObservers, c); });
    }

    // Clipboard events; null types stand for a request of every type.
    void fireClipboardRequest(const std::vector<std::string>* types) {
        // A null list of types gives a null request, whereas an empty list gives a clipboard
        // without types; describe tells the two apart as "all" and "types".
        KSmartPtr<VLClipboard> request = types ? clipboardOf(*types, nullptr) : nullptr;
        onOwnThread([&](FakeConnection* c) { c->m_requests.perform(c, static_cast<KObject*>(request.get())); });
    }
    void fireClipboardSent(int32_t code) {
        // Observers get a null object next to the code, so only the code carries information here.
        onOwnThread([code](FakeConnection* c) { c->m_sent.perform(c, static_cast<KObject*>(nullptr), code); });
    }
    void fireClipboardPromises(const std::vector<std::string>& types) {
        KSmartPtr<VLClipboard> offered = clipboardOf(types, nullptr);
        fireClipboardPromises(offered.get());
    }
    // Takes the clipboard as it is, for tests that prepare its content themselves; the overload
    // with type names builds one and ends here.
    void fireClipboardPromises(VLClipboard* offered) {
        onOwnThread([&](FakeConnection* c) { c->m_promises.perform(c, static_cast<KObject*>(offered)); });
    }
    void fireClipboardReceiving() {
        onOwnThread([](FakeConnection* c) { c->m_receiving.perform(c); });
    }
    void fireClipboardReceived(const char* text, int32_t code) {
        // The clipboard is built without naming a type, and a null text leaves its string unset,
        // so a failing code can be sent with no content.
        KSmartPtr<VLClipboard> received = clipboardOf({}, text);
        onOwnThread([&](FakeConnection* c) { c->m_received.perform(c, static_cast<KObject*>(received.get()), code); });
    }
    // "types a, b; text T" for a clipboard, "all" for null.
    static std::string describe(VLClipboard* clipboard) {
        // A clipboard that reports no types and no string gives just "types", and an entry that is
        // not a string shows as "?". Types a and b without a string give "types a, b".
        if (!clipboard)
            return "all";
        std::string text = "types";
        KSmartPtr<KArray> types = clipboard->types();
        for (uint64_t i = 0; types && i < types->count(); ++i) {
            KString* type = kQueryClass<KString>(types->objectPointerAtIndex(i));
            text += (i ? ", " : " ") + std::string(type ? type->UTF8String() : "?");
        }
        if (KSmartPtr<KString> string = clipboard->string())
            text += std::string("; text ") + string->UTF8String();
        return text;
    }

    // Clearing clipboardAllowed makes this return null, which lets a test take its caller through
    // the case of no clipboard.
    KSmartPtr<VLClipboard> newClipboard() override { return clipboardAllowed ? kNew<VLClipboard>() : nullptr; }
    // The call is recorded before the preset clipboardResult is returned, so an attempt answered
    // with an error code still shows up in calls.
    KResult sendClipboardPromises(VLClipboard* clipboard) override {
        record("sendClipboardPromises " + describe(clipboard));
        return clipboardResult;
    }
    KResult sendClipboardData(VLClipboard* clipboard) override {
        record("sendClipboardData " + describe(clipboard));
        return clipboardResult;
    }
    KResult requestClipboardData(VLClipboard* wanted) override {
        record("requestClipboard " + describe(wanted));
        return clipboardResult;
    }
    VLClipboardObserverList& clipboardRequestObservers() override { return m_requests; }
    VLClipboardCodeObserverList& clipboardSentResultObservers() override { return m_sent; }
    VLClipboardObserverList& clipboardPromiseObservers() override { return m_promises; }
    VLClipboardEventObserverList& clipboardReceivingObservers() override { return m_receiving; }
    VLClipboardCodeObserverList& clipboardReceivedObservers() override { return m_received; }
    void removeAllObservers() override {
        // The base class knows only its own lists, so each list added to this class has to be
        // emptied here too. Otherwise its observers would stay registered after cancel.
        VLRemoteConnection::removeAllObservers();
        m_requests.removeAllObservers();
        m_sent.removeAllObservers();
        m_promises.removeAllObservers();
        m_receiving.removeAllObservers();
        m_received.removeAllObservers();
        m_playbackEnded.removeAllObservers();
    }
    // Recording and playback; without playbackOffered the connection does not answer for it.
    KResult startRecording(KOutputStream* stream) override {
        record(std::string("startRecording") + (stream ? "" : " null"));
        return 0;
    }
    void finishRecording() override { record("finishRecording"); }
    KResult restartPlayback(KInputStream* stream) override {
        record(std::string("restartPlayback") + (stream ? "" : " null"));
        return 0;
    }
    VLPlaybackEndedObserverList* playbackEndedObservers() override { return &m_playbackEnded; }
    // The played recording ends, on the connection's own thread.
    void firePlaybackEnded() {
        onOwnThread([&](FakeConnection* c) { c->m_playbackEnded.perform(c); });
    }
    KResult setPlaybackSpeed(int32_t numerator, int32_t denominator) override {
        record("setPlaybackSpeed " + std::to_string(numerator) + "/" + std::to_string(denominator));
        return 0;
    }
    void* queryClass(const char* name) override {
        // This compares addresses and not text: the name has to be the very pointer held by the
        // interface's statics. Other names go on to the inherited lookup.
        if (name == MVLPlaybackControl_statics::typeNameVal && !playbackOffered())
            return nullptr;
        if (name == MVLRecordingControl_statics::typeNameVal && !recordingOffered())
            return nullptr;
        return KInheritsImplementsN::queryClass(name);
    }
    // One flag serves all fakes, so it can be set before the connection exists. SetUp does not
    // touch it, and a changed value lasts into later tests until it is set back.
    static std::atomic<bool>& playbackOffered() {
        static std::atomic<bool> offered(true);
        return offered;
    }
    // Works like playbackOffered: shared by all fakes and not restored by SetUp.
    static std::atomic<bool>& recordingOffered() {
        static std::atomic<bool> offered(true);
        return offered;
    }
    std::atomic<bool> clipboardAllowed{true};
    std::atomic<bool> observeForced{false};
    // Answered by the three clipboard calls that send or request; 0 until the test sets another
    // code.
    std::atomic<int32_t> clipboardResult{0};

    std::vector<std::string> calls() {
        // The copy is made under the lock, so the caller can walk through it while other threads
        // go on recording.
        std::lock_guard<std::mutex> lock(m_callsMutex);
        return m_calls;
    }
    // The whole line must match, arguments included: "sendPointerEvent 1 10 20" is found,
    // "sendPointerEvent" alone is not.
    bool called(const std::string& call) {
        for (const std::string& entry : calls())
            if (entry == call)
                return true;
        return false;
    }

    // Plain key events and scroll events leave no line in calls, so a test cannot look for them
    // there.
    KResult sendKeyEvent(uint32_t, bool, uint16_t, uint16_t) override { return 0; }
    bool isCancelled() override { return m_cancelled; }
    bool supportsSettings(RFBServerSettings* settings) override {
        // Missing settings or a missing address count as not supported, so other entries are
        // refused without an error.
        KSmartPtr<KString> address = settings ? settings->address() : nullptr;
        return address && KString::stringsEqual(address, KSTR("fake.invalid"));
    }
    void cancel() override {
        // The call is noted and the flag set before the observers are removed. After that, the
        // fire methods still run their thread but find no observers registered.
        record("cancel");
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            m_cancelled = true;
        }
        removeAllObservers();
    }
    // What the next starts do besides recording the call, and what they answer; empty: 0.
    static std::function<KResult()>& startHook() {
        static std::function<KResult()> hook;
        return hook;
    }
    KResult start() override {
        // Recorded before the hook runs, so a hook that looks at calls already finds this start.
        record("start");
        // An empty std::function must not be called, as it would throw, hence the test before the
        // call. The hook is shared by all fakes and stays in place until a test clears it.
        return startHook() ? startHook()() : 0;
    }
    KResult continueWithInit() override {
        record("continueWithInit");
        return 0;
    }
    void pause() override { record("pause"); }
    void resume() override { record("resume"); }
    void applyLiveSettings(RFBServerSettings* settings) override {
        KSmartPtr<KArray> categories = settings ? settings->categories() : nullptr;
        // Only the first category is recorded. Null settings, an empty list or a first element
        // that is not a string all give "applyLiveSettings -".
        KObject* first = categories && categories->count() ? categories->objectAtIndex(0).get() : nullptr;
        KString* category = kQueryClass<KString>(first);
        record(std::string("applyLiveSettings ") + (category ? category->UTF8String() : "-"));
    }
    KResult changeKeyModifierState(KString* name, bool down) override {
        record(std::string("changeKeyModifierState ") + (name ? name->UTF8String() : "") + (down ? " down" : " up"));
        return 0;
    }
    KResult changeCapsLockState(bool down, bool active, bool willSendUp) override {
        // Each flag becomes one digit in the order down, active, willSendUp: true, false, true
        // gives "changeCapsLockState 101".
        record("changeCapsLockState " + std::to_string(int(down)) + std::to_string(int(active)) +
               std::to_string(int(willSendUp)));
        return 0;
    }
    KSmartPtr<RFBServerSettings> settings() override { return m_settings; }
    KResult sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool) override {
        // The button mask is written as a number, since to_string promotes the byte to an int:
        // mask 1 at 10, 20 gives "sendPointerEvent 1 10 20". The last argument is not recorded.
        record("sendPointerEvent " + std::to_string(buttons) + " " + std::to_string(x) + " " + std::to_string(y));
        return 0;
    }
    KResult sendScrollEvent(int64_t, int64_t, bool, float, float) override { return 0; }
    KResult sendString(KString* text, int32_t, int32_t) override {
        record(std::string("sendString ") + (text ? text->UTF8String() : ""));
        return 0;
    }
    // The modifiers the test says are held, and the lists the server connection sets.
    KSmartPtr<KArray> pressedKeyModifiers() override {
        std::lock_guard<std::mutex> lock(m_callsMutex);
        return heldModifiers;
    }
    // Only records the names, in list order; heldModifiers stays as the test set it, so
    // pressedKeyModifiers does not reflect this call. A null or empty list gives the bare method
    // name.
    KResult setPressedKeyModifiers(KArray* names) override {
        std::string line = "setPressedKeyModifiers";
        for (uint64_t i = 0; names && i < names->count(); ++i)
            if (KString* name = kQueryClass<KString>(names->objectPointerAtIndex(i)))
                line += std::string(" ") + name->UTF8String();
        record(line);
        return 0;
    }
    KSmartPtr<KArray> heldModifiers;
    KResult sendXKeysym(uint16_t keysym, KObject* keyCode, bool down, int32_t flag) override {
        {
            // This lock has to end before record is called, because record takes the same mutex
            // and std::mutex cannot be locked twice by one thread.
            std::lock_guard<std::mutex> lock(m_callsMutex);
            lastKeyCode = keyCode;
            lastKeyFlag = flag;
        }
        record("sendXKeysym " + std::to_string(keysym) + (down ? " down" : " up"));
        // Answers 1, unlike the other input calls here, which answer 0.
        return 1;
    }
    // The key code object and the flag of the last key event, as the server connection passed them.
    KSmartPtr<KObject> lastKeyCode;
    // Starts at -1 and is overwritten by each sendXKeysym.
    int32_t lastKeyFlag = -1;
    // What the session knows beyond its result code, as the protocol connection would tell it.
    KSmartPtr<KObject> lastError() override {
        std::lock_guard<std::mutex> lock(m_callsMutex);
        // An empty text stands for no further error information and gives null, not an empty
        // string object.
        return lastErrorText.empty() ? nullptr
                                     : KSmartPtr<KObject>(KString::stringWithUTF8String(lastErrorText.c_str()));
    }
    void setLastError(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_callsMutex);
        lastErrorText = text;
    }
    bool isObserveOnly() override { return false; }
    bool isObserveModeForced() override { return observeForced; }
    bool supportsHorizontalScroll() override { return false; }
    bool supportsSmoothScroll() override { return false; }
    bool canInjectInput() override { return true; }
    int32_t optionsGiven() const { return m_options; }

private:
    void record(const std::string& call) {
        // Calls can arrive on several threads, so the line is added under the lock. Callers must
        // not hold m_callsMutex already.
        std::lock_guard<std::mutex> lock(m_callsMutex);
        m_calls.push_back(call);
    }
    static KSmartPtr<VLClipboard> clipboardOf(const std::vector<std::string>& types, const char* text) {
        KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
        for (const std::string& type : types)
            clipboard->setDataForType(KString::stringWithUTF8String(type.c_str()), nullptr);
        if (text)
            clipboard->setString(KString::stringWithUTF8String(text));
        return clipboard;
    }

    // The observer lists share the connection's own mutex, which belongs to a base class and is
    // therefore constructed before them.
    VLClipboardObserverList m_requests{m_mutex};
    VLClipboardCodeObserverList m_sent{m_mutex};
    VLClipboardObserverList m_promises{m_mutex};
    VLClipboardEventObserverList m_receiving{m_mutex};
    VLClipboardCodeObserverList m_received{m_mutex};
    VLPlaybackEndedObserverList m_playbackEnded{m_mutex};

    // Guards the recorded lines, the error text and the last key event; the held modifiers are
    // also read under it.
    std::mutex m_callsMutex;
    std::string lastErrorText;
    std::vector<std::string> m_calls;
    std::atomic<bool> m_cancelled{false};
};

// The fake behind a server connection, or null.
inline FakeConnection* fakeOf(VLServerConnection* server) {
    // A missing server, a missing connection and a connection of another class all end in null, so
    // callers check the result before firing events.
    VLRemoteConnection* connection = server ? server->connection() : nullptr;
    return connection ? kQueryClass<FakeConnection>(static_cast<KObject*>(connection)) : nullptr;
}

inline void registerFakeConnectionOnce() {
    // SetUp calls this before each test, but the class factory keeps the creator for the whole
    // run; the flag stops a second registration.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    KClassFactory::shared()->registerCreatorForInterface(
        FakeConnection_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal, kCreateObject<FakeConnection>, 0);
}

inline KSmartPtr<RFBSettings> fakeEntry(const char* name = "Fake") {
    // The address is the one supportsSettings accepts; the name is free, so a test can tell
    // several entries apart by it.
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KString::stringWithUTF8String(name), KSTR("fake.invalid"), nullptr);
    return kQueryClass<RFBSettings>(settings);
}

// The dispatcher of one test; every test ends with no connection, no fake and nothing in the
// class factory.
class DispatcherTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        registerFakeConnectionOnce();
        VLViewerStandIn::resetMadeViewers();
        {
            std::lock_guard<std::mutex> lock(FakeConnection::madeMutex());
            // Emptied before the dispatcher exists, so last and made speak only of fakes from the
            // current test.
            FakeConnection::made().clear();
        }
        m_dispatcher = kNew<VLConnectionDispatcher>();
    }

    void TearDown() override {
        // A test may have released the dispatcher itself, so it can be null here.
        if (m_dispatcher)
            m_dispatcher->terminate();
        // Letting go of the dispatcher and the recorded viewers comes before the waits, because
        // references they still hold could keep fakes and factory objects alive until the time
        // runs out.
        m_dispatcher = nullptr;
        VLViewerStandIn::resetMadeViewers();
        settle();
        // The last references may be released from other threads or by posted events, so the count
        // is polled while the event loop runs, for up to 20 seconds. EXPECT lets the factory check
        // below run even when this one fails.
        EXPECT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }, 20000))
            << FakeConnection::liveCount() << " fake connections left";
        EXPECT_TRUE(pumpUntil([] { return !KClassFactory::shared()->hasObjects(); }, 20000))
            << "the class factory still holds objects";
    }

    // Runs what was posted to the main thread, deferred deletions included.
    static void settle() {
        // Handling one event may post another or schedule a deletion, so a few rounds are made.
        // The number is fixed: this does not wait for work still running on other threads, which
        // is what pumpUntil is for.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Deferred deletions are sent explicitly, because processEvents does not deliver them
            // when called outside a running event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Takes the record's session to the live state: authenticated, first picture shown.
    static void makeLive(VLConnection* record) {
        FakeConnection* fake = fakeOf(record->serverConnection());
        // A failed ASSERT leaves only this function, and the calling test goes on; it has to check
        // for a fatal failure itself if it depends on the live state.
        ASSERT_TRUE(fake);
        fake->fireAuth(0);
        // The authentication result is handled on the main thread before the picture is announced,
        // which keeps the two events in the order of a real session.
        settle();
        fake->fireFramebuffer();
        settle();
        ASSERT_TRUE(
            pumpUntil([&] { return record->serverConnection()->state() == kVLServerConnectionFramebufferFetched; }));
    }

    // The shared platform helper, which lives while someone holds it, its folders set below the
    // (private) home when it has none yet; null when there is none.
    static KSmartPtr<VLPlatformHelper> sharedHelperWithFolders() {
        KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
        // A helper that already has a data folder is left unchanged, so calling this repeatedly is
        // harmless.
        if (helper && !helper->dataFolderPath()) {
            // HOME has to be set. With a home of /tmp/t the data folder becomes
            // /tmp/t/.config/velmora.
            const std::string data = std::string(getenv("HOME")) + "/.config/velmora";
            helper->setFolders(KSTR("velmora"), KString::stringWithUTF8String(data.c_str()), nullptr);
        }
        return helper;
    }

    // While it lives, the entry is among the stored ones of the shared server list, which starts
    // with the dispatcher in the (private) home; its list is null when there is none.
    struct StoredEntry {
        // Members are destroyed in reverse order, so the helper is released after the entry and
        // the list.
        KSmartPtr<VLPlatformHelper> helper;
        KSmartPtr<VLServerList> list;
        KSmartPtr<RFBServerSettings> entry;
        ~StoredEntry() {
            // Storing stopped early in this case, so there is nothing to take back.
            if (!list || !entry)
                return;
            list->removeServerWithUID(entry->serverUid());
            // This empties all entries of the recording list and not just this one, so two
            // StoredEntry objects alive at once would disturb each other.
            clearServerEntries();
        }
    };
    // The result itself is never null; callers check its list. It has to be kept in a variable,
    // since dropping it removes the entry again at once.
    std::unique_ptr<StoredEntry> storeInServerList(RFBServerSettings* entry) {
        auto stored = std::make_unique<StoredEntry>();
        // The helper gets its folders before the dispatcher starts, and holding it here keeps it
        // alive as long as the stored entry.
        stored->helper = sharedHelperWithFolders();
        if (!stored->helper)
            return stored;
        m_dispatcher->start();
        KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
        // The list is filled in only after this check, so a non-null list in the result means that
        // it was running and the entry was added.
        if (!list || !list->isStarted())
            return stored;
        addStoredServer(entry);
        stored->list = list;
        stored->entry = entry;
        return stored;
    }

    KSmartPtr<VLConnection> onlyRecord() {
        // Two or more records also give null, so a test that expects one connection notices a
        // surplus one as well.
        if (m_dispatcher->connections()->count() != 1)
            return nullptr;
        return kQueryClass<VLConnection>(m_dispatcher->connections()->objectAtIndex(0));
    }

    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
};
