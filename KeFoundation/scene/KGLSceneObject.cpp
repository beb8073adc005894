/*
 * Implements a node of the scene: its children, its keyed properties, layout, gesture recognizers
 * and the climb of events to the parent. With a render manager, setters queue a transaction and
 * getters prefer the newest queued value; without one, changes go straight into the fields through
 * setValueForKey or the Nonatomic methods. The Nonatomic methods, sorting and the passes work on
 * the stored state, which can lag behind what the getters report. A pass calls prepare first,
 * because the world box and the projection helpers use the matrices it saves.
 */
#include "scene/KGLSceneObject.h"

#include "scene/KGLEvent.h"
#include "scene/KGLGestureRecognizer.h"
#include "scene/KGLLayouter.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include "core/KNumber.h"

#include <algorithm>

namespace {

enum EventKind { kTouch, kMouse, kTablet, kHiLevel };

}  // namespace

KGLSceneObject::KGLSceneObject() : m_subObjects(KMutableArray::array()) {}

KGLSceneObject::~KGLSceneObject() {
    // Children may be held elsewhere and outlive this object, so their link to it is cleared while
    // the list still exists.
    for (uint64_t i = 0; i < m_subObjects->count(); ++i)
        if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(m_subObjects->objectPointerAtIndex(i)))
            child->setParent(nullptr);
    // A recognizer can outlive its view (a pending long-press timer holds it): it must not
    // deliver to a freed object.
    if (m_recognizers)
        for (uint64_t i = 0; i < m_recognizers->count(); ++i)
            if (KGLGestureRecognizer* r = kQueryClass<KGLGestureRecognizer>(m_recognizers->objectPointerAtIndex(i)))
                if (r->view() == this)
                    r->setView(nullptr);
    m_recognizers = nullptr;
    m_layouter = nullptr;
    m_subObjects = nullptr;
}

// Copies the manager's three scales straight into the fields, without a transaction. Detaching
// with null leaves the last scales in place.
void KGLSceneObject::setRenderManager(KGLRenderManager* manager) {
    KGLObject::setRenderManager(manager);
    if (!manager)
        return;
    m_contentScale = manager->contentScale();
    m_thirdScale = manager->thirdScale();
    m_guiScale = manager->guiScale();
}

// The common path of the property setters: queued while there is a manager, applied before
// returning when there is none. A caller that must see the new value in the field itself cannot
// rely on this method.
void KGLSceneObject::setTransactional(KObject* value, int32_t key) {
    if (KGLRenderManager* manager = renderManager())
        manager->addPropertyTransaction(this, value, key);
    else
        setValueForKey(value, key);
}

namespace {

// The newest queued value of the key when it is of the property's class; otherwise (nothing
// queued, a queued empty value, a value of another class) what the object itself holds.
template <class T>
KSmartPtr<T> currentValue(KGLSceneObject* object, int32_t key) {
    if (KGLRenderManager* manager = object->renderManager()) {
        KSmartPtr<KObject> pending = manager->pendingObjectForKey(object, key);
        if (T* typed = kQueryClass<T>(pending))
            return KSmartPtr<T>(typed);
    }
    KSmartPtr<KObject> stored = object->valueForKey(key);
    return KSmartPtr<T>(kQueryClass<T>(stored));
}

}  // namespace

// Zero stands for a missing value as well as a stored zero: an unknown key, or one whose value is
// not a number, gives 0.
float KGLSceneObject::floatForKey(int32_t key) {
    KSmartPtr<KNumber> number = currentValue<KNumber>(this, key);
    return number ? number->floatValue() : 0.0f;
}

bool KGLSceneObject::boolForKey(int32_t key) {
    KSmartPtr<KNumber> number = currentValue<KNumber>(this, key);
    return number && number->boolValue();
}

// Applies a value to the stored state at once. False means that the key is not handled here, while
// a known key answers true even when its value was unusable and ignored.
bool KGLSceneObject::setValueForKey(KObject* value, int32_t key) {
    // Null for a missing value or one of another class; the flags below then become false and the
    // scales are passed 0.
    KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
    switch (key) {
    case KGLKeySubObjects: {
        KArray* target = kQueryClass<KArray>(static_cast<MObject*>(value));
        if (!target)
            return true;
        KSmartPtr<KArray> wanted(target);
        uint64_t n = wanted->count();
        // Turns the stored list into the wanted one while leaving the matching front part
        // untouched. From A, B, C to B, A: A is removed, B matches at place 0, C is removed, and A
        // is added again at the end, so A loses its parent and regains it on the way.
        uint64_t i = 0;
        while (i < n && i < m_subObjects->count()) {
            KObject* current = m_subObjects->objectPointerAtIndex(i);
            if (current == wanted->objectPointerAtIndex(i)) {
                ++i;
                continue;
            }
            removeSubObjectNonatomic(kQueryClass<KGLSceneObject>(current));
        }
        // The wanted list ran out first, so what is left of the stored one is surplus. In the
        // other case the stored list ran out, and the remaining wanted children are appended.
        if (i == n) {
            while (i < m_subObjects->count())
                removeSubObjectNonatomic(kQueryClass<KGLSceneObject>(m_subObjects->objectPointerAtIndex(i)));
        } else {
            for (uint64_t j = i; j < n; ++j)
                if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(wanted->objectPointerAtIndex(j)))
                    addSubObjectNonatomic(child);
        }
        return true;
    }
    case KGLKeySubObjectStorage:
        // Unlike the key above, this replaces the array itself instead of editing it. Null or a
        // value that is not a mutable array changes nothing.
        setSubObjectsNonatomic(kQueryClass<KMutableArray>(static_cast<MObject*>(value)));
        return true;
    case KGLKeyVisibleInternal:
        setVisibleInternalNonatomic(number && number->boolValue());
        return true;
    case KGLKeyVisible:
        setVisibleNonatomic(number && number->boolValue());
        return true;
    case KGLKeyTransform: {
        KGLTransformValue* transform = kQueryClass<KGLTransformValue>(static_cast<MObject*>(value));
        // A missing or mistyped value resets the transform to a default-constructed matrix instead
        // of keeping the old one.
        m_transform = transform ? transform->matrix() : KMatrix();
        return true;
    }
    case KGLKeyContentScale:
        setContentScaleNonatomic(number ? number->floatValue() : 0.0f);
        return true;
    case KGLKeyGUIScale:
        setGUIScaleNonatomic(number ? number->floatValue() : 0.0f);
        return true;
    case KGLKeyThirdScale:
        setThirdScaleNonatomic(number ? number->floatValue() : 0.0f);
        return true;
    case KGLKeyBoundingBox: {
        KGLBBoxValue* box = kQueryClass<KGLBBoxValue>(static_cast<MObject*>(value));
        if (box)
            m_boundingBox = box->box();
        else
            m_boundingBox.clear();
        return true;
    }
    default:
        return false;
    }
}

KSmartPtr<KObject> KGLSceneObject::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeySubObjects:
        // Hands out the live array, not a copy: later changes to the children show through it, and
        // editing it would bypass the parent links.
        return KSmartPtr<KObject>(m_subObjects.get());
    case KGLKeyVisibleInternal:
        return KNumber::numberWithBool(m_visibleInternal);
    case KGLKeyVisible:
        return KNumber::numberWithBool(m_visible);
    case KGLKeyTransform:
        return KGLTransformValue::valueWith(m_transform);
    case KGLKeyContentScale:
        return KNumber::numberWithFloat(m_contentScale);
    case KGLKeyGUIScale:
        return KNumber::numberWithFloat(m_guiScale);
    case KGLKeyThirdScale:
        return KNumber::numberWithFloat(m_thirdScale);
    case KGLKeyBoundingBox:
        return KGLBBoxValue::valueWith(m_boundingBox);
    default:
        return nullptr;
    }
}

// --- children

void KGLSceneObject::addSubObject(KGLSceneObject* child) {
    if (!child)
        return;
    if (KGLRenderManager* manager = renderManager())
        manager->addSubObjectToObject(this, child);
    else
        addSubObjectNonatomic(child);
    // The child counts towards the content size, so the cached size is dropped even while the
    // addition itself may still be queued.
    m_contentSizeValid = false;
}

void KGLSceneObject::addSubObjects(KArray* children) {
    if (!children)
        return;
    if (KGLRenderManager* manager = renderManager()) {
        manager->addSubObjectsToObject(this, children);
    } else {
        for (uint64_t i = 0; i < children->count(); ++i)
            if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(children->objectPointerAtIndex(i)))
                addSubObjectNonatomic(child);
    }
    m_contentSizeValid = false;
}

void KGLSceneObject::removeSubObject(KGLSceneObject* child) {
    if (!child)
        return;
    if (KGLRenderManager* manager = renderManager())
        manager->removeSubObjectFromObject(this, child);
    else
        removeSubObjectNonatomic(child);
}

void KGLSceneObject::removeAllSubObjects() {
    if (KGLRenderManager* manager = renderManager())
        manager->removeAllSubObjectsOfObject(this);
    else
        removeAllSubObjectsNonatomic();
}

// The parent is the one the manager reports, so a removal works on a child whose addition is still
// queued. The local pointer holds the parent for the length of the call.
void KGLSceneObject::removeFromParent() {
    KSmartPtr<KGLSceneObject> owner = parent();
    if (owner)
        owner->removeSubObject(this);
}

void KGLSceneObject::setSubObjects(KMutableArray* storage) { setTransactional(storage, KGLKeySubObjectStorage); }

// Queued storage wins over a queued child list, and both win over the stored children. With
// nothing queued the result is the live stored array.
KSmartPtr<KArray> KGLSceneObject::subObjects() {
    if (KGLRenderManager* manager = renderManager()) {
        KSmartPtr<KObject> storage = manager->pendingObjectForKey(this, KGLKeySubObjectStorage);
        if (KArray* array = kQueryClass<KArray>(storage))
            return KSmartPtr<KArray>(array);
        KSmartPtr<KObject> children = manager->pendingObjectForKey(this, KGLKeySubObjects);
        if (KArray* array = kQueryClass<KArray>(children))
            return KSmartPtr<KArray>(array);
    }
    return KSmartPtr<KArray>(m_subObjects.get());
}

KSmartPtr<KGLSceneObject> KGLSceneObject::parent() {
    if (KGLRenderManager* manager = renderManager())
        return manager->parentOfObject(this);
    return KSmartPtr<KGLSceneObject>(m_parent);
}

// Links the child to this object and appends it. When the box follows the children, it grows to
// take in the child's own box as it is at this moment; a later change to that box is not picked up
// here.
void KGLSceneObject::addSubObjectNonatomic(KGLSceneObject* child) {
    if (!child)
        return;
    child->setParent(this);
    m_subObjects->addObject(child);
    if (m_boxFollowsSubObjects)
        m_boundingBox.unionWith(child->m_boundingBox);
}

void KGLSceneObject::removeSubObjectNonatomic(KGLSceneObject* child) {
    // The membership test comes before the parent link is touched, so a call with an object that
    // is not in the list leaves that object's parent alone.
    if (!child || !m_subObjects->containsObject(child))
        return;
    // The array may hold the last reference, and the child is still compared against after its
    // entry is gone.
    KSmartPtr<KGLSceneObject> keep(child);
    child->setParent(nullptr);
    // By identity: two children may compare equal without being the same object.
    for (uint64_t i = m_subObjects->count(); i-- > 0;)
        if (m_subObjects->objectPointerAtIndex(i) == child)
            m_subObjects->removeObjectAtIndex(i);
}

// The parent links go first, while the array still gives access to the children.
void KGLSceneObject::removeAllSubObjectsNonatomic() {
    for (uint64_t i = 0; i < m_subObjects->count(); ++i)
        if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(m_subObjects->objectPointerAtIndex(i)))
            child->setParent(nullptr);
    m_subObjects->removeAllObjects();
}

// Adopts the given array itself, so the caller and this object share it afterwards. Entries that
// are not scene objects stay in it but get no parent.
void KGLSceneObject::setSubObjectsNonatomic(KMutableArray* storage) {
    if (!storage)
        return;
    KSmartPtr<KMutableArray> keep(storage);
    // Old links are cleared before new ones are set. A child present in both arrays thus ends with
    // this object as its parent; in the reverse order it would end with none.
    for (uint64_t i = 0; i < m_subObjects->count(); ++i)
        if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(m_subObjects->objectPointerAtIndex(i)))
            child->setParent(nullptr);
    for (uint64_t i = 0; i < storage->count(); ++i)
        if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(storage->objectPointerAtIndex(i)))
            child->setParent(this);
    m_subObjects = storage;
}

void KGLSceneObject::detachSubObjectsInRange(KRange range) {
    // The range is cut to the list: with 5 children, location 2 and length 10 give an end of 5, so
    // places 2 to 4 are detached. A range that is empty or starts past the last child does
    // nothing.
    uint64_t end = std::min<uint64_t>(range.location + range.length, m_subObjects->count());
    if (range.location >= end)
        return;
    for (uint64_t i = range.location; i < end; ++i)
        if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(m_subObjects->objectPointerAtIndex(i)))
            child->setParent(nullptr);
    m_subObjects->removeObjectsInRange(range.location, end - range.location);
}

// Null for an index past the end and for an entry that is not a scene object, so a caller walking
// by index has to test the result. It reads the stored children, not queued ones.
KSmartPtr<KGLSceneObject> KGLSceneObject::subObjectForRenderingNonatomic(uint64_t index) {
    if (index >= m_subObjects->count())
        return nullptr;
    return KSmartPtr<KGLSceneObject>(kQueryClass<KGLSceneObject>(m_subObjects->objectPointerAtIndex(index)));
}

// --- visibility, transform, scales

bool KGLSceneObject::isVisible() { return boolForKey(KGLKeyVisible); }

void KGLSceneObject::setVisible(bool visible) {
    setTransactional(KNumber::numberWithBool(visible), KGLKeyVisible);
    // Clearing the flag here is enough for the ancestors too, because isContentSizeValid asks down
    // through the children.
    m_contentSizeValid = false;
}

void KGLSceneObject::setVisibleInternal(bool visible) {
    setTransactional(KNumber::numberWithBool(visible), KGLKeyVisibleInternal);
    m_contentSizeValid = false;
}

bool KGLSceneObject::isVisibleInternal() { return boolForKey(KGLKeyVisibleInternal); }

// Combines this object's own two flags; a hidden ancestor does not count.
bool KGLSceneObject::isEffectivelyVisible() { return isVisible() && isVisibleInternal(); }

void KGLSceneObject::setTransform(const KMatrix& matrix) {
    setTransactional(KGLTransformValue::valueWith(matrix), KGLKeyTransform);
}

// Starts from the newest queued transform, so an animation added after a queued change continues
// from that change. Without a manager the target applies at once, and duration and delay have no
// effect.
void KGLSceneObject::setTransformAnimated(const KMatrix& matrix, float duration, float delay) {
    KSmartPtr<KGLTransformValue> from = KGLTransformValue::valueWith(transform());
    KSmartPtr<KGLTransformValue> to = KGLTransformValue::valueWith(matrix);
    if (KGLRenderManager* manager = renderManager())
        manager->addAnimatedPropertyTransaction(this, from, to, KGLKeyTransform, false, duration, delay, false);
    else
        setValueForKey(to, KGLKeyTransform);
}

KMatrix KGLSceneObject::transform() {
    KSmartPtr<KGLTransformValue> transform = currentValue<KGLTransformValue>(this, KGLKeyTransform);
    return transform ? transform->matrix() : m_transform;
}

void KGLSceneObject::setContentScale(float scale) {
    setTransactional(KNumber::numberWithFloat(scale), KGLKeyContentScale);
    m_contentSizeValid = false;
}

void KGLSceneObject::setGUIScale(float scale) { setTransactional(KNumber::numberWithFloat(scale), KGLKeyGUIScale); }

void KGLSceneObject::setThirdScale(float scale) { setTransactional(KNumber::numberWithFloat(scale), KGLKeyThirdScale); }

float KGLSceneObject::contentScale() { return floatForKey(KGLKeyContentScale); }
float KGLSceneObject::guiScale() { return floatForKey(KGLKeyGUIScale); }
float KGLSceneObject::thirdScale() { return floatForKey(KGLKeyThirdScale); }

namespace {

template <class F>
void forEachChild(KGLSceneObject* object, F f) {
    // Visits the children as the caller sees them, including a list that is still queued. The
    // smart pointer holds the array during the walk.
    KSmartPtr<KArray> children = object->subObjects();
    for (uint64_t i = 0; i < children->count(); ++i)
        if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(children->objectPointerAtIndex(i)))
            f(child);
}

template <class F>
void forEachStoredChild(KGLSceneObject* object, F f) {
    // Visits the applied children, leaving aside queued additions and removals. Which of the two
    // walks a recursive method uses decides whether it reaches a child added in the same frame.
    KSmartPtr<KMutableArray> children(object->subObjectsNonatomic());
    for (uint64_t i = 0; i < children->count(); ++i)
        if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(children->objectPointerAtIndex(i)))
            f(child);
}

}  // namespace

// Each object gets its own transaction or direct change, the parent before its children. Children
// added later are not covered.
void KGLSceneObject::setContentScaleRecursively(float scale) {
    setContentScale(scale);
    forEachChild(this, [scale](KGLSceneObject* c) { c->setContentScaleRecursively(scale); });
}

void KGLSceneObject::setGUIScaleRecursively(float scale) {
    setGUIScale(scale);
    forEachChild(this, [scale](KGLSceneObject* c) { c->setGUIScaleRecursively(scale); });
}

void KGLSceneObject::setThirdScaleRecursively(float scale) {
    setThirdScale(scale);
    forEachChild(this, [scale](KGLSceneObject* c) { c->setThirdScaleRecursively(scale); });
}

// --- layout

void KGLSceneObject::setNeedsLayout() {
    // With a manager the request is recorded there and the local flag stays as it is; the flag
    // serves objects without a manager.
    if (KGLRenderManager* manager = renderManager())
        manager->setNeedsLayoutForObject(this);
    else
        m_needsLayout = true;
}

void KGLSceneObject::layoutIfNeeded() {
    if (m_needsLayout) {
        // Cleared before the layout runs, so a request made from inside it without a manager is
        // kept for the next call instead of being wiped out.
        m_needsLayout = false;
        layoutSubObjects();
    }
    // The children are visited even when this object needed nothing, since one of them may. They
    // come after the parent's layout, which may have resized or flagged them.
    forEachChild(this, [](KGLSceneObject* c) { c->layoutIfNeeded(); });
}

void KGLSceneObject::layoutSubObjects() {
    if (KGLLayouter* l = layouter())
        l->layoutSubObjectsOfObject(this);
}

KGLLayoutState KGLSceneObject::calculateContentSize() {
    if (KGLLayouter* l = layouter())
        return l->calculateContentSizeForObject(this);
    // Without a layouter, a positive maximum is itself taken as the size and the box fills in
    // where there is none: with maximumWidth 200 and a box 50 wide the width is 200, with
    // maximumWidth 0 it is 50. The minimums and flexible flags are passed on for the reader of the
    // state to apply.
    KGLBBox b = boundingBox();
    KGLLayoutState state;
    state.width = maximumWidth > 0 ? maximumWidth : b.width;
    state.height = maximumHeight > 0 ? maximumHeight : b.height;
    state.depth = maximumDepth > 0 ? maximumDepth : b.depth;
    state.minimumWidth = minimumWidth;
    state.minimumHeight = minimumHeight;
    state.minimumDepth = minimumDepth;
    state.fillsWidth = flexibleWidth;
    state.fillsHeight = flexibleHeight;
    state.fillsDepth = flexibleDepth;
    return state;
}

// The cached size holds only if the whole subtree is valid. A change therefore marks just its own
// object, and an ancestor finds out on its next question. Once one child answers no, the remaining
// ones are not asked.
bool KGLSceneObject::isContentSizeValid() {
    if (!m_contentSizeValid)
        return false;
    bool valid = true;
    forEachChild(this, [&valid](KGLSceneObject* c) { valid = valid && c->isContentSizeValid(); });
    return valid;
}

KGLLayoutState KGLSceneObject::contentSize() {
    if (!isContentSizeValid()) {
        // Validates this object alone. A descendant that is still invalid makes the next call
        // compute again, until its own contentSize has been asked for.
        m_contentSize = calculateContentSize();
        m_contentSizeValid = true;
    }
    return m_contentSize;
}

void KGLSceneObject::setLayouter(KGLLayouter* layouter) {
    m_layouter = layouter;
    m_contentSizeValid = false;
}

KGLLayouter* KGLSceneObject::layouter() const { return static_cast<KGLLayouter*>(m_layouter.get()); }

// --- passes and geometry

KMatrix KGLSceneObject::prepare(KGLPrepareInfo* info) {
    // Parent times local, so the local transform acts on a point first. The stored transform is
    // used, meaning that a queued one has no effect on this pass.
    KMatrix::multiply(m_worldMatrix, info->parentMatrix, m_transform);
    m_projection = info->projection;
    return m_worldMatrix;
}

KGLBBox KGLSceneObject::worldBoundingBox() {
    KGLBBox box = m_boundingBox;
    // An empty box is returned as it is, because transforming it could turn "no extent" into a
    // real position.
    if (!box.isEmpty())
        box.transformByMatrix(m_worldMatrix);
    return box;
}

// Takes two opposite corners of the box through the matrix and then this object's transform, and
// returns the larger squared distance from the origin. With both matrices identity and a box from
// the origin to 3, 4, 0 the result is 25. The fourth component of 1 lets translations count.
float KGLSceneObject::squaredDistanceWithMatrix(const KMatrix& matrix) {
    KMatrix w;
    KMatrix::multiply(w, matrix, m_transform);
    KVector p0 =
        KVector::vectorWithComponents(float(m_boundingBox.x), float(m_boundingBox.y), float(m_boundingBox.z), 1);
    KVector p1 = KVector::vectorWithComponents(float(m_boundingBox.x + m_boundingBox.width),
                                               float(m_boundingBox.y + m_boundingBox.height),
                                               float(m_boundingBox.z + m_boundingBox.depth), 1);
    w.transformVector(p0);
    w.transformVector(p1);
    return std::max(KVector::squaredLength3(p0), KVector::squaredLength3(p1));
}

// Puts the farthest child first, by editing the stored list directly. Distances 1, 9, 4 become 9,
// 4, 1 in the first pass, and a second finds nothing to swap. The strict comparison keeps equally
// distant children in their order.
void KGLSceneObject::sortSubObjectsByDistance(const KMatrix& matrix) {
    uint64_t end = m_subObjects->count();
    while (end > 1) {
        uint64_t lastSwap = 0;
        for (uint64_t i = 1; i < end; ++i) {
            auto* left = kQueryClass<KGLSceneObject>(m_subObjects->objectPointerAtIndex(i - 1));
            auto* right = kQueryClass<KGLSceneObject>(m_subObjects->objectPointerAtIndex(i));
            if (left && right && left->squaredDistanceWithMatrix(matrix) < right->squaredDistanceWithMatrix(matrix)) {
                m_subObjects->exchangeObjectAtIndexWithObjectAtIndex(i - 1, i);
                lastSwap = i;
            }
        }
        // Everything from the last swap on is already in place, so the next pass can stop there; a
        // list that is already sorted costs a single pass.
        end = lastSwap;
    }
}

// --- recognizers

void KGLSceneObject::addGestureRecognizer(KGLGestureRecognizer* recognizer) {
    if (!recognizer)
        return;
    if (!m_recognizers)
        m_recognizers = KMutableArray::array();
    recognizer->setView(this);
    m_recognizers->addObject(recognizer);
    // Sorts by falling priority, with equal priorities in order of addition. Adding 9 to 5, 3
    // gives 5, 9, 3 after one pass and 9, 5, 3 after the next.
    uint64_t end = m_recognizers->count();
    while (end > 1) {
        uint64_t lastSwap = 0;
        for (uint64_t i = 1; i < end; ++i) {
            auto* left = kQueryClass<KGLGestureRecognizer>(m_recognizers->objectPointerAtIndex(i - 1));
            auto* right = kQueryClass<KGLGestureRecognizer>(m_recognizers->objectPointerAtIndex(i));
            if (left->priority() < right->priority()) {
                m_recognizers->exchangeObjectAtIndexWithObjectAtIndex(i - 1, i);
                lastSwap = i;
            }
        }
        end = lastSwap;
    }
}

void KGLSceneObject::removeGestureRecognizer(KGLGestureRecognizer* recognizer) {
    if (!m_recognizers || !recognizer)
        return;
    // Holds the recognizer through the loop, since the list may have the last reference to it.
    KSmartPtr<KGLGestureRecognizer> keep(recognizer);
    recognizer->setView(nullptr);
    for (uint64_t i = m_recognizers->count(); i-- > 0;)
        if (m_recognizers->objectPointerAtIndex(i) == recognizer)
            m_recognizers->removeObjectAtIndex(i);
}

// --- generic access

void KGLSceneObject::setValueForKeyTransaction(KObject* value, int32_t key) {
    setTransactional(value, key);
    forEachChild(this, [value, key](KGLSceneObject* c) { c->setValueForKeyTransaction(value, key); });
}

void KGLSceneObject::animateValueForKey(KObject* from, KObject* to, int32_t key, float duration, float delay) {
    if (KGLRenderManager* manager = renderManager())
        manager->addAnimatedPropertyTransaction(this, from, to, key, false, duration, delay, false);
    else
        setValueForKey(to, key);
    forEachChild(this, [&](KGLSceneObject* c) { c->animateValueForKey(from, to, key, duration, delay); });
}

void KGLSceneObject::cancelAllAnimationsRecursively() {
    // Works through the applied children, descendants before the object itself, as do the other
    // methods for all animations that are not deferred.
    forEachStoredChild(this, [](KGLSceneObject* c) { c->cancelAllAnimationsRecursively(); });
    cancelAllAnimations();
}

void KGLSceneObject::revertAllAnimationsRecursively() {
    forEachStoredChild(this, [](KGLSceneObject* c) { c->revertAllAnimationsRecursively(); });
    revertAllAnimations();
}

void KGLSceneObject::stopAllAnimationsRecursively() {
    forEachStoredChild(this, [](KGLSceneObject* c) { c->stopAllAnimationsRecursively(); });
    stopAllAnimations();
}

void KGLSceneObject::cancelAnimationForKeyRecursively(int32_t key) {
    // Follows the children as the caller sees them, so an animation on a child whose addition is
    // still queued is reached too. The deferred methods below walk the same way.
    forEachChild(this, [key](KGLSceneObject* c) { c->cancelAnimationForKeyRecursively(key); });
    cancelAnimationForKey(key);
}

void KGLSceneObject::revertAnimationForKeyRecursively(int32_t key) {
    forEachChild(this, [key](KGLSceneObject* c) { c->revertAnimationForKeyRecursively(key); });
    revertAnimationForKey(key);
}

void KGLSceneObject::stopAnimationForKeyRecursively(int32_t key) {
    forEachChild(this, [key](KGLSceneObject* c) { c->stopAnimationForKeyRecursively(key); });
    stopAnimationForKey(key);
}

void KGLSceneObject::cancelAllAnimationsDeferredRecursively() {
    forEachChild(this, [](KGLSceneObject* c) { c->cancelAllAnimationsDeferredRecursively(); });
    cancelAllAnimationsDeferred();
}

void KGLSceneObject::revertAllAnimationsDeferredRecursively() {
    forEachChild(this, [](KGLSceneObject* c) { c->revertAllAnimationsDeferredRecursively(); });
    revertAllAnimationsDeferred();
}

void KGLSceneObject::stopAllAnimationsDeferredRecursively() {
    forEachChild(this, [](KGLSceneObject* c) { c->stopAllAnimationsDeferredRecursively(); });
    stopAllAnimationsDeferred();
}

void KGLSceneObject::cancelAnimationForKeyImmediatelyRecursively(int32_t key) {
    // The immediate methods go by the applied children, as their effect is not queued behind the
    // frame's other changes.
    forEachStoredChild(this, [key](KGLSceneObject* c) { c->cancelAnimationForKeyImmediatelyRecursively(key); });
    cancelAnimationForKeyImmediately(key);
}

void KGLSceneObject::revertAnimationForKeyImmediatelyRecursively(int32_t key) {
    forEachStoredChild(this, [key](KGLSceneObject* c) { c->revertAnimationForKeyImmediatelyRecursively(key); });
    revertAnimationForKeyImmediately(key);
}

void KGLSceneObject::stopAnimationForKeyImmediatelyRecursively(int32_t key) {
    forEachStoredChild(this, [key](KGLSceneObject* c) { c->stopAnimationForKeyImmediatelyRecursively(key); });
    stopAnimationForKeyImmediately(key);
}

// --- events: climb to the parent; at the root the event comes back declined

void KGLSceneObject::passEventToParent(KGLEvent* event, int kind) {
    // The parent the caller sees: one queued this frame already takes the event, one that is
    // letting go of this object no longer does.
    KSmartPtr<KGLSceneObject> up = parent();
    if (!up) {
        // Nobody up to the root took the event; this flag is how the dispatcher learns of it.
        event->passedOn = true;
        return;
    }
    // The kind selects both the handler and the cast, which is unchecked, so it must match the
    // event's real class. The handlers below pair them. A parent that does not override its
    // handler ends up here again and the climb goes on.
    switch (kind) {
    case kTouch:
        up->handleTouchEvent(static_cast<KGLMultiTouchEvent*>(event));
        break;
    case kMouse:
        up->handleMouseEvent(static_cast<KGLMouseEvent*>(event));
        break;
    case kTablet:
        up->handleTabletEvent(static_cast<KGLTabletEvent*>(event));
        break;
    default:
        up->handleHiLevelEvent(static_cast<KGLHiLevelEvent*>(event));
        break;
    }
}

void KGLSceneObject::handleTouchEvent(KGLMultiTouchEvent* event) { passEventToParent(event, kTouch); }
void KGLSceneObject::handleMouseEvent(KGLMouseEvent* event) { passEventToParent(event, kMouse); }
void KGLSceneObject::handleTabletEvent(KGLTabletEvent* event) { passEventToParent(event, kTablet); }

void KGLSceneObject::handleHiLevelEvent(KGLHiLevelEvent* event) {
    // The climb comes first, so the parents' handlers still find the old pointer target; it is
    // reset afterwards, and only if it is still this object.
    passEventToParent(event, kHiLevel);
    KGLRenderManager* manager = renderManager();
    if (manager && event->className() == KGLMouseOverWindowEvent_statics::typeNameVal &&
        manager->pointerTarget() == this)
        manager->setPointerTarget(nullptr);
}

// Builds adjustment × projection × model, so a point meets the model matrix first and the
// adjustment last. The projection is the one saved by prepare, while the adjustment comes from the
// current drawing pass.
KMatrix KGLSceneObject::projectedNonatomic(KGLRenderInfo* info, const KMatrix& model) const {
    KMatrix viewProjection;
    KMatrix::multiply(viewProjection, info->adjustment, m_projection);
    KMatrix mvp;
    KMatrix::multiply(mvp, viewProjection, model);
    return mvp;
}

// Puts the local matrix beneath the saved world matrix, for content placed relative to this
// object; prepare must have run for this pass.
KMatrix KGLSceneObject::projectedFromWorldNonatomic(KGLRenderInfo* info, const KMatrix& local) const {
    KMatrix model;
    KMatrix::multiply(model, m_worldMatrix, local);
    return projectedNonatomic(info, model);
}
