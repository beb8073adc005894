// The policy's one implementation. Nothing in the client writes the switches after
// construction, so they are plain bytes without a lock: every thread reads the defaults.
#pragma once

#include "entries/VLGlobalPolicy.h"

K_CLASS_STATICS(VLGlobalPolicyImpl);

class VLGlobalPolicyImpl
    : public KInheritsImplements1<KObject, VLGlobalPolicy, VLGlobalPolicyImpl_statics::typeNameVal> {
public:
    VLGlobalPolicyImpl();

    // The class factory's creator: a new policy with the defaults.
    static KObject* create();

    bool cloudEnabled() override { return m_cloudEnabled; }
    void setCloudEnabled(bool enabled) override { m_cloudEnabled = enabled; }
    bool clipboardAutoSyncEnabled() override { return m_clipboardAutoSyncEnabled; }
    void setClipboardAutoSyncEnabled(bool enabled) override { m_clipboardAutoSyncEnabled = enabled; }
    bool forceAppleVirtualSession() override { return m_forceAppleVirtualSession; }
    void setForceAppleVirtualSession(bool force) override { m_forceAppleVirtualSession = force; }
    bool sleepNotificationEnabled() override { return m_sleepNotificationEnabled; }
    void setSleepNotificationEnabled(bool enabled) override { m_sleepNotificationEnabled = enabled; }
    bool policyFlag5() override { return m_policyFlag5; }
    void setPolicyFlag5(bool value) override { m_policyFlag5 = value; }
    bool policyFlag6() override { return m_policyFlag6; }
    void setPolicyFlag6(bool value) override { m_policyFlag6 = value; }
    bool localNetworkScanEnabled() override { return m_localNetworkScanEnabled; }
    void setLocalNetworkScanEnabled(bool enabled) override { m_localNetworkScanEnabled = enabled; }
    bool saveCredentialsEnabled() override { return m_saveCredentialsEnabled; }
    void setSaveCredentialsEnabled(bool enabled) override { m_saveCredentialsEnabled = enabled; }

private:
    bool m_cloudEnabled;
    bool m_clipboardAutoSyncEnabled;
    bool m_forceAppleVirtualSession;
    bool m_sleepNotificationEnabled;
    bool m_policyFlag5;
    bool m_policyFlag6;
    bool m_localNetworkScanEnabled;
    bool m_saveCredentialsEnabled;
};
