#include "KMutableHTTPRequest.h"

#include "KHTTPHeader.h"
#include "KMIMENode.h"
#include "core/KData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"

#include <random>

KMutableHTTPRequest::KMutableHTTPRequest(KURL* url) : m_url(url), m_header(kNew<KHTTPHeader>()) {}

KSmartPtr<KMutableHTTPRequest> KMutableHTTPRequest::requestWithURL(KURL* url) { return kNew<KMutableHTTPRequest>(url); }

void KMutableHTTPRequest::setMethod(KString* method) {
    if (method && method->length())
        m_method = method->UTF8String();
}

KSmartPtr<KString> KMutableHTTPRequest::method() { return KString::stringWithStdString(m_method, KStringEncodingUTF8); }

KSmartPtr<KURL> KMutableHTTPRequest::url() { return m_url; }

void KMutableHTTPRequest::setURL(KURL* url) { m_url = url; }

void KMutableHTTPRequest::prepareBody(KData* body) { m_body = body; }

KSmartPtr<KData> KMutableHTTPRequest::body() { return m_body; }

std::string KMutableHTTPRequest::target() {
    KSmartPtr<KString> relative = m_url ? m_url->relativeString() : nullptr;
    std::string text = relative ? relative->UTF8String() : "/";
    const size_t fragment = text.find('#');
    if (fragment != std::string::npos)
        text.erase(fragment);
    return text.empty() ? "/" : text;
}

namespace {

// A header value never carries a line end: a value from outside cannot add fields of its own.
std::string withoutLineEnds(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            clean += c;
    return clean;
}

}  // namespace

std::string KMutableHTTPRequest::headerBytes(bool absoluteTarget) {
    std::string out = withoutLineEnds(m_method) + " ";
    if (absoluteTarget && m_url) {
        KSmartPtr<KString> whole = m_url->absoluteString();
        out += withoutLineEnds(whole ? whole->UTF8String() : "/");
    } else {
        out += withoutLineEnds(target());
    }
    out += " HTTP/1.1\r\n";
    if (!m_header->find("Host") && m_url && m_url->host()) {
        std::string host = m_url->host()->UTF8String();
        KSmartPtr<KNumber> port = m_url->port();
        KSmartPtr<KNumber> standard = KURL::defaultPortForScheme(m_url->scheme());
        if (port && (!standard || port->intValue() != standard->intValue()))
            host += ":" + std::to_string(port->intValue());
        out += "Host: " + withoutLineEnds(host) + "\r\n";
    }
    for (const auto& field : m_header->fields()) {
        if (khttpEqualsIgnoringCase(field.first, "Content-Length"))
            continue;
        out += withoutLineEnds(field.first) + ": " + withoutLineEnds(field.second) + "\r\n";
    }
    if (m_body || m_method == "POST" || m_method == "PUT")
        out += "Content-Length: " + std::to_string(m_body ? m_body->length() : 0) + "\r\n";
    out += "\r\n";
    return out;
}

KSmartPtr<KString> KMutableHTTPRequest::description() {
    // Field values may carry credentials; the description names the fields only.
    std::string text = "<KMutableHTTPRequest " + m_method + " ";
    KSmartPtr<KString> whole = m_url ? m_url->description() : nullptr;
    text += whole ? whole->UTF8String() : "(no url)";
    for (const auto& field : m_header->fields())
        text += "\n" + field.first;
    text += ">";
    return KString::stringWithStdString(text, KStringEncodingUTF8);
}

KSmartPtr<KObject> KMutableHTTPRequest::copy() {
    KSmartPtr<KMutableHTTPRequest> other = kNew<KMutableHTTPRequest>(m_url.get());
    other->m_method = m_method;
    for (const auto& field : m_header->fields())
        other->m_header->add(field.first, field.second);
    other->m_body = m_body;
    return other;
}

void KMutableHTTPRequest::addBodyPart(KMIMENode* part) {
    if (!part)
        return;
    m_parts.emplace_back(part);
    std::random_device source;
    std::string boundary;
    bool clashes = true;
    while (clashes) {
        char text[40];
        snprintf(text, sizeof(text), "KFormBoundary%08x%08x", source(), source());
        boundary = text;
        clashes = false;
        for (const auto& each : m_parts)
            clashes = clashes || each->body().find(boundary) != std::string::npos;
    }
    std::string body;
    for (const auto& each : m_parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + withoutLineEnds(each->name()) + "\"\r\n";
        body += "Content-Type: " + withoutLineEnds(each->contentType()) + "\r\n\r\n";
        body += each->body() + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    m_body = KData::dataWithBytes(body.data(), body.size());
    m_header->set("Content-Type", "multipart/form-data; boundary=" + boundary);
}
