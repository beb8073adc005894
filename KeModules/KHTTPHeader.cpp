#include "KHTTPHeader.h"

#include "core/KString.h"
#include "crypto/KBase64.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

bool khttpEqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Names mostly come in the case they are looked for in: then one comparison of the bytes
    // answers.
    if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0)
        return true;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == y)
            continue;
        const unsigned char lower = static_cast<unsigned char>(x | 0x20);
        if ((x ^ y) != 0x20 || lower < 'a' || lower > 'z')
            return false;
    }
    return true;
}

const std::string* KHTTPHeader::find(std::string_view field) const {
    for (const auto& entry : m_fields)
        if (khttpEqualsIgnoringCase(entry.first, field))
            return &entry.second;
    return nullptr;
}

size_t KHTTPHeader::countOf(std::string_view field) const {
    return static_cast<size_t>(std::count_if(m_fields.begin(), m_fields.end(), [&field](const auto& entry) {
        return khttpEqualsIgnoringCase(entry.first, field);
    }));
}

void KHTTPHeader::set(std::string_view field, std::string_view value) {
    if (!find(field)) {
        // Built in place from the caller's bytes: no string made on the way.
        add(field, value);
        return;
    }
    // The value may be one of the fields about to be removed: it is copied first.
    std::string kept(value);
    remove(field);
    m_fields.emplace_back(std::string(field), std::move(kept));
}

void KHTTPHeader::add(std::string_view field, std::string_view value) {
    m_fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(field.data(), field.size()),
                          std::forward_as_tuple(value.data(), value.size()));
}

void KHTTPHeader::remove(std::string_view field) {
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(),
                                  [&field](const auto& entry) { return khttpEqualsIgnoringCase(entry.first, field); }),
                   m_fields.end());
}

KSmartPtr<KString> KHTTPHeader::valueForField(KString* field) {
    if (!field)
        return nullptr;
    const std::string* value = find(field->UTF8String());
    if (!value)
        return nullptr;
    return KString::stringWithStdString(*value, KStringEncodingUTF8);
}

KSmartPtr<KString> KHTTPHeader::contentType() {
    const std::string* value = find("Content-Type");
    if (!value)
        return nullptr;
    return KString::stringWithStdString(*value, KStringEncodingUTF8);
}

void KHTTPHeader::setValueForField(KString* value, KString* field) {
    if (!field)
        return;
    if (!value)
        remove(field->UTF8String());
    else
        set(field->UTF8String(), value->UTF8String());
}

void KHTTPHeader::addValueForField(KString* value, KString* field) {
    if (!field || !value)
        return;
    const std::string name = field->UTF8String();
    for (auto& entry : m_fields) {
        if (khttpEqualsIgnoringCase(entry.first, name)) {
            entry.second += ", ";
            entry.second += value->UTF8String();
            return;
        }
    }
    m_fields.emplace_back(name, value->UTF8String());
}

void KHTTPHeader::setContentType(KString* contentType) { setValueForField(contentType, KSTR("Content-Type")); }

KSmartPtr<KString> KHTTPHeader::mimeType() {
    const std::string* value = find("Content-Type");
    if (!value)
        return nullptr;
    return KString::stringWithStdString(value->substr(0, value->find(';')), KStringEncodingUTF8);
}

int64_t KHTTPHeader::contentLength() {
    const std::string* value = find("Content-Length");
    if (!value || value->empty() || value->size() > 18)
        return -1;
    int64_t length = 0;
    for (char c : *value) {
        if (c < '0' || c > '9')
            return -1;
        length = length * 10 + (c - '0');
    }
    return length;
}

void KHTTPHeader::setBasicAuthorization(KString* user, KString* password) {
    std::string credentials = user ? user->UTF8String() : "";
    credentials += ':';
    credentials += password ? password->UTF8String() : "";
    KSmartPtr<KString> encoded = base64EncodeBytes(credentials.data(), credentials.size());
    set("Authorization", std::string("Basic ") + (encoded ? encoded->UTF8String() : ""));
}

std::string_view KHTTPHeader::trimmedValue(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

std::string KHTTPHeader::trimmedValue(const std::string& text) {
    return std::string(trimmedValue(std::string_view(text)));
}
