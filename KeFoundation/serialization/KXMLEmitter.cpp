#include "serialization/KXMLEmitter.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"

namespace {

const uint16_t kReplacementCharacter = 0xFFFD;

bool isHighSurrogate(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Appends the text with markup characters replaced. A reader would fold a raw carriage return
// (and, inside an attribute, tabs and line feeds) into other white space, so those are written
// as character references; characters XML 1.0 has no way to carry, even as references, are
// replaced so that the document stays well-formed instead of becoming unreadable as a whole.
void appendEscaped(KMutableString* out, KString* text, bool attribute) {
    if (!text)
        return;
    const uint16_t* units = text->characters();
    uint64_t count = text->length();
    uint64_t runStart = 0;
    auto flush = [&](uint64_t end) {
        if (end > runStart)
            out->appendCharacters(units + runStart, end - runStart);
    };
    for (uint64_t i = 0; i < count; i++) {
        uint16_t u = units[i];
        const char* reference = nullptr;
        bool replace = false;
        switch (u) {
        case '&':
            reference = "&amp;";
            break;
        case '<':
            reference = "&lt;";
            break;
        case '>':
            reference = "&gt;";
            break;
        case '\r':
            reference = "&#13;";
            break;
        case '\'':
            reference = attribute ? "&apos;" : nullptr;
            break;
        case '"':
            reference = attribute ? "&quot;" : nullptr;
            break;
        case '\t':
            reference = attribute ? "&#9;" : nullptr;
            break;
        case '\n':
            reference = attribute ? "&#10;" : nullptr;
            break;
        default:
            if (u < 0x20 || u == 0xFFFE || u == 0xFFFF || isLowSurrogate(u)) {
                replace = true;
            } else if (isHighSurrogate(u)) {
                if (i + 1 < count && isLowSurrogate(units[i + 1]))
                    i++;  // a whole pair stays in the run
                else
                    replace = true;
            }
            break;
        }
        if (!reference && !replace)
            continue;
        flush(i);
        if (reference)
            out->appendUTF8(reference);
        else
            out->appendCharacter(kReplacementCharacter);
        runStart = i + 1;
    }
    flush(count);
}

const char* declarationEncodingName(KStringEncoding encoding) {
    switch (encoding) {
    case KStringEncodingASCII:
        return "iso-8859-1";
    case KStringEncodingUTF16BE:
    case KStringEncodingUTF16LE:
        return "utf-16";
    case KStringEncodingUTF32:
    case KStringEncodingUTF32BE:
    case KStringEncodingUTF32LE:
        return "utf-32";
    default:
        return "utf-8";
    }
}

}  // namespace

KXMLEmitter::KXMLEmitter(KStringEncoding encoding) { initWithEncoding(encoding); }

KXMLEmitter::~KXMLEmitter() = default;

KSmartPtr<KXMLEmitter> KXMLEmitter::emitterWithEncoding(KStringEncoding encoding) {
    return kNew<KXMLEmitter>(encoding);
}

void KXMLEmitter::initWithEncoding(KStringEncoding encoding) {
    m_text = KMutableString::mutableString();
    m_encoding = encoding;
}

void KXMLEmitter::writeDeclaration() {
    m_text->appendUTF8Format("<?xml version=\"1.0\" encoding=\"%s\"?>\n", declarationEncodingName(m_encoding));
}

void KXMLEmitter::writeStartTag(KString* name, KDictionary* attributes, bool selfClosing) {
    m_text->appendCharacter('<');
    m_text->appendString(name);
    if (attributes) {
        KSmartPtr<KMutableArray> keys = attributes->allKeys();
        KArrayIterator it(keys);
        while (KSmartPtr<KObject> key = it.next()) {
            KString* keyText = kQueryClass<KString>(key);
            if (!keyText)
                continue;  // an attribute needs a name
            KSmartPtr<KObject> value = attributes->objectForKey(key);
            m_text->appendCharacter(' ');
            m_text->appendString(keyText);
            m_text->appendUTF8("='");
            // Values are escaped, though callers hand them over as they are: an apostrophe, "<" or
            // "&" in a value (a path, a title from a feed) would otherwise end the attribute or
            // make the whole document unreadable.
            appendEscaped(m_text, kQueryClass<KString>(value), true);
            m_text->appendCharacter('\'');
        }
    }
    if (selfClosing)
        m_text->appendCharacter('/');
    m_text->appendCharacter('>');
}

void KXMLEmitter::writeStartTag(KString* name, KDictionary* attributes) { writeStartTag(name, attributes, false); }

void KXMLEmitter::writeEndTag(KString* name) {
    m_text->appendUTF8("</");
    m_text->appendString(name);
    m_text->appendCharacter('>');
}

void KXMLEmitter::writeElement(KString* name, KDictionary* attributes) {
    writeStartTag(name, attributes, false);
    writeEndTag(name);
}

void KXMLEmitter::appendString(KString* text) { m_text->appendString(text); }

void KXMLEmitter::appendEscapedString(KString* text) { appendEscaped(m_text, text, false); }

KSmartPtr<KString> KXMLEmitter::escapedString(KString* text) {
    KSmartPtr<KMutableString> result = KMutableString::mutableString();
    appendEscaped(result, text, false);
    return result;
}

KSmartPtr<KString> KXMLEmitter::escapedAttributeValue(KString* text) {
    KSmartPtr<KMutableString> result = KMutableString::mutableString();
    appendEscaped(result, text, true);
    return result;
}

KSmartPtr<KString> KXMLEmitter::string() { return m_text; }

KSmartPtr<KData> KXMLEmitter::data() { return m_text->dataUsingEncoding(m_encoding); }
