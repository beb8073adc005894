#include "shell/VLFileTransferSupervisor.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "system/KNotificationCenter.h"

#include <vector>

namespace {
const char* const kModule = "FTSupervisor";

int64_t int64ForKey(KDictionary* dictionary, const char* key) {
    KSmartPtr<KNumber> number = dictionary ? dictionary->numberForKey(KString::constantString(key).get()) : nullptr;
    return number ? number->longLongValue() : 0;
}
}  // namespace

const char* const VLFileTransferSupervisor::sessionStateNotification = "VLFTSessionStateNofication";
const char* const VLFileTransferSupervisor::stopSessionNotification = "VLFTSupervisorWantsToStopSession";

VLFileTransferSupervisor::VLFileTransferSupervisor() : m_items(KMutableArray::array()) {
    logMessage(kModule, nullptr, kLogDebug, "init.");
}

KSmartPtr<VLFileTransferSupervisor> VLFileTransferSupervisor::sharedInstance() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, VLFileTransferSupervisor_statics::typeNameVal);
    return kQueryClass<VLFileTransferSupervisor>(object.get());
}

bool VLFileTransferSupervisor::addOrUpdateSession(KDictionary* update, int64_t managerID) {
    const int64_t sessionID = int64ForKey(update, "sessionID");
    const int64_t newState = static_cast<int32_t>(int64ForKey(update, "state"));
    bool matched = false;
    for (uint64_t i = 0; i < m_items->count(); ++i) {
        auto* item = kQueryClass<KMutableDictionary>(m_items->objectPointerAtIndex(i));
        if (!item || int64ForKey(item, "managerID") != managerID || int64ForKey(item, "sessionID") != sessionID)
            continue;
        matched = true;
        if (newState < static_cast<int32_t>(int64ForKey(item, "state")))
            continue;
        KSmartPtr<KMutableArray> keys = update ? update->allKeys() : nullptr;
        for (uint64_t k = 0; keys && k < keys->count(); ++k) {
            KObject* key = keys->objectPointerAtIndex(k);
            item->setObjectForKey(update->objectForKey(key).get(), key);
        }
    }
    if (matched)
        return false;
    logMessage(kModule, this, kLogDebug, "new session: manager %d, sessionID %d.", int(managerID), int(sessionID));
    auto item = kNew<KMutableDictionary>();
    KSmartPtr<KMutableArray> keys = update ? update->allKeys() : nullptr;
    for (uint64_t k = 0; keys && k < keys->count(); ++k) {
        KObject* key = keys->objectPointerAtIndex(k);
        item->setObjectForKey(update->objectForKey(key).get(), key);
    }
    item->setObjectForKey(KNumber::numberWithLongLong(managerID).get(), KSTR("managerID"));
    m_items->addObject(item.get());
    return true;
}

bool VLFileTransferSupervisor::isValidIndex(int32_t index) {
    if (static_cast<uint32_t>(index) < m_items->count())
        return true;
    logMessage(kModule, this, kLogDebug, "invalid index %d.", int(index));
    return false;
}

KSmartPtr<KString> VLFileTransferSupervisor::revealPathAtIndex(int32_t index) {
    if (!isValidIndex(index))
        return nullptr;
    KSmartPtr<KDictionary> item = m_items->dictionaryAtIndex(static_cast<uint64_t>(index));
    return item ? kQueryClass<KString>(item->objectForKey(KSTR("revealPath")).get()) : nullptr;
}

void VLFileTransferSupervisor::stopSessionAtIndex(int32_t index) {
    logAction(kModule, this, "stop.");
    if (!isValidIndex(index))
        return;
    KSmartPtr<KDictionary> item = m_items->dictionaryAtIndex(static_cast<uint64_t>(index));
    KNotificationCenter::defaultCenter()->postNotificationName(KString::constantString(stopSessionNotification).get(),
                                                               this, item.get());
}

void VLFileTransferSupervisor::clearFinishedSessions() {
    logAction(kModule, this, "clear.");
    std::vector<uint64_t> finished;
    for (uint64_t i = 0; i < m_items->count(); ++i) {
        const int32_t state = static_cast<int32_t>(int64ForKey(m_items->dictionaryAtIndex(i).get(), "state"));
        if (state == 3 || state == 4)
            finished.push_back(i);
    }
    for (auto it = finished.rbegin(); it != finished.rend(); ++it)
        m_items->removeObjectAtIndex(*it);
}
