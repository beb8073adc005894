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

// The orders a section can show its computers in.
enum VLServerSortType : int32_t {
    VLServerSortByName = 0,
    VLServerSortByAddress = 1,
    VLServerSortByOnlineStatus = 2,
    VLServerSortByOS = 3,
    VLServerSortByProtocols = 4,
    VLServerSortByUserName = 5,
};

K_CLASS_STATICS(VLNetScannerView);

// One section: a scanner's computers, filtered and sorted. The section tells nobody of a change;
// its view model does.
class VLNetScannerView : public KInherits<KObject, VLNetScannerView_statics::typeNameVal> {
public:
    // A section of the scanner (or of none), its computers read at once: an empty array without one.
    explicit VLNetScannerView(VLNetScanner* scanner = nullptr);
    ~VLNetScannerView() override;

    KSmartPtr<VLNetScanner> scanner() const { return m_scanner; }
    // Shows the scanner's computers (none without a scanner).
    void setScanner(VLNetScanner* scanner);
    // The section's computers after the filter, in the section's order; never null. Callers read
    // it and leave it as it is: a reload empties it in place.
    KSmartPtr<KArray> servers() const { return m_servers; }
    KSmartPtr<KString> searchString() const { return m_searchString; }
    int32_t sortType() const { return m_sortType; }
    bool isDescending() const { return m_descending; }

    // Filters by the text as given (the view model trims it) and reloads.
    void setSearchString(KString* text);
    // Stores the order (a VLServerSortType) and re-sorts the computers in place unless they are in
    // that order already; true when they were re-sorted.
    bool setSortType(int32_t type, bool descending);
    // Reads the scanner's computers again, filters and sorts them.
    void reload();

    // The section's order of two computers: negative, 0 or positive.
    int64_t compareServers(VLCommonSettings* first, VLCommonSettings* second) const;
    // The order of two computers under a sort type and direction.
    static int64_t compare(VLCommonSettings* first, VLCommonSettings* second, int32_t type, bool descending);

    // The links of the orders' comparison chains, ascending.
    // Names ignoring case, then addresses.
    static int64_t compareByName(VLCommonSettings* first, VLCommonSettings* second);
    // Address ranks, then the cloud machines, the IPv4 values or the address texts ignoring case.
    static int64_t compareByAddress(VLCommonSettings* first, VLCommonSettings* second);
    // Host names and entries without an address 1, dotted IPv4 addresses 2 (their value in
    // `ipv4`), entries reached through an agent 5.
    static int addressRank(VLCommonSettings* server, uint32_t* ipv4);
    // The higher availability rank first, then the names.
    static int64_t compareByAvailability(VLCommonSettings* first, VLCommonSettings* second);
    // No scanned information 0; reachable 5; one more when the computer lists a connection.
    static int availabilityRank(VLCommonSettings* server);
    // Whether a computer matches the section's search text: its address, name or cloud machine
    // identifier holds the text, ignoring case; every computer matches an empty text, and an entry
    // of a kind without a screen (an SSH tunnel server) no other.
    bool matchesSearch(VLCommonSettings* server) const;

private:
    void sortServers(KMutableArray* servers) const;
    bool isSorted() const;

    KSmartPtr<VLNetScanner> m_scanner;
    KSmartPtr<KMutableArray> m_servers;
    KSmartPtr<KString> m_searchString;
    int32_t m_sortType = VLServerSortByName;
    bool m_descending = false;
};

K_CLASS_STATICS(VLServerListView);

class VLServerListView : public KInherits<KObject, VLServerListView_statics::typeNameVal> {
public:
    // Builds one section per group of the list and one for its nearby scanner, and follows the
    // list's scanner notifications; tells nobody while it builds.
    explicit VLServerListView(VLServerList* serverList);
    ~VLServerListView() override;

    VLServerList* serverList() const { return m_serverList.get(); }

    // The section that shows the scanner or one of the same UID, or null.
    KSmartPtr<VLNetScannerView> scannerViewForScanner(VLNetScanner* scanner);
    KSmartPtr<KArray> sections() const { return m_sections; }

    // The text as last given, untrimmed; null before the first call.
    KSmartPtr<KString> searchString() const { return m_searchString; }
    // Gives every section the trimmed text; the sections whose text changed are announced.
    void setSearchString(KString* text);
    // One section's part of setSearchString.
    void applySearchString(KString* text, VLNetScannerView* section);
    int32_t sortType() const { return m_sortType; }
    bool isDescending() const { return m_descending; }
    // Every section stores the order and re-sorts; the sections that re-sorted are announced.
    void setSortType(int32_t type, bool descending);

    // Makes the sections anew for the list's current scanners, the nearby one last.
    void rebuildSections();

    // Detaches from the server list's notifications (also done by the destructor).
    void detach();

    // After the sections were rebuilt for a changed set of scanners.
    KMulticastDelegate<VLServerListView*> sectionsReloadedObservers;
    // After a section's computers or their order changed.
    KMulticastDelegate<VLServerListView*, VLNetScannerView*> sectionChangedObservers;
    // When the section's scanner started and finished a scan.
    KMulticastDelegate<VLServerListView*, VLNetScannerView*> sectionScanStartedObservers;
    KMulticastDelegate<VLServerListView*, VLNetScannerView*> sectionScanFinishedObservers;

private:
    void addSection(VLNetScanner* scanner);
    void scannersChanged(VLServerList* list);
    void scannerServersChanged(VLServerList* list, VLNetScanner* scanner);
    void scannerStarted(VLServerList* list, VLNetScanner* scanner);
    void scannerFinished(VLServerList* list, VLNetScanner* scanner);

    KSmartPtr<VLServerList> m_serverList;
    KSmartPtr<KMutableArray> m_sections;
    KSmartPtr<KString> m_searchString;
    int32_t m_sortType = VLServerSortByName;
    bool m_descending = false;
    bool m_attached = false;
};
