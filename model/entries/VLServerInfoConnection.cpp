#include "entries/VLServerInfoConnection.h"

bool VLServerInfoConnection::isEqual(KObject* other) {
    VLServerInfoConnection* that = kQueryClass<VLServerInfoConnection>(other);
    if (!that)
        return false;
    // Two connections without a type are equal on the same port: else such a connection would
    // not equal itself, and lists could neither find nor remove it.
    return KObject::objectsEqual(m_connectionType, that->m_connectionType) && m_port == that->m_port;
}

KSmartPtr<KString> VLServerInfoConnection::description() {
    return KString::stringWithUTF8Format("<VLServerInfoConnection {%p}: %s>", static_cast<void*>(this),
                                         m_connectionType ? m_connectionType->UTF8String() : "NULL");
}
