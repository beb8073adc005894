#include "application/KApp.h"

#include "core/KClassFactory.h"

KApp::KApp() : m_terminating(false) {}

KApp::~KApp() = default;

bool KApp::isGUIApplication() { return false; }

bool KApp::isBackgroundOnly() { return false; }

void KApp::applicationWillTerminate() {}

void KApp::setTerminating() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_terminating = true;
}

bool KApp::isTerminating() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_terminating;
}

KSmartPtr<KApp> KApp::sharedApp() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return nullptr;
    return kQueryClass<KApp>(factory->sharedInstance(true, KApp_statics::typeNameVal));
}
