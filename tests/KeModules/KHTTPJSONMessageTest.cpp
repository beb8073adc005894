// The Dropbox-style API message against the tests' own service on 127.0.0.1 (the program's own
// dialect: loopback hosts never contain "dropbox"), the dialect choice and the status table.
#include "cloud/KHTTPJSONMessage.h"
#include "CloudTestLoop.h"
#include "FakeCloudService.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(JSONReplies);
class JSONReplies : public KInherits<KObject, JSONReplies_statics::typeNameVal> {
public:
    void replied(KHTTPJSONMessage*, KObject* r, KResult s, KResult e) {
        ++calls;
        result = r;
        status = s;
        error = e;
    }
    int calls = 0;
    KSmartPtr<KObject> result;
    KResult status = 1;
    KResult error = 1;
};

struct Sent {
    KSmartPtr<JSONReplies> replies = kNew<JSONReplies>();
    KSmartPtr<KHTTPJSONMessage> message;
};

Sent send(cloudtest::MainThread& main, const std::string& url, int32_t mode, KString* token, KData* upload = nullptr) {
    Sent sent;
    KSmartPtr<KMutableDictionary> arguments = KMutableDictionary::dictionary();
    arguments->setObjectForKey(KSTR("/folder/file.txt"), KSTR("path"));
    sent.message =
        kNew<KHTTPJSONMessage>(KString::stringWithStdString(url, KStringEncodingUTF8), arguments, token, mode);
    if (upload)
        sent.message->setUploadData(upload);
    sent.message->callbacks.push_back(kSelector(sent.replies.get(), &JSONReplies::replied));
    sent.message->send();
    EXPECT_TRUE(main.pumpUntil([&] { return sent.replies->calls > 0; }));
    main.pump(0.02);
    EXPECT_EQ(sent.replies->calls, 1);
    return sent;
}

TEST(KHTTPJSONMessageTest, TheDialectFollowsTheHostAndTheStatusTableTheHTTPCode) {
    const std::vector<std::pair<const char*, bool>> hosts = {{"https://api.dropboxapi.com/2/files", false},
                                                             {"https://content.dropboxapi.com/x", false},
                                                             {"https://cloud.example.test/2/files", true},
                                                             {"https://10.0.0.1/2/files", true},
                                                             {"https://DROPBOX.example/x", true}};
    for (const auto& c : hosts)
        EXPECT_EQ(kNew<KHTTPJSONMessage>(KSTR(c.first), nullptr, nullptr, 2)->isOwnAPI(), c.second) << c.first;
    EXPECT_EQ(KHTTPJSONMessage::statusForResponseCode(200), 0);
    EXPECT_EQ(KHTTPJSONMessage::statusForResponseCode(400), KResultHTTPBadRequest);
    EXPECT_EQ(KHTTPJSONMessage::statusForResponseCode(401), KResultHTTPUnauthorized);
    EXPECT_EQ(KHTTPJSONMessage::statusForResponseCode(409), KResultHTTPStatus);
}

TEST(KHTTPJSONMessageTest, CallsSendJSONBodiesAndReadTheStatusOfTheReply) {
    cloudtest::MainThread main;
    fakecloud::Service service;
    service.setReply("/2/files/list_folder", fakecloud::jsonReply("{\"status\": -40002, \"entries\": []}"));
    Sent call = send(main, service.baseURL("/2/files/list_folder"), KHTTPJSONMessageCall, KSTR("tok"));
    EXPECT_EQ(call.replies->status, KResultCloudStorageSessionExpired);
    EXPECT_EQ(call.replies->error, 0);
    EXPECT_TRUE(kQueryClass<KDictionary>(call.replies->result.get()));
    const fakecloud::Request request = service.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.field("Authorization"), "Bearer tok");
    EXPECT_EQ(request.field("Content-Type"), "application/json");
    EXPECT_NE(request.body.find("\"path\""), std::string::npos) << request.body;

    // Parameters after the type are not JSON to it: the reply is text, without error.
    service.setReply("/2/files/list_folder", fakecloud::jsonReply("{\"a\":1}"));
    fakecloud::Reply withCharset;
    withCharset.fields = {{"Content-Type", "application/json; charset=utf-8"}};
    withCharset.body = "{\"a\":1}";
    service.setReply("/2/files/list_folder", withCharset);
    Sent text = send(main, service.baseURL("/2/files/list_folder"), KHTTPJSONMessageCall, nullptr);
    EXPECT_TRUE(kQueryClass<KString>(text.replies->result.get()));
    EXPECT_EQ(text.replies->status, 0);
    EXPECT_EQ(text.replies->error, 0);
    EXPECT_EQ(service.requests().back().field("Authorization"), "");

    service.setReply("/2/files/list_folder", fakecloud::jsonReply("{broken"));
    Sent broken = send(main, service.baseURL("/2/files/list_folder"), KHTTPJSONMessageCall, nullptr);
    EXPECT_LT(broken.replies->error, 0);
}

TEST(KHTTPJSONMessageTest, UploadsAndDownloadsCarryTheirArgumentsInTheHeader) {
    cloudtest::MainThread main;
    fakecloud::Service service;
    fakecloud::Reply download;
    download.fields = {{"velmora-api-result", "{\"name\": \"file.txt\", \"status\": 0}"}};
    download.body = "file contents";
    service.setReply("/2/files/download", download);
    Sent got = send(main, service.baseURL("/2/files/download"), KHTTPJSONMessageDownload, KSTR("tok"));
    KDictionary* result = kQueryClass<KDictionary>(got.replies->result.get());
    ASSERT_TRUE(result);
    EXPECT_STREQ(result->stringForKey(KSTR("name"))->UTF8String(), "file.txt");
    KSmartPtr<KData> data = got.message->data();
    EXPECT_EQ(std::string(static_cast<const char*>(data->bytes()), data->length()), "file contents");
    fakecloud::Request request = service.requests().at(0);
    EXPECT_EQ(request.field("Arg-Type"), "application/json");
    EXPECT_NE(request.field("Velmora-API-Arg").find("/folder/file.txt"), std::string::npos);
    EXPECT_TRUE(request.body.empty());

    fakecloud::Reply noResult;
    noResult.body = "bytes";
    service.setReply("/2/files/download", noResult);
    Sent bare = send(main, service.baseURL("/2/files/download"), KHTTPJSONMessageDownload, nullptr);
    EXPECT_FALSE(bare.replies->result);
    EXPECT_EQ(bare.replies->error, 0);

    service.setReply("/2/files/upload", fakecloud::jsonReply("{\"status\": 0}"));
    Sent up = send(main, service.baseURL("/2/files/upload"), KHTTPJSONMessageUpload, KSTR("tok"),
                   KData::dataWithBytes("new bytes", 9));
    EXPECT_EQ(up.replies->status, 0);
    request = service.requests().back();
    EXPECT_EQ(request.field("Content-Type"), "application/octet-stream");
    EXPECT_EQ(request.body, "new bytes");

    int closedPort = 0;
    {
        fakecloud::Service closed;
        closedPort = closed.port();
    }
    Sent refused = send(main, "http://127.0.0.1:" + std::to_string(closedPort) + "/2/x", KHTTPJSONMessageCall, nullptr);
    EXPECT_EQ(refused.replies->status, KResultHTTPStatus);
    EXPECT_LT(refused.replies->error, 0);
    EXPECT_FALSE(refused.replies->result);
}

}  // namespace

TEST(KHTTPJSONMessageTest, AnErrorPageOfTheOwnServiceNeverReadsAsSuccess) {
    cloudtest::MainThread main;
    fakecloud::Service service;
    struct Case {
        int code;
        const char* body;
        KResult status;
    };
    const Case cases[] = {{500, "Internal error", KResultHTTPStatus},
                          {401, "{\"error\": \"no\"}", KResultHTTPUnauthorized},
                          {429, "slow down", KResultHTTPStatus},
                          {500, "{\"status\": -40002}", -40002},
                          {200, "{\"entries\": []}", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fakecloud::Reply reply = fakecloud::jsonReply(c.body);
        reply.status = c.code;
        service.setReply("/storage/upload", reply);
        Sent sent = send(main, service.baseURL("/storage/upload"), KHTTPJSONMessageUpload, KSTR("tok"));
        EXPECT_EQ(sent.replies->status, c.status);
        EXPECT_EQ(sent.message->httpStatusCode(), c.code);
    }
}
