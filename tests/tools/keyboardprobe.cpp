// keyboardprobe: a test tool that is one X client of the keyboard tests, driven by lines on its
// standard input and answering on its standard output.
//
//   keyboardprobe grab    a Qt window with the X11 keyboard manager (begin, end, endall, focus,
//                         hide, close, delete, crash, local NAME, state, sync)
//   keyboardprobe qt      a Qt window whose key events go to the Qt key translation (sync)
//   keyboardprobe listen  a plain X window that only reports the keys it receives (focus, sync)
//
// Every key event the client receives is printed as "raw p|r KEYCODE"; what the keyboard code
// hands to the dispatcher as "mod ...", "key ...", "text ...", "caps ...". "sync" answers
// "synced" once every event the server sent before it has been handled.
#include "ModelRegistry.h"
#include "core/KString.h"
#include "keyboard/MVLKeyboardDispatcher.h"
#include "keyboard/VLKeyboardManagerLinux.h"
#include "keyboard/VLViewerQtKeyManager.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Flushing after each line matters because stdout to a pipe is buffered in blocks: a test waiting
// for "synced" or "ready" would otherwise see nothing until the buffer filled or the program
// ended.
void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

K_CLASS_STATICS(PrintingDispatcher);
// Takes the place of a real session's dispatcher and turns each call into one output line. The
// commands of runQt set its two public fields: "local NAME" adds to local, "smart" clears raw.
class PrintingDispatcher
    : public KInheritsImplements1<KObject, MVLKeyboardDispatcher, PrintingDispatcher_statics::typeNameVal> {
public:
    // The match is exact and case-sensitive, against the names added so far; a null name is never
    // local.
    bool isModifierLocalOnly(KString* name) override { return name && local.count(name->UTF8String()); }
    void modifierChanged(KString* name, bool pressed) override {
        say(std::string("mod ") + name->UTF8String() + (pressed ? " down" : " up"));
    }
    // Pads the keysym to at least four hex digits: 0x61 pressed gives "key 0061 down". Eight
    // digits still fit the buffer easily. The two middle arguments are not printed.
    void forwardKeysym(uint32_t keysym, uint32_t, uint32_t, bool pressed) override {
        char line[48];
        std::snprintf(line, sizeof line, "key %04x %s", keysym, pressed ? "down" : "up");
        say(line);
    }
    bool isFocusedConnectionKeyboardRaw() override { return raw; }
    void forwardUnicodeString(KString* string) override { say(std::string("text ") + string->UTF8String()); }
    void releaseCapsLockOnAllConnections(bool pressed, bool active, bool) override {
        say(std::string("caps ") + (pressed ? "down" : "up") + (active ? " active" : " inactive"));
    }
    std::set<std::string> local;
    bool raw = true;
};

// Asks the server for the atom, creating it if no client has yet, and blocks for the reply. 18 is
// the length of the name, which the protocol sends without a terminator. Without a reply the
// result is 0. The reply belongs to the caller, hence the free.
xcb_atom_t syncAtom(xcb_connection_t* connection) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 18, "VELMORA_PROBE_SYNC"), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// A client message to our own window comes back after every event the server queued for us
// before it.
void sendSync(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom) {
    xcb_client_message_event_t event;
    // xcb_send_event copies a full 32 bytes, so the data fields this probe doesn't use must be
    // defined too.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever that client selected. No mask for client messages is therefore needed.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // xcb only queues the request; without the flush it could stay in the buffer and the answer
    // would never come.
    xcb_flush(connection);
}

// The server sets the top bit of the type on events made by SendEvent, so our message arrives as
// 33 + 128 = 161. Masking with 0x7f gives 33, XCB_CLIENT_MESSAGE, again.
bool isSync(const xcb_generic_event_t* event, xcb_atom_t atom) {
    return (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
           reinterpret_cast<const xcb_client_message_event_t*>(event)->type == atom;
}

// The type is compared unmasked here, so key events another client made with SendEvent are not
// reported. The modifier state follows the keycode: keycode 38 pressed with no modifier gives "raw
// p 38 0". Press and release share one struct layout, so one cast serves both.
void printKey(const xcb_generic_event_t* event) {
    const uint8_t type = event->response_type;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
        say(std::string("raw ") + (type == XCB_KEY_PRESS ? "p " : "r ") +
            std::to_string(reinterpret_cast<const xcb_key_press_event_t*>(event)->detail) + " " +
            std::to_string(reinterpret_cast<const xcb_key_press_event_t*>(event)->state));
}

// Sees the X events before Qt handles them and lets them through, so the raw line of a key comes
// before whatever the keyboard code makes of it. Only the sync message is kept from Qt.
class RawFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, long*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const xcb_generic_event_t* event = static_cast<const xcb_generic_event_t*>(message);
        printKey(event);
        if (isSync(event, atom)) {
            // Qt hands key events to its windows through its own queue: let it empty first.
            QTimer::singleShot(0, [] {
                // Runs from the event loop, after the filter has returned, so "synced" follows the
                // output of keys that were still in Qt's queue.
                QCoreApplication::processEvents();
                say("synced");
            });
            return true;
        }
        return false;
    }
    xcb_atom_t atom = 0;
};

// Passes key events on to the translator in "qt" mode. In "grab" mode manager stays null and the
// events end here, so the translated lines come from the grabber alone. The pointer doesn't own
// the translator; runQt does.
class QtKeyWindow : public QWindow {
public:
    VLViewerQtKeyManager* manager = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (manager)
            manager->keyPressed(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (manager)
            manager->keyReleased(event);
    }
};

// Stands for a crash reporter that keeps the crashed process alive while it writes its report.
void hangOnCrash(int) {
    // Tells the test that the handler is running, so it can begin to check the keyboard.
    say("crashed");
    // pause returns after any handled signal, hence the loop. While the process lives its X
    // connection stays open, so the server doesn't end its grabs for it.
    for (;;)
        pause();
}

// Runs everything on the one Qt event loop: X events through the filter, commands through a
// notifier on standard input, and a timer that announces the window. The lambdas capture locals by
// reference, which holds because exec returns before those locals go.
int runQt(int argc, char** argv, bool grab) {
    // Must come before QGuiApplication, which picks its platform plugin when constructed; QX11Info
    // and the native events used below need xcb.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    registerModelClasses();
    xcb_connection_t* connection = QX11Info::connection();
    RawFilter raw;
    // Set before the filter is installed, so that it never compares events with the initial 0.
    raw.atom = syncAtom(connection);
    application.installNativeEventFilter(&raw);

    signal(SIGSEGV, hangOnCrash);
    KSmartPtr<PrintingDispatcher> dispatcher = kNew<PrintingDispatcher>();
    QtKeyWindow window;
    window.setGeometry(0, 0, 200, 200);
    KSmartPtr<VLKeyboardManagerLinux> grabber;
    KSmartPtr<VLViewerQtKeyManager> translator;
    // Just one of grabber and translator is created. The commands for grabs test grabber, so in
    // "qt" mode they do nothing.
    if (grab) {
        grabber = kNew<VLKeyboardManagerLinux>();
        grabber->setKeyboardDispatcher(dispatcher);
    } else {
        translator = kNew<VLViewerQtKeyManager>();
        translator->setKeyboardDispatcher(dispatcher);
        window.manager = translator.get();
        say(translator->isXkbReady() ? "xkb ready" : "xkb missing");
    }
    window.show();
    // In "grab" mode the window is shown without asking for the focus; the test does that with
    // "focus" when it wants it.
    if (!grab)
        window.requestActivate();

    QSocketNotifier input(0, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(0, buffer, sizeof buffer);
        // End of input or a read error ends the probe, so it doesn't outlive a test that closed
        // the pipe.
        if (n <= 0) {
            application.quit();
            return;
        }
        pending.append(buffer, size_t(n));
        size_t end;
        // A read can end inside a line or hold several. "syn" followed by "c\nhide\n" runs "sync",
        // then "hide"; an unfinished line waits in pending.
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            // Asked anew for each command, because "close" destroys the native window and winId
            // then creates another with a different ID.
            const uint64_t id = window.winId();
            // Unknown commands are ignored without an answer. After "delete" grabber is null:
            // "begin", "end" and "endall" do nothing, and "state" answers "grabbed 0".
            if (command == "sync")
                sendSync(connection, xcb_window_t(id), raw.atom);
            else if (command == "focus")
                window.requestActivate();
            else if (command == "begin" && grabber)
                grabber->beginGrabKeysForWindow(id);
            else if (command == "end" && grabber)
                grabber->endGrabKeysForWindow(id);
            else if (command == "endall" && grabber)
                grabber->endAllGrabs();
            else if (command == "hide")
                window.hide();
            else if (command == "close")
                window.destroy();
            else if (command == "delete")
                grabber = nullptr;
            else if (command == "crash")
                raise(SIGSEGV);
            else if (command.rfind("local ", 0) == 0)
                dispatcher->local.insert(command.substr(6));
            else if (command == "smart")
                dispatcher->raw = false;
            else if (command == "state")
                say(std::string("grabbed ") + (grabber && grabber->hasGrabbedKeys() ? "1" : "0"));
            else if (command == "quit")
                application.quit();
        }
    });
    // Ready once the window is on the screen (and, for the Qt keys, has the focus).
    QTimer ready;
    // Polls every 10 ms and stops itself first, so "ready" is said once. The line carries the
    // window ID for the test to use.
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (window.isExposed() && (grab || window.isActive())) {
            ready.stop();
            say("ready " + std::to_string(window.winId()));
        }
    });
    ready.start(10);
    return application.exec();
}

// Needs no Qt: one loop drains the X events, then reads commands. It returns 0 on "quit" or end of
// input, and 1 when the display can't be reached or the connection breaks.
int runListener() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, so the error has to be asked for.
    if (xcb_connection_has_error(connection)) {
        say("no display");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t mask =
        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_EXPOSURE;
    // At x = 300 it lies clear of the Qt window, which asks for 0 to 199, unless a window manager
    // moves them.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 300, 0, 200, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    xcb_map_window(connection, window);
    const xcb_atom_t atom = syncAtom(connection);
    xcb_flush(connection);
    // The server may send several Expose events; only the first announces the window.
    bool announced = false;
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{0, POLLIN, 0}, {xcb_get_file_descriptor(connection), POLLIN, 0}};
        // The timeout isn't just idle time: events that xcb read from the socket while waiting for
        // a reply, as in syncAtom, sit in its own queue and don't wake poll. They are picked up
        // within a second.
        poll(fds, 2, 1000);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            printKey(event);
            if ((event->response_type & 0x7f) == XCB_EXPOSE && !announced) {
                announced = true;
                say("ready " + std::to_string(window));
            }
            if (isSync(event, atom))
                say("synced");
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
        // A closed pipe can report POLLHUP without POLLIN; the read then returns 0 and the loop
        // ends.
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n <= 0)
                return 0;
            pending.append(buffer, size_t(n));
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string command = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (command == "focus") {
                    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
                    xcb_flush(connection);
                } else if (command == "sync") {
                    sendSync(connection, window, atom);
                } else if (command == "quit") {
                    return 0;
                }
            }
        }
    }
}

}  // namespace

// Without a known mode it prints the usage and returns 2, apart from the listener's 1 for a
// display error.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "grab" || mode == "qt")
        return runQt(argc, argv, mode == "grab");
    if (mode == "listen")
        return runListener();
    std::fprintf(stderr, "usage: keyboardprobe grab|qt|listen\n");
    return 2;
}
