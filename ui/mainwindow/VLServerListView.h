// The view model of the server list that every widget of the main window reads: one section per
// scanner, each holding the scanner's computers after the shared search filter, in the order of
// the shared sort type. Main thread only; no lock guards the members.
#pragma once

#include "core/KArray.h"
#include "core/KString.h"
#include "entries/KMulticastDelegate.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLServerList.h"

#include <cstdint>

class VLCommonSettings;

K_CLASS_STATICS(VLNetScannerView);

// One section: a scanner's computers, filtered and sorted.
class VLNetScannerView : public KInherits<KObject, VLNetScannerView_statics::typeNameVal> {
public:
    explicit VLNetScannerView(VLNetScanner* scanner);
    ~VLNetScannerView() override;

    KSmartPtr<VLNetScanner> scanner() const { return m_scanner; }
    // The scanner that replaced the section's own under the same UID (a renamed group).
    void setScanner(VLNetScanner* scanner) { m_scanner = scanner; }
    // The section's computers after the filter, in the section's order; null before the first
    // refresh.
    KSmartPtr<KArray> servers() const { return m_servers; }
    KSmartPtr<KString> searchString() const { return m_searchString; }
    int32_t sortType() const { return m_sortType; }
    bool isDescending() const { return m_descending; }

    // Stores the filter text; takes effect at the next refresh.
    void setSearchString(KString* text);
    // Stores the type (0 name, 1 address, 2 online status, 3 OS, 4 protocols) and re-sorts the
    // computers; true when their order changed.
    bool setSortType(int32_t type, bool descending);
    // Reads the scanner's computers again, filters and sorts them.
    void refresh();

    // The order of two computers under a sort type: negative, 0 or positive.
    static int compare(VLCommonSettings* first, VLCommonSettings* second, int32_t type, bool descending);
    // Whether a computer matches a filter text (name or address, ignoring case); every computer
    // matches an empty text.
    static bool matches(VLCommonSettings* server, KString* text);

private:
    void sortServers(KMutableArray* servers) const;

    KSmartPtr<VLNetScanner> m_scanner;
    KSmartPtr<KArray> m_servers;
    KSmartPtr<KString> m_searchString;
    int32_t m_sortType = 0;
    bool m_descending = false;
};

K_CLASS_STATICS(VLServerListView);

class VLServerListView : public KInherits<KObject, VLServerListView_statics::typeNameVal> {
public:
    // Builds one section per scanner of the list (its groups and the nearby scanner) and follows
    // the list's scanner notifications.
    explicit VLServerListView(VLServerList* serverList);
    ~VLServerListView() override;

    VLServerList* serverList() const { return m_serverList.get(); }

    // The section that shows the scanner, or null.
    KSmartPtr<VLNetScannerView> scannerViewForScanner(VLNetScanner* scanner);
    KSmartPtr<KArray> sections() const { return m_sections; }

    KSmartPtr<KString> searchString() const { return m_searchString; }
    // Applies the filter to every section and refreshes them.
    void setSearchString(KString* text);
    int32_t sortType() const { return m_sortType; }
    bool isDescending() const { return m_descending; }
    // Every section stores the type and re-sorts; the sections whose order changed are announced.
    void setSortType(int32_t type, bool descending);

    // Makes the sections anew for the list's current scanners and announces it.
    void rebuildSections();
    // Refreshes the scanner's section and announces it.
    void refreshScanner(VLNetScanner* scanner);

    // Detaches from the server list's notifications (also done by the destructor).
    void detach();

    // After the sections were rebuilt for a changed set of scanners.
    KMulticastDelegate<VLServerListView*> sectionsRebuiltObservers;
    // After one section refreshed its servers.
    KMulticastDelegate<VLServerListView*, VLNetScannerView*> sectionRefreshedObservers;

private:
    void scannersChanged(VLServerList* list);
    void scannerServersChanged(VLServerList* list, VLNetScanner* scanner);

    KSmartPtr<VLServerList> m_serverList;
    KSmartPtr<KMutableArray> m_sections;
    KSmartPtr<KString> m_searchString;
    int32_t m_sortType = 0;
    bool m_descending = false;
    bool m_attached = false;
};
