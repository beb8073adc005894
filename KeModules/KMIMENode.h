// One part of a multipart/form-data body: its form name, content type and bytes.
#pragma once

#include "core/KObject.h"

#include <string>

class KString;

K_CLASS_STATICS(KMIMENode);

class KMIMENode : public KInherits<KObject, KMIMENode_statics::typeNameVal> {
public:
    KMIMENode(std::string name, std::string contentType, std::string body);

    // A part named `name` holding the text's UTF-8 bytes as "text/plain; charset=utf-8".
    static KSmartPtr<KMIMENode> nodeWithText(KString* name, KString* text);

    const std::string& name() const { return m_name; }
    const std::string& contentType() const { return m_contentType; }
    const std::string& body() const { return m_body; }

private:
    std::string m_name;
    std::string m_contentType;
    std::string m_body;
};
