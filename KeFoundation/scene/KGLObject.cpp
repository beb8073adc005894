/*
 * Ties an object's keyed properties to the render manager's animations. It records which
 * transaction entry runs for a key, passes stop requests on to the manager, and tells the
 * registered handlers when an entry ends. Without a manager the stop calls do nothing and no
 * handler is told.
 */
#include "scene/KGLObject.h"

#include "scene/KGLRenderManager.h"
#include "scene/KGLStateTransactionEntry.h"

#include <algorithm>

KGLObject::KGLObject() = default;

KGLObject::~KGLObject() {
    m_handlers.clear();
    m_runningEntries.clear();
    m_renderManager = nullptr;
}

// The base stores nothing and accepts any key, so a subclass must handle its own keys before it
// passes the rest on.
bool KGLObject::setValueForKey(KObject*, int32_t) { return true; }

KSmartPtr<KObject> KGLObject::valueForKey(int32_t) { return nullptr; }

void KGLObject::setRenderManager(KGLRenderManager* manager) { m_renderManager = manager; }

void KGLObject::setDefaultsFromRenderManager(KGLRenderManager* manager) { setRenderManager(manager); }

KGLRenderManager* KGLObject::renderManager() const { return m_renderManager.get(); }

bool KGLObject::isAnimatingKey(int32_t key) {
    return m_renderManager && m_renderManager->isAnimatingKeyOfObject(this, key);
}

bool KGLObject::isAnimatingAnyKey() {
    for (int32_t key = 0; key < kGLPropertyKeyCount; ++key)
        if (isAnimatingKey(key))
            return true;
    return false;
}

// Looks at this object's own list, whereas isAnimatingKey asks the manager; an entry that is
// listed but not active does not count.
bool KGLObject::hasRunningEntryForKey(int32_t key) {
    KGLStateTransactionEntry* entry = runningEntryForKey(key);
    return entry && entry->isActive();
}

bool KGLObject::hasRunningEntries() {
    for (KGLStateTransactionEntry* entry : m_runningEntries)
        if (entry->isActive())
            return true;
    return false;
}

// Keeps at most one entry per key: a new one takes the old one's place. The list holds plain
// pointers and does not keep an entry alive, so an entry must be removed before it is destroyed.
void KGLObject::addRunningEntry(KGLStateTransactionEntry* entry) {
    for (KGLStateTransactionEntry*& running : m_runningEntries) {
        if (running->key() == entry->key()) {
            running = entry;
            return;
        }
    }
    m_runningEntries.push_back(entry);
}

KGLStateTransactionEntry* KGLObject::runningEntryForKey(int32_t key) {
    for (KGLStateTransactionEntry* running : m_runningEntries)
        if (running->key() == key)
            return running;
    return nullptr;
}

void KGLObject::removeRunningEntryForKey(int32_t key) {
    auto found = std::find_if(m_runningEntries.begin(), m_runningEntries.end(),
                              [key](KGLStateTransactionEntry* e) { return e->key() == key; });
    // An entry that ends without ever having run (a timeless change with a from-value) has no
    // running entry here, yet its end is still told to the handlers.
    if (found != m_runningEntries.end())
        m_runningEntries.erase(found);
    // The entry is already off the list, so the removal holds even when no handler is told, and a
    // handler that asks for this key's running entry does not find the old one.
    if (!m_renderManager || m_renderManager->isShutDown())
        return;
    // Keeps this object alive through the loop, even if a handler drops the last other reference.
    KSmartPtr<KGLObject> self(this);
    // A handler may add or remove handlers: perform a snapshot, each holding its own reference.
    std::vector<KSmartPtr<AnimationFinishedHandler>> handlers = m_handlers;
    for (const KSmartPtr<AnimationFinishedHandler>& handler : handlers) {
        KSmartPtr<KGLObject> held(this);
        handler->perform(held.get(), key);
    }
}

void KGLObject::stopDeferred(int32_t key, int32_t mode) {
    if (m_renderManager)
        m_renderManager->stopAnimationsForKeyOfObject(this, key, mode);
}

void KGLObject::stopAtOnce(int32_t key, int32_t mode) {
    if (m_renderManager)
        m_renderManager->finishAnimationsForKeyOfObject(this, key, mode);
}

// Cancel, revert and stop differ in the mode they pass: finish at the end, at the start or in
// place.
void KGLObject::cancelAnimationForKey(int32_t key) { stopDeferred(key, KGLEntryFinishAtEnd); }
void KGLObject::revertAnimationForKey(int32_t key) { stopDeferred(key, KGLEntryFinishAtStart); }
void KGLObject::stopAnimationForKey(int32_t key) { stopDeferred(key, KGLEntryFinishInPlace); }

void KGLObject::cancelAnimations() {
    for (int32_t key = 0; key < kGLPropertyKeyCount; ++key)
        stopDeferred(key, KGLEntryFinishAtEnd);
}
void KGLObject::revertAnimations() {
    for (int32_t key = 0; key < kGLPropertyKeyCount; ++key)
        stopDeferred(key, KGLEntryFinishAtStart);
}
void KGLObject::stopAnimations() {
    for (int32_t key = 0; key < kGLPropertyKeyCount; ++key)
        stopDeferred(key, KGLEntryFinishInPlace);
}

void KGLObject::cancelAnimationForKeyNow(int32_t key) { stopAtOnce(key, KGLEntryFinishAtEnd); }
void KGLObject::revertAnimationForKeyNow(int32_t key) { stopAtOnce(key, KGLEntryFinishAtStart); }
void KGLObject::stopAnimationForKeyNow(int32_t key) { stopAtOnce(key, KGLEntryFinishInPlace); }

// The "All" forms use stopAtOnce, while cancelAnimations and its siblings use stopDeferred; both
// walk every property key, animated or not.
void KGLObject::cancelAllAnimations() {
    for (int32_t key = 0; key < kGLPropertyKeyCount; ++key)
        stopAtOnce(key, KGLEntryFinishAtEnd);
}
void KGLObject::revertAllAnimations() {
    for (int32_t key = 0; key < kGLPropertyKeyCount; ++key)
        stopAtOnce(key, KGLEntryFinishAtStart);
}
void KGLObject::stopAllAnimations() {
    for (int32_t key = 0; key < kGLPropertyKeyCount; ++key)
        stopAtOnce(key, KGLEntryFinishInPlace);
}

// A handler added twice is performed twice; null is ignored.
void KGLObject::addAnimationFinishedHandler(AnimationFinishedHandler* handler) {
    if (handler)
        m_handlers.push_back(KSmartPtr<AnimationFinishedHandler>(handler));
}

// Drops every handler whose target matches. One removed while handlers are being performed is
// still called in that round, from the snapshot.
void KGLObject::removeAnimationFinishedHandlersWithTarget(KObject* target) {
    m_handlers.erase(
        std::remove_if(m_handlers.begin(), m_handlers.end(),
                       [target](const KSmartPtr<AnimationFinishedHandler>& h) { return h->targetIsEqual(target); }),
        m_handlers.end());
}
