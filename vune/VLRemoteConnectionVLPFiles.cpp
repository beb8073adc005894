// The file channel of a file-transfer VUNE session: opened once the session has started, it
// tells the connection's fileClientObservers when the server's capabilities have arrived, and
// the owner then makes its file manager over it.
#include "VLRemoteConnectionVLP.h"
#include "filemanager/VLFXController.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KSelector.h"

namespace {
const char kModule[] = "RemoteConnVLP";
}  // namespace

void VLRemoteConnectionVLP::openFiles() {
    if (m_files || m_stopped || !m_transportSource || !m_transportDestination)
        return;
    logMessage(kModule, this, kLogDebug, "Starting files");
    KSmartPtr<VLPFileClient> files(kQueryClass<VLPFileClient>(
        KClassFactory::shared()->createInstance(true, MVLPFileClient_statics::typeNameVal, 0)));
    if (!files) {
        failWith(KResultNotImplemented, nullptr);
        return;
    }
    m_files = files;
    KSmartPtr<VLPTransportSrc> source = m_transportSource;
    KSmartPtr<VLPTransportDest> destination = m_transportDestination;
    // The module's lock comes before this connection's (its start is told here with the module's
    // lock held): it is set up and started with the mutex let go.
    m_mutex.unlock();
    files->startSelectors.push_back(kSelector(this, &VLRemoteConnectionVLP::onFilesStarted));
    // Without its file channel a file-transfer session has nothing left to do: it ends with the
    // channel's error, which the viewer shows.
    VLRemoteConnectionVLP* self = this;
    files->addErrorSubscriber([self](VLPClientModule*, KResult code, const char* text) {
        logMessage(kModule, nullptr, kLogDebug, "fileDidFail %d %s", int(code), text ? text : "(null)");
        KLocker<KRecursiveMutex> lock(self->m_mutex);
        if (self->m_stopped)
            return;
        self->m_lastError = text ? KString::stringWithUTF8String(text) : nullptr;
        self->failWith(code, nullptr);
        self->m_condition->broadcast();
    });
    const KResult started = files->start(source.get(), destination.get());
    m_mutex.lock();
    if (started < 0)
        logMessage(kModule, this, kLogDebug, "file client did not start: %d", int(started));
}

void VLRemoteConnectionVLP::onFilesStarted(MVLPFileClient* files) {
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped || !m_files || static_cast<MVLPFileClient*>(m_files.get()) != files || m_filesReady)
            return;
        m_filesReady = true;
        logMessage(kModule, this, kLogDebug, "fileDidStart");
        setState(statePlaying);
    }
    performSelectorsWithObject(fileClientObservers, this);
}

KSmartPtr<VLPFileClient> VLRemoteConnectionVLP::fileClient() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_filesReady ? m_files : nullptr;
}

KSmartPtr<MVLFXController> VLRemoteConnectionVLP::makeFileManager(MVLFXWindowController* window) {
    KSmartPtr<VLPFileClient> files = fileClient();
    if (!files)
        return nullptr;
    return kNew<VLFXController>(files.get(), m_settings.get(), window);
}
