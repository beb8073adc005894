// A delayed main-thread call waiting for its Qt timer inside QtEventFilter.
#pragma once

#include "core/KObject.h"
#include "core/KSelector.h"

#include <cstdint>

K_CLASS_STATICS(KQtPendingEvent);

class KQtPendingEvent : public KInherits<KObject, KQtPendingEvent_statics::typeNameVal> {
public:
    // Retains the closure and its target until the entry is destroyed.
    KQtPendingEvent(KSelector* selector, int32_t timerId);
    ~KQtPendingEvent() override;

    KSelector* selector() const { return m_selector; }
    int32_t timerId() const { return m_timerId; }

private:
    const KSmartPtr<KSelector> m_selector;
    const int32_t m_timerId;
};
