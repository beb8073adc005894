// One element of the XML document model: a name, a text value, attributes and child elements.
// The model has no separate text, comment, processing-instruction or namespace nodes.
#pragma once

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KString.h"
#include "core/KStringEncoding.h"

class KData;

K_CLASS_STATICS(KXMLNode);

class KXMLNode : public KInherits<KObject, KXMLNode_statics::typeNameVal> {
public:
    KXMLNode();
    ~KXMLNode() override;

    // The node as UTF-8 XML text: XMLStringWithEncoding(KStringEncodingUTF8).
    virtual KSmartPtr<KString> XMLString();
    // The start tag with the attributes, each child's XMLString, the escaped value, the end tag.
    // The encoding matters only to a document's declaration.
    virtual KSmartPtr<KString> XMLStringWithEncoding(KStringEncoding encoding);
    // The same text as bytes in the encoding; null when the text cannot be represented in it.
    virtual KSmartPtr<KData> XMLDataWithEncoding(KStringEncoding encoding);

    KSmartPtr<KString> name() const { return m_name; }
    void setName(KString* name);
    // Null when the element holds no text.
    KSmartPtr<KString> value() const { return m_value; }
    void setValue(KString* value);
    // KString attribute values by KString attribute name.
    KSmartPtr<KMutableDictionary> attributes() const;
    void setAttributes(KMutableDictionary* attributes);
    // Child nodes in document order.
    KSmartPtr<KMutableArray> children() const;
    void setChildren(KMutableArray* children);

protected:
    KSmartPtr<KString> m_name;
    KSmartPtr<KString> m_value;
    KSmartPtr<KMutableDictionary> m_attributes;
    KSmartPtr<KMutableArray> m_children;
};
