// Dropbox's sign-in addresses: what the program asks for, and which answers it takes. An answer
// is taken only when it is addressed to this program and brings back the state of the sign-in
// it started.
#include "cloud/KCloudFileStorageDropbox.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithStdString(text, KStringEncodingUTF8); }

std::string text(KString* value) { return value ? value->UTF8String() : std::string("<null>"); }

KSmartPtr<KURL> url(const std::string& value) { return KURL::URLWithString(str(value)); }

class KDropboxSignInTest : public ::testing::Test {
protected:
    void SetUp() override { KCloudFileStorageDropbox::setDropboxSignIn("www.dropbox.test:8443", "t7wq3nd0xrz4hsb"); }
    void TearDown() override { KCloudFileStorageDropbox::setDropboxSignIn("www.dropbox.com", "t7wq3nd0xrz4hsb"); }
};

TEST_F(KDropboxSignInTest, TheAuthorizeAddressAsksForATokenBackToThisProgramWithTheState) {
    setenv("LANG", "de_DE.UTF-8", 1);
    KSmartPtr<KURL> authorize = KCloudFileStorageDropbox::dropboxAuthorizeURL(str("n0nce/+&=").get());
    ASSERT_FALSE(authorize.isNull());
    EXPECT_EQ("https", text(authorize->scheme().get()));
    EXPECT_EQ("www.dropbox.test", text(authorize->host().get()));
    EXPECT_EQ("/oauth2/authorize", text(authorize->path().get()));
    KSmartPtr<KDictionary> query = authorize->queryParameters();
    ASSERT_FALSE(query.isNull());
    EXPECT_EQ("token", text(query->stringForKey(KSTR("response_type")).get()));
    EXPECT_EQ("t7wq3nd0xrz4hsb", text(query->stringForKey(KSTR("client_id")).get()));
    EXPECT_EQ("db-t7wq3nd0xrz4hsb://velmora", text(query->stringForKey(KSTR("redirect_uri")).get()));
    EXPECT_EQ("n0nce/+&=", text(query->stringForKey(KSTR("state")).get()));
    EXPECT_EQ("false", text(query->stringForKey(KSTR("disable_signup")).get()));
    EXPECT_EQ("de", text(query->stringForKey(KSTR("locale")).get()));
    unsetenv("LANG");
    // Without a state the answer could not be told from a forged one: no address at all.
    EXPECT_TRUE(KCloudFileStorageDropbox::dropboxAuthorizeURL(nullptr).isNull());
    EXPECT_TRUE(KCloudFileStorageDropbox::dropboxAuthorizeURL(str("").get()).isNull());
}

TEST_F(KDropboxSignInTest, TheConnectAddressCarriesTheKeyAndTheState) {
    KSmartPtr<KURL> connect = KCloudFileStorageDropbox::dropboxConnectURL(str("dbapi-2").get(), str("s1").get());
    ASSERT_FALSE(connect.isNull());
    EXPECT_EQ("dbapi-2://1/connect?k=t7wq3nd0xrz4hsb&s=&state=oauth2%3As1", text(connect->absoluteString().get()));
    EXPECT_TRUE(KCloudFileStorageDropbox::dropboxConnectURL(str("dbapi-2").get(), nullptr).isNull());
}

TEST_F(KDropboxSignInTest, OnlyTheRedirectSchemeIsThisProgramsAnswer) {
    EXPECT_TRUE(KCloudFileStorageDropbox::isDropboxRedirectURL(url("db-t7wq3nd0xrz4hsb://velmora#x=1").get()));
    EXPECT_FALSE(KCloudFileStorageDropbox::isDropboxRedirectURL(url("db-other0key00000://velmora").get()));
    EXPECT_FALSE(KCloudFileStorageDropbox::isDropboxRedirectURL(url("https://velmora/").get()));
    EXPECT_FALSE(KCloudFileStorageDropbox::isDropboxRedirectURL(nullptr));
}

struct AnswerCase {
    const char* name;
    const char* answer;
    const char* expectedState;
    const char* token;  // null: nothing taken
    const char* error;
};

TEST_F(KDropboxSignInTest, AnAnswerIsTakenOnlyWithTheStateItWasAskedWith) {
    const AnswerCase cases[] = {
        {"token in the fragment", "db-t7wq3nd0xrz4hsb://velmora#access_token=T0k&state=abc", "abc", "T0k", nullptr},
        {"token in the query", "db-t7wq3nd0xrz4hsb://velmora?access_token=T0k&state=abc", "abc", "T0k", nullptr},
        {"refusal with its words", "db-t7wq3nd0xrz4hsb://velmora?error_description=The+user+said+no&state=abc", "abc",
         nullptr, "The user said no"},
        {"no state", "db-t7wq3nd0xrz4hsb://velmora#access_token=T0k", "abc", nullptr, nullptr},
        {"another sign-in's state", "db-t7wq3nd0xrz4hsb://velmora#access_token=T0k&state=xyz", "abc", nullptr, nullptr},
        {"no state expected", "db-t7wq3nd0xrz4hsb://velmora#access_token=T0k&state=", "", nullptr, nullptr},
        {"another program's scheme", "db-other0key00000://velmora#access_token=T0k&state=abc", "abc", nullptr, nullptr},
        {"connect answer", "db-t7wq3nd0xrz4hsb://1/connect?oauth_token_secret=S3c&state=oauth2:abc", "abc", "S3c",
         nullptr},
        {"connect answer, wrong state", "db-t7wq3nd0xrz4hsb://1/connect?oauth_token_secret=S3c&state=oauth2:xyz", "abc",
         nullptr, nullptr},
        {"connect answer, three parts", "db-t7wq3nd0xrz4hsb://1/connect?oauth_token_secret=S3c&state=oauth2:abc:d",
         "abc", nullptr, nullptr},
        {"connect answer, a state of three parts",
         "db-t7wq3nd0xrz4hsb://1/connect?oauth_token_secret=S3c&state=oauth2:a:b", "a:b", nullptr, nullptr},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KURL> answer = url(c.answer);
        ASSERT_FALSE(answer.isNull());
        KSmartPtr<KDictionary> result =
            KCloudFileStorageDropbox::dropboxSignInResult(answer.get(), str(c.expectedState).get());
        ASSERT_FALSE(result.isNull());
        KSmartPtr<KString> token = result->stringForKey(KSTR("accessToken"));
        KSmartPtr<KString> error = result->stringForKey(KSTR("errorDescription"));
        EXPECT_EQ(c.token ? c.token : "<null>", text(token.get()));
        EXPECT_EQ(c.error ? c.error : "<null>", text(error.get()));
    }
}

}  // namespace
