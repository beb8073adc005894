// One remote display of a VUNE session: its id, whether it is the main one, its picture and the
// video channel that fills it, and how far the display has come since its last display
// information (information in, video started, a frame shown). The connection owns the main
// display for its whole life and one more for each further display it shows; it reads and
// writes them under its own mutex.
#pragma once

#include "display/VLPVideoClient.h"

#include "connection/RFBFramebuffer.h"
#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(VLRemoteDisplay);

class VLRemoteDisplay : public KInherits<KObject, VLRemoteDisplay_statics::typeNameVal> {
public:
    VLRemoteDisplay() = default;
    VLRemoteDisplay(bool main, RFBFramebuffer* picture) : isMain(main), frameBuffer(picture) {}

    // -1 until the display's id is known.
    int32_t displayID = -1;
    bool isMain = false;
    KSmartPtr<RFBFramebuffer> frameBuffer;
    // Null while no video channel serves the display.
    KSmartPtr<VLPVideoClient> videoModule;
    bool infoReceived = false;
    bool videoStarted = false;
    bool firstFrameShown = false;
};
