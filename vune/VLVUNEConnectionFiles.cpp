#include "VLVUNEConnectionFiles.h"

#include "VLRemoteConnectionVLP.h"
#include "filemanager/VLFXController.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KSelector.h"

namespace {
const char kModule[] = "RemoteConnVLP";

}  // namespace

void VLVUNEConnectionFiles::open(VLPTransportSrc* source, VLPTransportDest* destination) {
    VLRemoteConnectionVLP& c = m_connection;
    if (m_files || c.m_stopped || !source || !destination)
        return;
    logMessage(kModule, &c, kLogDebug, "Starting files");
    KSmartPtr<VLPFileClient> files(kQueryClass<VLPFileClient>(
        KClassFactory::shared()->createInstance(true, MVLPFileClient_statics::typeNameVal, 0)));
    if (!files) {
        c.failWith(KResultNotImplemented, nullptr);
        return;
    }
    m_files = files;
    KSmartPtr<VLPTransportSrc> heldSource(source);
    KSmartPtr<VLPTransportDest> heldDestination(destination);
    // The module's lock comes before the connection's (its start is told here with the module's
    // lock held): it is set up and started with the mutex let go.
    c.m_mutex.unlock();
    files->startSelectors.push_back(kSelector(&c, &VLRemoteConnectionVLP::onFilesStarted));
    VLVUNEConnectionFiles* self = this;
    files->addErrorSubscriber([self](VLPClientModule*, KResult code, const char* text) { self->onFailed(code, text); });
    const KResult started = files->start(heldSource.get(), heldDestination.get());
    c.m_mutex.lock();
    if (started < 0)
        logMessage(kModule, &c, kLogDebug, "file client did not start: %d", int(started));
}

void VLVUNEConnectionFiles::onStarted(MVLPFileClient* files) {
    VLRemoteConnectionVLP& c = m_connection;
    {
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        if (c.m_stopped || !m_files || static_cast<MVLPFileClient*>(m_files.get()) != files || m_ready)
            return;
        m_ready = true;
        logMessage(kModule, &c, kLogDebug, "fileDidStart");
        c.setState(VLRemoteConnectionVLP::statePlaying);
    }
    performSelectorsWithObject(c.fileClientObservers, &c);
}

void VLVUNEConnectionFiles::onFailed(KResult code, const char* text) {
    VLRemoteConnectionVLP& c = m_connection;
    logMessage(kModule, nullptr, kLogDebug, "fileDidFail %d %s", int(code), text ? text : "(null)");
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    if (c.m_stopped)
        return;
    c.m_lastError = text ? KString::stringWithUTF8String(text) : nullptr;
    c.failWith(code, nullptr);
    c.m_condition->broadcast();
}

KSmartPtr<VLPFileClient> VLVUNEConnectionFiles::take() {
    KSmartPtr<VLPFileClient> files = std::move(m_files);
    m_files = nullptr;
    m_ready = false;
    return files;
}

KSmartPtr<MVLFXController> VLVUNEConnectionFiles::makeFileManager(VLPFileClient* files, RFBServerSettings* settings,
                                                                  MVLFXWindowController* window) {
    if (!files)
        return nullptr;
    return kNew<VLFXController>(files, settings, window);
}
