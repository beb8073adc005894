// What the control tests share: the scene fixture of the scene-graph tests (a manager over a
// recording context, a fake clock, a drained main queue) and an owner that records which of a
// control's events reached it, in order.
#pragma once

#include "../KeFoundation/scene/SceneTestSupport.h"

#include "controls/KGLControl.h"

#include "scene/KGLEvent.h"
#include "scene/KGLTouch.h"

#include <string>
#include <vector>

namespace controltest {

K_CLASS_STATICS(EventLog);

class EventLog : public KInherits<KObject, EventLog_statics::typeNameVal> {
public:
    void down(KGLControl*) { events.push_back("down"); }
    void upInside(KGLControl*) { events.push_back("up inside"); }
    void upOutside(KGLControl*) { events.push_back("up outside"); }
    void click(KGLControl*) { events.push_back("click"); }
    void doubleTap(KGLControl*) { events.push_back("double tap"); }

    // A selector of this log for a control event (the list takes it over).
    KSmartPtr<KGLControl::Target> target(void (EventLog::*method)(KGLControl*)) {
        return kNew<KSpecificSelectorMethod<EventLog, KGLControl*>>(this, method);
    }
    void watch(KGLControl* control) {
        control->downTargets().add(target(&EventLog::down));
        control->upInsideTargets().add(target(&EventLog::upInside));
        control->upOutsideTargets().add(target(&EventLog::upOutside));
    }
    std::string joined() const {
        std::string all;
        for (const std::string& e : events)
            all += (all.empty() ? "" : ", ") + e;
        return all;
    }
    std::vector<std::string> events;
};

inline KSmartPtr<KGLMultiTouchEvent> touchEvent(int32_t phase, KPoint where) {
    return KGLMultiTouchEvent::eventWithTouch(KGLTouch::touchWithPhase(phase, where), 1);
}

inline KSmartPtr<KGLMouseEvent> mouseButton(bool pressed, KPoint where, int32_t button = 1) {
    return KGLMouseEvent::buttonEventWithLocation(button, pressed, where);
}

inline KSmartPtr<KGLTabletPointEvent> pen(bool down, KPoint where) {
    KGLTabletPointRecord record;
    record.x = where.x;
    record.y = where.y;
    record.buttons = down ? 1 : 0;
    return KGLTabletPointEvent::eventWithTabletEvent(record);
}

}  // namespace controltest
