// The base of every object that lives in a scene: scene objects, the renderers holder and the
// gesture recognizers. It ties the object to its render manager, gives it the numbered-property
// interface that transactions drive, and keeps its running animations and the handlers told when
// one of them ends.
#pragma once

#include "core/KObject.h"
#include "core/KSelector.h"

#include <cstdint>
#include <vector>

class KGLRenderManager;
class KGLStateTransactionEntry;

K_CLASS_STATICS(KGLObject);

// Property keys run from 0 to 199; key 0 only releases objects on the render side.
constexpr int32_t kGLPropertyKeyCount = 200;

class KGLObject : public KInherits<KObject, KGLObject_statics::typeNameVal> {
public:
    // Performed with (object, key) when a running animation of that key ends.
    typedef KSelectorMethod<KGLObject*, int32_t> AnimationFinishedHandler;

    KGLObject();
    ~KGLObject() override;

    // Applies a boxed value to a key; the base ignores it and answers true.
    virtual bool setValueForKey(KObject* value, int32_t key);
    // The boxed value of a key; the base answers null.
    virtual KSmartPtr<KObject> valueForKey(int32_t key);
    // Whether a value set for the key by transaction asks for its own frame (setNeedsDisplay)
    // where it must, rather than every applied value asking for one; the base answers false.
    virtual bool asksForItsOwnFrame(int32_t key) { return false; }
    virtual void setRenderManager(KGLRenderManager* manager);
    virtual void setDefaultsFromRenderManager(KGLRenderManager* manager);

    KGLRenderManager* renderManager() const;

    // Running entries (not retained: the render manager's working table holds them).
    bool isAnimatingKey(int32_t key);
    bool isAnimatingAnyKey();
    bool hasRunningEntryForKey(int32_t key);
    bool hasRunningEntries();
    void addRunningEntry(KGLStateTransactionEntry* entry);
    KGLStateTransactionEntry* runningEntryForKey(int32_t key);
    void removeRunningEntryForKey(int32_t key);
    size_t runningEntryCount() const { return m_runningEntries.size(); }

    // Deferred: the render side carries the mode out at the entry's next step.
    void cancelAnimationForKey(int32_t key);
    void revertAnimationForKey(int32_t key);
    void stopAnimationForKey(int32_t key);
    void cancelAnimations();
    void revertAnimations();
    void stopAnimations();
    // The same for every key, under the names the scene objects' callers use.
    void cancelAllAnimationsDeferred() { cancelAnimations(); }
    void revertAllAnimationsDeferred() { revertAnimations(); }
    void stopAllAnimationsDeferred() { stopAnimations(); }
    // At once, under the manager's mutex.
    void cancelAnimationForKeyNow(int32_t key);
    void revertAnimationForKeyNow(int32_t key);
    void stopAnimationForKeyNow(int32_t key);
    void cancelAnimationForKeyImmediately(int32_t key) { cancelAnimationForKeyNow(key); }
    void revertAnimationForKeyImmediately(int32_t key) { revertAnimationForKeyNow(key); }
    void stopAnimationForKeyImmediately(int32_t key) { stopAnimationForKeyNow(key); }
    void cancelAllAnimations();
    void revertAllAnimations();
    void stopAllAnimations();

    // The list owns its handlers; a handler does not retain its target. A target that goes away
    // takes its handlers out first (removeAnimationFinishedHandlersWithTarget).
    std::vector<KSmartPtr<AnimationFinishedHandler>>& animationFinishedHandlers() { return m_handlers; }
    void addAnimationFinishedHandler(AnimationFinishedHandler* handler);
    void removeAnimationFinishedHandlersWithTarget(KObject* target);

private:
    void stopDeferred(int32_t key, int32_t mode);
    void stopAtOnce(int32_t key, int32_t mode);

    KSmartPtr<KGLRenderManager> m_renderManager;
    std::vector<KGLStateTransactionEntry*> m_runningEntries;
    std::vector<KSmartPtr<AnimationFinishedHandler>> m_handlers;
};
