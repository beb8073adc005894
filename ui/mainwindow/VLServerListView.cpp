#include "mainwindow/VLServerListView.h"

#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLServerInfo.h"
#include "system/KLocalize.h"

#include <QHostAddress>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

QString textOf(KString* string) { return string ? qStringFromKString(string) : QString(); }

// Text order by UTF-16 unit, a prefix first; ignoring case compares the lower-cased units.
int compareText(const QString& first, const QString& second, bool ignoreCase) {
    const QString a = ignoreCase ? first.toLower() : first;
    const QString b = ignoreCase ? second.toLower() : second;
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Host names and other entries 1, IPv4 addresses 2, entries reached through an agent 5.
int addressKind(VLCommonSettings* server, const QString& address, quint32* ipv4) {
    if (!textOf(server->agentMachineUID()).isEmpty())
        return 5;
    QHostAddress host;
    if (kQueryClass<RFBServerSettings>(server) && host.setAddress(address) &&
        host.protocol() == QAbstractSocket::IPv4Protocol) {
        *ipv4 = host.toIPv4Address();
        return 2;
    }
    return 1;
}

int compareAddresses(VLCommonSettings* a, VLCommonSettings* b) {
    const QString addressA = textOf(a->displayAddress());
    const QString addressB = textOf(b->displayAddress());
    quint32 ipA = 0;
    quint32 ipB = 0;
    const int kindA = addressKind(a, addressA, &ipA);
    const int kindB = addressKind(b, addressB, &ipB);
    if (kindA != kindB)
        return kindA < kindB ? -1 : 1;
    if (kindA == 5)
        return compareText(textOf(a->agentMachineUID()), textOf(b->agentMachineUID()), false);
    if (kindA == 2)
        return compareNumbers(ipA, ipB);
    return compareText(addressA, addressB, true);
}

int compareNames(VLCommonSettings* a, VLCommonSettings* b) {
    return compareText(textOf(a->name()), textOf(b->name()), true);
}

int onlineRank(VLCommonSettings* server) {
    KSmartPtr<VLServerInfo> info = server->scannedServerInfo();
    if (!info)
        return 0;
    int rank = info->isReachable() ? 5 : 0;
    KSmartPtr<KMutableArray> connections = info->connections();
    if (connections && connections->count() > 0)
        rank += 1;
    return rank;
}

int compareOnline(VLCommonSettings* a, VLCommonSettings* b) {
    const int rankA = onlineRank(a);
    const int rankB = onlineRank(b);
    if (rankA != rankB)
        return rankA > rankB ? -1 : 1;
    const int byName = compareNames(a, b);
    return byName ? byName : compareAddresses(a, b);
}

// Every known system's name behind "!", so that the computers of other systems (no display name)
// come last.
QString osSortText(VLCommonSettings* server) {
    const QString name = textOf(server->hostOSDisplayName());
    if (name.isEmpty() || textOf(server->hostOS()) == QLatin1String("other"))
        return QStringLiteral("other");
    return QStringLiteral("!") + name;
}

}  // namespace

// ---- VLNetScannerView

VLNetScannerView::VLNetScannerView(VLNetScanner* scanner) : m_scanner(scanner) {}

VLNetScannerView::~VLNetScannerView() = default;

void VLNetScannerView::setSearchString(KString* text) { m_searchString = text; }

bool VLNetScannerView::setSortType(int32_t type, bool descending) {
    m_sortType = type;
    m_descending = descending;
    if (!m_servers)
        return false;
    KSmartPtr<KMutableArray> sorted = KMutableArray::arrayWithArray(m_servers);
    sortServers(sorted);
    bool changed = false;
    for (uint64_t i = 0; i < sorted->count() && !changed; ++i)
        changed = sorted->objectPointerAtIndex(i) != m_servers->objectPointerAtIndex(i);
    if (changed)
        m_servers = sorted;
    return changed;
}

void VLNetScannerView::refresh() {
    KSmartPtr<KMutableArray> shown = KMutableArray::array();
    KSmartPtr<KArray> servers = m_scanner ? m_scanner->servers() : nullptr;
    for (uint64_t i = 0; servers && i < servers->count(); ++i) {
        auto* server = kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(i));
        if (server && matches(server, m_searchString))
            shown->addObject(server);
    }
    sortServers(shown);
    m_servers = shown;
}

int VLNetScannerView::compare(VLCommonSettings* first, VLCommonSettings* second, int32_t type, bool descending) {
    if (first == second)
        return 0;
    int result = 0;
    switch (type) {
    case 0:
        result = compareNames(first, second);
        if (!result)
            result = compareAddresses(first, second);
        break;
    case 1:
        result = compareAddresses(first, second);
        if (!result)
            result = compareNames(first, second);
        break;
    case 2:
        result = compareOnline(first, second);
        break;
    case 3:
        result = compareText(osSortText(first), osSortText(second), false);
        if (!result)
            result = compareOnline(first, second);
        break;
    case 4:
        result = compareText(textOf(first->protocolsDescription()), textOf(second->protocolsDescription()), false);
        if (!result)
            result = compareOnline(first, second);
        break;
    default:
        break;
    }
    return descending ? -result : result;
}

bool VLNetScannerView::matches(VLCommonSettings* server, KString* text) {
    const QString needle = textOf(text);
    if (needle.isEmpty())
        return true;
    return textOf(server->name()).contains(needle, Qt::CaseInsensitive) ||
           textOf(server->displayAddress()).contains(needle, Qt::CaseInsensitive);
}

void VLNetScannerView::sortServers(KMutableArray* servers) const {
    std::vector<KSmartPtr<VLCommonSettings>> items;
    items.reserve(servers->count());
    for (uint64_t i = 0; i < servers->count(); ++i)
        items.emplace_back(kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(i)));
    const int32_t type = m_sortType;
    const bool descending = m_descending;
    std::stable_sort(items.begin(), items.end(),
                     [type, descending](const KSmartPtr<VLCommonSettings>& a, const KSmartPtr<VLCommonSettings>& b) {
                         return compare(a, b, type, descending) < 0;
                     });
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
        m_attached = true;
    }
    rebuildSections();
}

VLServerListView::~VLServerListView() { detach(); }

void VLServerListView::detach() {
    if (m_attached && m_serverList) {
        m_serverList->scannersChangedObservers.remove(this);
        m_serverList->scannerServersChangedObservers.remove(this);
    }
    m_attached = false;
}

KSmartPtr<VLNetScannerView> VLServerListView::scannerViewForScanner(VLNetScanner* scanner) {
    if (!scanner)
        return nullptr;
    for (uint64_t i = 0; i < m_sections->count(); ++i) {
        auto* section = kQueryClass<VLNetScannerView>(m_sections->objectPointerAtIndex(i));
        if (section && section->scanner().get() == scanner)
            return section;
    }
    // A scanner object replaced under the same UID keeps its section.
    for (uint64_t i = 0; i < m_sections->count(); ++i) {
        auto* section = kQueryClass<VLNetScannerView>(m_sections->objectPointerAtIndex(i));
        if (section && section->scanner() && KString::stringsEqual(section->scanner()->uid(), scanner->uid()))
            return section;
    }
    return nullptr;
}

void VLServerListView::setSearchString(KString* text) {
    m_searchString = text;
    for (uint64_t i = 0; i < m_sections->count(); ++i) {
        auto* section = kQueryClass<VLNetScannerView>(m_sections->objectPointerAtIndex(i));
        section->setSearchString(text);
        section->refresh();
        sectionRefreshedObservers.notifyAll(this, section);
    }
}

void VLServerListView::setSortType(int32_t type, bool descending) {
    m_sortType = type;
    m_descending = descending;
    for (uint64_t i = 0; i < m_sections->count(); ++i) {
        auto* section = kQueryClass<VLNetScannerView>(m_sections->objectPointerAtIndex(i));
        if (section->setSortType(type, descending))
            sectionRefreshedObservers.notifyAll(this, section);
    }
}

void VLServerListView::rebuildSections() {
    KSmartPtr<KMutableArray> sections = KMutableArray::array();
    KSmartPtr<KMutableArray> all = m_serverList ? m_serverList->allScanners() : KMutableArray::array();
    for (uint64_t i = 0; i < all->count(); ++i) {
        auto* scanner = kQueryClass<VLNetScanner>(all->objectPointerAtIndex(i));
        if (!scanner)
            continue;
        KSmartPtr<VLNetScannerView> section = kNew<VLNetScannerView>(scanner);
        section->setSearchString(m_searchString);
        section->setSortType(m_sortType, m_descending);
        section->refresh();
        sections->addObject(section);
    }
    m_sections = sections;
    sectionsRebuiltObservers.notifyAll(this);
}

void VLServerListView::refreshScanner(VLNetScanner* scanner) {
    KSmartPtr<VLNetScannerView> section = scannerViewForScanner(scanner);
    if (!section) {
        rebuildSections();
        return;
    }
    // A group replaced under its UID (renamed, through the HTTP interface as from the sidebar):
    // the section shows the new one, its name included.
    if (section->scanner().get() != scanner)
        section->setScanner(scanner);
    section->refresh();
    sectionRefreshedObservers.notifyAll(this, section);
}

void VLServerListView::scannersChanged(VLServerList*) { rebuildSections(); }

void VLServerListView::scannerServersChanged(VLServerList*, VLNetScanner* scanner) {
    if (scanner)
        refreshScanner(scanner);
}
