// What a parser in delegate mode reports, in document order. The XML property-list reader
// implements it.
#pragma once

#include "core/KObject.h"

class KMutableDictionary;
class KString;

K_CLASS_STATICS(MXMLParserDelegate);

class MXMLParserDelegate : public MObject {
    K_INTERFACE(MXMLParserDelegate, MObject)
public:
    // The attributes map KString names to KString values.
    virtual void parserDidStartElement(KString* name, KMutableDictionary* attributes) = 0;
    virtual void parserDidEndElement(KString* name) = 0;
    // One chunk of character data, entities replaced; white space between tags included.
    virtual void parserFoundCharacters(KString* characters) = 0;
    // The reason a parse failed: expat's error text, or why the parser refused the document.
    virtual void parserErrorOccurred(KString* errorText) = 0;
};
