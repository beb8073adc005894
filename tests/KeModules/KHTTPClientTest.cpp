// The HTTP client: the response parser as a table of wire texts, the header operations, and
// connections, loaders and cookies against the tests' own service on 127.0.0.1 (plain and TLS).
#include "CloudTestLoop.h"
#include "FakeCloudService.h"
#include "KHTTPConnection.h"
#include "KHTTPCookieManager.h"
#include "KHTTPCredential.h"
#include "KHTTPHeader.h"
#include "KHTTPResponse.h"
#include "KHTTPResponseParser.h"
#include "KHTTPURLLoader.h"
#include "KMutableHTTPRequest.h"
#include "KOpenSSLCertificate.h"
#include "OpenSSLPeer.h"
#include "core/KData.h"
#include "core/KError.h"
#include "core/KString.h"
#include "core/KURL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string utf8(KString* text) { return text ? text->UTF8String() : "<null>"; }

KSmartPtr<KURL> url(const std::string& text) {
    return KURL::URLWithString(KString::stringWithStdString(text, KStringEncodingUTF8));
}

struct ParserCase {
    const char* name;
    std::vector<std::string> pieces;
    bool closeAfter;
    KHTTPResponseParser::Status expected;
    int status;
    const char* body;
};

TEST(KHTTPResponseParser, FramesBodiesAndRefusesBrokenAnswers) {
    const std::vector<ParserCase> cases = {
        {"length",
         {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"},
         false,
         KHTTPResponseParser::Complete,
         200,
         "hello"},
        {"length in pieces",
         {"HTTP/1.1 200 OK\r\nContent-Le", "ngth: 5\r\n\r\nhe", "llo"},
         false,
         KHTTPResponseParser::Complete,
         200,
         "hello"},
        {"chunked",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=y\r\nde\r\n0\r\nT: v\r\n\r\n"},
         false,
         KHTTPResponseParser::Complete,
         200,
         "abcde"},
        {"until close", {"HTTP/1.0 200 OK\r\n\r\nall of it"}, true, KHTTPResponseParser::Complete, 200, "all of it"},
        {"continue first",
         {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 401 No\r\nContent-Length: 0\r\n\r\n"},
         false,
         KHTTPResponseParser::Complete,
         401,
         ""},
        {"no content", {"HTTP/1.1 204 No Content\r\n\r\n"}, false, KHTTPResponseParser::Complete, 204, ""},
        {"cut inside the body",
         {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nshort"},
         true,
         KHTTPResponseParser::Failed,
         0,
         ""},
        {"not http", {"SSH-2.0-OpenSSH\r\n\r\n"}, false, KHTTPResponseParser::Failed, 0, ""},
        {"bad code", {"HTTP/1.1 2x0 OK\r\n\r\n"}, false, KHTTPResponseParser::Failed, 0, ""},
        {"field without colon", {"HTTP/1.1 200 OK\r\nbroken\r\n\r\n"}, false, KHTTPResponseParser::Failed, 0, ""},
        {"two lengths",
         {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab"},
         false,
         KHTTPResponseParser::Failed,
         0,
         ""},
        {"negative length",
         {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n"},
         false,
         KHTTPResponseParser::Failed,
         0,
         ""},
        {"huge length",
         {"HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\n"},
         false,
         KHTTPResponseParser::Failed,
         0,
         ""},
        {"huge chunk",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffff\r\n"},
         false,
         KHTTPResponseParser::Failed,
         0,
         ""},
        {"bad chunk size",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
         false,
         KHTTPResponseParser::Failed,
         0,
         ""},
        {"chunk longer than said",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nabc\r\n"},
         false,
         KHTTPResponseParser::Failed,
         0,
         ""},
        {"unknown transfer encoding",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n"},
         false,
         KHTTPResponseParser::Failed,
         0,
         ""},
        {"closed before the header", {"HTTP/1.1 200 OK\r\n"}, true, KHTTPResponseParser::Failed, 0, ""},
    };
    for (const ParserCase& c : cases) {
        SCOPED_TRACE(c.name);
        KHTTPResponseLimits limits;
        limits.maxBodyBytes = 1 << 20;
        KHTTPResponseParser parser(limits);
        KHTTPResponseParser::Status status = KHTTPResponseParser::NeedMore;
        for (const std::string& piece : c.pieces)
            status = parser.append(piece.data(), piece.size());
        if (c.closeAfter)
            status = parser.finish();
        EXPECT_EQ(status, c.expected);
        if (c.expected == KHTTPResponseParser::Complete) {
            ASSERT_TRUE(parser.response());
            EXPECT_EQ(parser.response()->statusCode(), c.status);
            EXPECT_EQ(parser.body(), c.body);
        }
    }
}

TEST(KHTTPResponseParser, BoundsTheHeaderAndItsFields) {
    KHTTPResponseLimits limits;
    limits.maxHeaderBytes = 256;
    limits.maxHeaderFields = 3;
    {
        KHTTPResponseParser parser(limits);
        const std::string endless = "HTTP/1.1 200 OK\r\nX: " + std::string(300, 'a');
        EXPECT_EQ(parser.append(endless.data(), endless.size()), KHTTPResponseParser::Failed);
    }
    {
        KHTTPResponseParser parser(limits);
        const std::string many = "HTTP/1.1 200 OK\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\n\r\n";
        EXPECT_EQ(parser.append(many.data(), many.size()), KHTTPResponseParser::Failed);
    }
    {
        KHTTPResponseParser parser(limits);
        parser.setHeadRequest(true);
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
        EXPECT_EQ(parser.append(head.data(), head.size()), KHTTPResponseParser::Complete);
    }
}

TEST(KHTTPHeader, ContentTypeLengthValuesAndBasicAuthorization) {
    KSmartPtr<KHTTPHeader> header = kNew<KHTTPHeader>();
    EXPECT_FALSE(header->mimeType());
    EXPECT_EQ(header->contentLength(), -1);
    header->setContentType(KSTR("application/json ; charset=utf-8"));
    EXPECT_EQ(utf8(header->mimeType()), "application/json ");
    EXPECT_EQ(utf8(header->contentType()), "application/json ; charset=utf-8");
    for (const auto& c : std::vector<std::pair<const char*, int64_t>>{{"12", 12}, {"0", 0}, {"1x", -1}, {"", -1}}) {
        header->set("Content-Length", c.first);
        EXPECT_EQ(header->contentLength(), c.second) << c.first;
    }
    header->addValueForField(KSTR("a"), KSTR("Accept"));
    header->addValueForField(KSTR("b"), KSTR("accept"));
    EXPECT_EQ(utf8(header->valueForField(KSTR("ACCEPT"))), "a, b");
    header->setValueForField(KSTR("c"), KSTR("Accept"));
    EXPECT_EQ(utf8(header->valueForField(KSTR("Accept"))), "c");
    header->setBasicAuthorization(KSTR("Aladdin"), KSTR("open sesame"));
    EXPECT_EQ(utf8(header->valueForField(KSTR("Authorization"))), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

TEST(KMutableHTTPRequest, WritesItsRequestLineHostAndLengthAndNoInjectedLines) {
    KSmartPtr<KMutableHTTPRequest> request =
        KMutableHTTPRequest::requestWithURL(url("http://example.test:8080/a/b?x=1"));
    EXPECT_EQ(request->methodText(), "GET");
    request->setMethod(KSTR("POST"));
    request->header()->setValueForField(KSTR("v\r\nEvil: yes"), KSTR("X-Thing"));
    request->prepareBody(KData::dataWithBytes("abc", 3));
    const std::string bytes = request->headerBytes(false);
    EXPECT_EQ(bytes.rfind("POST /a/b?x=1 HTTP/1.1\r\n", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("Host: example.test:8080\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("Content-Length: 3\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("\r\nEvil"), std::string::npos);
}

// What one connection reported, in order.
K_CLASS_STATICS(ConnectionRecord);
class ConnectionRecord : public KInherits<KObject, ConnectionRecord_statics::typeNameVal> {
public:
    void watch(KHTTPConnection* connection) {
        connection->startObservers.push_back(kSelector(this, &ConnectionRecord::started));
        connection->responseObservers.push_back(kSelector(this, &ConnectionRecord::response));
        connection->dataObservers.push_back(kSelector(this, &ConnectionRecord::data));
        connection->finishObservers.push_back(kSelector(this, &ConnectionRecord::finished));
        connection->failureObservers.push_back(kSelector(this, &ConnectionRecord::failed));
        connection->challengeObservers.push_back(kSelector(this, &ConnectionRecord::challenged));
        connection->redirectObservers.push_back(kSelector(this, &ConnectionRecord::redirected));
    }
    void started(KHTTPConnection*, KObject*) { events.push_back("start"); }
    void response(KHTTPConnection*, KHTTPResponse* r) {
        events.push_back("response " + std::to_string(r->statusCode()));
        last = r;
    }
    void data(KHTTPConnection*, KData* d) { body.append(static_cast<const char*>(d->bytes()), d->length()); }
    void finished(KHTTPConnection*) {
        events.push_back("finish");
        done = true;
    }
    void failed(KHTTPConnection*, KError* e) {
        events.push_back("failure");
        code = e->code();
        done = true;
    }
    void challenged(KHTTPConnection* connection, KObject* challenge) {
        events.push_back("challenge");
        KHTTPAuthenticationChallenge* c = kQueryClass<KHTTPAuthenticationChallenge>(challenge);
        realm = c ? utf8(c->realm()) : "";
        if (answer && c && c->previousFailureCount() == 0)
            connection->useCredential(KHTTPCredential::credentialWithUser(KSTR("user"), KSTR("secret")));
    }
    void redirected(KHTTPConnection*, KMutableHTTPRequest* next) { events.push_back("redirect " + next->target()); }

    std::vector<std::string> events;
    std::string body;
    std::string realm;
    KSmartPtr<KHTTPResponse> last;
    KResult code = 0;
    bool done = false;
    bool answer = false;
};

struct Exchange {
    KSmartPtr<ConnectionRecord> record = kNew<ConnectionRecord>();
    KSmartPtr<KHTTPConnection> connection;
};

Exchange run(cloudtest::MainThread& main, KMutableHTTPRequest* request, double timeout = 10, bool answer = false,
             KSSLCertificate* trusted = nullptr) {
    Exchange exchange;
    exchange.connection = KHTTPConnection::connectionWithRequest(request, 0);
    exchange.connection->setTimeout(timeout);
    if (trusted)
        exchange.connection->addTrustedCertificate(trusted);
    exchange.record->answer = answer;
    exchange.record->watch(exchange.connection);
    exchange.connection->start();
    EXPECT_TRUE(main.pumpUntil([&] { return exchange.record->done; }, 20));
    return exchange;
}

std::string joined(const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& e : events)
        text += (text.empty() ? "" : ", ") + e;
    return text;
}

TEST(KHTTPConnection, PostsItsBodyAndReportsHeadBodyAndEndInOrder) {
    cloudtest::MainThread main;
    fakecloud::Service service;
    ASSERT_GT(service.port(), 0);
    service.setReply("/echo", fakecloud::jsonReply("{\"ok\":1}"));
    KSmartPtr<KMutableHTTPRequest> request = KMutableHTTPRequest::requestWithURL(url(service.baseURL("/echo")));
    request->setMethod(KSTR("POST"));
    request->prepareBody(KData::dataWithBytes("payload", 7));
    Exchange exchange = run(main, request);
    EXPECT_EQ(joined(exchange.record->events), "start, response 200, finish");
    EXPECT_EQ(exchange.record->body, "{\"ok\":1}");
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].method, "POST");
    EXPECT_EQ(service.requests()[0].body, "payload");
    EXPECT_EQ(utf8(exchange.record->last->header()->mimeType()), "application/json");
}

TEST(KHTTPConnection, FollowsRedirectsAndKeepsCookiesForTheirHostAndPath) {
    cloudtest::MainThread main;
    KHTTPCookieManager::sharedManager()->removeAllCookies();
    fakecloud::Service service;
    fakecloud::Reply moved;
    moved.status = 302;
    moved.fields = {{"Location", "/api/there"},
                    {"Set-Cookie", "sessionid=abc123; Path=/api"},
                    {"Set-Cookie", "other=x; Domain=elsewhere.example"}};
    service.setReply("/api/here", moved);
    service.setReply("/api/there", fakecloud::jsonReply("{}"));
    KSmartPtr<KMutableHTTPRequest> request = KMutableHTTPRequest::requestWithURL(url(service.baseURL("/api/here")));
    request->setMethod(KSTR("POST"));
    request->prepareBody(KData::dataWithBytes("x", 1));
    Exchange exchange = run(main, request);
    EXPECT_EQ(joined(exchange.record->events), "start, redirect /api/there, response 200, finish");
    const std::vector<fakecloud::Request> requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    // A 302 after a POST asks with GET, and the cookie of the first answer goes along.
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].field("Cookie"), "sessionid=abc123");

    KSmartPtr<KHTTPCookie> cookie = KHTTPCookieManager::sharedManager()->findCookie(KSTR("127.0.0.1"), KSTR("/api/x"));
    ASSERT_TRUE(cookie);
    EXPECT_EQ(utf8(cookie->properties()->stringForKey(KSTR("sessionid"))), "abc123");
    EXPECT_EQ(utf8(cookie->headerValue()), "sessionid=abc123");
    // The value of a cookie is a secret: its description names it only.
    EXPECT_EQ(utf8(cookie->description()).find("abc123"), std::string::npos);
    EXPECT_FALSE(KHTTPCookieManager::sharedManager()->findCookie(KSTR("127.0.0.1"), KSTR("/other")));
    EXPECT_FALSE(KHTTPCookieManager::sharedManager()->findCookie(KSTR("elsewhere.example"), KSTR("/")));
    KHTTPCookieManager::sharedManager()->removeAllCookies();
}

TEST(KHTTPConnection, AnswersABasicChallengeWithTheCredentialItWasGiven) {
    cloudtest::MainThread main;
    fakecloud::Service service;
    fakecloud::Reply challenge;
    challenge.status = 401;
    challenge.fields = {{"WWW-Authenticate", "Basic realm=\"cloud\""}};
    service.setReply("/auth", fakecloud::jsonReply("{}"));
    service.queueReply("/auth", challenge);
    Exchange answered = run(main, KMutableHTTPRequest::requestWithURL(url(service.baseURL("/auth"))), 10, true);
    EXPECT_EQ(joined(answered.record->events), "start, challenge, response 200, finish");
    EXPECT_EQ(answered.record->realm, "cloud");
    ASSERT_EQ(service.requests().size(), 2u);
    EXPECT_EQ(service.requests()[1].field("Authorization"), "Basic dXNlcjpzZWNyZXQ=");

    // Left unanswered, the 401 itself is the answer.
    service.setReply("/auth", challenge);
    Exchange refused = run(main, KMutableHTTPRequest::requestWithURL(url(service.baseURL("/auth"))), 10, false);
    EXPECT_EQ(joined(refused.record->events), "start, challenge, response 401, finish");
}

TEST(KHTTPConnection, ReportsTimeOutsDropsRefusalsAndCancelsQuietly) {
    cloudtest::MainThread main;
    fakecloud::Service service;
    fakecloud::Reply slow = fakecloud::jsonReply("{}");
    slow.delayMs = 1500;
    service.setReply("/slow", slow);
    Exchange late = run(main, KMutableHTTPRequest::requestWithURL(url(service.baseURL("/slow"))), 0.3);
    EXPECT_EQ(joined(late.record->events), "start, failure");
    EXPECT_EQ(late.record->code, KResultTimeout);

    fakecloud::Reply dropped;
    dropped.drop = true;
    service.setReply("/drop", dropped);
    Exchange gone = run(main, KMutableHTTPRequest::requestWithURL(url(service.baseURL("/drop"))));
    EXPECT_EQ(joined(gone.record->events), "start, failure");
    EXPECT_LT(gone.record->code, 0);

    int closedPort = 0;
    {
        fakecloud::Service closed;
        closedPort = closed.port();
    }
    Exchange refused =
        run(main, KMutableHTTPRequest::requestWithURL(url("http://127.0.0.1:" + std::to_string(closedPort) + "/x")));
    EXPECT_EQ(joined(refused.record->events), "start, failure");
    EXPECT_LT(refused.record->code, 0);

    Exchange wrong = run(main, KMutableHTTPRequest::requestWithURL(url("ftp://127.0.0.1/x")));
    EXPECT_EQ(wrong.record->code, KResultInvalidArguments);

    service.setReply("/slow", slow);
    KSmartPtr<ConnectionRecord> record = kNew<ConnectionRecord>();
    KSmartPtr<KHTTPConnection> connection =
        KHTTPConnection::connectionWithRequest(KMutableHTTPRequest::requestWithURL(url(service.baseURL("/slow"))), 0);
    record->watch(connection);
    connection->start();
    connection->cancel();
    main.pump(0.3);
    EXPECT_TRUE(record->events.empty()) << joined(record->events);
}

K_CLASS_STATICS(LoaderWatcher);
class LoaderWatcher : public KInherits<KObject, LoaderWatcher_statics::typeNameVal> {
public:
    void done(KHTTPURLLoader*, KResult r, KHTTPResponse* response, KData* data) {
        ++calls;
        result = r;
        status = response ? response->statusCode() : 0;
        body.assign(static_cast<const char*>(data->bytes()), data->length());
    }
    int calls = 0;
    KResult result = 1;
    int status = 0;
    std::string body;
};

TEST(KHTTPURLLoader, CompletesOnceWithResultResponseAndBody) {
    cloudtest::MainThread main;
    fakecloud::Service service;
    service.setReply("/file", fakecloud::jsonReply("[1,2,3]", 404));
    KSmartPtr<KHTTPURLLoader> loader =
        KHTTPURLLoader::loaderWithRequest(KMutableHTTPRequest::requestWithURL(url(service.baseURL("/file"))));
    KSmartPtr<LoaderWatcher> watcher = kNew<LoaderWatcher>();
    loader->completionObservers.push_back(kSelector(watcher.get(), &LoaderWatcher::done));
    loader->start(10);
    ASSERT_TRUE(main.pumpUntil([&] { return watcher->calls > 0; }));
    main.pump(0.05);
    EXPECT_EQ(watcher->calls, 1);
    EXPECT_EQ(watcher->result, KResultOK);
    EXPECT_EQ(watcher->status, 404);
    EXPECT_EQ(watcher->body, "[1,2,3]");
}

opensslpeer::PKI& pki() {
    static opensslpeer::PKI shared;
    return shared;
}

KSmartPtr<KSSLCertificate> certificate(const std::string& path) {
    return KOpenSSLCertificate::certificateWithData(
        KData::dataWithContentsOfFile(KString::stringWithStdString(path, KStringEncodingUTF8)));
}

TEST(KHTTPConnection, SpeaksTLSWithATrustedCertificateAndNamesEachTrustFailure) {
    ASSERT_TRUE(pki().ready);
    cloudtest::MainThread main;
    fakecloud::Service trusted(pki().path("server.pem"), pki().path("server.key"));
    ASSERT_GT(trusted.port(), 0);
    trusted.setReply("/secure", fakecloud::jsonReply("{\"tls\":true}"));
    KSmartPtr<KSSLCertificate> ca = certificate(pki().path("ca.pem"));
    ASSERT_TRUE(ca);
    Exchange good =
        run(main, KMutableHTTPRequest::requestWithURL(url(trusted.baseURL("/secure"))), 10, false, ca.get());
    EXPECT_EQ(joined(good.record->events), "start, response 200, finish");
    EXPECT_EQ(good.record->body, "{\"tls\":true}");

    Exchange unknownIssuer = run(main, KMutableHTTPRequest::requestWithURL(url(trusted.baseURL("/secure"))));
    EXPECT_EQ(unknownIssuer.record->code, KResultTLSInvalidChain);

    fakecloud::Service selfSigned(pki().path("ca.pem"), pki().path("ca.key"));
    Exchange own = run(main, KMutableHTTPRequest::requestWithURL(url(selfSigned.baseURL("/secure"))));
    EXPECT_EQ(own.record->code, KResultTLSSelfSigned);

    // A plain server does not speak TLS at all.
    fakecloud::Service plain;
    Exchange notTLS =
        run(main,
            KMutableHTTPRequest::requestWithURL(url("https://127.0.0.1:" + std::to_string(plain.port()) + "/secure")));
    EXPECT_EQ(notTLS.record->code, KResultTLSNegotiationFailed);
}

}  // namespace

TEST(KHTTPConnection, ARedirectOutOfTLSOrToAnotherHostDropsTheCredentials) {
    ASSERT_TRUE(pki().ready);
    cloudtest::MainThread main;
    fakecloud::Service secure(pki().path("server.pem"), pki().path("server.key"));
    fakecloud::Service plain;
    KSmartPtr<KSSLCertificate> ca = certificate(pki().path("ca.pem"));
    struct Case {
        std::string location;
        bool keepsToken;
    };
    const Case cases[] = {{"/api/there", true},
                          {"http://127.0.0.1:" + std::to_string(plain.port()) + "/api/there", false},
                          {"https://localhost:" + std::to_string(secure.port()) + "/api/there", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        fakecloud::Reply moved;
        moved.status = 307;
        moved.fields = {{"Location", c.location}};
        secure.setReply("/api/here", moved);
        secure.setReply("/api/there", fakecloud::jsonReply("{}"));
        plain.setReply("/api/there", fakecloud::jsonReply("{}"));
        KSmartPtr<KMutableHTTPRequest> request = KMutableHTTPRequest::requestWithURL(url(secure.baseURL("/api/here")));
        request->header()->setValueForField(KSTR("Bearer secret-token"), KSTR("Authorization"));
        Exchange exchange = run(main, request, 10, false, ca.get());
        EXPECT_EQ(exchange.record->code, 0);
        fakecloud::Service& target = c.location.rfind("http://", 0) == 0 ? plain : secure;
        ASSERT_FALSE(target.requestsTo("/api/there").empty());
        EXPECT_EQ(target.requestsTo("/api/there").back().field("Authorization"),
                  c.keepsToken ? "Bearer secret-token" : "");
    }
}
