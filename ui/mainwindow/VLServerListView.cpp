#include "mainwindow/VLServerListView.h"

#include "entries/VLCommonSettings.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLServerList.h"

VLNetScannerView::VLNetScannerView(VLNetScanner* scanner) : m_scanner(scanner) {}
VLNetScannerView::~VLNetScannerView() = default;
void VLNetScannerView::setSearchString(KString* text) { m_searchString = text; }
bool VLNetScannerView::setSortType(int32_t type, bool descending) {
    m_sortType = type;
    m_descending = descending;
    return false;
}
void VLNetScannerView::refresh() {}
int VLNetScannerView::compare(VLCommonSettings*, VLCommonSettings*, int32_t, bool) { return 0; }
bool VLNetScannerView::matches(VLCommonSettings*, KString*) { return true; }
void VLNetScannerView::sortServers(KMutableArray*) const {}

VLServerListView::VLServerListView(VLServerList* serverList) : m_serverList(serverList) {
    m_sections = KMutableArray::array();
}
VLServerListView::~VLServerListView() { detach(); }
KSmartPtr<VLNetScannerView> VLServerListView::scannerViewForScanner(VLNetScanner*) { return nullptr; }
void VLServerListView::setSearchString(KString* text) { m_searchString = text; }
void VLServerListView::setSortType(int32_t type, bool descending) {
    m_sortType = type;
    m_descending = descending;
}
void VLServerListView::rebuildSections() {}
void VLServerListView::refreshScanner(VLNetScanner*) {}
void VLServerListView::detach() { m_attached = false; }
void VLServerListView::scannersChanged(VLServerList*) {}
void VLServerListView::scannerServersChanged(VLServerList*, VLNetScanner*) {}
