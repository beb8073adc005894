/*
 * Gives a node the empty containers that the parser fills in as it reads, and a plain text form.
 */
#include "serialization/KXMLElement.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"

KXMLElement::KXMLElement() {
    // The parser adds attributes and children straight to these objects without testing for null,
    // so both must exist from construction on.
    m_attributes = KMutableDictionary::dictionary();
    m_children = KMutableArray::array();
}

KSmartPtr<KXMLElement> KXMLElement::element() { return kNew<KXMLElement>(); }

KSmartPtr<KXMLElement> KXMLElement::elementWithName(KString* name) {
    KSmartPtr<KXMLElement> element = kNew<KXMLElement>();
    element->setName(name);
    return element;
}

KSmartPtr<KString> KXMLElement::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendString(m_name);
    if (m_attributes)
        text->appendString(m_attributes->description());
    text->appendString(m_value);
    if (m_children)
        text->appendString(m_children->description());
    return text;
}
