// One cloud connection per token: asking for a token gives the connection made for it or a new
// one (not set up, not started). Entries nobody holds are dropped by a sweep every 60 seconds
// once they are more than 300 seconds old, counted from their creation. Class factory:
// "VLGSConnectionManager".
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>
#include <functional>

class KMutableDictionary;
class KString;
class KTimer;
class VLGSConnection;

K_CLASS_STATICS(VLGSConnManagerEntry);
K_CLASS_STATICS(VLGSConnectionManager);

class VLGSConnManagerEntry : public KInherits<KObject, VLGSConnManagerEntry_statics::typeNameVal> {
public:
    VLGSConnManagerEntry(VLGSConnection* connection, int64_t createdAt);

    KSmartPtr<VLGSConnection> connection;
    int64_t useCount = 0;
    // Monotonic microseconds.
    const int64_t createdAt;
};

class VLGSConnectionManager : public KInherits<KObject, VLGSConnectionManager_statics::typeNameVal> {
public:
    VLGSConnectionManager();
    ~VLGSConnectionManager() override;

    static KSmartPtr<VLGSConnectionManager> shared();

    // `created` tells whether a new entry was made (its maker holds no count).
    KSmartPtr<VLGSConnection> connectionForToken(KString* token, bool* created);
    void releaseConnectionForToken(KString* token);
    void disconnectAll();
    // Drops the entries nobody holds that are older than 300 seconds; the timer's work.
    void sweep();
    uint64_t entryCount();
    int64_t useCountForToken(KString* token);

    // Monotonic microseconds (the system's by default), for tests.
    void setClock(std::function<int64_t()> clock);

private:
    void sweepTimerFired(KTimer* timer);

    KRecursiveMutex m_mutex;
    KSmartPtr<KMutableDictionary> m_entries;
    KSmartPtr<KTimer> m_sweepTimer;
    std::function<int64_t()> m_clock;
};
