/*
 * Keeps the computers of a server list as sections, one per scanner, each filtered by the search
 * text and sorted in the chosen order. A VLNetScannerView reads the servers of its scanner, drops
 * those that do not match and sorts the rest into an array of its own. VLServerListView holds the
 * sections, passes search and sort changes down to them and listens to the server list, finding
 * the section of a reported scanner by UID. Its own observers are told after a section has been
 * brought up to date, so they can read the new contents at once.
 */
#include "mainwindow/VLServerListView.h"

#include "core/KLog.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLServerInfo.h"
#include "serverlist/VLCloudSettings.h"
#include "system/KLocalize.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kModule[] = "ServerListView";

// Text order by UTF-16 unit, a prefix first; ignoring case compares each unit lower-cased on its
// own (as a search matches). A missing text compares as the empty one.
int compareText(KString* first, KString* second, bool ignoreCase) {
    KSmartPtr<KString> empty = KSTR("");
    const int64_t order = KString::compareStrings(first ? first : empty.get(), second ? second : empty.get(),
                                                  ignoreCase ? uint64_t(KStringCaseInsensitiveSearch) : uint64_t(0));
    // Reduced to its sign before it becomes an int: a 64-bit result such as 4294967296 cut to 32
    // bits would be 0 and make different texts look equal.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Compares rather than subtracts, since 1 - 2 in unsigned arithmetic wraps to a huge positive
// number.
int compareNumbers(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Null for settings that are not RFBServerSettings; compareText then treats the address as empty.
KSmartPtr<KString> addressOf(VLCommonSettings* server) {
    auto* settings = kQueryClass<RFBServerSettings>(server);
    return settings ? settings->address() : nullptr;
}

bool hasText(KString* text) { return text && text->length() > 0; }

// A dotted IPv4 address as one number, the first octet most significant.
bool dottedIPv4(KString* address, uint32_t* value) {
    if (!address)
        return false;
    const std::string text = address->UTF8String();
    struct in_addr parsed = {};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    *value = ntohl(parsed.s_addr);
    return true;
}

// Looks at nothing but the name, so the address order can break its ties here while compareByName
// breaks its own by address, without the two calling each other forever.
int compareNamesOnly(VLCommonSettings* a, VLCommonSettings* b) { return compareText(a->name(), b->name(), true); }

KSmartPtr<KString> userNameOf(VLCommonSettings* server) {
    auto* settings = kQueryClass<RFBServerSettings>(server);
    return settings ? settings->authUsername() : nullptr;
}

// Whether the text holds the search string, each unit lower-cased.
bool containsIgnoringCase(KString* text, KString* lowered) {
    // The caller passes lowered already in lower case; only the text is converted here, so a
    // capital left in lowered would never match.
    if (!text)
        return false;
    KSmartPtr<KString> lowerText = text->lowercaseString();
    return lowerText && !lowerText->rangeOfString(lowered).isNotFound();
}

}  // namespace

// ---- VLNetScannerView

int VLNetScannerView::addressRank(VLCommonSettings* server, uint32_t* ipv4) {
    // Ascending order puts host names and missing addresses (1) first, then IPv4 addresses (2),
    // then computers with a machine UID (5). The UID is tested first, so such a computer is never
    // placed by its address. *ipv4 is filled only when the result is 2.
    if (hasText(server->agentMachineUID()))
        return 5;
    if (!kQueryClass<RFBServerSettings>(server))
        return 1;
    return dottedIPv4(addressOf(server), ipv4) ? 2 : 1;
}

// Computers of different kinds are ordered by rank alone; the values are compared only within one
// kind, as UIDs with case, as numbers, or as text without case. Mixing these rules across kinds
// could give a circular order, which a sort cannot handle.
int64_t VLNetScannerView::compareByAddress(VLCommonSettings* a, VLCommonSettings* b) {
    uint32_t ipA = 0;
    uint32_t ipB = 0;
    const int rankA = addressRank(a, &ipA);
    const int rankB = addressRank(b, &ipB);
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    if (rankA == 5)
        return compareText(a->agentMachineUID(), b->agentMachineUID(), false);
    if (rankA == 2)
        return compareNumbers(ipA, ipB);
    return compareText(addressOf(a), addressOf(b), true);
}

int64_t VLNetScannerView::compareByName(VLCommonSettings* a, VLCommonSettings* b) {
    const int byName = compareNamesOnly(a, b);
    return byName ? byName : compareByAddress(a, b);
}

// Gives 0, 1, 5 or 6. Being reachable outweighs having connections: a reachable computer without
// connections (5) still ranks above an unreachable one that has some (1).
int VLNetScannerView::availabilityRank(VLCommonSettings* server) {
    KSmartPtr<VLServerInfo> info = server->scannedServerInfo();
    if (!info)
        return 0;
    int rank = info->isReachable() ? 5 : 0;
    KSmartPtr<KMutableArray> connections = info->connections();
    if (connections && connections->count() > 0)
        rank += 1;
    return rank;
}

// The higher rank comes first, the reverse of the address ranks, so ascending order starts with
// the reachable computers. Equal ranks fall back to name, then address.
int64_t VLNetScannerView::compareByAvailability(VLCommonSettings* a, VLCommonSettings* b) {
    const int rankA = availabilityRank(a);
    const int rankB = availabilityRank(b);
    if (rankA != rankB)
        return rankA > rankB ? -1 : 1;
    return compareByName(a, b);
}

VLNetScannerView::VLNetScannerView(VLNetScanner* scanner)
    : m_servers(KMutableArray::array()), m_searchString(KSTR("")) {
    setScanner(scanner);
}

VLNetScannerView::~VLNetScannerView() = default;

void VLNetScannerView::setScanner(VLNetScanner* scanner) {
    m_scanner = scanner;
    reload();
}

void VLNetScannerView::setSearchString(KString* text) {
    m_searchString = text;
    reload();
}

// Checking neighbours is enough because the order is transitive. Equal neighbours count as sorted,
// which matches the stable sort in sortServers.
bool VLNetScannerView::isSorted() const {
    for (uint64_t i = 1; m_servers && i < m_servers->count(); ++i) {
        auto* before = kQueryClass<VLCommonSettings>(m_servers->objectPointerAtIndex(i - 1));
        auto* after = kQueryClass<VLCommonSettings>(m_servers->objectPointerAtIndex(i));
        if (before && after && compareServers(before, after) > 0)
            return false;
    }
    return true;
}

// Returns true only when computers really moved, which the caller uses to decide whether to
// notify. The array is reordered in place, so whoever holds it sees the new order, unlike reload,
// which puts a new array in its place.
bool VLNetScannerView::setSortType(int32_t type, bool descending) {
    m_sortType = type;
    m_descending = descending;
    if (!m_servers || isSorted())
        return false;
    sortServers(m_servers);
    return true;
}

void VLNetScannerView::reload() {
    // Whoever still holds the array handed out before sees it emptied, not stale.
    if (m_servers)
        m_servers->removeAllObjects();
    KSmartPtr<KMutableArray> shown = KMutableArray::array();
    KSmartPtr<KArray> servers = m_scanner ? m_scanner->servers() : nullptr;
    for (uint64_t i = 0; servers && i < servers->count(); ++i) {
        auto* server = kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(i));
        if (server && matchesSearch(server))
            shown->addObject(server);
    }
    sortServers(shown);
    m_servers = shown;
}

int64_t VLNetScannerView::compareServers(VLCommonSettings* first, VLCommonSettings* second) const {
    return compare(first, second, m_sortType, m_descending);
}

// Negative when first belongs before second. An unlisted sort type yields 0 for every pair, which
// leaves the computers in the order they already have.
int64_t VLNetScannerView::compare(VLCommonSettings* first, VLCommonSettings* second, int32_t type, bool descending) {
    if (first == second)
        return 0;
    int64_t result = 0;
    switch (type) {
    case VLServerSortByName:
        result = compareByName(first, second);
        break;
    case VLServerSortByAddress:
        result = compareByAddress(first, second);
        if (!result)
            result = compareNamesOnly(first, second);
        break;
    case VLServerSortByOnlineStatus:
        result = compareByAvailability(first, second);
        break;
    case VLServerSortByOS:
        // Computers of another system have no display name and come first.
        result = compareText(first->hostOSDisplayName(), second->hostOSDisplayName(), false);
        if (!result)
            result = compareByAvailability(first, second);
        break;
    case VLServerSortByProtocols:
        result = compareText(first->protocolsDescription(), second->protocolsDescription(), false);
        if (!result)
            result = compareByAvailability(first, second);
        break;
    case VLServerSortByUserName: {
        KSmartPtr<KString> userA = userNameOf(first);
        KSmartPtr<KString> userB = userNameOf(second);
        // The computers without a user name lead in either direction.
        if (!userA != !userB)
            return userA ? 1 : -1;
        // Both names are present or both are missing at this point, so testing one is enough.
        if (userA)
            result = compareText(userA, userB, false);
        if (!result)
            result = compareByName(first, second);
        break;
    }
    default:
        break;
    }
    // Negation turns the tie-breaks around as well: descending by system also lists unreachable
    // computers before reachable ones within one system. The user name case returns early where
    // just one name is missing, to escape this.
    return descending ? -result : result;
}

// A null or empty search matches everything. Otherwise the text may occur anywhere in the address,
// the name or, for VLCloudSettings, the machine UID.
bool VLNetScannerView::matchesSearch(VLCommonSettings* server) const {
    if (!m_searchString || m_searchString->length() == 0)
        return true;
    KSmartPtr<KString> wanted = m_searchString->lowercaseString();
    if (auto* settings = kQueryClass<RFBServerSettings>(server)) {
        // SSH tunnel servers and the like are shown only while nothing is searched for.
        KSmartPtr<KString> type = settings->stringForKey(KSTR("connectionType"));
        // This refusal comes before the text checks, so a matching name does not bring such a
        // server back. A missing or unknown type passes on to them.
        if (type && !KString::stringsEqual(type, KSTR("connectionTypeUnknown")) && !settings->isScreenConnectionType())
            return false;
        if (containsIgnoringCase(settings->address(), wanted))
            return true;
    }
    if (containsIgnoringCase(server->name(), wanted))
        return true;
    auto* cloud = kQueryClass<VLCloudSettings>(server);
    return cloud && containsIgnoringCase(cloud->agentMachineUID(), wanted);
}

// Every element must be a VLCommonSettings, since the comparison uses it without a null check;
// reload adds no others.
void VLNetScannerView::sortServers(KMutableArray* servers) const {
    std::vector<KSmartPtr<VLCommonSettings>> items;
    items.reserve(servers->count());
    for (uint64_t i = 0; i < servers->count(); ++i)
        items.emplace_back(kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(i)));
    // Stability keeps computers that compare equal in their previous order, so they do not swap
    // places from one sort to the next.
    std::stable_sort(items.begin(), items.end(),
                     [this](const KSmartPtr<VLCommonSettings>& a, const KSmartPtr<VLCommonSettings>& b) {
                         return compareServers(a, b) < 0;
                     });
    // The smart pointers in items keep the computers alive while the array is empty.
    servers->removeAllObjects();
    for (const KSmartPtr<VLCommonSettings>& item : items)
        servers->addObject(item);
}

// ---- VLServerListView

VLServerListView::VLServerListView(VLServerList* serverList) : m_serverList(serverList) {
    m_sections = KMutableArray::array();
    if (m_serverList) {
        m_serverList->scannersChangedObservers.add(this, &VLServerListView::scannersChanged);
        m_serverList->scannerServersChangedObservers.add(this, &VLServerListView::scannerServersChanged);
        m_serverList->scannerStartedObservers.add(this, &VLServerListView::scannerStarted);
        m_serverList->scannerFinishedObservers.add(this, &VLServerListView::scannerFinished);
        m_attached = true;
    }
    rebuildSections();
}

VLServerListView::~VLServerListView() { detach(); }

// Can be called more than once: m_attached makes later calls, including the one from the
// destructor, do nothing. The sections stay as they were but no longer follow the server list.
void VLServerListView::detach() {
    if (m_attached && m_serverList) {
        m_serverList->scannersChangedObservers.remove(this);
        m_serverList->scannerServersChangedObservers.remove(this);
        m_serverList->scannerStartedObservers.remove(this);
        m_serverList->scannerFinishedObservers.remove(this);
    }
    m_attached = false;
}

KSmartPtr<VLNetScannerView> VLServerListView::scannerViewForScanner(VLNetScanner* scanner) {
    if (!scanner)
        return nullptr;
    // Scanners are equal by UID: a group replaced under its UID keeps its section.
    for (uint64_t i = 0; i < m_sections->count(); ++i) {
        auto* section = kQueryClass<VLNetScannerView>(m_sections->objectPointerAtIndex(i));
        KSmartPtr<VLNetScanner> shown = section ? section->scanner() : nullptr;
        if (shown && (shown.get() == scanner || KString::stringsEqual(shown->uid(), scanner->uid())))
            return section;
    }
    return nullptr;
}

void VLServerListView::setSearchString(KString* text) {
    m_searchString = text;
    for (uint64_t i = 0; i < m_sections->count(); ++i) {
        if (auto* section = kQueryClass<VLNetScannerView>(m_sections->objectPointerAtIndex(i)))
            applySearchString(text, section);
    }
}

// Compares after trimming, so typing a space after "mac" neither reloads the section nor notifies
// anyone. A null text becomes the empty one and shows all computers.
void VLServerListView::applySearchString(KString* text, VLNetScannerView* section) {
    KSmartPtr<KString> trimmed = text ? text->stringByTrimmingWhitespace() : KSTR("");
    KSmartPtr<KString> current = section->searchString();
    if (current && KString::stringsEqual(current, trimmed))
        return;
    section->setSearchString(trimmed);
    sectionChangedObservers.notifyAll(this, section);
}

// The order is stored first because sections built later take it from here. Only sections whose
// computers moved are reported.
void VLServerListView::setSortType(int32_t type, bool descending) {
    m_sortType = type;
    m_descending = descending;
    for (uint64_t i = 0; i < m_sections->count(); ++i) {
        auto* section = kQueryClass<VLNetScannerView>(m_sections->objectPointerAtIndex(i));
        if (section && section->setSortType(type, descending))
            sectionChangedObservers.notifyAll(this, section);
    }
}

// Makes new section objects in the order of the server list, with the nearby scanner last. Section
// pointers taken earlier no longer belong to the view, so callers look them up again. It notifies
// nobody itself; scannersChanged does that once the list is complete.
void VLServerListView::rebuildSections() {
    m_sections->removeAllObjects();
    KSmartPtr<KMutableArray> groups = m_serverList ? m_serverList->scanners() : nullptr;
    for (uint64_t i = 0; groups && i < groups->count(); ++i)
        addSection(kQueryClass<VLNetScanner>(groups->objectPointerAtIndex(i)));
    if (KSmartPtr<VLNetScanner> nearby = m_serverList ? m_serverList->nearbyScanner() : nullptr)
        addSection(nearby);
}

void VLServerListView::addSection(VLNetScanner* scanner) {
    KSmartPtr<VLNetScannerView> section = kNew<VLNetScannerView>();
    // Sort order and search text go in while the section has no scanner and thus nothing to sort
    // or filter, so the computers are read just once, in setScanner.
    section->setSortType(m_sortType, m_descending);
    section->setSearchString(m_searchString);
    section->setScanner(scanner);
    m_sections->addObject(section);
}

void VLServerListView::scannersChanged(VLServerList*) {
    rebuildSections();
    sectionsReloadedObservers.notifyAll(this);
}

void VLServerListView::scannerServersChanged(VLServerList*, VLNetScanner* scanner) {
    KSmartPtr<VLNetScannerView> section = scannerViewForScanner(scanner);
    if (!section) {
        logMessage(kModule, nullptr, kLogDebug, "View not found for scanner %K", static_cast<KObject*>(scanner));
        return;
    }
    // A scanner replaced under its UID (a renamed group): the section follows the new object.
    section->setScanner(scanner);
    sectionChangedObservers.notifyAll(this, section.get());
}

// Passes the event on without reloading the section; changes to its computers arrive through
// scannerServersChanged.
void VLServerListView::scannerStarted(VLServerList*, VLNetScanner* scanner) {
    if (KSmartPtr<VLNetScannerView> section = scannerViewForScanner(scanner))
        sectionScanStartedObservers.notifyAll(this, section.get());
    else
        logMessage(kModule, nullptr, kLogDebug, "View not found for scanner %K", static_cast<KObject*>(scanner));
}

void VLServerListView::scannerFinished(VLServerList*, VLNetScanner* scanner) {
    if (KSmartPtr<VLNetScannerView> section = scannerViewForScanner(scanner))
        sectionScanFinishedObservers.notifyAll(this, section.get());
    else
        logMessage(kModule, nullptr, kLogDebug, "View not found for scanner %K", static_cast<KObject*>(scanner));
}
