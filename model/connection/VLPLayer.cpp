#include "connection/VLPLayer.h"

VLPLayer::VLPLayer() = default;

VLPLayer::~VLPLayer() = default;

int32_t VLPLayer::displayID() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_displayID;
}

void VLPLayer::setDisplayID(int32_t identifier) {
    KLocker<KRecursiveMutex> locker(m_lock);
    m_displayID = identifier;
}

int64_t VLPLayer::displayIndex() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_displayIndex;
}

void VLPLayer::setDisplayIndex(int64_t index) {
    KLocker<KRecursiveMutex> locker(m_lock);
    m_displayIndex = index;
}

bool VLPLayer::usesAlpha() {
    KLocker<KRecursiveMutex> lock(m_lock);
    return m_usesAlpha;
}

KIntRect VLPLayer::logicalRect() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_logicalRect;
}

void VLPLayer::setLogicalRect(KIntRect rect) {
    KLocker<KRecursiveMutex> locker(m_lock);
    m_logicalRect = rect;
}
