#include "KHTTPHeader.h"

#include "core/KString.h"

#include <algorithm>

bool khttpEqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

const std::string* KHTTPHeader::find(const std::string& field) const {
    for (const auto& entry : m_fields)
        if (khttpEqualsIgnoringCase(entry.first, field))
            return &entry.second;
    return nullptr;
}

size_t KHTTPHeader::countOf(const std::string& field) const {
    return static_cast<size_t>(std::count_if(m_fields.begin(), m_fields.end(), [&field](const auto& entry) {
        return khttpEqualsIgnoringCase(entry.first, field);
    }));
}

void KHTTPHeader::set(const std::string& field, const std::string& value) {
    remove(field);
    m_fields.emplace_back(field, value);
}

void KHTTPHeader::add(const std::string& field, const std::string& value) { m_fields.emplace_back(field, value); }

void KHTTPHeader::remove(const std::string& field) {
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
