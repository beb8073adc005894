// The clipboard events that the owner's threads queue for the connection thread: local contents
// to offer or to answer a server request with, and a request for the server's data.
#pragma once

#include "RDPClipboard.h"
#include "RDPEvent.h"

K_CLASS_STATICS(RDPClipboardSendEvent);
K_CLASS_STATICS(RDPClipboardRequestEvent);

class RDPClipboardSendEvent : public KInherits<RDPEvent, RDPClipboardSendEvent_statics::typeNameVal> {
public:
    explicit RDPClipboardSendEvent(VLClipboard* contents) : clipboard(contents) {}
    KSmartPtr<VLClipboard> clipboard;
};

class RDPClipboardRequestEvent : public KInherits<RDPEvent, RDPClipboardRequestEvent_statics::typeNameVal> {
public:
    explicit RDPClipboardRequestEvent(VLClipboard* wanted) : clipboard(wanted) {}
    KSmartPtr<VLClipboard> clipboard;  // or null
};
