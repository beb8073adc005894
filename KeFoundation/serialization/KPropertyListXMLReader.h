// The XML form of property lists: read where lists come from outside (location files,
// imported bookmarks), written for tools that want text. The program stores its own lists in
// the binary form.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "serialization/MXMLParserDelegate.h"

#include <cstdint>
#include <vector>

class KData;
class KMutableArray;
class KString;

K_CLASS_STATICS(KPropertyListXMLReader);

// Reading is a small stack machine driven by the parser's start tags, end tags and text. It
// knows the elements plist, dict, array, key, string, integer, real, date, data, true and
// false and ignores every other element, attributes and the document type. Dictionaries and
// arrays come back mutable. Text in key and string elements is trimmed at both ends; integers
// are 64-bit (up to 2^64-1 as unsigned); data may be spread over lines and indented.
//
// Each read makes its own parser and reader and each write its own emitter, so any thread may
// read and write at any time.
class KPropertyListXMLReader
    : public KInheritsImplements1<KObject, MXMLParserDelegate, KPropertyListXMLReader_statics::typeNameVal> {
public:
    KPropertyListXMLReader();
    ~KPropertyListXMLReader() override;

    // The root value, or null when the document does not parse or finishes no value.
    static KSmartPtr<KObject> propertyListWithXMLData(KData* data);
    static KSmartPtr<KObject> propertyListWithContentsOfXMLFile(KString* path);

    // The UTF-8 document, or null when something in the tree cannot be written: a class other
    // than dictionary, array, string, number, date or data, a string with characters that
    // XML 1.0 cannot carry, a date outside the calendar or before the year 0, a container that
    // holds itself, or nesting deeper than the parser reads back. Dictionary entries whose keys
    // are not strings are left out.
    static KSmartPtr<KData> dataWithXMLPropertyList(KObject* object);
    // Through the shared file manager; -1 (and the file left alone) when there is no document.
    static KResult writeXMLPropertyListToFile(KObject* object, KString* path);

    // MXMLParserDelegate
    void parserDidStartElement(KString* name, KMutableDictionary* attributes) override;
    void parserDidEndElement(KString* name) override;
    void parserFoundCharacters(KString* characters) override;
    void parserErrorOccurred(KString* errorText) override;

private:
    // What each stack entry stands for; the stack holds values of all of them.
    enum EntryKind : uint8_t {
        kContainer,   // an open dict or array
        kKeyText,     // the text of a key element being read
        kWaitingKey,  // a finished key whose value has not come yet
        kValueText,   // the text of a string, integer, real, date or data element
        kScalar,      // true or false
    };

    void push(KObject* value, EntryKind kind);
    void pop();
    KObject* top() const;
    EntryKind topKind() const { return m_kinds.back(); }
    void finishTopValue();
    void replaceTopText(KObject* value);

    KSmartPtr<KObject> m_root;
    KSmartPtr<KMutableArray> m_stack;
    std::vector<EntryKind> m_kinds;
    bool m_collecting;
};
