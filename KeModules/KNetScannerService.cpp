#include "KNetScannerService.h"

#include "KNetScannerServiceAMT.h"
#include "KNetScannerServiceARD.h"
#include "KNetScannerServiceRFB.h"
#include "KNetScannerServiceSSH.h"
#include "core/KDate.h"
#include "core/KLog.h"
#include "net/KSocketEndpoint.h"

namespace {

const char* const kModule = "KNetScannerService";

}  // namespace

KNetScannerService::KNetScannerService() : reply(KMutableData::mutableData()) {}

KNetScannerService::~KNetScannerService() = default;

KSmartPtr<KNetScannerService> KNetScannerService::serviceWithType(int32_t proto, uint64_t port, bool valid,
                                                                  uint32_t major, uint32_t minor) {
    KSmartPtr<KNetScannerService> service;
    switch (proto) {
    case protoRFB: {
        KSmartPtr<KNetScannerServiceRFB> rfb = kNew<KNetScannerServiceRFB>();
        rfb->initWithVersion(major, minor);
        service = rfb;
        break;
    }
    case protoSSH:
        service = kNew<KNetScannerServiceSSH>();
        break;
    case protoARD:
        service = kNew<KNetScannerServiceARD>();
        break;
    case protoAMT:
        service = kNew<KNetScannerServiceAMT>();
        break;
    default:
        service = kNew<KNetScannerService>();
        break;
    }
    service->proto = proto;
    service->port = port;
    service->valid = valid;
    service->state = stateIdle;
    return service;
}

KSmartPtr<KObject> KNetScannerService::peerForLog() {
    KSmartPtr<KSocket> held = socket;
    if (!held)
        return nullptr;
    return held->peerAddress();
}

KSmartPtr<KString> KNetScannerService::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendUTF8Format("[KNetScannerService ");
    if (KSmartPtr<KObject> peer = peerForLog())
        text->appendUTF8Format("%K", peer.get());
    text->appendUTF8Format(" proto %d valid %d]", int(proto), valid ? 1 : 0);
    return text;
}

int32_t KNetScannerService::replyLength() { return 0; }

bool KNetScannerService::checkReply() { return false; }

bool KNetScannerService::probeStep(double timeout) {
    if (proto == protoRDP) {
        valid = true;
        state = stateDone;
        return false;
    }
    if (state == stateConnected)
        state = stateReading;
    const double now = KDate::timeIntervalSinceReferenceDate();
    const int32_t want = replyLength();
    const uint64_t have = reply->length();
    uint8_t buffer[64];
    const uint64_t missing = want > int32_t(have) ? uint64_t(want) - have : 0;
    uint64_t length = 0;
    KResult result = KResultEndOfStream;
    if (socket)
        result = socket->receiveFrom(buffer, missing < sizeof buffer ? missing : sizeof buffer, &length, nullptr);
    if (result == KResultNoData) {
        if (now - lastActivity > timeout) {
            logMessage(kModule, this, kLogDebug, "timeout reading from %K", peerForLog().get());
            state = stateDone;
        }
        return false;
    }
    if (result < 0) {
        logMessage(kModule, this, kLogDebug, "error %d reading from %K", int(result), peerForLog().get());
        state = stateDone;
        return true;
    }
    reply->appendBytes(buffer, length);
    lastActivity = now;
    if (int64_t(reply->length()) != int64_t(want))
        return true;
    if (checkReply())
        valid = true;
    state = stateDone;
    return true;
}
