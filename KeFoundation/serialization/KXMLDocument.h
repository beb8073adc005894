// The root of a parsed tree: an element written with the XML declaration in front.
#pragma once

#include "serialization/KXMLElement.h"

K_CLASS_STATICS(KXMLDocument);

class KXMLDocument : public KInherits<KXMLElement, KXMLDocument_statics::typeNameVal> {
public:
    // Takes over the element's name, attribute dictionary, value and child array as they are
    // now: the same objects, so children added to the element later appear in the document.
    explicit KXMLDocument(KXMLElement* element);

    static KSmartPtr<KXMLDocument> initWithElement(KXMLElement* element);

    KSmartPtr<KString> XMLString() override;
    // The declaration for the encoding, then the element text.
    KSmartPtr<KString> XMLStringWithEncoding(KStringEncoding encoding) override;
    KSmartPtr<KData> XMLDataWithEncoding(KStringEncoding encoding) override;
};
