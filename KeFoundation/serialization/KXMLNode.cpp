/*
 * Holds the data of one XML element and writes it, with everything below it, as markup. Writing is
 * recursive: each node uses its own emitter and returns finished text, which its parent appends.
 * The getters hand out the node's own containers, so a change made through them shows in the next
 * output.
 */
#include "serialization/KXMLNode.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "serialization/KXMLEmitter.h"

KXMLNode::KXMLNode() = default;
KXMLNode::~KXMLNode() = default;

KSmartPtr<KString> KXMLNode::XMLString() { return XMLStringWithEncoding(KStringEncodingUTF8); }

KSmartPtr<KString> KXMLNode::XMLStringWithEncoding(KStringEncoding encoding) {
    KSmartPtr<KXMLEmitter> emitter = KXMLEmitter::emitterWithEncoding(encoding);
    emitter->writeStartTag(m_name, m_attributes, false);
    if (m_children) {
        KArrayIterator it(m_children);
        while (KSmartPtr<KObject> child = it.next()) {
            // Array entries that are not nodes are skipped. A child's text is already escaped;
            // escaping it again would turn its "<" into "&lt;".
            if (KXMLNode* node = kQueryClass<KXMLNode>(child))
                emitter->appendString(node->XMLString());
        }
    }
    // Text goes after the children: the model keeps one value per element, not its place.
    if (m_value)
        emitter->appendEscapedString(m_value);
    emitter->writeEndTag(m_name);
    return emitter->string();
}

KSmartPtr<KData> KXMLNode::XMLDataWithEncoding(KStringEncoding encoding) {
    KSmartPtr<KString> text = XMLStringWithEncoding(encoding);
    return text ? text->dataUsingEncoding(encoding) : nullptr;
}

void KXMLNode::setName(KString* name) { m_name = name; }
void KXMLNode::setValue(KString* value) { m_value = value; }
KSmartPtr<KMutableDictionary> KXMLNode::attributes() const { return m_attributes; }
void KXMLNode::setAttributes(KMutableDictionary* attributes) { m_attributes = attributes; }
KSmartPtr<KMutableArray> KXMLNode::children() const { return m_children; }
void KXMLNode::setChildren(KMutableArray* children) { m_children = children; }
