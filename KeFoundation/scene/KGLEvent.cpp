/*
 * Builds the scene graph's input events and answers questions about a set of touches. Each factory
 * makes a new object, relies on the defaults declared with the members, and overwrites just the
 * fields its kind of event needs. Gesture factories pass place, state and touch count through the
 * shared setters and then add their own measurements; the button and wheel factories start from a
 * finished move event and change its type. The multi-touch queries walk the kept array through
 * touchAtIndex, which may answer null, so they test each result.
 */
#include "scene/KGLEvent.h"

#include "scene/KGLSceneObject.h"

// Keeps the given array itself, so a later change to a mutable one shows in count() but not in
// touchCount, which is read once here. Null gives an empty event, so m_touches is set in either
// case.
KSmartPtr<KGLMultiTouchEvent> KGLMultiTouchEvent::eventWithTouches(KArray* touches) {
    KSmartPtr<KGLMultiTouchEvent> event = kNew<KGLMultiTouchEvent>();
    event->m_touches = touches ? touches : static_cast<KArray*>(KMutableArray::array().get());
    event->touchCount = int64_t(event->m_touches->count());
    return event;
}

// The array holds one touch while touchCount speaks for the whole event: for one finger of three,
// count() is 1 and touchCount is 3.
KSmartPtr<KGLMultiTouchEvent> KGLMultiTouchEvent::eventWithTouch(KGLTouch* touch, int64_t touchCount) {
    KSmartPtr<KGLMultiTouchEvent> event = kNew<KGLMultiTouchEvent>();
    event->m_touches = KMutableArray::arrayWithObject(touch);
    event->touchCount = touchCount;
    return event;
}

KGLTouch* KGLMultiTouchEvent::touchAtIndex(uint64_t index) const {
    // The index is unsigned, so the -1 of indexOfFirstTouchHitting passed on here becomes a huge
    // number, fails this test and gives null.
    if (!m_touches || index >= m_touches->count())
        return nullptr;
    return kQueryClass<KGLTouch>(m_touches->objectPointerAtIndex(index));
}

// Tests in array order, so the first of several hitting touches wins. The object must not be null
// once the event holds a touch. The result is a position for touchAtIndex.
int64_t KGLMultiTouchEvent::indexOfFirstTouchHitting(KGLSceneObject* object) {
    for (uint64_t i = 0; i < count(); ++i)
        if (KGLTouch* touch = touchAtIndex(i))
            if (object->hitWithTouch(touch))
                return int64_t(i);
    return -1;
}

// Judges the held touches only: an event made by eventWithTouch answers for its one touch even
// when touchCount is 3. An entry for which touchAtIndex gives null does not count against the
// result.
bool KGLMultiTouchEvent::allTouchesEnded() const {
    for (uint64_t i = 0; i < count(); ++i) {
        KGLTouch* touch = touchAtIndex(i);
        if (touch && touch->phase != KGLTouchEnded)
            return false;
    }
    return true;
}

// Leaves the type at its default, KGLMouseMove. The button and wheel factories build on this one,
// so whatever is set here reaches them too.
KSmartPtr<KGLMouseEvent> KGLMouseEvent::moveEventWithLocation(KPoint location) {
    KSmartPtr<KGLMouseEvent> event = kNew<KGLMouseEvent>();
    event->location = location;
    return event;
}

// Press and release share one type and differ only in pressed.
KSmartPtr<KGLMouseEvent> KGLMouseEvent::buttonEventWithLocation(int32_t button, bool pressed, KPoint location) {
    KSmartPtr<KGLMouseEvent> event = moveEventWithLocation(location);
    event->type = KGLMouseButton;
    event->button = button;
    event->pressed = pressed;
    return event;
}

KSmartPtr<KGLMouseEvent> KGLMouseEvent::verticalWheelEventWithLocation(KPoint location, float delta) {
    KSmartPtr<KGLMouseEvent> event = moveEventWithLocation(location);
    event->type = KGLMouseVerticalWheel;
    event->delta = delta;
    return event;
}

// The amount goes into the same delta field as for the vertical wheel, so only the type tells a
// receiver which axis turned.
KSmartPtr<KGLMouseEvent> KGLMouseEvent::horizontalWheelEventWithLocation(KPoint location, float delta) {
    KSmartPtr<KGLMouseEvent> event = verticalWheelEventWithLocation(location, delta);
    event->type = KGLMouseHorizontalWheel;
    return event;
}

KSmartPtr<KGLHoverEvent> KGLHoverEvent::eventWithState(int32_t state, KPoint location) {
    KSmartPtr<KGLHoverEvent> event = kNew<KGLHoverEvent>();
    event->setLocationAndState(location, state);
    return event;
}

// Entering is reported as state began and leaving as state ended; neither factory here gives the
// state changed.
KSmartPtr<KGLMouseOverWindowEvent> KGLMouseOverWindowEvent::enterEventWithLocation(KPoint location) {
    KSmartPtr<KGLMouseOverWindowEvent> event = kNew<KGLMouseOverWindowEvent>();
    event->setLocationAndState(location, KGLEventBegan);
    return event;
}

KSmartPtr<KGLMouseOverWindowEvent> KGLMouseOverWindowEvent::exitEventWithLocation(KPoint location) {
    KSmartPtr<KGLMouseOverWindowEvent> event = kNew<KGLMouseOverWindowEvent>();
    event->setLocationAndState(location, KGLEventEnded);
    return event;
}

// No location or state is set, so the event stays at (0, 0) with the default state, ended.
KSmartPtr<KGLTVControlButtonEvent> KGLTVControlButtonEvent::eventWithButton(int32_t button) {
    KSmartPtr<KGLTVControlButtonEvent> event = kNew<KGLTVControlButtonEvent>();
    event->button = button;
    event->isRemoteButton = true;
    return event;
}

KSmartPtr<KGLPanEvent> KGLPanEvent::eventWithState(int32_t state, int64_t touchCount, KPoint location,
                                                   KPoint translation, KPoint velocity) {
    KSmartPtr<KGLPanEvent> event = kNew<KGLPanEvent>();
    event->setLocationStateAndTouchCount(location, state, touchCount);
    event->translation = translation;
    event->velocity = velocity;
    return event;
}

KSmartPtr<KGLZoomEvent> KGLZoomEvent::eventWithState(int32_t state, int64_t touchCount, KPoint location, float scale,
                                                     float velocity) {
    KSmartPtr<KGLZoomEvent> event = kNew<KGLZoomEvent>();
    event->setLocationStateAndTouchCount(location, state, touchCount);
    event->scale = scale;
    event->velocity = velocity;
    return event;
}

// Fills the fields itself instead of calling the factory of KGLZoomEvent, since that one makes a
// plain KGLZoomEvent, which has no direction.
KSmartPtr<KGLDirectionalZoomEvent> KGLDirectionalZoomEvent::eventWithState(int32_t state, int64_t touchCount,
                                                                           KPoint location, float scale, float velocity,
                                                                           float direction) {
    KSmartPtr<KGLDirectionalZoomEvent> event = kNew<KGLDirectionalZoomEvent>();
    event->setLocationStateAndTouchCount(location, state, touchCount);
    event->scale = scale;
    event->velocity = velocity;
    event->direction = direction;
    return event;
}

// A tap is one event that is already ended, with no began before it. A double tap with one finger
// has touchCount 1 and tapCount 2.
KSmartPtr<KGLTapEvent> KGLTapEvent::eventWithLocation(int64_t touchCount, int64_t tapCount, KPoint location) {
    KSmartPtr<KGLTapEvent> event = kNew<KGLTapEvent>();
    event->setLocationStateAndTouchCount(location, KGLEventEnded, touchCount);
    event->tapCount = tapCount;
    return event;
}

KSmartPtr<KGLRotationEvent> KGLRotationEvent::eventWithState(int32_t state, int64_t touchCount, KPoint location,
                                                             float rotation, float velocity) {
    KSmartPtr<KGLRotationEvent> event = kNew<KGLRotationEvent>();
    event->setLocationStateAndTouchCount(location, state, touchCount);
    event->rotation = rotation;
    event->velocity = velocity;
    return event;
}

// The two pressures are fields of KGLLocatedEvent, and both are 0 when the caller leaves them out.
KSmartPtr<KGLLongPressEvent> KGLLongPressEvent::eventWithState(int32_t state, int64_t touchCount, KPoint location,
                                                               float pressure, float maximumPressure) {
    KSmartPtr<KGLLongPressEvent> event = kNew<KGLLongPressEvent>();
    event->setLocationStateAndTouchCount(location, state, touchCount);
    event->pressure = pressure;
    event->maximumPressure = maximumPressure;
    return event;
}

// Copies the whole record, so the caller may reuse its own. The time is then held twice, in record
// and in timestamp, and changing one later does not change the other.
KSmartPtr<KGLTabletPointEvent> KGLTabletPointEvent::eventWithTabletEvent(const KGLTabletPointRecord& record) {
    KSmartPtr<KGLTabletPointEvent> event = kNew<KGLTabletPointEvent>();
    event->record = record;
    event->timestamp = record.time;
    return event;
}

KSmartPtr<KGLTabletProximityEvent>
KGLTabletProximityEvent::eventWithTabletEvent(const KGLTabletProximityRecord& record) {
    KSmartPtr<KGLTabletProximityEvent> event = kNew<KGLTabletProximityEvent>();
    event->record = record;
    // Copied so that a receiver can read the time from the base class without knowing the record's
    // type.
    event->timestamp = record.time;
    return event;
}
