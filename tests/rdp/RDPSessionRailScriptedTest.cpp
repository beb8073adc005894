// A RemoteApp session against the tests' scripted server (its RemoteApp side is
// tests/peers/rdp_rail_peer.py): the client answers the handshake with its parameters and the
// program to start, the server's window orders give a local window with its title, icon and
// position and a notification icon, and moving and closing the window reach the server; the
// server's end of the session is a normal end once the program's windows are gone.
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace rdptest;

namespace {

// What the RemoteApp observers saw, from the connection thread.
struct RailRecord {
    // The observers write from the connection thread while the test thread polls, so the events
    // and both pointers below are touched only with this mutex held, until the test has copied
    // what it needs.
    std::mutex mutex;
    std::vector<std::string> events;
    // Holds the last window the created observer was given. There is one slot, so a second window
    // would replace the first; the script makes only window 5.
    KSmartPtr<VLWindow> window;
    KSmartPtr<VLNotifyIcon> notify;

    // Takes the mutex itself, and std::mutex is not recursive: a caller that already holds it
    // would deadlock. That is why the observers store their pointer in an inner block and call
    // this after the block has ended.
    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(line);
    }
    // Matches a whole line, not a part of it: "icon Notes" is found only if the window already had
    // its title when its icon arrived.
    bool has(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::string& e : events)
            if (e == line)
                return true;
        return false;
    }
};

// A window without a title gives "-", so an event recorded too early reads "created -" and can be
// told from one with the expected title.
std::string titleOf(VLWindow* w) {
    KSmartPtr<KString> t = w->title();
    return t ? t->UTF8String() : "-";
}

}  // namespace

TEST(RDPSessionRailScripted, ARemoteProgramGetsALocalWindowThatMovesAndCloses) {
    RDPScriptedServer server;
    // The steps run in order, and the two wait-for steps tie the script to the client: the delete
    // order goes out only after the move and the close have arrived. The last wait is for a prefix
    // the client has no reason to send, which keeps the server from closing first, so the
    // session's end comes from the cancel() below.
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "rail-handshake", "build": 9600, "timeout": 20},
                          {"step": "rail-exec-result", "result": 0},
                          {"step": "rail-window", "id": 5, "title": "Notes", "x": 40, "y": 50,
                           "width": 300, "height": 200},
                          {"step": "rail-icon", "id": 5, "size": 16, "big": true},
                          {"step": "rail-notify", "window": 5, "icon": 3, "tip": "Updates", "size": 16},
                          {"step": "wait-for", "prefix": "rail window-move", "timeout": 30},
                          {"step": "wait-for", "prefix": "rail syscommand", "timeout": 30},
                          {"step": "rail-window-delete", "id": 5},
                          {"step": "wait-for", "prefix": "never", "timeout": 60},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
    setText(entry.get(), "rdp.remoteAppProgram", "||notes");
    setText(entry.get(), "rdp.remoteAppCmdLine", "a.txt");

    ObservedSession session;
    // The connection is built by hand rather than with startObservedSession, because the RemoteApp
    // observers have to be attached between creating the connection and starting it.
    session.connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(session.connection);
    session.rdp = kQueryClass<RDPConnection>(session.connection);
    ASSERT_TRUE(session.rdp);
    session.observer = kNew<RecordingObserver>();
    session.observer->observe(session.rdp);
    session.observer->observeCertificates(session.rdp);
    // There is no user to ask, so the certificate question is answered with yes as soon as it is
    // put.
    session.observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    RDPConnection* rdp = session.rdp;
    RDPRailSession* rail = rdp->remoteApp();
    RailRecord seen;
    // All observers go in before start(): the orders arrive on another thread once the session
    // runs, and a window created before its observer was attached would leave no trace in the
    // record.
    rail->windowCreatedObservers.append([&seen](VLWindow* w) {
        {
            std::lock_guard<std::mutex> lock(seen.mutex);
            seen.window = w;
        }
        seen.add("created " + titleOf(w));
    });
    rail->windowIconChangedObservers.append([&seen](VLWindow* w) { seen.add("icon " + titleOf(w)); });
    rail->windowDestroyedObservers.append([&seen](VLWindow* w) { seen.add("destroyed " + titleOf(w)); });
    rail->notifyIconAddedObservers.append([&seen](VLNotifyIcon* i) {
        {
            std::lock_guard<std::mutex> lock(seen.mutex);
            seen.notify = i;
        }
        // The id and the tip go into one line, so the script's icon 3 with the tip "Updates" is
        // recorded as "notify 3 Updates".
        seen.add("notify " + std::to_string(i->notifyIconId) + " " + i->toolTip);
    });
    ASSERT_EQ(rdp->start(), KResultOK);

    // The handshake's answers and the execute request.
    ASSERT_TRUE(server.waitForLine("rail exec", 30)) << logOf(server);
    // The client reports a build of its own, 7600, and does not echo the 9600 the server
    // announced. Taking the first handshake line is possible because the execute request, already
    // waited for, follows the handshake.
    EXPECT_EQ(RDPScriptedServer::field(server.lines("rail handshake")[0], "build"), "7600");
    EXPECT_EQ(RDPScriptedServer::field(server.lines("rail client-status")[0], "flags"), "0x11");
    std::vector<std::string> params;
    for (const std::string& line : server.lines("rail sysparam"))
        params.push_back(RDPScriptedServer::field(line, "param"));
    // Compares the whole list, so a missing, an additional or a reordered parameter fails. A
    // change in what the client sends at the handshake has to be repeated here in sending order.
    EXPECT_EQ(params, (std::vector<std::string>{"0x43", "0x21", "0x45", "0x25", "0x100b", "0x2f"}));
    const std::string exec = server.lines("rail exec")[0];
    // The flags depend on how the program is given: "||notes" with arguments expects 0x8 here,
    // while the path C:\notes.exe without arguments expects 0xc in the refusal test below.
    EXPECT_EQ(RDPScriptedServer::field(exec, "flags"), "0x8");
    EXPECT_EQ(RDPScriptedServer::field(exec, "program"), "||notes");
    EXPECT_EQ(RDPScriptedServer::field(exec, "args"), "a.txt");

    // The window with its title, position and icon, and the notification icon.
    ASSERT_TRUE(waitUntil([&] { return seen.has("icon Notes") && seen.has("notify 3 Updates"); }, 30)) << logOf(server);
    KSmartPtr<VLWindow> window;
    KSmartPtr<VLNotifyIcon> notify;
    {
        // Copies the pointers under the lock and lets it go at once. The observers need the same
        // mutex for later events, so holding it during the checks would block the connection
        // thread, and the "destroyed" line could never be recorded.
        std::lock_guard<std::mutex> lock(seen.mutex);
        window = seen.window;
        notify = seen.notify;
    }
    ASSERT_TRUE(window);
    EXPECT_EQ(titleOf(window.get()), "Notes");
    EXPECT_EQ(window->frame().x, 40);
    EXPECT_EQ(window->frame().y, 50);
    EXPECT_EQ(window->frame().width, 300);
    EXPECT_EQ(window->frame().height, 200);
    KSmartPtr<KBitmap> icon = window->icon();
    ASSERT_TRUE(icon);
    // The size is checked before any pixel is read, since the row and column used below exist only
    // in a bitmap at least that large.
    EXPECT_EQ(icon->size().width, 16);
    EXPECT_EQ(icon->size().height, 16);
    // rail_icon_pixel(x, y) = (b, g, r, a) = (16x, 16y, 0x80, 0xFF), from the top left.
    const uint8_t* row = icon->rowPointer(3);
    // Pixel x = 2 of row y = 3, at four bytes a pixel, starts at byte 8: blue is 16 * 2 = 32 and
    // green 16 * 3 = 48. A bitmap stored upside down would have y = 12 in this row and a green of
    // 192, so the values check the row order as well as the channel order.
    EXPECT_EQ(row[4 * 2 + 0], 32);
    EXPECT_EQ(row[4 * 2 + 1], 48);
    EXPECT_EQ(row[4 * 2 + 2], 0x80);
    ASSERT_TRUE(notify);
    // The notification icon belongs to window 5 and has the id 3; the two numbers differ in the
    // script so that a mix-up shows.
    EXPECT_EQ(notify->windowId, 5);
    EXPECT_TRUE(notify->icon);

    // The owner moves the window, then closes it.
    window->setFrame(KIntRect{120, 90, 300, 200});
    // Setting the frame changes the local window; this call is what reports the new position to
    // the server. The move comes before the close, in the order in which the script waits for
    // them.
    rail->actualizeWindowPosition(window.get());
    rail->closeWindow(window.get());
    // The close is sent after the move, so once its line is there the move's line can be read
    // without a wait of its own.
    ASSERT_TRUE(server.waitForLine("rail syscommand", 30)) << logOf(server);
    const std::string move = server.lines("rail window-move")[0];
    EXPECT_EQ(RDPScriptedServer::field(move, "id"), "5");
    EXPECT_EQ(RDPScriptedServer::field(move, "left"), "120");
    EXPECT_EQ(RDPScriptedServer::field(move, "top"), "90");
    // The order carries edges, not sizes: right is 120 + 300 = 420 and bottom is 90 + 200 = 290.
    EXPECT_EQ(RDPScriptedServer::field(move, "right"), "420");
    EXPECT_EQ(RDPScriptedServer::field(move, "bottom"), "290");
    EXPECT_EQ(RDPScriptedServer::field(server.lines("rail syscommand")[0], "command"), "0xf060");
    // The server's delete order takes the local window away.
    EXPECT_TRUE(waitUntil([&] { return seen.has("destroyed Notes"); }, 30)) << logOf(server);
    // Read only after the whole exchange, so that an error the peer noted at any step up to the
    // delete order is seen.
    EXPECT_TRUE(server.lines("rail-error").empty()) << logOf(server);
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}

// A remote program's session that the server ends without a reason once the program's last
// window is gone ended normally (the program was closed); with a window still shown the server
// ended it, which the owner is told with a code of its own.
TEST(RDPSessionRailScripted, TheServersEndIsNormalOnlyOnceTheProgramsWindowsAreGone) {
    // Both rows run the same script except for the delete order, so the different codes can come
    // only from whether window 4 still exists when the server closes.
    const struct {
        const char* name;
        // A piece of JSON placed in the middle of the step list. It brings its own trailing comma,
        // so that the empty string also leaves a valid list.
        const char* beforeClose;
        KResult code;
    } rows[] = {
        {"the window deleted first", R"({"step": "rail-window-delete", "id": 4}, )", KResultOK},
        {"the window still shown", "", KResultRDPServerDisconnected},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RDPScriptedServer server;
        // The second one-second wait stands between the delete order and the close, which gives
        // the client time to take the window away before it has to judge the server's end.
        const std::string script = std::string(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "rail-handshake", "build": 9600, "timeout": 20},
                          {"step": "rail-exec-result", "result": 0},
                          {"step": "rail-window", "id": 4, "title": "Notes", "x": 40, "y": 50,
                           "width": 300, "height": 200},
                          {"step": "wait", "seconds": 1}, )") +
                                   row.beforeClose + R"({"step": "wait", "seconds": 1}, {"step": "close"}])";
        if (!server.start(script))
            SKIP_OR_FAIL_IN_CI() << server.failure();
        KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
        setText(entry.get(), "rdp.username", "peer");
        setText(entry.get(), "rdp.password", "secret");
        entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
        setText(entry.get(), "rdp.remoteAppProgram", "||notes");
        ObservedSession session;
        // A failed ASSERT inside a helper returns only from the helper. The macro stops the test
        // here, before session.rdp is used.
        ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
        RDPConnection* rdp = session.rdp;
        ASSERT_TRUE(server.waitForLine("rail exec", 30)) << logOf(server);
        ASSERT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 30)) << logOf(server);
        // Equality with a list of one also checks that the end is reported exactly once; a second
        // report, even with the same code, would fail.
        EXPECT_EQ(session.observer->finishedList(), (std::vector<int32_t>{row.code})) << logOf(server);
    }
}

TEST(RDPSessionRailScripted, AProgramTheServerRefusesEndsTheSession) {
    RDPScriptedServer server;
    // After the refusal the server stays connected for another 30 seconds, so it is the client
    // that has to end the session on receiving the result. An end caused by the server's close
    // would not carry the code expected below.
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "rail-handshake", "build": 9600, "timeout": 20},
                          {"step": "rail-exec-result", "result": 3, "raw": 5},
                          {"step": "wait", "seconds": 30},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
    setText(entry.get(), "rdp.remoteAppProgram", "C:\\notes.exe");
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    ASSERT_TRUE(server.waitForLine("rail exec", 30)) << logOf(server);
    // No arguments are set and the program is a file path, which gives 0xc instead of the 0x8
    // expected for "||notes" with arguments.
    EXPECT_EQ(RDPScriptedServer::field(server.lines("rail exec")[0], "flags"), "0xc");
    ASSERT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 30)) << logOf(server);
    const std::vector<int32_t> codes = session.observer->finishedList();
    // Calling back() on an empty vector is undefined, so the list is checked before its last code
    // is read.
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), KResultRDPRemoteAppNotAllowed);
}

// The server's logoff right after its refusal is not why the session ended: the owner is told
// the refusal's code and its sentence.
TEST(RDPSessionRailScripted, ARefusalFollowedByTheServersLogoffEndsWithTheRefusal) {
    RDPScriptedServer server;
    // The error information follows the refusal with no wait between, so the client may have both
    // at hand when it ends. The refusal arrived first and has to be the one that is kept.
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "rail-handshake", "build": 9600, "timeout": 20},
                          {"step": "rail-exec-result", "result": 5, "raw": 2},
                          {"step": "error-info", "code": "0xC"},
                          {"step": "wait", "seconds": 30},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
    setText(entry.get(), "rdp.remoteAppProgram", "C:\\missing.exe");
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    // Nothing was waited for before this, so the 60 seconds cover connecting, the handshake and
    // the refusal together.
    ASSERT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 60)) << logOf(server);
    // One entry only: the logoff must neither replace the refusal's code nor add a second end
    // after it.
    EXPECT_EQ(session.observer->finishedList(), (std::vector<int32_t>{KResultRDPRemoteAppFileNotFound}))
        << logOf(server);
    EXPECT_EQ(textOf(kQueryClass<KString>(rdp->lastError())), "RAIL: file not found") << logOf(server);
}

// A window announced larger than a frame buffer can be, at its creation or by a later update,
// ends the session with its own code, and no local window of that size is made.
TEST(RDPSessionRailScripted, AWindowTooLargeToShowEndsTheSessionWithItsCode) {
    struct Case {
        const char* name;
        // The window orders to insert into the script, each followed by a comma because the wait
        // step comes next. In the second case "new": false updates the existing window 5, and only
        // the width is too large, so one side over the limit has to be enough.
        const char* orders;
    } cases[] = {
        {"created at 100000x100000",
         R"({"step": "rail-window", "id": 5, "title": "Huge", "x": 0, "y": 0, "width": 100000, "height": 100000},)"},
        {"resized to 20000x100",
         R"({"step": "rail-window", "id": 5, "title": "Notes", "x": 0, "y": 0, "width": 300, "height": 200},
            {"step": "rail-window", "id": 5, "new": false, "width": 20000, "height": 100},)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RDPScriptedServer server;
        const std::string script = std::string(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "rail-handshake", "build": 9600, "timeout": 20},
                          {"step": "rail-exec-result", "result": 0},
                          )") + c.orders +
                                   R"(
                          {"step": "wait", "seconds": 30},
                          {"step": "close"}])";
        if (!server.start(script)) {
            SKIP_OR_FAIL_IN_CI() << server.failure();
            return;
        }
        KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
        setText(entry.get(), "rdp.username", "peer");
        setText(entry.get(), "rdp.password", "secret");
        entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
        setText(entry.get(), "rdp.remoteAppProgram", "||notes");
        // The local windows' widths, filled on the connection's thread until it ends.
        std::vector<int64_t> widths;
        // Declared before the session, as is the list it guards, so both are destroyed after it
        // and outlive the observer that refers to them.
        std::mutex widthsLock;
        ObservedSession session;
        session.connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
        ASSERT_TRUE(session.connection);
        session.rdp = kQueryClass<RDPConnection>(session.connection);
        ASSERT_TRUE(session.rdp);
        session.observer = kNew<RecordingObserver>();
        session.observer->observe(session.rdp);
        session.observer->observeCertificates(session.rdp);
        session.observer->onCertificate = [](VLRemoteConnection* connection) {
            rdpOf(connection)->setCertificateAccepted(true);
        };
        RDPConnection* rdp = session.rdp;
        // Records the width a window has when it is created, which is where an oversized local
        // window would show up.
        rdp->remoteApp()->windowCreatedObservers.append([&](VLWindow* w) {
            std::lock_guard<std::mutex> lock(widthsLock);
            widths.push_back(w->frame().width);
        });
        ASSERT_EQ(rdp->start(), KResultOK);
        SessionEnding ending{rdp};
        ASSERT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 30)) << logOf(server);
        const std::vector<int32_t> codes = session.observer->finishedList();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.back(), KResultRDPWindowTooLarge);
        std::lock_guard<std::mutex> lock(widthsLock);
        // The limit is the 300 of the second case's first, valid window. In the first case no
        // window should appear, and an empty list passes; a window of 100000 would fail.
        for (int64_t width : widths)
            EXPECT_LE(width, 300);
    }
}

namespace {

// Has to come before the class, whose base takes its type name from the WorkAreaOwner_statics used
// there.
K_CLASS_STATICS(WorkAreaOwner);

// The application's part of the work-area question: answers with a fixed rectangle.
class WorkAreaOwner : public KInherits<KObject, WorkAreaOwner_statics::typeNameVal> {
public:
    // The answer goes back through the connection that asked, by way of its MVLDesktopSize
    // interface. The request is counted first, so it counts even if the connection does not offer
    // that interface and gets no answer.
    void requested(VLRemoteConnection* connection) {
        ++requests;
        if (MVLDesktopSize* size =
                kQueryClass<MVLDesktopSize>(static_cast<MObject*>(static_cast<KObject*>(connection))))
            size->setWorkArea(area);
    }
    // Position and size, not edges. The test fills it before the session starts, since the
    // question may come on another thread from then on.
    KIntRect area{0, 0, 0, 0};
    // Atomic because the observer can raise it on the connection's thread while the test reads it.
    std::atomic<int> requests{0};
};

}  // namespace

// The work area the client tells the server in its system parameters is the one the owner
// answers (the local screen less its panels: from the area's left edge, down from the top), or
// the session's desktop when nobody is asked.
TEST(RDPSessionRailScripted, TheWorkAreaSentIsTheOneTheOwnerAnswers) {
    const struct {
        const char* name;
        // Whether the observer is attached. Without it the area is not used, and the expected
        // edges are those of the desktop.
        bool owner;
        KIntRect area;
        const char* left;
        const char* top;
        const char* right;
        const char* bottom;
    } cases[] = {
        {"owner's work area", true, {10, 30, 800, 560}, "10", "0", "810", "560"},
        {"no owner", false, {0, 0, 0, 0}, "0", "0", "1024", "768"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RDPScriptedServer server;
        if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                              {"step": "rail-handshake", "build": 9600, "timeout": 20},
                              {"step": "wait", "seconds": 30},
                              {"step": "close"}])"))
            SKIP_OR_FAIL_IN_CI() << server.failure();
        KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
        setText(entry.get(), "rdp.username", "peer");
        setText(entry.get(), "rdp.password", "secret");
        // Fixes the desktop at 1024x768, the size the server accepts, so that the case without an
        // owner has a known answer: 0, 0, 1024, 768.
        setCustomDesktopSize(entry.get(), 1024, 768);
        entry->setBoolForKey(true, KSTR("rdp.remoteAppMode"));
        setText(entry.get(), "rdp.remoteAppProgram", "||notes");

        ObservedSession session;
        session.connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
        ASSERT_TRUE(session.connection);
        session.rdp = kQueryClass<RDPConnection>(session.connection);
        ASSERT_TRUE(session.rdp);
        session.observer = kNew<RecordingObserver>();
        session.observer->observe(session.rdp);
        session.observer->observeCertificates(session.rdp);
        session.observer->onCertificate = [](VLRemoteConnection* cn) { rdpOf(cn)->setCertificateAccepted(true); };
        // Created in both cases, though attached in one, so that the request count can be read at
        // the end either way.
        KSmartPtr<WorkAreaOwner> owner = kNew<WorkAreaOwner>();
        owner->area = c.area;
        if (c.owner)
            session.rdp->workAreaRequestObservers().addObserver(kSelector(owner.get(), &WorkAreaOwner::requested));
        ASSERT_EQ(session.rdp->start(), KResultOK);
        SessionEnding ending{session.rdp};

        // The client sends its system parameters before the execute request, so all of them have
        // been logged once this line appears.
        ASSERT_TRUE(server.waitForLine("rail exec", 30)) << logOf(server);
        std::string workArea;
        // Parameter 0x2f is the one that carries the work area. If it were sent more than once,
        // the last one would be checked.
        for (const std::string& line : server.lines("rail sysparam"))
            if (RDPScriptedServer::field(line, "param") == "0x2f")
                workArea = line;
        ASSERT_FALSE(workArea.empty()) << logOf(server);
        EXPECT_EQ(RDPScriptedServer::field(workArea, "left"), c.left);
        EXPECT_EQ(RDPScriptedServer::field(workArea, "top"), c.top);
        // For the area {10, 30, 800, 560} the right edge is 10 + 800 = 810, the left offset
        // included.
        EXPECT_EQ(RDPScriptedServer::field(workArea, "right"), c.right);
        // Vertically the offset is left out: top is 0 and bottom is the height, 560, not 30 + 560
        // = 590.
        EXPECT_EQ(RDPScriptedServer::field(workArea, "bottom"), c.bottom);
        // The owner is asked exactly once per session; a client that repeated the question for
        // each parameter would fail here.
        EXPECT_EQ(owner->requests.load(), c.owner ? 1 : 0);
    }
}
