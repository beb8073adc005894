#include "KNetScannerServiceAMT.h"

#include "KHTTPHeader.h"
#include "KHTTPResponse.h"
#include "KMutableHTTPRequest.h"
#include "core/KDate.h"
#include "core/KLog.h"
#include "core/KURL.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include <string>

namespace {

const char* const kModule = "KNetScannerServiceAMT";

// The request for the connection's peer; null when the peer cannot be named.
KSmartPtr<KMutableData> wsmanRequest(KSocket* socket) {
    KSmartPtr<KSocketEndpoint> peer = socket ? socket->peerAddress() : nullptr;
    KSmartPtr<KSocketAddress> address = peer ? peer->address() : nullptr;
    KSmartPtr<KString> host = address ? address->string() : nullptr;
    if (!host)
        return nullptr;
    const bool v6 = address->family() == KSocketAddressFamilyIPv6;
    KSmartPtr<KString> text = KString::stringWithUTF8Format(v6 ? "http://[%K]:%d/wsman" : "http://%K:%d/wsman",
                                                            host.get(), int(peer->port()));
    KSmartPtr<KURL> url = KURL::URLWithString(text);
    if (!url)
        return nullptr;
    KSmartPtr<KMutableHTTPRequest> request = KMutableHTTPRequest::requestWithURL(url);
    const std::string head = request->headerBytes(false);
    return KMutableData::mutableDataWithBytes(head.data(), head.size());
}

}  // namespace

bool KNetScannerServiceAMT::takeAnswerByte(char byte, bool* failed) {
    *failed = false;
    if (!m_parser)
        m_parser = std::make_unique<KHTTPResponseParser>();
    const KHTTPResponseParser::Status status = m_parser->append(&byte, 1);
    if (status == KHTTPResponseParser::Failed) {
        *failed = true;
        return false;
    }
    if (status != KHTTPResponseParser::Complete)
        return false;
    logMessage(kModule, this, kLogDebug, "complete");
    KHTTPResponse* response = m_parser->response();
    if (response->statusCode() != 401 || !response->header())
        return false;
    KSmartPtr<KString> server = response->header()->valueForField(KSTR("Server"));
    if (!server)
        return false;
    const std::string value = server->UTF8String();
    if (value.find("Intel") == std::string::npos)
        return false;
    state = stateDone;
    valid = true;
    const size_t blank = value.rfind(' ');
    if (blank != std::string::npos)
        amtVersion = KString::stringWithUTF8String(value.substr(blank + 1).c_str());
    return true;
}

bool KNetScannerServiceAMT::probeStep(double timeout) {
    bool worked = false;
    if (state == stateConnected) {
        state = stateSending;
        m_request = wsmanRequest(socket);
        if (!m_request) {
            state = stateDone;
            return true;
        }
    }
    const double now = KDate::timeIntervalSinceReferenceDate();
    if (state == stateSending) {
        uint64_t sent = 0;
        const KResult result =
            socket ? socket->sendTo(m_request->bytes(), m_request->length(), &sent, nullptr) : KResultNotReady;
        if (result == KResultInProgress) {
            if (now - lastActivity > timeout) {
                logMessage(kModule, this, kLogDebug, "timeout reading from %K", peerForLog().get());
                state = stateDone;
            }
            return false;
        }
        if (result != KResultOK) {
            state = stateDone;
            return true;
        }
        lastActivity = now;
        m_request->removeBytesInRange(0, sent);
        if (m_request->length() == 0) {
            state = stateReading;
            m_parser = std::make_unique<KHTTPResponseParser>();
        }
        worked = true;
        if (state != stateReading)
            return true;
    }
    if (state == stateReading) {
        char byte = 0;
        uint64_t length = 0;
        const KResult result = socket ? socket->receiveFrom(&byte, 1, &length, nullptr) : KResultNotReady;
        if (result == KResultOK && length == 1) {
            lastActivity = now;
            bool failed = false;
            takeAnswerByte(byte, &failed);
            if (failed)
                state = stateDone;
            return true;
        }
        if (result == KResultNoData) {
            if (now - lastActivity > timeout) {
                logMessage(kModule, this, kLogDebug, "timeout reading from %K", peerForLog().get());
                state = stateDone;
            }
            return worked;
        }
        state = stateDone;
        return true;
    }
    return worked;
}
