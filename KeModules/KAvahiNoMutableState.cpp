#include "KAvahiNoMutableState.h"

#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"

#include <poll.h>

#include <cstring>

namespace {

const char* const kModule = "AvahiBonjour";

typedef KLocker<KRecursiveMutex> Lock;

KSmartPtr<KString> withDot(const char* text) {
    std::string value = text ? text : "";
    if (value.empty() || value.back() != '.')
        value += '.';
    return KString::stringWithUTF8String(value.c_str());
}

KSmartPtr<KString> trimmedUTF8(const uint8_t* bytes, size_t length) {
    KSmartPtr<KString> text =
        KString::stringWithUTF8String(std::string(reinterpret_cast<const char*>(bytes), length).c_str());
    return text ? text->stringByTrimmingWhitespace() : nullptr;
}

}  // namespace

KAvahiNoMutableState::KAvahiNoMutableState(KNetScannerBonjourAvahi* scanner, KArray* serviceTypes)
    : m_scanner(scanner),
      m_core(scanner->core()),
      m_serviceTypes(serviceTypes),
      m_found(KMutableDictionary::dictionary()) {
    std::memset(m_configBlock, 0, sizeof m_configBlock);
    m_startResult = setUp();
    if (m_startResult != 0) {
        tearDown();
        logMessage(kModule, this, kLogDebug, "Error of start avahi bonjurn net scanner.");
        return;
    }
    // The poll loop is what brings a server that was not running at once to its running state.
    if (!m_thread)
        serverCallback(m_server, AVAHI_SERVER_RUNNING, this);
}

KAvahiNoMutableState::~KAvahiNoMutableState() { tearDown(); }

void KAvahiNoMutableState::detachScanner() {
    Lock lock(m_mutex);
    m_scanner = nullptr;
}

int32_t KAvahiNoMutableState::setUp() {
    Lock lock(m_mutex);
    m_poll = m_core.simplePollNew();
    if (!m_poll) {
        logMessage(kModule, this, kLogDebug, "avahi_simple_poll_new -> null.");
        return -1;
    }
    // The structure's size differs between library versions: a block larger than any of them is
    // filled with ones, so that the words the library's defaults leave untouched tell its layout.
    std::memset(m_configBlock, 0xFF, sizeof m_configBlock);
    AvahiServerConfig* block = reinterpret_cast<AvahiServerConfig*>(m_configBlock);
    m_configPointer = m_core.serverConfigInit(block);
    if (m_configPointer != block) {
        logMessage(kModule, this, kLogDebug, "avahi_server_config_init -> null.");
        m_configPointer = nullptr;
        return -1;
    }
    if (!configureForBrowsing(m_configBlock)) {
        logMessage(kModule, this, kLogDebug, "avahi version detect fail.");
        return -1;
    }
    int error = 0;
    m_server = m_core.serverNew(m_core.simplePollGet(m_poll), m_configPointer, &KAvahiNoMutableState::serverCallback,
                                this, &error);
    if (!m_server) {
        logMessage(kModule, this, kLogDebug, "avahi_server_new -> null error: %d", error);
        return -1;
    }
    for (uint64_t i = 0; m_serviceTypes && i < m_serviceTypes->count(); ++i) {
        KSmartPtr<KString> type = m_serviceTypes->stringAtIndex(i);
        if (!type)
            continue;
        AvahiSServiceBrowser* browser =
            m_core.serviceBrowserNew(m_server, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, type->UTF8String(), "local.",
                                     AvahiLookupFlags(0), &KAvahiNoMutableState::browseCallback, this);
        if (browser)
            m_browsers.push_back(browser);
        else
            logMessage(kModule, this, kLogDebug, "Can not add browser for service: %s", type->UTF8String());
    }
    if (m_browsers.empty()) {
        logMessage(kModule, this, kLogDebug, "browsers count = 0.");
        return -1;
    }
    return 0;
}

void KAvahiNoMutableState::serverCallback(AvahiServer*, AvahiServerState state, void* userdata) {
    KAvahiNoMutableState* self = static_cast<KAvahiNoMutableState*>(userdata);
    if (state != AVAHI_SERVER_RUNNING)
        return;
    Lock lock(self->m_mutex);
    // A second report of the running state must not start a second poll loop.
    if (self->m_thread)
        return;
    logMessage(kModule, self, kLogDebug, "starting thread");
    self->m_thread =
        KThread::threadWithSelector(kBind(self, &KAvahiNoMutableState::pollThreadMain), "KAvahiNoMutableState", false);
    if (self->m_thread)
        self->m_thread->start();
}

int KAvahiNoMutableState::pollWithMutexReleased(struct pollfd* fds, unsigned int count, int timeout, void* userdata) {
    KRecursiveMutex* mutex = static_cast<KRecursiveMutex*>(userdata);
    mutex->unlock();
    const int result = ::poll(fds, count, timeout);
    mutex->lock();
    return result;
}

void KAvahiNoMutableState::pollThreadMain() {
    Lock lock(m_mutex);
    m_core.simplePollSetFunc(m_poll, &KAvahiNoMutableState::pollWithMutexReleased, &m_mutex);
    const int result = m_core.simplePollLoop(m_poll);
    logMessage(kModule, this, kLogDebug, "Avahi pool quit: %d", result);
}

void KAvahiNoMutableState::browseCallback(AvahiSServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                                          AvahiBrowserEvent event, const char* name, const char* type,
                                          const char* domain, AvahiLookupResultFlags, void* userdata) {
    KAvahiNoMutableState* self = static_cast<KAvahiNoMutableState*>(userdata);
    Lock lock(self->m_mutex);
    name = name ? name : "";
    type = type ? type : "";
    domain = domain ? domain : "";
    if (event == AVAHI_BROWSER_NEW) {
        logMessage(kModule, self, kLogDebug, "Add [%d] [%d] [%d] %s:%s:%s\n", int(interface), int(protocol), 0, name,
                   type, domain);
        AvahiSServiceResolver* resolver = self->m_core.serviceResolverNew(
            self->m_server, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, name, type, domain, AVAHI_PROTO_INET,
            AvahiLookupFlags(0), &KAvahiNoMutableState::serviceResolverCallback, self);
        if (resolver)
            self->m_resolvers.push_back(Resolver{resolver, name, type, domain});
        else
            logMessage(kModule, self, kLogDebug, "Can not add resolver for service: %s %s %s", name, type, domain);
    } else if (event == AVAHI_BROWSER_REMOVE) {
        self->removeService(name, type, domain);
    }
}

void KAvahiNoMutableState::removeService(const char* name, const char* type, const char* domain) {
    KSmartPtr<KString> serviceName = KString::stringWithUTF8String(name);
    KSmartPtr<KString> serviceType = withDot(type);
    KSmartPtr<KString> serviceDomain = withDot(domain);
    KSmartPtr<KMutableArray> keys = m_found->allKeys();
    for (uint64_t k = 0; k < keys->count(); ++k) {
        KSmartPtr<KNetScannerServer> computer = m_found->objectForKey(keys->objectPointerAtIndex(k)).get()
                                                    ? KSmartPtr<KNetScannerServer>(kQueryClass<KNetScannerServer>(
                                                          m_found->objectForKey(keys->objectPointerAtIndex(k))))
                                                    : nullptr;
        if (!computer)
            continue;
        KSmartPtr<KArray> services = computer->services();
        for (uint64_t s = 0; s < services->count(); ++s) {
            KSmartPtr<KNetScannerService> service = services->objectOfClassAtIndex<KNetScannerService>(s);
            if (!service || !KObject::objectsEqual(service->domain, serviceDomain) ||
                !KObject::objectsEqual(service->serviceName, serviceName) ||
                !KObject::objectsEqual(service->serviceType, serviceType))
                continue;
            computer->removeService(service);
            break;
        }
        if (computer->serviceCount() == 0) {
            const int before = int(m_found->count());
            m_found->removeObjectForKey(keys->objectPointerAtIndex(k));
            logMessage(kModule, this, kLogDebug, "Removed server: %s %s %d -> %d", name, domain, before,
                       int(m_found->count()));
            break;
        }
    }
    delivery();
}

bool KAvahiNoMutableState::configureForBrowsing(uint8_t* block) {
    static_assert(sizeof(AvahiServerConfig) <= kConfigBlockSize, "the configuration block is too small");
    auto word = [block](size_t offset) {
        uint32_t value;
        std::memcpy(&value, block + offset, sizeof value);
        return value;
    };
    auto set = [block](size_t offset, int32_t value) { std::memcpy(block + offset, &value, sizeof value); };
    constexpr uint32_t kUntouched = 0xFFFFFFFF;
    size_t disablePublishing = 0;
    size_t publishAAAAOnIPv4 = 0;
    if (word(216) == kUntouched) {
        disablePublishing = 176;
        publishAAAAOnIPv4 = 188;
    } else if (word(216) == 0 && (word(220) == kUntouched || (word(220) == 0 && word(224) == kUntouched))) {
        // The structure ends with its rate-limit burst at 216. Libraries that clear the whole
        // structure clear its tail padding at 220 too (avahi 0.8 on 64-bit); the word at 224, past
        // its end, is untouched either way.
        disablePublishing = 184;
        publishAAAAOnIPv4 = 196;
    } else {
        return false;
    }
    // use_ipv6, publish_hinfo, publish_addresses, publish_workstation, publish_domain.
    for (size_t offset : {20, 40, 44, 48, 52})
        set(offset, 0);
    set(publishAAAAOnIPv4, 0);
    set(disablePublishing, 1);
    return true;
}

KSmartPtr<KMutableDictionary> KAvahiNoMutableState::attributesFromTXT(AvahiStringList* txt) {
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    for (AvahiStringList* entry = txt; entry; entry = entry->next) {
        if (entry->size == 0)
            continue;
        const uint8_t* bytes = entry->text;
        const void* equals = std::memchr(bytes, '=', entry->size);
        if (!equals)
            continue;
        const size_t keyLength = size_t(static_cast<const uint8_t*>(equals) - bytes);
        KSmartPtr<KString> key = trimmedUTF8(bytes, keyLength);
        KSmartPtr<KString> value = trimmedUTF8(bytes + keyLength + 1, entry->size - keyLength - 1);
        if (key && value)
            attributes->setObjectForKey(value, key);
    }
    return attributes;
}

void KAvahiNoMutableState::serviceResolverCallback(AvahiSServiceResolver* resolver, AvahiIfIndex,
                                                   AvahiProtocol protocol, AvahiResolverEvent event, const char* name,
                                                   const char* type, const char* domain, const char* hostName,
                                                   const AvahiAddress* address, uint16_t port, AvahiStringList* txt,
                                                   AvahiLookupResultFlags, void* userdata) {
    KAvahiNoMutableState* self = static_cast<KAvahiNoMutableState*>(userdata);
    Lock lock(self->m_mutex);
    if (!name || !type || !domain || !hostName || !address || protocol != AVAHI_PROTO_INET ||
        event != AVAHI_RESOLVER_FOUND)
        return;
    self->takeResolved(resolver, name, type, domain, hostName, address, port, txt);
}

void KAvahiNoMutableState::takeResolved(AvahiSServiceResolver* resolver, const char* name, const char* type,
                                        const char* domain, const char* hostName, const AvahiAddress* address,
                                        uint16_t port, AvahiStringList* txt) {
    KSmartPtr<KMutableDictionary> attributes = attributesFromTXT(txt);
    logMessage(kModule, this, kLogDebug, "ServiceResolverCallback finished: %s %s %s %s", name, type, domain, hostName);
    KSmartPtr<KString> host = KString::stringWithUTF8String(hostName);
    bool cloud = false;
    if (attributes->count() > 0) {
        if (KSmartPtr<KString> uid = attributes->stringForKey(KSTR("uid"))) {
            host = uid->stringByAppendingString(KNetScannerBonjour::cloudHostSuffix());
            cloud = true;
        }
    }
    const std::string hostText = host ? host->UTF8String() : "";
    if (hostText.size() > 5 && hostText.compare(hostText.size() - 5, 5, "local") == 0)
        host = KString::stringWithUTF8String((hostText + ".").c_str());
    KSmartPtr<KNetScannerServer> computer(kQueryClass<KNetScannerServer>(m_found->objectForKey(host)));
    if (computer) {
        logMessage(kModule, this, kLogDebug, "reuse server: %s", host->UTF8String());
    } else {
        computer = KNetScannerServer::initWithString(host);
        if (!cloud)
            computer->setAddress(KSocketAddress::addressWithIPv4(address->data.ipv4.address));
        m_found->setObjectForKey(computer, host);
    }
    KSmartPtr<KString> serviceDomain = withDot(domain);
    KSmartPtr<KString> serviceType = withDot(type);
    const int32_t proto = KNetScannerBonjour::serviceKindForType(serviceType);
    if (proto != 255) {
        KSmartPtr<KNetScannerService> service = computer->serviceWithProtoAndPort(proto, port);
        if (!service) {
            service = KNetScannerService::serviceWithType(proto, port, true, 0, 0);
            computer->addService(service);
        }
        service->domain = serviceDomain;
        service->serviceName = KString::stringWithUTF8String(name);
        service->serviceType = serviceType;
        if (attributes->count() > 0)
            service->txtRecord = attributes;
        delivery();
    }
    for (size_t i = 0; i < m_resolvers.size(); ++i) {
        if (m_resolvers[i].resolver != resolver)
            continue;
        m_core.serviceResolverFree(resolver);
        logMessage(kModule, this, kLogDebug, "Removed resolver: %s %s %s", m_resolvers[i].name.c_str(),
                   m_resolvers[i].type.c_str(), m_resolvers[i].domain.c_str());
        m_resolvers.erase(m_resolvers.begin() + long(i));
        break;
    }
}

void KAvahiNoMutableState::delivery() {
    KSmartPtr<KMutableArray> servers = m_found->allValues();
    performSelectorOnRunLoop(kBind(this, &KAvahiNoMutableState::deliverServers, KSmartPtr<KArray>(servers)), nullptr,
                             false);
}

void KAvahiNoMutableState::deliverServers(KArray* servers) {
    Lock lock(m_mutex);
    if (m_scanner)
        m_scanner->deliver(servers);
}

void KAvahiNoMutableState::tearDown() {
    m_mutex.lock();
    KSmartPtr<KThread> thread = m_thread;
    if (thread && m_poll) {
        m_mutex.unlock();
        m_core.simplePollQuit(m_poll);
        thread->cancel();
        thread->join();
        m_mutex.lock();
        m_thread = nullptr;
    }
    for (AvahiSServiceBrowser* browser : m_browsers)
        m_core.serviceBrowserFree(browser);
    m_browsers.clear();
    for (Resolver& resolver : m_resolvers)
        m_core.serviceResolverFree(resolver.resolver);
    m_resolvers.clear();
    if (m_server)
        m_core.serverFree(m_server);
    m_server = nullptr;
    if (m_configPointer)
        m_core.serverConfigFree(m_configPointer);
    m_configPointer = nullptr;
    if (m_poll)
        m_core.simplePollFree(m_poll);
    m_poll = nullptr;
    m_found->removeAllObjects();
    m_mutex.unlock();
}
