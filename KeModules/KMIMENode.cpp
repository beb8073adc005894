#include "KMIMENode.h"

#include "core/KString.h"

#include <utility>

KMIMENode::KMIMENode(std::string name, std::string contentType, std::string body)
    : m_name(std::move(name)), m_contentType(std::move(contentType)), m_body(std::move(body)) {}

KSmartPtr<KMIMENode> KMIMENode::nodeWithText(KString* name, KString* text) {
    return kNew<KMIMENode>(name ? name->UTF8String() : "", "text/plain; charset=utf-8", text ? text->UTF8String() : "");
}
