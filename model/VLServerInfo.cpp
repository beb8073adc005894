/*
 * Cuts the cloud suffix off a computer's host, and returns null when it isn't there.
 */
#include "VLServerInfo.h"

#include "RFBServerSettings.h"

KSmartPtr<KString> VLServerInfo::hostWithoutCloudSuffix() {
    KSmartPtr<KString> suffix = RFBServerSettings::cloudHostSuffix();
    if (!m_host || !m_host->hasSuffix(suffix))
        return nullptr;
    return m_host->substringToIndex(m_host->length() - suffix->length());
}
