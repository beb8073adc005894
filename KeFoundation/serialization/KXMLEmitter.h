// Builds XML text piece by piece. Nothing is indented and no line breaks are added except the
// one after the declaration; callers lay out their own text.
#pragma once

#include "core/KObject.h"
#include "core/KStringEncoding.h"

class KData;
class KDictionary;
class KMutableString;
class KString;

K_CLASS_STATICS(KXMLEmitter);

class KXMLEmitter : public KInherits<KObject, KXMLEmitter_statics::typeNameVal> {
public:
    explicit KXMLEmitter(KStringEncoding encoding = KStringEncodingUTF8);
    ~KXMLEmitter() override;

    static KSmartPtr<KXMLEmitter> emitterWithEncoding(KStringEncoding encoding);
    // Empties the text and sets the target encoding.
    void initWithEncoding(KStringEncoding encoding);

    // <?xml version="1.0" encoding="..."?> and a line feed; the name comes from the encoding
    // ("iso-8859-1" for ASCII, "utf-16", "utf-32", else "utf-8").
    void writeDeclaration();
    // "<name", then " key='value'" for each attribute in the order of the dictionary's key
    // list, then "/" when selfClosing, then ">". Values are escaped for an apostrophe-quoted
    // attribute; a value that is not a KString is written as ''. Names are written as given.
    void writeStartTag(KString* name, KDictionary* attributes, bool selfClosing);
    void writeStartTag(KString* name, KDictionary* attributes = nullptr);
    void writeEndTag(KString* name);
    // A start tag directly followed by its end tag.
    void writeElement(KString* name, KDictionary* attributes = nullptr);

    void appendString(KString* text);
    void appendEscapedString(KString* text);

    // The text made safe as element content: "&", "<" and ">" become entity references and a
    // carriage return a character reference (a reader would otherwise turn it into a line
    // feed); characters that XML 1.0 cannot carry at all (most C0 controls, unpaired
    // surrogates, U+FFFE, U+FFFF) become U+FFFD. Quotation marks and apostrophes stay.
    static KSmartPtr<KString> escapedString(KString* text);
    // The same for an attribute value between apostrophes: apostrophes, quotation marks, tabs
    // and line feeds are written as references too.
    static KSmartPtr<KString> escapedAttributeValue(KString* text);

    // The text so far.
    KSmartPtr<KString> string();
    // The text as bytes in the target encoding; null when it cannot be represented.
    KSmartPtr<KData> data();

private:
    KSmartPtr<KMutableString> m_text;
    KStringEncoding m_encoding;
};
