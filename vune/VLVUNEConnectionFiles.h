// The file channel of a file-transfer VUNE session, owned by its VLRemoteConnectionVLP: opened
// once the session has started, it tells the connection's fileClientObservers when the server's
// capabilities have arrived, and the owner then makes its file manager over it. Without its file
// channel a file-transfer session has nothing left to do: it ends with the channel's error.
//
// It keeps its state under the connection's mutex, as the rest of the connection does; the file
// module's lock comes before that mutex.
#pragma once

#include "files/VLPFileClient.h"

#include "core/KObject.h"

class MVLFXController;
class MVLFXWindowController;
class RFBServerSettings;
class VLPTransportDest;
class VLPTransportSrc;
class VLRemoteConnectionVLP;

class VLVUNEConnectionFiles {
public:
    explicit VLVUNEConnectionFiles(VLRemoteConnectionVLP& connection) : m_connection(connection) {}
    VLVUNEConnectionFiles(const VLVUNEConnectionFiles&) = delete;
    VLVUNEConnectionFiles& operator=(const VLVUNEConnectionFiles&) = delete;

    // With the connection's mutex held (let go while the module starts): the file channel over
    // the session's transport, once.
    void open(VLPTransportSrc* source, VLPTransportDest* destination);
    // With the mutex held: the module, whether or not its channel has started (null without one).
    KSmartPtr<VLPFileClient> module() const { return m_files; }
    // With the mutex held: the module for the caller to stop, the channel forgotten.
    KSmartPtr<VLPFileClient> take();
    // With the mutex held: the module once its channel has started, else null.
    KSmartPtr<VLPFileClient> readyClient() const { return m_ready ? m_files : nullptr; }
    // A file manager over the started channel (null before), for the entry's settings.
    static KSmartPtr<MVLFXController> makeFileManager(VLPFileClient* files, RFBServerSettings* settings,
                                                      MVLFXWindowController* window);

    // The module's start report (forwarded by the connection, the report's target): the session
    // plays and the owner hears of the file client.
    void onStarted(MVLPFileClient* files);

private:
    void onFailed(KResult code, const char* text);

    VLRemoteConnectionVLP& m_connection;
    KSmartPtr<VLPFileClient> m_files;
    bool m_ready = false;
};
