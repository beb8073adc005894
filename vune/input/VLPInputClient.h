// The "INPUT" channel of a VUNE session: the viewer's keyboard, pointer, wheel, text, shortcut,
// display and pen input go to the server once it has sent its input capabilities; before that
// (and after stop) every send answers KResultNotReady and nothing is written. Pen messages go
// out only when the server lists them. Started observers hear of every capability message,
// error observers (the base's) of a failed open, the channel's end, server errors and messages
// that do not decode.
#pragma once

#include "input/VLPInputMessages.h"
#include "session/VLPClientModule.h"

#include <functional>
#include <string>
#include <vector>

K_CLASS_STATICS(VLPInputClient);

class VLPInputClient : public KInherits<VLPClientModule, VLPInputClient_statics::typeNameVal> {
public:
    std::vector<std::function<void(VLPInputClient*)>> startedObservers;

    VLPInputClient();

    KResult startWithTransport(VLPTransportSrc* source, VLPTransportDest* destination);
    void stop();

    KResult sendMouseEvent(uint32_t buttons, bool moveFlag, double timestamp, double x, double y, double deltaX,
                           double deltaY);
    KResult sendWheelEvent(bool wheelFlag, double timestamp, double x, double y, double deltaX, double deltaY);
    KResult sendKeyEvent(int32_t keysym, bool down, double timestamp);
    KResult sendUnicodeText(KString* text, double timestamp);
    KResult sendSetDisplay(uint32_t displayId);
    KResult sendShortcut(KString* name);
    KResult sendTabletPoint(const VLPTabletPoint& point);
    KResult sendTabletProximity(const VLPTabletProximity& proximity);

    bool isStarted();
    // The names (KString) of the shortcuts the server performs itself; null before the
    // capabilities.
    KSmartPtr<KArray> serverCaps();
    bool supportsTabletPoint();
    // Wheel deltas go out in fine units.
    bool supportsMessage14();
    // The server accepts input from this client; false before the capabilities.
    bool serverCapsFlag();

    // VLPClientModule
    void channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) override;
    // The end of the stream, with no text of its own.
    void channelClosed() override;
    KResult handleMessage(const uint8_t* bytes, uint64_t length) override;

private:
    typedef std::unique_lock<std::recursive_mutex> Lock;
    // Encodes the message and hands its bytes to the channel.
    KResult sendMessage(KObject* message);
    // Sends one message, when started (and, for pen messages, announced).
    KResult sendIfStarted(KObject* message, int64_t neededType = -1);

    bool m_started = false;
    KSmartPtr<VLPInputMessageServerCaps> m_serverCaps;
};
