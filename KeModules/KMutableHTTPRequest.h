// A request of the HTTP client: method, URL, header and body, all changeable until it is sent.
// The method is "GET" and the version "HTTP/1.1" until changed.
#pragma once

#include "core/KObject.h"

#include <string>
#include <vector>

class KData;
class KHTTPHeader;
class KMIMENode;
class KString;
class KURL;

K_CLASS_STATICS(KMutableHTTPRequest);

class KMutableHTTPRequest : public KInherits<KObject, KMutableHTTPRequest_statics::typeNameVal> {
public:
    explicit KMutableHTTPRequest(KURL* url);

    static KSmartPtr<KMutableHTTPRequest> requestWithURL(KURL* url);

    void setMethod(KString* method);
    KSmartPtr<KString> method();
    const std::string& methodText() const { return m_method; }
    KSmartPtr<KURL> url();
    void setURL(KURL* url);
    KHTTPHeader* header() const { return m_header.get(); }
    // The body; null removes it.
    void prepareBody(KData* body);
    KSmartPtr<KData> body();
    // Appends a form part: the body becomes multipart/form-data of every part added so far, with
    // a boundary that none of them contains, and the content type says so.
    void addBodyPart(KMIMENode* part);

    // The path and query as the request line names them ("/" without a path).
    std::string target();
    // Request line and header as they go on the wire, with Host and, for a body,
    // Content-Length; `absoluteTarget` names the whole URL (for a proxy that forwards).
    std::string headerBytes(bool absoluteTarget);

    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;

private:
    std::string m_method = "GET";
    KSmartPtr<KURL> m_url;
    KSmartPtr<KHTTPHeader> m_header;
    KSmartPtr<KData> m_body;
    std::vector<KSmartPtr<KMIMENode>> m_parts;
};
