// DNS-SD browsing with avahi-core run inside the process: the library is loaded at run time and
// its entry points looked up by name; each browse run (poll object, server, browsers, resolvers,
// poll thread, computers found) is one KAvahiNoMutableState, made at start and dropped at stop.
#pragma once

#include "KNetScannerBonjour.h"

#include <avahi-common/simple-watch.h>
#include <avahi-core/core.h>
#include <avahi-core/lookup.h>

class KAvahiNoMutableState;

// The avahi-core entry points the scanner calls.
struct KAvahiCore {
    decltype(&avahi_simple_poll_new) simplePollNew = nullptr;
    decltype(&avahi_server_config_init) serverConfigInit = nullptr;
    decltype(&avahi_server_new) serverNew = nullptr;
    decltype(&avahi_simple_poll_get) simplePollGet = nullptr;
    decltype(&avahi_s_service_browser_new) serviceBrowserNew = nullptr;
    decltype(&avahi_simple_poll_quit) simplePollQuit = nullptr;
    decltype(&avahi_s_service_browser_free) serviceBrowserFree = nullptr;
    decltype(&avahi_s_service_resolver_free) serviceResolverFree = nullptr;
    decltype(&avahi_server_free) serverFree = nullptr;
    decltype(&avahi_server_config_free) serverConfigFree = nullptr;
    decltype(&avahi_simple_poll_free) simplePollFree = nullptr;
    decltype(&avahi_simple_poll_set_func) simplePollSetFunc = nullptr;
    decltype(&avahi_simple_poll_loop) simplePollLoop = nullptr;
    decltype(&avahi_s_service_resolver_new) serviceResolverNew = nullptr;
};

K_CLASS_STATICS(KNetScannerBonjourAvahi);

class KNetScannerBonjourAvahi : public KInherits<KNetScannerBonjour, KNetScannerBonjourAvahi_statics::typeNameVal> {
public:
    KNetScannerBonjourAvahi();
    ~KNetScannerBonjourAvahi() override;

    bool isAvailable() override;
    // Does nothing when avahi-core could not be loaded; a failed browse run shows as not running.
    void start() override;
    bool isRunning() override;
    void stop() override;
    // Browsing is continuous: nothing to do.
    void restart() override {}

    // 0 once the library and its entry points are there, else -1.
    int32_t libraryStatus() const { return m_libraryStatus; }
    const KAvahiCore& core() const { return m_core; }

    // Performs the servers handlers (main thread).
    void deliver(KArray* servers) { reportServers(servers); }

private:
    KAvahiCore m_core;
    int32_t m_libraryStatus = -1;
    KSmartPtr<KAvahiNoMutableState> m_state;
};
