// The element class the parser builds: a node that starts with an empty attribute dictionary
// and an empty child array.
#pragma once

#include "serialization/KXMLNode.h"

K_CLASS_STATICS(KXMLElement);

class KXMLElement : public KInherits<KXMLNode, KXMLElement_statics::typeNameVal> {
public:
    KXMLElement();

    static KSmartPtr<KXMLElement> element();
    static KSmartPtr<KXMLElement> elementWithName(KString* name);

    // The name, the attribute dictionary, the value when there is one and the child array,
    // joined without separators.
    KSmartPtr<KString> description() override;
};
