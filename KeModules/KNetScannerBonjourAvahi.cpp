#include "KNetScannerBonjourAvahi.h"

#include "KAvahiNoMutableState.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "system/KDLL.h"

namespace {

const char* const kModule = "AvahiBonjour";

template <class F>
bool link(KDLL* library, const char* name, F* slot) {
    *slot = reinterpret_cast<F>(library->symbol(KString::stringWithUTF8String(name)));
    if (*slot)
        return true;
    logMessage(kModule, nullptr, kLogInfo, "Can not link proc: %s from avahi core", name);
    return false;
}

}  // namespace

KNetScannerBonjourAvahi::KNetScannerBonjourAvahi() {
    KSmartPtr<KDLL> library = KDLL::create();
    bool loaded = false;
    for (const char* name : {"libavahi-core.so", "libavahi-core.so.7", "libavahi-core.so.6", "libavahi-core.so.8"}) {
        if (library && library->load(KString::stringWithUTF8String(name)) == KResultOK) {
            loaded = true;
            break;
        }
    }
    if (!loaded) {
        logMessage(kModule, this, kLogInfo, "Can not load libavahi-core.so");
        return;
    }
    KAvahiCore& c = m_core;
    const bool linked = link(library, "avahi_simple_poll_new", &c.simplePollNew) &&
                        link(library, "avahi_server_config_init", &c.serverConfigInit) &&
                        link(library, "avahi_server_new", &c.serverNew) &&
                        link(library, "avahi_simple_poll_get", &c.simplePollGet) &&
                        link(library, "avahi_s_service_browser_new", &c.serviceBrowserNew) &&
                        link(library, "avahi_simple_poll_quit", &c.simplePollQuit) &&
                        link(library, "avahi_s_service_browser_free", &c.serviceBrowserFree) &&
                        link(library, "avahi_s_service_resolver_free", &c.serviceResolverFree) &&
                        link(library, "avahi_server_free", &c.serverFree) &&
                        link(library, "avahi_server_config_free", &c.serverConfigFree) &&
                        link(library, "avahi_simple_poll_free", &c.simplePollFree) &&
                        link(library, "avahi_simple_poll_set_func", &c.simplePollSetFunc) &&
                        link(library, "avahi_simple_poll_loop", &c.simplePollLoop) &&
                        link(library, "avahi_s_service_resolver_new", &c.serviceResolverNew);
    if (linked)
        m_libraryStatus = 0;
}

KNetScannerBonjourAvahi::~KNetScannerBonjourAvahi() {
    if (m_state)
        m_state->detachScanner();
}

bool KNetScannerBonjourAvahi::isAvailable() { return m_state && m_state->startResult() == 0; }

bool KNetScannerBonjourAvahi::isRunning() { return isAvailable(); }

void KNetScannerBonjourAvahi::start() {
    if (m_libraryStatus != 0)
        return;
    // Deliveries the old run still has queued are dropped: they would put its list of computers
    // over the new run's.
    if (m_state) {
        m_state->detachScanner();
        m_state = nullptr;
    }
    m_state = kNew<KAvahiNoMutableState>(this, m_serviceTypes);
}

void KNetScannerBonjourAvahi::stop() {
    logMessage(kModule, this, kLogDebug, "stopping");
    // Deliveries still queued are dropped: a stopped scan reports nothing more.
    if (m_state) {
        m_state->detachScanner();
        m_state = nullptr;
    }
}
