// A group scanner: one section of the server list that lists computers (a stored group of
// entries, or the nearby network scanner). It is a settings model, stored as its settings
// dictionary, and tells its observers when a scan starts, when found computers arrive and when
// the scan ends. Two scanners are equal when their UIDs are.
#pragma once

#include "KNetScanner.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "entries/KMulticastDelegate.h"
#include "entries/VLSettingsModel.h"
#include "system/KTimer.h"

class VLServerList;

K_CLASS_STATICS(VLNetScannerForm);

// What the main window shows in place of a scanner's empty list: a message ("kNetScannerFormMessage")
// or a named page of its own ("kNetScannerFormStoredMainNoComputers",
// "kNetScannerFormStoredMainLoggedNoComputers"), which has no message.
class VLNetScannerForm : public KInherits<KObject, VLNetScannerForm_statics::typeNameVal> {
public:
    VLNetScannerForm(KString* type, KString* message) : m_type(type), m_message(message) {}

    static KSmartPtr<VLNetScannerForm> messageForm(KString* message);
    static KSmartPtr<VLNetScannerForm> formWithType(KString* type);
    static KSmartPtr<VLNetScannerForm> formWithTypeAndMessage(KString* type, KString* message);

    KSmartPtr<KString> formType() { return m_type; }
    KSmartPtr<KString> message() { return m_message; }

private:
    KSmartPtr<KString> m_type;
    KSmartPtr<KString> m_message;
};

K_CLASS_STATICS(VLNetScanner);

class VLNetScanner : public KInherits<VLSettingsModel, VLNetScanner_statics::typeNameVal> {
public:
    ~VLNetScanner() override;

    // The scanner a settings dictionary describes: a stored group for "kNetScannerTypeStored", a
    // network scanner for every other kind; null without a kind.
    static KSmartPtr<VLNetScanner> scannerWithSettings(KDictionary* settings, VLServerList* serverList);
    // scannerWithSettings with only the kind.
    static KSmartPtr<VLNetScanner> scannerWithType(KString* kind, VLServerList* serverList);
    // The kind's title ("Nearby Computers" ...); an unknown kind is its own title.
    static KSmartPtr<KString> titleForScannerType(KString* kind);

    bool isEqual(KObject* other) override;
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> valueForKey(KString* key) override;
    KResult setValueForKey(KObject* value, KString* key) override;
    KSmartPtr<KArray> validate() override;

    // The kind ("kNetScannerTypeStored", "kNetScannerTypeUnified" ...).
    virtual KSmartPtr<KString> scannerType() = 0;
    // 0 for a stored group, 1 for a network scanner.
    virtual int32_t group() = 0;
    // The dictionary VLNetScannerStored::scannerWithSettings turns back into an equal scanner.
    virtual KSmartPtr<KDictionary> scannerSettings() = 0;
    // Builds a fresh framework scanner (createScanner) and starts it, unless one already runs.
    // Whether the scanner can scan now.
    virtual bool isAvailable() { return false; }
    virtual void start();
    // Stops the framework scanner; found computers not yet delivered are dropped.
    virtual void stop();
    // Scans again (a Bonjour scanner browses continuously and does nothing); a scanner without a
    // framework scanner reports a whole empty scan at once.
    virtual void refresh();
    // One line of the scan's parameters; empty here.
    virtual KSmartPtr<KString> parametersDescription();
    // Whether a refresh control applies to the scanner.
    virtual bool canRefresh() { return false; }
    // Whether the framework scanner runs.
    virtual bool isScanning();
    virtual KSmartPtr<KString> title();
    virtual KSmartPtr<KString> displayName();
    // What to show when the list is empty (with that search text and that many computers shown);
    // null for nothing.
    virtual KSmartPtr<VLNetScannerForm> emptyListForm(KString* searchText, uint64_t shownCount);
    // Whether the user may remove the scanner.
    virtual bool isRemovable() { return true; }
    // Stops discovery and drops every observer; the scanner reports nothing afterwards.
    virtual void invalidate();
    virtual KSmartPtr<KString> name();
    // The computers the scanner shows (settings objects).
    virtual KSmartPtr<KArray> servers();
    virtual bool hasServers();
    // What a network scanner found (VLServerInfo records); null for a stored group.
    virtual KSmartPtr<KMutableArray> foundServers();
    virtual void setServersChanged(bool changed);

    KSmartPtr<KString> uid() { return m_uid; }
    VLServerList* serverList() const { return m_serverList; }
    // The framework scanner of the last build; null before one.
    KSmartPtr<KNetScanner> frameworkScanner() { return m_frameworkScanner; }

    KMulticastDelegate<VLNetScanner*> startObservers;
    KMulticastDelegate<VLNetScanner*, KArray*> serversObservers;
    KMulticastDelegate<VLNetScanner*> finishObservers;

    // The framework scanner's reports, on the main thread. Found hosts are converted to server
    // info records and delivered at most once a second: the first report after a quiet second at
    // once, the newest of a burst one second after its last report. The scanner keeps itself
    // alive while its observers run, so one of them may let go of its last reference.
    void scannerStarted(KNetScanner* scanner);
    void scannerFoundServers(KNetScanner* scanner, KArray* servers);
    void scannerFinished(KNetScanner* scanner);
    void deliverPendingServers();

protected:
    // The server list owns its scanners: it is not retained. A null UID gets a fresh one.
    VLNetScanner(VLServerList* serverList, KString* uid);

    // (Re)builds the framework scanner; the base builds none.
    virtual void createScanner();
    // Makes the scanner the framework scanner and registers the three reports on it (posted to
    // the main thread); the previous one is stopped and left.
    void setFrameworkScanner(KNetScanner* scanner);
    // The first step of every build: no pending delivery, no last update, no framework scanner.
    void resetForNewScanner();

    VLServerList* const m_serverList;
    KSmartPtr<KString> m_uid;

private:
    void timerFired(KTimer* timer);

    KSmartPtr<KNetScanner> m_frameworkScanner;
    KSmartPtr<KTimer> m_deliveryTimer;
    double m_lastUpdateTime = 0;
    KSmartPtr<KArray> m_pendingServers;
};
