// A computer as network discovery or the cloud service reported it. Only what the entry
// factories read is here yet; the connection list, sorting, equality and reachability come
// with the scanners.
#pragma once

#include "KString.h"

K_CLASS_STATICS(VLServerInfo);

class VLServerInfo : public KInherits<KObject, VLServerInfo_statics::typeNameVal> {
public:
    KSmartPtr<KString> name() { return m_name; }
    void setName(KString* name) { m_name = name; }
    KSmartPtr<KString> host() { return m_host; }
    void setHost(KString* host) { m_host = host; }
    // The machine identifier of a computer listed by the cloud (its host carries the cloud
    // service's suffix), else null.
    KSmartPtr<KString> hostWithoutCloudSuffix();

private:
    KSmartPtr<KString> m_name;
    KSmartPtr<KString> m_host;
};
