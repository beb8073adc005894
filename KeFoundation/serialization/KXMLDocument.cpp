/*
 * Writes an element tree as a complete document by putting the declaration in front of the markup
 * that KXMLNode produces, and turns that text into bytes on request.
 */
#include "serialization/KXMLDocument.h"

#include "core/KData.h"
#include "core/KString.h"
#include "serialization/KXMLEmitter.h"

KXMLDocument::KXMLDocument(KXMLElement* element) {
    if (!element)
        return;
    m_name = element->name();
    m_attributes = element->attributes();
    m_value = element->value();
    m_children = element->children();
}

KSmartPtr<KXMLDocument> KXMLDocument::initWithElement(KXMLElement* element) { return kNew<KXMLDocument>(element); }

KSmartPtr<KString> KXMLDocument::XMLString() { return XMLStringWithEncoding(KStringEncodingUTF8); }

KSmartPtr<KString> KXMLDocument::XMLStringWithEncoding(KStringEncoding encoding) {
    KSmartPtr<KXMLEmitter> emitter = KXMLEmitter::emitterWithEncoding(encoding);
    emitter->writeDeclaration();
    // The qualified name picks the base version; an unqualified call would come back here without
    // end. The result is finished markup, so it goes in unescaped.
    emitter->appendString(KXMLNode::XMLStringWithEncoding(encoding));
    return emitter->string();
}

KSmartPtr<KData> KXMLDocument::XMLDataWithEncoding(KStringEncoding encoding) {
    KSmartPtr<KString> text = XMLStringWithEncoding(encoding);
    return text ? text->dataUsingEncoding(encoding) : nullptr;
}
