// One call of an HTTP API in the style of the Dropbox HTTP API v2: always a POST, arguments as
// JSON in the body (call style) or in an argument header (upload and download style), a bearer
// token, and a reply read from the body by its content type or from a result header. A host
// containing "dropbox" speaks the Dropbox dialect (its header names, the status from the HTTP
// code); any other host the program's own (its header names, the status from the reply's
// "status"; a reply without one takes it from the HTTP code unless that is 200, so that an error
// page never reads as success). Lives on the run loop of the thread that sends it.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <vector>

class KData;
class KError;
class KHTTPConnection;
class KHTTPJSONMessage;
class KHTTPResponse;
class KMutableData;
class KString;
class KURL;

enum KHTTPJSONMessageMode : int32_t {
    KHTTPJSONMessageUpload = 0,
    KHTTPJSONMessageDownload = 1,
    KHTTPJSONMessageCall = 2,
};

// (message, result or null, status, decoding or transport error).
typedef KSelectorMethod<KHTTPJSONMessage*, KObject*, KResult, KResult> KHTTPJSONMessageCallback;

K_CLASS_STATICS(KHTTPJSONMessage);

class KHTTPJSONMessage : public KInherits<KObject, KHTTPJSONMessage_statics::typeNameVal> {
public:
    KHTTPJSONMessage(KString* url, KObject* arguments, KString* token, int32_t mode);
    ~KHTTPJSONMessage() override;
    KHTTPJSONMessage(const KHTTPJSONMessage&) = delete;
    KHTTPJSONMessage& operator=(const KHTTPJSONMessage&) = delete;

    void setTimeout(double seconds) { m_timeout = seconds; }
    void setUploadData(KData* data);
    void setLocalChange(bool localChange) { m_localChange = localChange; }
    bool isLocalChange() const { return m_localChange; }
    bool isOwnAPI() const { return m_ownAPI; }

    void send();
    void cancel();
    // The body received so far (a download's file contents).
    KSmartPtr<KData> data();
    KObject* arguments() const { return m_arguments.get(); }
    // The reply's HTTP status code; 0 before a response head arrived.
    int32_t httpStatusCode() const;

    // 200 -> 0, 400 -> -603, 401 -> -604, anything else -600.
    static KResult statusForResponseCode(int32_t code);

    std::vector<KSmartPtr<KHTTPJSONMessageCallback>> callbacks;

private:
    void started(KHTTPConnection* connection, KObject* object);
    void receivedResponse(KHTTPConnection* connection, KHTTPResponse* response);
    void receivedData(KHTTPConnection* connection, KData* data);
    void finished(KHTTPConnection* connection);
    void failed(KHTTPConnection* connection, KError* error);
    void perform(KObject* result, KResult status, KResult error);

    bool m_ownAPI;
    double m_timeout = 60.0;
    KSmartPtr<KURL> m_url;
    KSmartPtr<KHTTPConnection> m_connection;
    KSmartPtr<KHTTPResponse> m_response;
    KSmartPtr<KMutableData> m_body;
    KSmartPtr<KObject> m_arguments;
    KSmartPtr<KString> m_token;
    int32_t m_mode;
    KSmartPtr<KData> m_uploadData;
    bool m_localChange = false;
};
