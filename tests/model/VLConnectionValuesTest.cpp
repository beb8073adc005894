// The small values the dispatcher hands to its services: VUNE credentials (a copy never keeps
// the wish to store them), the storage's folder names, and when two offered services are one.
#include "core/KString.h"
#include "entries/VLPClientAuthCredentials.h"
#include "entries/VLServerInfoConnection.h"
#include "serverlist/VLServerStorageNames.h"

#include <gtest/gtest.h>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }

TEST(VLConnectionValues, ACopyOfCredentialsSharesEverythingButTheWishToStoreThem) {
    KSmartPtr<KString> token = str("token object");
    for (bool save : {true, false}) {
        SCOPED_TRACE(save);
        KSmartPtr<VLPClientAuthCredentials> original = kNew<VLPClientAuthCredentials>(
            kVLPClientAuthTypeSessionToken, str("user").get(), str("secret").get(), token.get(), save);
        KSmartPtr<VLPClientAuthCredentials> copy = kQueryClass<VLPClientAuthCredentials>(original->copy());
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), original.get());
        EXPECT_EQ(copy->authType(), kVLPClientAuthTypeSessionToken);
        EXPECT_EQ(copy->username(), original->username());
        EXPECT_EQ(copy->password(), original->password());
        EXPECT_EQ(copy->sessionToken(), static_cast<KObject*>(token.get()));
        EXPECT_EQ(original->saveCredentials(), save);
        EXPECT_FALSE(copy->saveCredentials());
        // The default description names no secret.
        const std::string text = original->description()->UTF8String();
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        EXPECT_EQ(text.find("user"), std::string::npos) << text;
    }
}

TEST(VLConnectionValues, StorageNamesStartWithTheProgramsFoldersAndCopiesShareThem) {
    KSmartPtr<VLServerStorageNames> names = VLServerStorageNames::defaultNames();
    EXPECT_EQ(names->cloudID(), nullptr);
    EXPECT_STREQ(names->serversFolder()->UTF8String(), "servers");
    EXPECT_STREQ(names->screenshotsFolder()->UTF8String(), "screenshots");
    EXPECT_STREQ(names->sshKeysFolder()->UTF8String(), "sshKeys");
    EXPECT_STREQ(names->deviceSettingsFolder()->UTF8String(), "deviceSettings");
    KSmartPtr<VLServerStorageNames> copy = kQueryClass<VLServerStorageNames>(names->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), names.get());
    EXPECT_EQ(copy->serversFolder(), names->serversFolder());
    EXPECT_EQ(copy->deviceSettingsFolder(), names->deviceSettingsFolder());
    EXPECT_EQ(copy->cloudID(), nullptr);
}

TEST(VLConnectionValues, OfferedServicesAreOneByTypeAndPort) {
    struct Row {
        const char* type;
        int64_t port;
        const char* otherType;
        int64_t otherPort;
        bool equal;
    } rows[] = {
        {"connectionTypeVNC", 5900, "connectionTypeVNC", 5900, true},
        {"connectionTypeVNC", 5900, "connectionTypeVNC", 5901, false},
        {"connectionTypeVNC", 5900, "connectionTypeRDP", 5900, false},
        {nullptr, 5900, nullptr, 5900, true},
        {nullptr, 5900, "connectionTypeVNC", 5900, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type ? row.type : "null") + " " + std::to_string(row.otherPort));
        KSmartPtr<VLServerInfoConnection> one =
            kNew<VLServerInfoConnection>(row.type ? str(row.type).get() : nullptr, row.port);
        KSmartPtr<VLServerInfoConnection> other =
            kNew<VLServerInfoConnection>(row.otherType ? str(row.otherType).get() : nullptr, row.otherPort);
        other->setRFBVersion(3, 8);
        EXPECT_EQ(one->isEqual(other.get()), row.equal);
    }
    KSmartPtr<VLServerInfoConnection> none = kNew<VLServerInfoConnection>(nullptr, 1);
    EXPECT_NE(std::string(none->description()->UTF8String()).find(": NULL>"), std::string::npos);
    EXPECT_FALSE(none->isEqual(str("connectionTypeVNC").get()));
}

}  // namespace
