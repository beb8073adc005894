// Trackpad gestures for an Apple VNC server, as a VNC connection offers them. The first
// operation says whether the server takes gestures now; each of the others sends one gesture
// message and answers 0 when it went out, -1 when the server takes no gestures and -1504 while
// the connection reconnects.
//
// Threads: the operations may be called from any thread; the connection sends under its mutex.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

// Gesture kinds whose fields are known only by their place on the wire: each struct holds them
// in wire order, after the gesture head.
struct RFBAppleGesturePageSwipe {
    uint32_t leadingWords[2];
    float values[6];
    uint32_t trailingWords[2];
    int64_t x;
    int64_t y;
};

struct RFBAppleGestureKind8 {
    float values[3];
    uint32_t words[3];
    uint16_t halfWords[2];
};

// The scroll-wheel gesture.
struct RFBAppleGestureKind11 {
    uint16_t leadingHalfWords[3];
    uint32_t words[10];
    uint16_t trailingHalfWords[2];
};

K_CLASS_STATICS(MVLAppleGestures);

class MVLAppleGestures : public MObject {
    K_INTERFACE(MVLAppleGestures, MObject)
public:
    virtual bool areGesturesSupported() = 0;
    virtual KResult sendGestureStart(uint32_t subtype, int64_t x, int64_t y) = 0;
    virtual KResult sendGestureLookup(int64_t x, int64_t y) = 0;
    virtual KResult sendGestureMagnify(int64_t x, int64_t y, double zoom) = 0;
    virtual KResult sendGesturePageSwipe(const RFBAppleGesturePageSwipe& gesture) = 0;
    virtual KResult sendGestureRotation(int64_t x, int64_t y, double rotation) = 0;
    virtual KResult sendGestureKind8(const RFBAppleGestureKind8& gesture) = 0;
    virtual KResult sendGestureKind11(const RFBAppleGestureKind11& gesture) = 0;
    virtual KResult sendGestureSmartMagnify(int64_t x, int64_t y) = 0;
    virtual KResult sendGestureEnd(uint32_t subtype, int64_t x, int64_t y) = 0;
};
