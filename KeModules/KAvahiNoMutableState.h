// One browse run of the avahi-core scanner. Its recursive mutex guards the run and every call into
// avahi-core: the poll thread holds it except while it waits in poll, so every avahi callback runs
// with it held. Deliveries go to the main thread; they find the scanner through a pointer that the
// scanner clears before it lets the run go, so a late delivery reaches nobody.
#pragma once

#include "KNetScannerBonjourAvahi.h"
#include "core/KDictionary.h"
#include "core/KRecursiveMutex.h"
#include "core/KThread.h"

#include <string>
#include <vector>

K_CLASS_STATICS(KAvahiNoMutableState);

class KAvahiNoMutableState : public KInherits<KObject, KAvahiNoMutableState_statics::typeNameVal> {
public:
    KAvahiNoMutableState(KNetScannerBonjourAvahi* scanner, KArray* serviceTypes);
    ~KAvahiNoMutableState() override;

    int32_t startResult() const { return m_startResult; }
    // The scanner goes away: deliveries still queued reach nobody.
    void detachScanner();

    // The TXT strings as attributes: key and value around the first "=", trimmed; strings without
    // "=" are skipped.
    static KSmartPtr<KMutableDictionary> attributesFromTXT(AvahiStringList* txt);

    // Room for the server configuration of every avahi-core version the scanner knows.
    static constexpr size_t kConfigBlockSize = 448;
    // Sets a configuration block that avahi_server_config_init filled (over 0xFF bytes) to IPv4
    // only and nothing published about this computer, at the offsets of the layout the library's
    // writes show; false for a layout it does not know.
    static bool configureForBrowsing(uint8_t* block);

private:
    struct Resolver {
        AvahiSServiceResolver* resolver;
        std::string name, type, domain;
    };

    int32_t setUp();
    void tearDown();
    void pollThreadMain();
    void deliverServers(KArray* servers);
    void delivery();

    static void serverCallback(AvahiServer* server, AvahiServerState state, void* userdata);
    static int pollWithMutexReleased(struct pollfd* fds, unsigned int count, int timeout, void* userdata);
    static void browseCallback(AvahiSServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol,
                               AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                               AvahiLookupResultFlags flags, void* userdata);
    static void serviceResolverCallback(AvahiSServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol,
                                        AvahiResolverEvent event, const char* name, const char* type,
                                        const char* domain, const char* hostName, const AvahiAddress* address,
                                        uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags flags,
                                        void* userdata);
    void removeService(const char* name, const char* type, const char* domain);
    void takeResolved(AvahiSServiceResolver* resolver, const char* name, const char* type, const char* domain,
                      const char* hostName, const AvahiAddress* address, uint16_t port, AvahiStringList* txt);

    KRecursiveMutex m_mutex;
    KNetScannerBonjourAvahi* m_scanner;
    const KAvahiCore m_core;
    KSmartPtr<KArray> m_serviceTypes;
    std::vector<AvahiSServiceBrowser*> m_browsers;
    std::vector<Resolver> m_resolvers;
    KSmartPtr<KThread> m_thread;
    AvahiSimplePoll* m_poll = nullptr;
    // The library's configuration structure, whose size depends on its version: it is laid out
    // by the library's own defaults call, not by the header the program was built with.
    alignas(8) uint8_t m_configBlock[kConfigBlockSize];
    AvahiServerConfig* m_configPointer = nullptr;
    AvahiServer* m_server = nullptr;
    KSmartPtr<KMutableDictionary> m_found;
    int32_t m_startResult = -1;
};
