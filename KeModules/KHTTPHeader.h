// The header fields of an HTTP request or response, in the order they came or were set. Field
// names compare without regard to case; values are kept as the bytes that came.
#pragma once

#include "core/KObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KString;

K_CLASS_STATICS(KHTTPHeader);

class KHTTPHeader : public KInherits<KObject, KHTTPHeader_statics::typeNameVal> {
public:
    typedef std::vector<std::pair<std::string, std::string>> Fields;

    // The value of the first field of that name, or null.
    KSmartPtr<KString> valueForField(KString* field);
    KSmartPtr<KString> contentType();
    // Replaces every field of that name by one with the value; a null value removes them.
    void setValueForField(KString* value, KString* field);
    // Adds the value; a field already there gets it after ", ".
    void addValueForField(KString* value, KString* field);
    void setContentType(KString* contentType);
    // The Content-Type up to its first ";" (not trimmed), the whole text without one, or null.
    KSmartPtr<KString> mimeType();
    // Content-Length as a number; -1 when absent or not only decimal digits.
    int64_t contentLength();
    // "Authorization: Basic " and the Base64 of "user:password" (UTF-8).
    void setBasicAuthorization(KString* user, KString* password);

    // text without the spaces and tabs around it, as a field value or a cookie's part is read;
    // the view is into text.
    static std::string_view trimmedValue(std::string_view text);
    static std::string trimmedValue(const std::string& text);

    // The same on bytes, for the server's own use.
    const std::string* find(std::string_view field) const;
    // How many fields carry that name.
    size_t countOf(std::string_view field) const;
    void set(std::string_view field, std::string_view value);
    void add(std::string_view field, std::string_view value);
    void remove(std::string_view field);
    const Fields& fields() const { return m_fields; }

private:
    // The parser adds the fields it read straight from its buffer; a response hands its list's
    // storage on to the next one.
    friend class KHTTPRequestParser;
    friend class KHTTPResponse;

    Fields m_fields;
};

// ASCII comparison without regard to case, as HTTP compares field names and tokens.
bool khttpEqualsIgnoringCase(std::string_view a, std::string_view b);
