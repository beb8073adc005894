#include "entries/VLGlobalPolicyImpl.h"

VLGlobalPolicyImpl::VLGlobalPolicyImpl()
    : m_cloudEnabled(true),
      m_clipboardAutoSyncEnabled(true),
      m_forceAppleVirtualSession(false),
      m_sleepNotificationEnabled(true),
      m_policyFlag5(true),
      m_policyFlag6(false),
      m_localNetworkScanEnabled(true),
      m_saveCredentialsEnabled(true) {}

KObject* VLGlobalPolicyImpl::create() { return new VLGlobalPolicyImpl(); }
