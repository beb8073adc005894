// One program per user. A new process first tries to hand its command line to a running one
// over a Unix-domain socket in the user's private runtime folder; when nobody takes it, this
// process becomes the primary instance and listens there on its thread "awake listener",
// carrying out every message on the main thread: show the main window, or show it and hand the
// arguments to the dispatcher.
//
// The socket carries one message per connection, client to server, no answer:
//   "velmora_show_main_window"                        (no arguments after the program path)
//   "velmora_applay_command_line" arg1 NUL arg2 NUL ...  (one or more arguments)
// Both ends accept only a peer running as the same user (SO_PEERCRED).
//
// Threads: the listener thread owns the listening socket and the clients; the delegate is set,
// cleared and used on the main thread only.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class KData;
class KString;
class KThread;
class VLMainWindowController;

K_CLASS_STATICS(VLInstanceManager);
K_CLASS_STATICS(VLInstanceClient);

extern const char kVLInstanceShowMainWindow[];    // 24 bytes
extern const char kVLInstanceApplyCommandLine[];  // 27 bytes

// One accepted connection: what it sent so far.
class VLInstanceClient : public KInherits<KObject, VLInstanceClient_statics::typeNameVal> {
public:
    explicit VLInstanceClient(int descriptor);
    ~VLInstanceClient() override;

    int descriptor() const { return m_descriptor; }
    std::string& accumulated() { return m_accumulated; }
    bool commandLineFlag = false;

private:
    int m_descriptor;
    std::string m_accumulated;
};

class VLInstanceManager : public KInherits<KObject, VLInstanceManager_statics::typeNameVal> {
public:
    // Hands the arguments argv[1]... to a running instance; listens when none took them.
    VLInstanceManager(KString* socketPath, char** argv, int argc);
    ~VLInstanceManager() override;

    bool isPrimaryInstance() const { return m_primary; }
    void setDelegate(VLMainWindowController* delegate);
    // Stops and joins the listener thread (the thread holds the manager while it runs, so
    // this comes before the last release).
    void stopListener();

    // ---- Internal steps, open to tests.

    // 0 delivered, -2 timed out, -8 the listener is another user's, -1 otherwise.
    KResult sendToRunningInstance(const std::string& argumentBytes);
    void startListener();
    void listenerMain();
    // Takes the next connection into the clients; false when the listener cannot go on.
    bool acceptClient(int listener, std::vector<KSmartPtr<VLInstanceClient>>& clients);
    // A read of `length` bytes consumes the complete message names at the head of the client's
    // bytes; a length of 0 or less (closed, or the read failed) ends the message, handing on a
    // command line. False when the client is done.
    bool clientDataReceived(VLInstanceClient* client, const char* bytes, ssize_t length);
    void removeClient(std::vector<KSmartPtr<VLInstanceClient>>& clients, VLInstanceClient* client);
    void showMainWindow();
    void applyCommandLine(KData* bytes);

    // True when the socket's peer runs as this process's effective user.
    static bool peerIsSameUser(int descriptor);
    // The NUL-terminated pieces of `bytes`; a piece after the last NUL is dropped.
    static std::vector<std::string> splitArguments(const char* bytes, size_t length);

private:
    bool bindListener(int descriptor);

    KSmartPtr<KString> m_socketPath;
    [[maybe_unused]] char** m_argv;
    [[maybe_unused]] int m_argc;
    bool m_primary;
    KSmartPtr<KThread> m_thread;
    // Written once to end the listener's wait; -1 while no listener runs.
    int m_wake = -1;
    KSmartPtr<VLMainWindowController> m_delegate;
};
