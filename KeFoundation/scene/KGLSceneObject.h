// The node of the scene graph: children in drawing order, a local transform, a bounding box, two
// visibility flags, three scales taken from the render manager, a cached content size for
// layouters, a tag and gesture recognizers. Properties are numbered keys (1 to 9 here; subclasses
// continue from 10): transactional setters queue changes on the render manager, the Nonatomic
// forms write the field at once (render side, subclass code, objects not yet in a tree), and the
// getters answer the newest queued value first.
#pragma once

#include "scene/KGLBBox.h"
#include "scene/KGLLayoutState.h"
#include "scene/KGLObject.h"

#include "core/KArray.h"
#include "core/KRange.h"

class KGLEvent;
class KGLGestureRecognizer;
class KGLHiLevelEvent;
class KGLLayouter;
class KGLMouseEvent;
class KGLMultiTouchEvent;
class KGLPrepareInfo;
class KGLRenderInfo;
class KGLTabletEvent;
class KGLTouch;

K_CLASS_STATICS(KGLSceneObject);

enum KGLSceneObjectKey : int32_t {
    KGLKeySubObjects = 1,
    KGLKeySubObjectStorage = 2,
    KGLKeyVisibleInternal = 3,
    KGLKeyVisible = 4,
    KGLKeyTransform = 5,
    KGLKeyContentScale = 6,
    KGLKeyGUIScale = 7,
    KGLKeyThirdScale = 8,
    KGLKeyBoundingBox = 9,
};

struct KGLReservedSize {
    double width = 0, height = 0, depth = 0;
};

class KGLSceneObject : public KInherits<KGLObject, KGLSceneObject_statics::typeNameVal> {
public:
    KGLSceneObject();
    ~KGLSceneObject() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void setRenderManager(KGLRenderManager* manager) override;

    virtual void setParent(KGLSceneObject* parent) { m_parent = parent; }
    virtual KGLLayoutState calculateContentSize();
    virtual void layoutIfNeeded();
    virtual KMatrix prepare(KGLPrepareInfo* info);
    virtual void render(KGLRenderInfo* info) {}
    virtual KGLBBox boundingBox() { return m_boundingBox; }
    virtual KGLBBox worldBoundingBox();
    virtual void addSubObjectNonatomic(KGLSceneObject* child);
    virtual KSmartPtr<KGLSceneObject> subObjectForRenderingNonatomic(uint64_t index);
    virtual bool isVisible();
    virtual void setVisible(bool visible);
    virtual void setVisibleNonatomic(bool visible) { m_visible = visible; }
    virtual void setVisibleInternalNonatomic(bool visible) { m_visibleInternal = visible; }
    virtual void setUserInteractionsEnabled(bool enabled) { m_userInteractionsEnabled = enabled; }
    virtual void setContentScale(float scale);
    virtual void setContentScaleNonatomic(float scale) { m_contentScale = scale; }
    virtual void setGUIScale(float scale);
    virtual void setGUIScaleNonatomic(float scale) { m_guiScale = scale; }
    virtual void setThirdScale(float scale);
    virtual void setThirdScaleNonatomic(float scale) { m_thirdScale = scale; }
    virtual bool hitWithTouch(KGLTouch* touch) { return false; }
    virtual bool hitWithMouseEvent(KGLMouseEvent* event) { return false; }
    virtual bool hitWithTabletEvent(KGLTabletEvent* event) { return false; }
    virtual bool hitWithHoverEvent(KGLHiLevelEvent* event) { return false; }
    virtual void handleTouchEvent(KGLMultiTouchEvent* event);
    virtual void handleMouseEvent(KGLMouseEvent* event);
    virtual void handleTabletEvent(KGLTabletEvent* event);
    virtual void handleHiLevelEvent(KGLHiLevelEvent* event);
    virtual void didChangeTree() {}
    virtual void handlePointerTargetLoss() {}
    virtual void layoutSubObjects();
    virtual KGLReservedSize reservedSize() { return KGLReservedSize(); }
    virtual float squaredDistanceWithMatrix(const KMatrix& matrix);
    // Objects that decide their own visibility in the prepare pass (projections) are prepared by
    // their tree also while hidden; their children are not.
    virtual bool preparesWhileHidden() { return false; }

    // Children.
    void addSubObject(KGLSceneObject* child);
    void addSubObjects(KArray* children);
    void removeSubObject(KGLSceneObject* child);
    void removeAllSubObjects();
    void removeFromParent();
    void setSubObjects(KMutableArray* storage);
    KSmartPtr<KArray> subObjects();
    KSmartPtr<KGLSceneObject> parent();
    KGLSceneObject* parentNonatomic() const { return m_parent; }
    KMutableArray* subObjectsNonatomic() const { return m_subObjects.get(); }
    void removeSubObjectNonatomic(KGLSceneObject* child);
    void removeAllSubObjectsNonatomic();
    void setSubObjectsNonatomic(KMutableArray* storage);
    void detachSubObjectsInRange(KRange range);

    // Visibility.
    void setVisibleInternal(bool visible);
    bool isVisibleInternal();
    bool isEffectivelyVisible();
    // The object's own visible flag, whatever its internal visibility.
    bool isVisibleNonatomic() const { return m_visible; }
    bool isVisibleInternalNonatomic() const { return m_visibleInternal; }
    bool isEffectivelyVisibleNonatomic() const { return m_visible && m_visibleInternal; }
    bool userInteractionsEnabled() const { return m_userInteractionsEnabled; }

    // Transform.
    void setTransform(const KMatrix& matrix);
    void setTransformAnimated(const KMatrix& matrix, float duration, float delay);
    void setTransformNonatomic(const KMatrix& matrix) { m_transform = matrix; }
    KMatrix transform();
    const KMatrix& transformNonatomic() const { return m_transform; }
    const KMatrix& worldMatrix() const { return m_worldMatrix; }
    const KMatrix& projectionMatrix() const { return m_projection; }

    // Scales.
    float contentScale();
    float guiScale();
    float thirdScale();
    float contentScaleNonatomic() const { return m_contentScale; }
    float guiScaleNonatomic() const { return m_guiScale; }
    float thirdScaleNonatomic() const { return m_thirdScale; }
    void setContentScaleRecursively(float scale);
    void setGUIScaleRecursively(float scale);
    void setThirdScaleRecursively(float scale);

    // Layout.
    void setNeedsLayout();
    void setNeedsLayoutNonatomic(bool needs) { m_needsLayout = needs; }
    bool needsLayoutNonatomic() const { return m_needsLayout; }
    KGLLayoutState contentSize();
    bool isContentSizeValid();
    void invalidateContentSize() { m_contentSizeValid = false; }
    void setLayouter(KGLLayouter* layouter);
    KGLLayouter* layouter() const;
    void setBoundingBoxNonatomic(const KGLBBox& box) { m_boundingBox = box; }
    void setBoundingBoxFollowsSubObjects(bool follows) { m_boxFollowsSubObjects = follows; }

    // Gesture recognizers, sorted by descending priority (stable).
    void addGestureRecognizer(KGLGestureRecognizer* recognizer);
    void removeGestureRecognizer(KGLGestureRecognizer* recognizer);
    KMutableArray* gestureRecognizers() const { return m_recognizers.get(); }

    // Generic property access, recursive.
    void setValueForKeyTransaction(KObject* value, int32_t key);
    void animateValueForKey(KObject* from, KObject* to, int32_t key, float duration, float delay);
    void cancelAllAnimationsRecursively();
    void revertAllAnimationsRecursively();
    void stopAllAnimationsRecursively();
    void cancelAnimationForKeyRecursively(int32_t key);
    void revertAnimationForKeyRecursively(int32_t key);
    void stopAnimationForKeyRecursively(int32_t key);
    // The same, children first: every key at the next step, or one key at once.
    void cancelAllAnimationsDeferredRecursively();
    void revertAllAnimationsDeferredRecursively();
    void stopAllAnimationsDeferredRecursively();
    void cancelAnimationForKeyImmediatelyRecursively(int32_t key);
    void revertAnimationForKeyImmediatelyRecursively(int32_t key);
    void stopAnimationForKeyImmediatelyRecursively(int32_t key);
    void sortSubObjectsByDistance(const KMatrix& matrix);

    // Owner-set fields without keys.
    int32_t tag = -1;
    bool flexibleWidth = false, flexibleHeight = false, flexibleDepth = false;
    double minimumWidth = 0, minimumHeight = 0, minimumDepth = 0;
    double maximumWidth = 0, maximumHeight = 0, maximumDepth = 0;
    bool cullable = true;
    // The render tree's prepare pass orders the children farthest first, so that they paint back
    // to front.
    bool sortsSubObjectsByDistance = false;
    // The touch dispatch gives such an object every touch of a sequence once it accepts one.
    bool capturesTouchSequence = false;
    bool preparedThisFrame = false;

protected:
    void setTransactional(KObject* value, int32_t key);
    float floatForKey(int32_t key);
    bool boolForKey(int32_t key);
    // What a draw pass gives its effect: the pass's adjustment, then the projection, then model.
    KMatrix projectedNonatomic(KGLRenderInfo* info, const KMatrix& model) const;
    // The same for local placed under the world matrix.
    KMatrix projectedFromWorldNonatomic(KGLRenderInfo* info, const KMatrix& local) const;

    KMatrix m_transform;
    KMatrix m_worldMatrix;
    KMatrix m_projection;
    KGLBBox m_boundingBox;

private:
    void passEventToParent(KGLEvent* event, int kind);

    KSmartPtr<KMutableArray> m_subObjects;
    KGLSceneObject* m_parent = nullptr;
    bool m_visible = true;
    bool m_visibleInternal = true;
    bool m_userInteractionsEnabled = true;
    bool m_boxFollowsSubObjects = true;
    float m_contentScale = 1.0f;
    float m_guiScale = 1.0f;
    float m_thirdScale = 1.0f;
    bool m_needsLayout = false;
    KGLLayoutState m_contentSize;
    bool m_contentSizeValid = false;
    KSmartPtr<KObject> m_layouter;
    KSmartPtr<KMutableArray> m_recognizers;
};
