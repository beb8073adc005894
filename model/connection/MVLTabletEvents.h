// Pen-tablet input for the remote desktop, as a protocol connection that can send it offers it.
// The viewer fills one record per pen event of its platform (a point for moves, presses and
// releases, a proximity record when the pen enters or leaves the tablet's range) with the
// position already in remote-desktop coordinates, and hands it over.
//
// Threads: the operations are called on the main thread; the connection sends from there.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

// A pen point. The optional members (tilt and everything after it) go out by their bits in
// presentMask; the viewer sets 189: global position, pressure, tilt, rotation.
struct VLTabletPoint {
    double timestamp = 0;  // seconds since 2001-01-01 UTC
    double x = 0;
    double y = 0;
    uint64_t pointTag = 16;
    uint32_t presentMask = 189;
    uint16_t pointerKind = 1;  // 2 for an eraser
    bool primaryDown = false;
    uint16_t buttonMask = 0;  // bit 0 the pen tip, bit 1 the barrel button
    double tiltX = 0;         // degrees / 60
    double tiltY = 0;
    double pressure = 0;  // 0 to 1
    int16_t optionalShort = 0;
    double rotation = 0;  // degrees / 360
    int32_t globalX = 0;  // on the local screen
    int32_t globalY = 0;
    int32_t optionalInt = 0;
    int16_t optionalShorts[3] = {0, 0, 0};
};

// A pen entering or leaving proximity: the optional members by their bits in presentMask; the
// viewer sets 153: position, global position, tilt.
struct VLTabletProximity {
    double timestamp = 0;
    bool entering = false;
    uint64_t proximityTag = 0;
    uint32_t presentMask = 153;
    uint16_t pointerKind = 1;
    double x = 0;
    double y = 0;
    int32_t globalX = 0;
    int32_t globalY = 0;
    double tiltX = 0;
    double tiltY = 0;
    uint16_t optionalShorts[5] = {0, 0, 0, 0, 0};
    uint32_t optionalWord = 0;
    uint64_t optionalLong = 0;
};

K_CLASS_STATICS(MVLTabletEvents);

class MVLTabletEvents : public MObject {
    K_INTERFACE(MVLTabletEvents, MObject)
public:
    // 0 when the record went out; negative when it could not (no session shown yet, no input
    // channel, or a server that does not take pen input).
    virtual KResult sendTabletPoint(const VLTabletPoint& point) = 0;
    virtual KResult sendTabletProximity(const VLTabletProximity& proximity) = 0;
    // Whether the server takes pen points now; until it does the viewer keeps the pen a mouse.
    virtual bool supportsTabletPoint() = 0;
};
