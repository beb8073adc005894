// The switches with which an administrator's group policy restricts the client. Readers ask the
// shared policy object for the one switch they need; a program without a policy object behaves
// as if every switch had its default.
#pragma once

#include "core/KObject.h"

class KClassFactory;

K_CLASS_STATICS(VLGlobalPolicy);

class VLGlobalPolicy : public MObject {
    K_INTERFACE(VLGlobalPolicy, MObject)
public:
    virtual bool cloudEnabled() = 0;
    virtual void setCloudEnabled(bool enabled) = 0;
    virtual bool clipboardAutoSyncEnabled() = 0;
    virtual void setClipboardAutoSyncEnabled(bool enabled) = 0;
    virtual bool forceAppleVirtualSession() = 0;
    virtual void setForceAppleVirtualSession(bool force) = 0;
    virtual bool sleepNotificationEnabled() = 0;
    virtual void setSleepNotificationEnabled(bool enabled) = 0;
    // Group policy carries these two, but no part of the client acts on them.
    virtual bool policyFlag5() = 0;
    virtual void setPolicyFlag5(bool value) = 0;
    virtual bool policyFlag6() = 0;
    virtual void setPolicyFlag6(bool value) = 0;
    virtual bool localNetworkScanEnabled() = 0;
    virtual void setLocalNetworkScanEnabled(bool enabled) = 0;
    virtual bool saveCredentialsEnabled() = 0;
    virtual void setSaveCredentialsEnabled(bool enabled) = 0;

    // The process's policy, made by the shared class factory on first use; null when no
    // implementation is registered.
    static KSmartPtr<VLGlobalPolicy> sharedInstance();
    // The same lookup in a given factory.
    static KSmartPtr<VLGlobalPolicy> sharedInstanceInFactory(KClassFactory* factory);
};

// True when there is no policy object, else its cloud switch.
bool globalPolicyAllowsCloud();
bool globalPolicyAllowsCloud(VLGlobalPolicy* policy);
