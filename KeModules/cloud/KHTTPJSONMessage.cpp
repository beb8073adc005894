#include "cloud/KHTTPJSONMessage.h"

#include "KHTTPConnection.h"
#include "KHTTPHeader.h"
#include "KHTTPResponse.h"
#include "KMutableHTTPRequest.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "serialization/KJSON.h"
#include "serialization/KPropertyList.h"

#include <string>

namespace {

const char* const kModule = "KHTTPJSONMessage";

KSmartPtr<KString> jsonText(KObject* arguments) {
    KSmartPtr<KString> text;
    if (!arguments || KJSON::stringWithObject(arguments, text) < 0 || !text)
        return KSTR("null");
    return text;
}

}  // namespace

KHTTPJSONMessage::KHTTPJSONMessage(KString* url, KObject* arguments, KString* token, int32_t mode)
    : m_url(url ? KURL::URLWithString(url) : nullptr),
      m_body(KMutableData::mutableData()),
      m_arguments(arguments),
      m_token(token),
      m_mode(mode) {
    KSmartPtr<KString> host = m_url ? m_url->host() : nullptr;
    m_ownAPI = !host || std::string(host->UTF8String()).find("dropbox") == std::string::npos;
}

KHTTPJSONMessage::~KHTTPJSONMessage() { cancel(); }

void KHTTPJSONMessage::setUploadData(KData* data) { m_uploadData = data; }

KSmartPtr<KData> KHTTPJSONMessage::data() { return KSmartPtr<KData>(m_body.get()); }

int32_t KHTTPJSONMessage::httpStatusCode() const { return m_response ? m_response->statusCode() : 0; }

KResult KHTTPJSONMessage::statusForResponseCode(int32_t code) {
    switch (code) {
    case 200:
        return KResultOK;
    case 400:
        return KResultHTTPBadRequest;
    case 401:
        return KResultHTTPUnauthorized;
    default:
        logMessage(kModule, nullptr, kLogDebug, "Unknown http response %d", code);
        return KResultHTTPStatus;
    }
}

void KHTTPJSONMessage::send() {
    if (!m_url) {
        perform(nullptr, KResultHTTPStatus, KResultInvalidArguments);
        return;
    }
    KSmartPtr<KMutableHTTPRequest> request = KMutableHTTPRequest::requestWithURL(m_url);
    request->setMethod(KSTR("POST"));
    KHTTPHeader* header = request->header();
    if (m_token)
        header->addValueForField(KString::stringWithUTF8Format("Bearer %s", m_token->UTF8String()),
                                 KSTR("Authorization"));
    KSmartPtr<KString> arguments = jsonText(m_arguments);
    if (m_mode == KHTTPJSONMessageCall) {
        header->setContentType(KSTR("application/json"));
        const char* bytes = arguments->UTF8String();
        request->prepareBody(KData::dataWithBytes(bytes, std::string(bytes).size()));
    } else {
        if (m_ownAPI) {
            header->addValueForField(KSTR("application/json"), KSTR("Arg-Type"));
            header->addValueForField(arguments, KSTR("Velmora-API-Arg"));
        } else {
            header->addValueForField(arguments, KSTR("Dropbox-API-Arg"));
        }
        if (m_uploadData) {
            header->setContentType(KSTR("application/octet-stream"));
            request->prepareBody(m_uploadData);
        }
    }
    // A message sent again starts afresh: the earlier exchange's reply must not mix with the new one's.
    if (m_connection)
        m_connection->cancel();
    m_response = nullptr;
    m_body = KMutableData::mutableData();
    m_connection = KHTTPConnection::connectionWithRequest(request, 0);
    if (m_timeout > 0)
        m_connection->setTimeout(m_timeout);
    m_connection->startObservers.push_back(kSelector(this, &KHTTPJSONMessage::started));
    m_connection->responseObservers.push_back(kSelector(this, &KHTTPJSONMessage::receivedResponse));
    m_connection->dataObservers.push_back(kSelector(this, &KHTTPJSONMessage::receivedData));
    m_connection->finishObservers.push_back(kSelector(this, &KHTTPJSONMessage::finished));
    m_connection->failureObservers.push_back(kSelector(this, &KHTTPJSONMessage::failed));
    m_connection->start();
}

void KHTTPJSONMessage::cancel() {
    if (m_connection)
        m_connection->cancel();
}

void KHTTPJSONMessage::started(KHTTPConnection*, KObject*) {}

void KHTTPJSONMessage::receivedResponse(KHTTPConnection*, KHTTPResponse* response) { m_response = response; }

void KHTTPJSONMessage::receivedData(KHTTPConnection*, KData* data) { m_body->appendData(data); }

void KHTTPJSONMessage::finished(KHTTPConnection*) {
    KSmartPtr<KObject> result;
    KResult decoding = KResultOK;
    if (m_mode == KHTTPJSONMessageCall || m_mode == KHTTPJSONMessageUpload) {
        KSmartPtr<KString> type = m_response ? m_response->header()->contentType() : nullptr;
        const std::string mime = type ? type->UTF8String() : "";
        if (!type) {
            result = KSmartPtr<KObject>(m_body.get());
        } else if (mime == "application/json") {
            KSmartPtr<KString> text = KString::stringWithData(m_body, KStringEncodingUTF8);
            decoding = text ? KJSON::parseString(text, result) : KResultFail;
        } else if (mime == "application/x-plist" || mime == "application/plist") {
            result = KPropertyList::propertyListWithData(m_body);
        } else {
            result = KString::stringWithData(m_body, KStringEncodingUTF8);
        }
    } else {
        KSmartPtr<KString> value = m_response ? m_response->header()->valueForField(
                                                    m_ownAPI ? KSTR("velmora-api-result") : KSTR("dropbox-api-result"))
                                              : nullptr;
        if (value)
            decoding = KJSON::parseString(value, result);
    }
    KResult status = KResultOK;
    if (!m_ownAPI) {
        status = statusForResponseCode(m_response ? m_response->statusCode() : 0);
    } else {
        KDictionary* reply = kQueryClass<KDictionary>(result.get());
        KSmartPtr<KNumber> number = reply ? reply->objectOfClassForKey<KNumber>(KSTR("status")) : nullptr;
        // A reply without "status" is a success only when it came with a 200: an error page of
        // the service or a proxy in front of it must not read as a done call.
        if (number)
            status = static_cast<KResult>(number->longLongValue());
        else if (m_response && m_response->statusCode() != 200)
            status = statusForResponseCode(m_response->statusCode());
    }
    perform(result, status, decoding);
}

void KHTTPJSONMessage::failed(KHTTPConnection*, KError* error) {
    const KResult code = error ? error->code() : KResultFail;
    perform(nullptr, m_response ? statusForResponseCode(m_response->statusCode()) : KResultHTTPStatus, code);
}

void KHTTPJSONMessage::perform(KObject* result, KResult status, KResult error) {
    KSmartPtr<KHTTPJSONMessage> self(this);
    const auto observers = callbacks;
    for (const auto& callback : observers)
        callback->perform(this, result, status, error);
}
