#include "cloud/VLGSConnectionManager.h"

#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "system/KTimer.h"

namespace {

const char* const kModule = "GSConnManager";
const int64_t kMaximumIdleAge = 300000000;

}  // namespace

VLGSConnManagerEntry::VLGSConnManagerEntry(VLGSConnection* connection_, int64_t createdAt_)
    : connection(connection_), createdAt(createdAt_) {}

VLGSConnectionManager::VLGSConnectionManager()
    : m_entries(KMutableDictionary::dictionary()), m_clock([] { return monotonicTimeMicroseconds(); }) {
    m_sweepTimer =
        KTimer::scheduledTimer(kSelector(this, &VLGSConnectionManager::sweepTimerFired), true, nullptr, 60.0);
}

VLGSConnectionManager::~VLGSConnectionManager() {
    if (m_sweepTimer)
        m_sweepTimer->invalidate();
}

KSmartPtr<VLGSConnectionManager> VLGSConnectionManager::shared() {
    KSmartPtr<KObject> shared =
        KClassFactory::shared()->sharedInstance(true, VLGSConnectionManager_statics::typeNameVal);
    return KSmartPtr<VLGSConnectionManager>(kQueryClass<VLGSConnectionManager>(shared.get()));
}

void VLGSConnectionManager::setClock(std::function<int64_t()> clock) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (clock)
        m_clock = std::move(clock);
}

KSmartPtr<VLGSConnection> VLGSConnectionManager::connectionForToken(KString* token, bool* created) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (created)
        *created = false;
    if (!token)
        return nullptr;
    if (KSmartPtr<VLGSConnManagerEntry> entry = m_entries->objectOfClassForKey<VLGSConnManagerEntry>(token)) {
        ++entry->useCount;
        return entry->connection;
    }
    KSmartPtr<VLGSConnection> connection = kNew<VLGSConnection>();
    m_entries->setObjectForKey(kNew<VLGSConnManagerEntry>(connection.get(), m_clock()), token);
    if (created)
        *created = true;
    return connection;
}

void VLGSConnectionManager::releaseConnectionForToken(KString* token) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<VLGSConnManagerEntry> entry =
        token ? m_entries->objectOfClassForKey<VLGSConnManagerEntry>(token) : nullptr;
    if (!entry) {
        // The token is a secret: the log says that one was missing, not which.
        logMessage(kModule, this, kLogWarn, "entry not found for token");
        return;
    }
    // The holder that made the entry holds no count: the count never goes below 0, or the sweep
    // would keep the entry for ever.
    if (entry->useCount > 0)
        --entry->useCount;
}

void VLGSConnectionManager::disconnectAll() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KMutableArray> values = m_entries->allValues();
    for (uint64_t i = 0; i < values->count(); ++i)
        if (KSmartPtr<VLGSConnManagerEntry> entry = values->objectOfClassAtIndex<VLGSConnManagerEntry>(i))
            entry->connection->disconnect();
}

void VLGSConnectionManager::sweep() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    const int64_t now = m_clock();
    KSmartPtr<KMutableArray> keys = m_entries->allKeys();
    for (uint64_t i = 0; i < keys->count(); ++i) {
        KSmartPtr<KObject> key = keys->objectAtIndex(i);
        KSmartPtr<VLGSConnManagerEntry> entry = m_entries->objectOfClassForKey<VLGSConnManagerEntry>(key);
        if (!entry || entry->useCount != 0 || now - entry->createdAt <= kMaximumIdleAge)
            continue;
        // The token is a secret: the log names the connection only.
        logMessage(kModule, this, kLogInfo, "dropping gs conn [%p]", static_cast<void*>(entry->connection.get()));
        m_entries->removeObjectForKey(key);
    }
}

uint64_t VLGSConnectionManager::entryCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_entries->count();
}

int64_t VLGSConnectionManager::useCountForToken(KString* token) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<VLGSConnManagerEntry> entry =
        token ? m_entries->objectOfClassForKey<VLGSConnManagerEntry>(token) : nullptr;
    return entry ? entry->useCount : -1;
}

void VLGSConnectionManager::sweepTimerFired(KTimer*) { sweep(); }
