/*
 * Checks a set of boolean policy switches and the ways a policy object is obtained from a class
 * factory. The table kSwitches gives each switch a getter, a setter and a default, and the tests
 * walk it on objects from freshPolicy, so no setter is called on the shared instance. The
 * remaining tests cover the lookup through a shared, an empty, a null and a private factory. They
 * also cover globalPolicyAllowsCloud, which follows the cloud switch and answers true when there
 * is no policy.
 */
#include "entries/VLGlobalPolicy.h"
#include "core/KClassFactory.h"
#include "entries/VLGlobalPolicyImpl.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Supplies a class name that no policy answers to, for the negative queryClass check. No class of
// that name is needed.
K_CLASS_STATICS(NotAPolicy);

struct SwitchRow {
    const char* name;
    // Pointers to members of the interface let one loop drive all switches, and the calls go
    // through the interface and not the implementation class.
    bool (VLGlobalPolicy::*getter)();
    void (VLGlobalPolicy::*setter)(bool);
    bool defaultValue;
};

const SwitchRow kSwitches[] = {
    {"cloud", &VLGlobalPolicy::cloudEnabled, &VLGlobalPolicy::setCloudEnabled, true},
    {"clipboardAutoSync", &VLGlobalPolicy::clipboardAutoSyncEnabled, &VLGlobalPolicy::setClipboardAutoSyncEnabled,
     true},
    {"forceAppleVirtualSession", &VLGlobalPolicy::forceAppleVirtualSession,
     &VLGlobalPolicy::setForceAppleVirtualSession, false},
    {"sleepNotification", &VLGlobalPolicy::sleepNotificationEnabled, &VLGlobalPolicy::setSleepNotificationEnabled,
     true},
    {"flag5", &VLGlobalPolicy::policyFlag5, &VLGlobalPolicy::setPolicyFlag5, true},
    {"flag6", &VLGlobalPolicy::policyFlag6, &VLGlobalPolicy::setPolicyFlag6, false},
    {"localNetworkScan", &VLGlobalPolicy::localNetworkScanEnabled, &VLGlobalPolicy::setLocalNetworkScanEnabled, true},
    {"saveCredentials", &VLGlobalPolicy::saveCredentialsEnabled, &VLGlobalPolicy::setSaveCredentialsEnabled, true},
};

KSmartPtr<VLGlobalPolicy> freshPolicy() {
    KSmartPtr<VLGlobalPolicyImpl> impl = kNew<VLGlobalPolicyImpl>();
    // The object is made as the implementation but returned as the interface. The returned smart
    // pointer keeps it alive after impl goes out of scope.
    return kQueryClass<VLGlobalPolicy>(impl);
}

}  // namespace

TEST(VLGlobalPolicyTest, FreshPolicyHasTheDefaults) {
    KSmartPtr<VLGlobalPolicy> policy = freshPolicy();
    ASSERT_NE(policy, nullptr);
    for (const SwitchRow& row : kSwitches)
        EXPECT_EQ((policy.get()->*row.getter)(), row.defaultValue) << row.name;
}

// Each setter moves its own switch and no other.
TEST(VLGlobalPolicyTest, EachSetterChangesOnlyItsSwitch) {
    for (const SwitchRow& changed : kSwitches) {
        KSmartPtr<VLGlobalPolicy> policy = freshPolicy();
        (policy.get()->*changed.setter)(!changed.defaultValue);
        // All eight switches are read after each change, so two switches sharing storage would
        // show up. Comparing row addresses identifies the changed one, which works because both
        // loops refer to the table itself and not to copies.
        for (const SwitchRow& row : kSwitches) {
            bool expected = (&row == &changed) ? !changed.defaultValue : row.defaultValue;
            EXPECT_EQ((policy.get()->*row.getter)(), expected) << "set " << changed.name << ", read " << row.name;
        }
        (policy.get()->*changed.setter)(changed.defaultValue);
        EXPECT_EQ((policy.get()->*changed.getter)(), changed.defaultValue) << changed.name;
    }
}

TEST(VLGlobalPolicyTest, AnswersItsClassAndInterfaceNames) {
    KSmartPtr<VLGlobalPolicyImpl> impl = kNew<VLGlobalPolicyImpl>();
    EXPECT_STREQ(impl->className(), "VLGlobalPolicyImpl");
    // Under its own class name the object must return exactly its own address. For the interface
    // names below, non-null is enough, since a base part may lie at a different address.
    EXPECT_EQ(impl->queryClass(VLGlobalPolicyImpl_statics::typeNameVal), static_cast<void*>(impl.get()));
    EXPECT_NE(impl->queryClass(VLGlobalPolicy_statics::typeNameVal), nullptr);
    EXPECT_NE(impl->queryClass(KObject_statics::typeNameVal), nullptr);
    EXPECT_EQ(impl->queryClass(NotAPolicy_statics::typeNameVal), nullptr);
}

TEST(VLGlobalPolicyTest, SharedInstanceIsTheRegisteredImplementationOnce) {
    KSmartPtr<VLGlobalPolicy> first = VLGlobalPolicy::sharedInstance();
    KSmartPtr<VLGlobalPolicy> second = VLGlobalPolicy::sharedInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->className(), "VLGlobalPolicyImpl");
    EXPECT_TRUE(globalPolicyAllowsCloud());
}

TEST(VLGlobalPolicyTest, WithoutAPolicyTheCloudIsAllowed) {
    KSmartPtr<KClassFactory> empty = kNew<KClassFactory>();
    // An empty factory has no implementation to create, so the lookup gives null, and a null
    // factory does the same. Callers must be able to live without a policy.
    KSmartPtr<VLGlobalPolicy> none = VLGlobalPolicy::sharedInstanceInFactory(empty);
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(globalPolicyAllowsCloud(none));
    EXPECT_EQ(VLGlobalPolicy::sharedInstanceInFactory(nullptr), nullptr);
}

TEST(VLGlobalPolicyTest, CloudSwitchDecidesWhetherTheCloudIsAllowed) {
    struct Row {
        const char* name;
        bool cloudEnabled;
        bool allowed;
    } rows[] = {{"on", true, true}, {"off", false, false}};
    for (const Row& row : rows) {
        KSmartPtr<VLGlobalPolicy> policy = freshPolicy();
        policy->setCloudEnabled(row.cloudEnabled);
        EXPECT_EQ(globalPolicyAllowsCloud(policy), row.allowed) << row.name;
    }
}

TEST(VLGlobalPolicyTest, PrivateFactoryMakesOneSharedPolicyWithDefaults) {
    KSmartPtr<KClassFactory> factory = kNew<KClassFactory>();
    // Registers the implementation under the interface name as well, since the lookup asks for the
    // interface.
    factory->registerCreatorForInterface(VLGlobalPolicyImpl_statics::typeNameVal, VLGlobalPolicy_statics::typeNameVal,
                                         VLGlobalPolicyImpl::create, 1);
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstanceInFactory(factory);
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(VLGlobalPolicy::sharedInstanceInFactory(factory), policy);
    for (const SwitchRow& row : kSwitches)
        EXPECT_EQ((policy.get()->*row.getter)(), row.defaultValue) << row.name;
    // The test gives up its own reference before the factory is shut down.
    policy = nullptr;
    factory->terminate();
}
