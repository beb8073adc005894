/*
 * Checks an HTTP server from the inside out: request parsing, header editing and response writing
 * are called directly, then whole exchanges run over loopback sockets. In the socket tests
 * ServedHTTP binds a listener and runs the server's loop on its own thread, while the test thread
 * talks to it through RawClient, curl or Python. EchoHandler sends back what the server read, so a
 * wrong method, target or body shows up in the answer. The handler's request counter is read by
 * the test thread while the server still runs, which is why it is atomic. A socket test must see a
 * port above 0 before it connects, because a failed listen leaves the port at 0 and starts no
 * thread.
 */
#include "HTTPTestClient.h"
#include "KHTTPAsyncServer.h"
#include "KHTTPHeader.h"
#include "KHTTPRequest.h"
#include "KHTTPRequestParser.h"
#include "KHTTPResponse.h"
#include "KHTTPServerConnection.h"
#include "KHTTPTLSContext.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KString.h"
#include "net/KIOLoop.h"
#include "net/KServerSocket.h"
#include "net/KSocketEndpoint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeFoundation/TestProcess.h"
#include "../support/HostileBounds.h"
#include "../support/TestSkips.h"

using httptest::bodyOf;
using httptest::RawClient;
using httptest::statusOf;

namespace {

// The answer to "/bytes/N": N bytes of a pattern that shows a lost or repeated piece.
std::string patternBytes(size_t count) {
    std::string bytes(count, '\0');
    // The letter repeats every 23 bytes and the start shifts with each 4096-byte block, so a
    // dropped or doubled block does not line up with its neighbours. Byte 0 is 'a'; byte 4096 is
    // 'a' + 2 + 1 = 'd', as 4096 % 23 is 2. The largest value is 'a' + 22 + 2 = 'y', so the bytes
    // stay lower-case letters.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + i % 23 + (i / 4096) % 3);
    return bytes;
}

// Answers every request with its method, target and body, so a test sees what the server read;
// "/bytes/N" is answered with N bytes of patternBytes.
K_CLASS_STATICS(EchoHandler);
class EchoHandler : public KInherits<KObject, EchoHandler_statics::typeNameVal> {
public:
    void handle(KHTTPAsyncServer* server, KHTTPServerConnection* connection, KHTTPRequest* request) {
        // Counted before the target is looked at, so a count of 0 proves that no request got as
        // far as the handler.
        ++requests;
        // The prefix is 7 characters long, so "/bytes/4194304" leaves "4194304" for std::stoul.
        // The rest must begin with a number: std::stoul throws when it finds none.
        if (request->target().compare(0, 7, "/bytes/") == 0) {
            server->sendResponse(connection,
                                 kNew<KHTTPResponse>(200, patternBytes(std::stoul(request->target().substr(7)))));
            return;
        }
        // "/keep..." requests are held on to; "/kept" tells what the held ones say now.
        if (request->target() == "/kept") {
            std::string text;
            // Each held request adds "method target body marker;", with "-" where it has no
            // X-Marker. An empty body leaves two blanks in a row, as in "GET /keep2  -;".
            for (const auto& kept : m_kept) {
                const std::string* marker = kept->header()->find("X-Marker");
                text += kept->methodText() + " " + kept->target() + " " + kept->bodyText() + " " +
                        (marker ? *marker : std::string("-")) + ";";
            }
            server->sendResponse(connection, kNew<KHTTPResponse>(200, text));
            return;
        }
        // Holding the request here makes it shared, so the server has to read the next one into
        // another object. The request is still answered below like any other.
        if (request->target().compare(0, 5, "/keep") == 0)
            m_kept.emplace_back(request);
        // The blank after the target is written even when there is no body, so tests expect "GET
        // /one " with a trailing blank.
        std::string text = request->methodText() + " " + request->target() + " " + request->bodyText();
        server->sendResponse(connection, kNew<KHTTPResponse>(200, text));
    }
    // Raised on the serving thread and read on the test thread, with no other lock between them.
    std::atomic<int> requests{0};

private:
    // Touched on the serving thread only.
    std::vector<KSmartPtr<KHTTPRequest>> m_kept;
};

// A server on 127.0.0.1 at a port of the kernel's choosing, served on a thread of its own.
class ServedHTTP {
public:
    // Binds, listens, configures the server and only then starts the thread. If listening fails it
    // returns early: port stays 0, loop and server stay null and no thread runs, so callers check
    // port first. With no tls given the server speaks plain HTTP.
    explicit ServedHTTP(const KHTTPServerLimits& limits, KHTTPTLSContext* tls = nullptr) {
        KSmartPtr<KSocketEndpoint> endpoint =
            KSocketEndpoint::endpointWithString(KString::constantString("127.0.0.1"), 0);
        KSmartPtr<KSocket> socket = KSocket::tcpSocketBoundToEndpoint(endpoint, true);
        KServerSocket* listener = kQueryClass<KServerSocket>(socket);
        if (!listener || kFailed(listener->listen(256)))
            return;
        // The endpoint asked for port 0, so the number clients must use is known only after
        // binding and is read back from the socket.
        port = int(socket->localAddress()->port());
        KSmartPtr<KMutableArray> sockets = KMutableArray::array();
        sockets->addObject(socket);
        loop = KIOLoop::ioLoop();
        server = kNew<KHTTPAsyncServer>(sockets);
        server->setLimits(limits);
        server->setTLSContext(tls);
        server->addRequestHandler(kSelector(handler.get(), &EchoHandler::handle));
        server->startWithAddress(loop);
        // Started last: the thread uses loop through this, and the limits, the TLS context and the
        // handler have to be in place before the first connection is served.
        thread = std::thread([this] { loop->runUntilStopped(); });
    }
    // The loop is stopped and its thread joined before the server is stopped, so server->stop()
    // does not run beside a handler or a connection still being served. A thread that was never
    // started means listening failed, and there is nothing to stop.
    ~ServedHTTP() {
        if (!thread.joinable())
            return;
        loop->stop();
        thread.join();
        server->stop();
    }
    // The serving thread captured this, so the object has to stay at the address where it was
    // built.
    ServedHTTP(const ServedHTTP&) = delete;
    ServedHTTP& operator=(const ServedHTTP&) = delete;

    // Made together with the object, so it exists even when listening failed. Declared ahead of
    // server, it is destroyed after it; the server was given a selector naming this handler.
    KSmartPtr<EchoHandler> handler = kNew<EchoHandler>();
    KSmartPtr<KIOLoop> loop;
    KSmartPtr<KHTTPAsyncServer> server;
    std::thread thread;
    int port = 0;
};

// Limits low enough for short inputs to cross: 2048 header bytes, 20 fields, 4096 body bytes. They
// bound what is read, not what is answered, so "/bytes/N" may send far more. The idle limit of 30
// is high enough to stay out of the way; the test about slow clients lowers it.
KHTTPServerLimits smallLimits() {
    KHTTPServerLimits limits;
    limits.parser.maxHeaderBytes = 2048;
    limits.parser.maxHeaderFields = 20;
    limits.parser.maxBodyBytes = 4096;
    limits.maxConnections = 8;
    limits.idleTimeout = 30;
    return limits;
}

}  // namespace

TEST(KHTTPRequestParserTest, ReadsRequestsAndRefusesWhatIsNotHTTP) {
    // One input with what parse must return for it. errorStatus is the HTTP status the refusal
    // would be answered with, and 0 when the input is complete or merely unfinished.
    struct Case {
        const char* name;
        std::string bytes;
        KHTTPRequestParser::Status status;
        int errorStatus;
    };
    // 5000 bytes is past the 2048 allowed for a header, wherever in the header it is put.
    const std::string big(5000, 'a');
    // Neighbouring cases mark the borders between refusals. A length of twenty nines does not fit
    // in 64 bits and is malformed (400), while nineteen nines fit and are just too large (413).
    // Too much in the request line gives 414, too much in the fields 431, and both are refused
    // without waiting for the line to end. A stated length of 4097 is refused before a body byte
    // arrives. The "garbage" text holds a zero byte, so its length of 9 is passed explicitly.
    const std::vector<Case> cases = {
        {"get", "GET /a?b=c HTTP/1.1\r\nHost: x\r\n\r\n", KHTTPRequestParser::Complete, 0},
        {"body", "PUT /a HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", KHTTPRequestParser::Complete, 0},
        {"http 1.0 without host", "GET / HTTP/1.0\r\n\r\n", KHTTPRequestParser::Complete, 0},
        {"partial header", "GET / HTTP/1.1\r\nHost: x\r\n", KHTTPRequestParser::NeedMore, 0},
        {"partial body", "PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\nabc", KHTTPRequestParser::NeedMore, 0},
        {"no host", "GET / HTTP/1.1\r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"two hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"garbage", std::string("\x16\x03\x01\x00\xa5\r\n\r\n", 9), KHTTPRequestParser::Failed, 400},
        {"absolute target", "GET http://x/ HTTP/1.1\r\nHost: x\r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"http 2", "GET / HTTP/2.0\r\nHost: x\r\n\r\n", KHTTPRequestParser::Failed, 505},
        {"folded field", "GET / HTTP/1.1\r\nHost: x\r\n y\r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"blank before colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"control in value", "GET / HTTP/1.1\r\nHost: x\r\nA: b\x01\r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"chunked", "PUT / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", KHTTPRequestParser::Failed, 501},
        {"two lengths", "PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
         KHTTPRequestParser::Failed, 400},
        {"signed length", "PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"huge length", "PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999\r\n\r\n",
         KHTTPRequestParser::Failed, 400},
        {"body over limit", "PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 4097\r\n\r\n", KHTTPRequestParser::Failed,
         413},
        {"header over limit", "GET / HTTP/1.1\r\nHost: x\r\nA: " + big + "\r\n\r\n", KHTTPRequestParser::Failed, 431},
        {"header over limit, unfinished", "GET / HTTP/1.1\r\nHost: x\r\nA: " + big, KHTTPRequestParser::Failed, 431},
        // Field names are read without regard to case, the ones that frame the message too.
        {"names in any case", "PUT / HTTP/1.1\r\nhOST: x\r\ncontent-LENGTH: 2\r\n\r\nab", KHTTPRequestParser::Complete,
         0},
        {"two hosts in two cases", "GET / HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"two lengths in two cases", "PUT / HTTP/1.1\r\nHost: x\r\ncontent-length: 1\r\nCONTENT-LENGTH: 1\r\n\r\na",
         KHTTPRequestParser::Failed, 400},
        {"chunked in lower case", "PUT / HTTP/1.1\r\nHost: x\r\ntransfer-encoding: chunked\r\n\r\n",
         KHTTPRequestParser::Failed, 501},
        {"empty length", "PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: \r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"largest length", "PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 9999999999999999999\r\n\r\n",
         KHTTPRequestParser::Failed, 413},
        // Lines end at "\r\n" alone: a bare line feed or carriage return is a byte of its line.
        {"empty lines first", "\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n", KHTTPRequestParser::Complete, 0},
        {"bare line feed in a value", "GET / HTTP/1.1\r\nHost: x\r\nA: b\nc\r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"bare line feeds end nothing", "GET / HTTP/1.1\r\nHost: x\n\n\n", KHTTPRequestParser::NeedMore, 0},
        {"carriage return before the end", "GET / HTTP/1.1\r\nHost: x\r\r\n\r\n", KHTTPRequestParser::Failed, 400},
        {"end split after its first pair", "GET / HTTP/1.1\r\nHost: x\r\n\r", KHTTPRequestParser::NeedMore, 0},
        {"long request line", "GET /" + big + " HTTP/1.1\r\nHost: x\r\n\r\n", KHTTPRequestParser::Failed, 414},
        {"long request line, unfinished", "GET /" + big, KHTTPRequestParser::Failed, 414},
    };
    for (const Case& c : cases) {
        // Limits and parser are made anew for each case, so no error or half-read request carries
        // over into the next one.
        KHTTPParserLimits limits;
        limits.maxHeaderBytes = 2048;
        limits.maxBodyBytes = 4096;
        KHTTPRequestParser parser(limits);
        KSmartPtr<KHTTPRequest> request;
        uint64_t consumed = 0;
        EXPECT_EQ(parser.parse(c.bytes, &request, &consumed), c.status) << c.name;
        EXPECT_EQ(parser.errorStatus(), c.errorStatus) << c.name;
        if (c.status == KHTTPRequestParser::Complete) {
            ASSERT_TRUE(request) << c.name;
            // A complete case must be used up to its last byte, and that includes the empty lines
            // one of them starts with.
            EXPECT_EQ(consumed, c.bytes.size()) << c.name;
        }
    }
}

TEST(KHTTPRequestParserTest, KeepsTheFieldsAndTheBodyAsTheyCame) {
    // Braces are needed here: with parentheses the line would declare a function named parser
    // instead of making an object.
    KHTTPRequestParser parser{KHTTPParserLimits()};
    KSmartPtr<KHTTPRequest> request;
    uint64_t consumed = 0;
    // Holds one whole request and the start of another, as pipelining delivers them. The blanks
    // around "first value" are there to be trimmed, and X-One comes twice in different case to
    // show that both fields are kept.
    const std::string bytes = "POST /a?b HTTP/1.1\r\nHost: h:1\r\nX-One:  first value \r\ncontent-length: 5\r\n"
                              "x-one: second\r\n\r\nhelloGET / HTTP/1.1\r\n";
    ASSERT_EQ(parser.parse(bytes, &request, &consumed), KHTTPRequestParser::Complete);
    // Parsing stops right after the five body bytes, so consumed is the offset at which the next
    // request begins.
    EXPECT_EQ(consumed, bytes.find("GET /"));
    EXPECT_EQ(request->methodText(), "POST");
    EXPECT_EQ(request->target(), "/a?b");
    EXPECT_EQ(request->bodyText(), "hello");
    // The order, the spelling of the names and the repeated name are kept as sent; ignoring case
    // is a matter for lookups, not for storage.
    const KHTTPHeader::Fields expected = {
        {"Host", "h:1"}, {"X-One", "first value"}, {"content-length", "5"}, {"x-one", "second"}};
    EXPECT_EQ(request->header()->fields(), expected);
}

// A request nobody else holds is read into again; one that is held, or whose header is, stays
// as it was and a new one is made.
TEST(KHTTPRequestParserTest, RefillsOnlyARequestNobodyElseHolds) {
    KHTTPRequestParser parser{KHTTPParserLimits()};
    KSmartPtr<KHTTPRequest> request;
    uint64_t consumed = 0;
    const std::string first = "PUT /first HTTP/1.1\r\nHost: a\r\nX-Marker: one\r\nContent-Length: 5\r\n"
                              "X-Extra: e\r\n\r\nhello";
    // Differs from the first request in each part: shorter method, other target, version 1.0,
    // fewer fields, no body. Anything left over from the first would therefore be seen.
    const std::string second = "GET /second HTTP/1.0\r\nHOST: b\r\n\r\n";
    ASSERT_EQ(parser.parse(first, &request, &consumed), KHTTPRequestParser::Complete);
    // A plain pointer that takes no reference. Holding the request in a KSmartPtr here would make
    // it shared, and the parser could no longer refill it.
    KHTTPRequest* const firstObject = request.get();

    // Unshared: the same object, holding the second request and nothing of the first.
    ASSERT_EQ(parser.parse(second, &request, &consumed), KHTTPRequestParser::Complete);
    EXPECT_EQ(request.get(), firstObject);
    EXPECT_EQ(consumed, second.size());
    EXPECT_EQ(request->methodText(), "GET");
    EXPECT_EQ(request->target(), "/second");
    EXPECT_EQ(request->minorVersion(), 0);
    EXPECT_EQ(request->bodyText(), "");
    // Without a body, body() is null while bodyText() is an empty string, so callers of body()
    // have to check it.
    EXPECT_FALSE(request->body());
    EXPECT_EQ(request->header()->fields(), (KHTTPHeader::Fields{{"HOST", "b"}}));
    // HTTP/1.0 without a Connection field means the connection ends after the answer.
    EXPECT_FALSE(request->wantsKeepAlive());

    // Held by a caller, then its header alone: each time a new request, the held one unchanged.
    KSmartPtr<KHTTPRequest> keptRequest = request;
    ASSERT_EQ(parser.parse(first, &request, &consumed), KHTTPRequestParser::Complete);
    EXPECT_NE(request.get(), keptRequest.get());
    EXPECT_EQ(keptRequest->target(), "/second");
    EXPECT_EQ(keptRequest->header()->fields(), (KHTTPHeader::Fields{{"HOST", "b"}}));
    EXPECT_EQ(request->target(), "/first");
    EXPECT_EQ(request->bodyText(), "hello");

    // Now the request has one holder but its header has two. Looking at the request's holders
    // alone would let the parser overwrite a header that is still in use here.
    KSmartPtr<KHTTPHeader> keptHeader = request->header();
    KHTTPRequest* const headerOwner = request.get();
    ASSERT_EQ(parser.parse(second, &request, &consumed), KHTTPRequestParser::Complete);
    EXPECT_NE(request.get(), headerOwner);
    EXPECT_NE(request->header(), keptHeader.get());
    EXPECT_EQ(keptHeader->countOf("x-marker"), 1u);
    // The four fields of the first request: Host, X-Marker, Content-Length and X-Extra.
    EXPECT_EQ(keptHeader->fields().size(), 4u);
    EXPECT_EQ(request->target(), "/second");

    // Read into again with a target as long as the last one, then with the same request twice:
    // each time what came.
    const std::string sameLength = "PUT /third0 HTTP/1.1\r\nHost: c\r\nContent-Length: 1\r\n\r\nx";
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(parser.parse(sameLength, &request, &consumed), KHTTPRequestParser::Complete);
        EXPECT_EQ(request->methodText(), "PUT");
        EXPECT_EQ(request->target(), "/third0");
        EXPECT_EQ(request->bodyText(), "x");
    }
    ASSERT_EQ(parser.parse(second, &request, &consumed), KHTTPRequestParser::Complete);
    EXPECT_EQ(request->methodText(), "GET");
    EXPECT_EQ(request->target(), "/second");
    EXPECT_EQ(request->bodyText(), "");
}

// set replaces every field of the name by one at the end, add appends, remove takes them all;
// a value taken from the header itself survives its own replacement.
TEST(KHTTPHeaderTest, SetAddAndRemoveKeepTheOrderAndTheirOwnValues) {
    KSmartPtr<KHTTPHeader> header = kNew<KHTTPHeader>();
    header->set("A", "1");
    header->add("B", "a value longer than a short string holds");
    header->add("a", "2");
    header->set("C", "3");
    EXPECT_EQ(
        header->fields(),
        (KHTTPHeader::Fields{{"A", "1"}, {"B", "a value longer than a short string holds"}, {"a", "2"}, {"C", "3"}}));
    // Matches "A" and "a" alike: both go, and one field spelled "a" is put at the end, after C.
    header->set("a", "4");
    EXPECT_EQ(header->fields(),
              (KHTTPHeader::Fields{{"B", "a value longer than a short string holds"}, {"C", "3"}, {"a", "4"}}));
    // The value read from the field being replaced, and from another one while the list grows.
    header->set("B", *header->find("b"));
    for (int i = 0; i < 8; ++i)
        header->add("D" + std::to_string(i), *header->find("B"));
    EXPECT_EQ(header->countOf("b"), 1u);
    EXPECT_EQ(*header->find("B"), "a value longer than a short string holds");
    EXPECT_EQ(*header->find("d7"), "a value longer than a short string holds");
    // The replacement moved B behind C and a, which makes it the third field.
    EXPECT_EQ(header->fields()[2].first, "B");
    header->remove("D3");
    header->remove("c");
    // C, a and B plus D0 to D7 are 11 fields; taking away D3 and C leaves 9.
    EXPECT_EQ(header->fields().size(), 9u);
    EXPECT_FALSE(header->find("C"));
    EXPECT_FALSE(header->find("d3"));
}

TEST(KHTTPResponseTest, WritesTheStatusTheFieldsAndTheFraming) {
    // keepAlive chooses the value of the Connection field. withBody is false for an answer to
    // HEAD: the body is left out, but Content-Length still gives its size, 4 for "body".
    struct Case {
        const char* name;
        int32_t status;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string body;
        bool keepAlive;
        bool withBody;
        std::string expected;
    };
    // The content type written when the handler set none. A handler's own field replaces it
    // whatever its case, as "content-type" does in the second case.
    const std::string plain = "Content-Type: text/plain; charset=utf-8\r\n";
    const std::string noSniff = "X-Content-Type-Options: nosniff\r\n";
    // The expected order is fixed: status line, the content type and the handler's other fields,
    // the nosniff field, then Content-Length and Connection. A status without a known reason is
    // written as "Unknown".
    const std::vector<Case> cases = {
        {"plain text",
         200,
         {},
         "hi",
         true,
         true,
         "HTTP/1.1 200 OK\r\n" + plain + noSniff + "Content-Length: 2\r\nConnection: keep-alive\r\n\r\nhi"},
        {"typed, closing",
         404,
         {{"content-type", "application/json"}, {"X-A", "b"}},
         "{}",
         false,
         true,
         "HTTP/1.1 404 Not Found\r\ncontent-type: application/json\r\nX-A: b\r\n" + noSniff +
             "Content-Length: 2\r\nConnection: close\r\n\r\n{}"},
        // The framing is the server's: a handler's own length or connection field is left out.
        {"framing fields of the handler",
         503,
         {{"Content-Length", "99"}, {"connection", "upgrade"}},
         "",
         true,
         true,
         "HTTP/1.1 503 Service Unavailable\r\n" + plain + noSniff +
             "Content-Length: 0\r\nConnection: keep-alive\r\n\r\n"},
        {"head",
         200,
         {},
         "body",
         true,
         false,
         "HTTP/1.1 200 OK\r\n" + plain + noSniff + "Content-Length: 4\r\nConnection: keep-alive\r\n\r\n"},
        // Fields after a framing one the server leaves out still go, in their order.
        {"framing fields among others",
         400,
         {{"Connection", "close"}, {"Content-Type", "text/html"}, {"content-length", "1"}, {"X-B", "c"}},
         "no",
         true,
         true,
         "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html\r\nX-B: c\r\n" + noSniff +
             "Content-Length: 2\r\nConnection: keep-alive\r\n\r\nno"},
        {"longest reason",
         431,
         {},
         "",
         false,
         false,
         "HTTP/1.1 431 Request Header Fields Too Large\r\n" + plain + noSniff +
             "Content-Length: 0\r\nConnection: close\r\n\r\n"},
        {"unknown status",
         299,
         {},
         std::string(1000, 'x'),
         false,
         true,
         "HTTP/1.1 299 Unknown\r\n" + plain + noSniff + "Content-Length: 1000\r\nConnection: close\r\n\r\n" +
             std::string(1000, 'x')},
    };
    for (const Case& c : cases) {
        KHTTPResponse response(c.status, c.body);
        for (const auto& field : c.fields)
            response.header()->add(field.first, field.second);
        EXPECT_EQ(response.serialize(c.keepAlive, c.withBody), c.expected) << c.name;
        // Appended after what the output already holds, the bytes are the same.
        std::string out = "pending";
        response.appendTo(out, c.keepAlive, c.withBody);
        EXPECT_EQ(out, "pending" + c.expected) << c.name;
    }
}

// A response carries its header inside it: a header kept beyond its response still works, and
// letting go of the two in either order ends both (the leak checker of sanitised builds sees it).
TEST(KHTTPResponseTest, AHeaderKeptOutlivesItsResponse) {
    const std::string longValue(100, 'v');
    KSmartPtr<KHTTPHeader> kept;
    {
        // Body and field value are both long, so in common string libraries each has memory of its
        // own that must be freed exactly once.
        KSmartPtr<KHTTPResponse> response = kNew<KHTTPResponse>(200, std::string(200, 'b'));
        response->header()->set("X-Long", longValue);
        kept = response->header();
        // Although it lives inside a response, the header must still answer class queries as an
        // object in its own right.
        EXPECT_STREQ(kept->className(), "KHTTPHeader");
        EXPECT_EQ(kQueryClass<KHTTPHeader>(kept), kept.get());
    }
    // The response is gone by now, so kept is the one remaining holder and may still read and
    // change the header.
    EXPECT_EQ(kept->retainCount(), 1);
    EXPECT_EQ(*kept->find("x-long"), longValue);
    kept->add("X-More", std::string(100, 'w'));
    EXPECT_EQ(kept->countOf("X-MORE"), 1u);
    kept = nullptr;

    // Now the other order: the extra hold on the header ends first, and the response must keep the
    // header and the field set through it.
    KSmartPtr<KHTTPResponse> response = kNew<KHTTPResponse>(404, std::string());
    {
        KSmartPtr<KHTTPHeader> brief = response->header();
        brief->set("A", "b");
    }
    EXPECT_EQ(response->header()->retainCount(), 1);
    EXPECT_NE(response->serialize(true, true).find("\r\nA: b\r\n"), std::string::npos);
}

// A thread hands what its last response left on to the next one: whatever ended before, on this
// thread or another, with few fields or many, a new response starts with no fields, and a header
// still held keeps its own.
TEST(KHTTPResponseTest, AResponseStartsEmptyWhateverEndedBefore) {
    // What a fresh, empty response writes. A leftover field, a leftover body or a leftover content
    // type would make the text differ.
    const std::string plain = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
                              "X-Content-Type-Options: nosniff\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // Makes a response full of things that must not reappear: status 500, a body of 100 bytes, and
    // fields X-0, X-1 and so on, each with 40 copies of one letter. X-2, for example, holds 'c' 40
    // times.
    const auto withFields = [](int count) {
        KSmartPtr<KHTTPResponse> response = kNew<KHTTPResponse>(500, std::string(100, 'x'));
        for (int i = 0; i < count; ++i)
            response->header()->add("X-" + std::to_string(i), std::string(40, char('a' + i % 26)));
        return response;
    };
    for (const int count : {1, 3, 16, 40}) {
        // Assigning null to the returned temporary ends the response at once, so the next line
        // makes its response right after one has ended on this thread.
        withFields(count) = nullptr;
        EXPECT_EQ(kNew<KHTTPResponse>(200, std::string())->serialize(false, true), plain) << count;
    }

    // The response itself ends with this statement while its header stays held, so the next
    // response must not be given that header's fields.
    KSmartPtr<KHTTPHeader> kept = withFields(3)->header();
    KSmartPtr<KHTTPResponse> next = kNew<KHTTPResponse>(200, std::string());
    EXPECT_TRUE(next->header()->fields().empty());
    EXPECT_EQ(kept->fields().size(), 3u);
    EXPECT_EQ(*kept->find("x-2"), std::string(40, 'c'));
    kept = nullptr;
    next = nullptr;

    // Made here and ended on threads of their own, which end with what they kept.
    for (int round = 0; round < 3; ++round) {
        KSmartPtr<KHTTPResponse> travelling = withFields(5);
        // travelling is captured by reference and given up on the new thread. Joining before
        // anything else happens keeps the two threads from touching it at the same time.
        std::thread([&travelling] {
            travelling = nullptr;
            KSmartPtr<KHTTPResponse> there = kNew<KHTTPResponse>(200, std::string());
            EXPECT_TRUE(there->header()->fields().empty());
            // Sets a content type of its own, which would replace the default in a later response
            // if it were carried over.
            there->header()->set("Content-Type", "application/json; charset=utf-8");
        }).join();
        EXPECT_EQ(kNew<KHTTPResponse>(200, std::string())->serialize(false, true), plain) << round;
    }
}

TEST(KHTTPRequestParserTest, TooManyFieldsAreRefused) {
    std::string bytes = "GET / HTTP/1.1\r\nHost: x\r\n";
    // Host and these 30 make 31 fields in only 257 bytes, so it is the number of fields, not their
    // size, that goes over the limit of 20.
    for (int i = 0; i < 30; ++i)
        bytes += "F" + std::to_string(i) + ": v\r\n";
    KHTTPParserLimits limits;
    limits.maxHeaderFields = 20;
    KHTTPRequestParser parser(limits);
    KSmartPtr<KHTTPRequest> request;
    uint64_t consumed = 0;
    EXPECT_EQ(parser.parse(bytes + "\r\n", &request, &consumed), KHTTPRequestParser::Failed);
    EXPECT_EQ(parser.errorStatus(), 431);
}

TEST(KHTTPRequestTest, QueryKeepAliveAndBasicAuthorization) {
    KSmartPtr<KHTTPHeader> header = kNew<KHTTPHeader>();
    header->add("authorization", "Basic dXNlcjpwYXNz");  // user:pass
    header->add("Content-Type", "application/json");
    // In a query "%41" stands for 'A' and '+' for a blank, so x becomes "A b". "flag" has no '='
    // and still counts as an item. The 1 is the minor version, and HTTP/1.1 keeps the connection
    // open unless told otherwise.
    KSmartPtr<KHTTPRequest> request = kNew<KHTTPRequest>("GET", "/a/b?output=html&x=%41+b&flag", 1, header, "");
    EXPECT_EQ(request->path(), "/a/b");
    const KHTTPRequest::QueryItems items = request->queryItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].second, "A b");
    EXPECT_EQ(items[2].first, "flag");
    EXPECT_TRUE(request->wantsKeepAlive());
    EXPECT_STREQ(header->contentType()->UTF8String(), "application/json");
    EXPECT_FALSE(request->body());

    EXPECT_TRUE(request->basicAuthorization(KString::constantString("user"), KString::constantString("pass")));
    // Passwords must match as a whole: neither the beginning "pas" nor the longer "pass2" will do.
    EXPECT_FALSE(request->basicAuthorization(KString::constantString("user"), KString::constantString("pas")));
    EXPECT_FALSE(request->basicAuthorization(KString::constantString("user"), KString::constantString("pass2")));
    // A null user name means that any user is accepted and only the password is compared.
    EXPECT_TRUE(request->basicAuthorization(nullptr, KString::constantString("pass")));

    // The request shares this header rather than a copy, so the change takes effect in it. The
    // scheme has to be exactly "Basic" and one blank: lower case or a second blank is refused even
    // with the right credentials.
    header->set("Authorization", "basic dXNlcjpwYXNz");
    EXPECT_FALSE(request->basicAuthorization(KString::constantString("user"), KString::constantString("pass")));
    header->set("Authorization", "Basic  dXNlcjpwYXNz");
    EXPECT_FALSE(request->basicAuthorization(KString::constantString("user"), KString::constantString("pass")));

    KSmartPtr<KHTTPRequest> old = kNew<KHTTPRequest>("GET", "/", 0, kNew<KHTTPHeader>(), "");
    EXPECT_FALSE(old->wantsKeepAlive());
}

TEST(KHTTPServerTest, AnswersKeepAliveAndPipelinedRequests) {
    ServedHTTP served(smallLimits());
    ASSERT_GT(served.port, 0);
    RawClient client(served.port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send("GET /one HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    const std::string first = client.readResponse();
    EXPECT_EQ(statusOf(first), 200);
    EXPECT_EQ(bodyOf(first), "GET /one ");
    EXPECT_NE(first.find("Connection: keep-alive"), std::string::npos);

    // Two at once: the second waits until the first was answered, and both come in order.
    ASSERT_TRUE(client.send("PUT /two HTTP/1.1\r\nHost: h\r\nContent-Length: 2\r\n\r\nhi"
                            "GET /three HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(bodyOf(client.readResponse()), "PUT /two hi");
    // The third request asked for a close, so the server ends the connection after this answer,
    // and reading until closed returns.
    const std::string last = client.readUntilClosed();
    EXPECT_EQ(bodyOf(last), "GET /three ");
    EXPECT_NE(last.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(client.closedByPeer());
}

// HEAD is answered with the header GET would get and no body; a method that only starts with
// those letters is not HEAD.
TEST(KHTTPServerTest, HeadGetsTheHeaderWithoutTheBody) {
    ServedHTTP served(smallLimits());
    ASSERT_GT(served.port, 0);
    RawClient client(served.port);
    ASSERT_TRUE(client.connected());
    // Sent in one write, so the answers follow each other directly. A HEAD answer states a length
    // for bytes that do not come, so the test cuts the stream apart by hand at the blank lines.
    ASSERT_TRUE(client.send("HEAD /x HTTP/1.1\r\nHost: h\r\n\r\nHEADS /y HTTP/1.1\r\nHost: h\r\n\r\n"
                            "HEAD /z HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
    const std::string all = client.readUntilClosed();
    const size_t firstEnd = all.find("\r\n\r\n");
    ASSERT_NE(firstEnd, std::string::npos);
    const std::string first = all.substr(0, firstEnd + 4);
    // "HEAD /x " is 8 bytes long, the size of the body GET handling would send.
    EXPECT_NE(first.find("Content-Length: 8\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Connection: keep-alive\r\n"), std::string::npos) << first;
    // Straight after the first header: the second answer, with its body.
    const std::string rest = all.substr(firstEnd + 4);
    ASSERT_EQ(rest.compare(0, 15, "HTTP/1.1 200 OK"), 0) << rest;
    const size_t secondEnd = rest.find("\r\n\r\n");
    ASSERT_NE(secondEnd, std::string::npos);
    EXPECT_EQ(rest.compare(secondEnd + 4, 9, "HEADS /y "), 0) << rest;
    // Skips the 4 bytes of the blank line and the 9 bytes of "HEADS /y " to reach the third
    // answer.
    const std::string last = rest.substr(secondEnd + 4 + 9);
    EXPECT_EQ(last.compare(0, 15, "HTTP/1.1 200 OK"), 0) << last;
    EXPECT_NE(last.find("Content-Length: 8\r\nConnection: close\r\n\r\n"), std::string::npos) << last;
    EXPECT_EQ(last.substr(last.size() - 4), "\r\n\r\n") << last;
    EXPECT_TRUE(client.closedByPeer());
}

// Requests on one connection reuse what their handlers let go of, never what a handler kept.
TEST(KHTTPServerTest, RequestsAHandlerKeepsStayAsTheyCame) {
    ServedHTTP served(smallLimits());
    ASSERT_GT(served.port, 0);
    RawClient client(served.port);
    ASSERT_TRUE(client.connected());
    // The two "/keep" requests are held by the handler; the ones between them carry other targets,
    // bodies and markers that would show in the held ones if an object were reused too early.
    const char* const requests[] = {
        "PUT /keep1 HTTP/1.1\r\nHost: h\r\nX-Marker: m1\r\nContent-Length: 3\r\n\r\nabc",
        "GET /other HTTP/1.1\r\nHost: h\r\nX-Marker: overwritten\r\n\r\n",
        "GET /keep2 HTTP/1.1\r\nHost: h\r\n\r\n",
        "POST /other HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\n\r\nzzzz",
        "POST /again HTTP/1.1\r\nHost: h\r\nX-Marker: late\r\nContent-Length: 2\r\n\r\nqq",
    };
    const char* const answers[] = {"PUT /keep1 abc", "GET /other ", "GET /keep2 ", "POST /other zzzz",
                                   "POST /again qq"};
    // One at a time, then all pipelined in one write.
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(client.send(requests[i]));
        EXPECT_EQ(bodyOf(client.readResponse()), answers[i]) << i;
    }
    std::string all;
    for (const char* request : requests)
        all += request;
    ASSERT_TRUE(client.send(all));
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bodyOf(client.readResponse()), answers[i]) << "pipelined " << i;
    ASSERT_TRUE(client.send("GET /kept HTTP/1.1\r\nHost: h\r\n\r\n"));
    const std::string kept = "PUT /keep1 abc m1;GET /keep2  -;";
    // The five requests were sent twice, so each "/keep" request is held twice and the same text
    // comes two times.
    EXPECT_EQ(bodyOf(client.readResponse()), kept + kept);
}

// An answer larger than the client takes at once waits for the socket to take more, goes out
// whole and in order, and the connection then serves the next request.
TEST(KHTTPServerTest, AnAnswerLargerThanTheSocketTakesGoesOutWhole) {
    ServedHTTP served(smallLimits());
    ASSERT_GT(served.port, 0);
    RawClient client(served.port, 4096);
    ASSERT_TRUE(client.connected());
    // 4 MiB. The limit of 4096 body bytes does not apply, as it concerns requests.
    const size_t size = 4u << 20;
    ASSERT_TRUE(client.send("GET /bytes/" + std::to_string(size) + " HTTP/1.1\r\nHost: h\r\n\r\n"));
    const std::string large = client.readResponse(60);
    EXPECT_EQ(statusOf(large), 200);
    const std::string body = bodyOf(large);
    EXPECT_EQ(body.size(), size);
    // Compared with == inside EXPECT_TRUE, so a failure does not print two texts of 4 MiB. The
    // size is checked first to tell missing bytes from wrong ones.
    EXPECT_TRUE(body == patternBytes(size));
    // Works only if the large answer ended exactly where its length said; a byte too many or too
    // few would spoil this one.
    ASSERT_TRUE(client.send("GET /after HTTP/1.1\r\nHost: h\r\n\r\n"));
    EXPECT_EQ(bodyOf(client.readResponse()), "GET /after ");
}

TEST(KHTTPServerTest, HostileRequestsGetAJSONErrorAndAClose) {
    ServedHTTP served(smallLimits());
    ASSERT_GT(served.port, 0);
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    // The first text contains zero bytes, so its length of 15 is given. "endless header" has no
    // end at all: the server must refuse it once it passes the limit instead of waiting for more.
    const std::vector<Case> cases = {
        {"not http", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 400},
        {"no host", "GET / HTTP/1.1\r\n\r\n", 400},
        {"oversized header", "GET / HTTP/1.1\r\nHost: x\r\nA: " + std::string(4000, 'a') + "\r\n\r\n", 431},
        {"endless header", "GET / HTTP/1.1\r\nHost: x\r\nA: " + std::string(100000, 'a'), 431},
        {"oversized body", "PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n", 413},
        {"long target", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"chunked", "PUT / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501},
        {"smuggled length", "PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 5\r\n\r\nhello", 400},
    };
    // Each case is also held to the three bounds of a hostile case: the server's limits are a few
    // KiB, so a stated 16 MiB is all its connection may take; it answers and closes at once, well
    // before its idle limit; and the connection leaves no thread.
    const hostilebounds::Bounds bounds = {hostilebounds::memoryBoundMiB(0, 16), 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Begins before the connection is made and ends once the server has closed it, so the cost
        // of the whole exchange is measured but not the checks after it.
        hostilebounds::HostileMeasure measure;
        {
            RawClient client(served.port);
            ASSERT_TRUE(client.connected());
            // The result is not checked: the server may refuse and close while the longer inputs
            // are still being sent.
            client.send(c.bytes);
            const std::string answer = client.readUntilClosed();
            measure.ended();
            EXPECT_EQ(statusOf(answer), c.status) << answer.substr(0, 80);
            // The ten characters compared are the opening of the JSON object up to the start of
            // its message; the message itself is left open.
            EXPECT_EQ(bodyOf(answer).compare(0, 10, "{\"error\":\""), 0);
            EXPECT_TRUE(client.closedByPeer());
        }
        // Stands outside the inner block, so the client is already destroyed when the bounds are
        // checked.
        hostilebounds::expectWithinBounds(measure, bounds);
    }
    // The refusals were answered by the server itself; none of these requests reached the handler.
    EXPECT_EQ(served.handler->requests.load(), 0);
}

TEST(KHTTPServerTest, ASlowClientIsClosedAtTheIdleLimit) {
    KHTTPServerLimits limits = smallLimits();
    limits.idleTimeout = 0.3;
    ServedHTTP served(limits);
    ASSERT_GT(served.port, 0);
    RawClient silent(served.port);
    RawClient trickling(served.port);
    ASSERT_TRUE(silent.connected() && trickling.connected());
    // One byte now and then keeps no connection past the limit: it counts for the whole request.
    std::thread trickle([&trickling] {
        // 27 bytes with 100 ms between them take about 2.7 seconds, far beyond the limit of 0.3.
        // Each byte comes well within the limit, so a timer restarted by every byte would let the
        // request through.
        const std::string request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
        for (char c : request) {
            // A failed send means the server has closed the connection, and the thread is done.
            if (!trickling.send(std::string(1, c)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    silent.readUntilClosed(20);
    EXPECT_TRUE(silent.closedByPeer());
    // Joined before the main thread reads from trickling, so the client is used by one thread at a
    // time.
    trickle.join();
    trickling.readUntilClosed(20);
    EXPECT_TRUE(trickling.closedByPeer());
    EXPECT_EQ(served.handler->requests.load(), 0);
}

TEST(KHTTPServerTest, ConnectionsBeyondTheLimitAreTurnedAway) {
    KHTTPServerLimits limits = smallLimits();
    limits.maxConnections = 2;
    ServedHTTP served(limits);
    ASSERT_GT(served.port, 0);
    RawClient first(served.port);
    RawClient second(served.port);
    first.send("GET /1 HTTP/1.1\r\nHost: x\r\n\r\n");
    second.send("GET /2 HTTP/1.1\r\nHost: x\r\n\r\n");
    // Reading both answers proves that the server has taken these two connections. As they are
    // kept alive, they go on filling the limit of 2 when the third one comes.
    EXPECT_EQ(statusOf(first.readResponse()), 200);
    EXPECT_EQ(statusOf(second.readResponse()), 200);
    // This client sends nothing: the 503 comes as soon as it connects, without a request to
    // answer.
    RawClient third(served.port);
    const std::string refused = third.readUntilClosed();
    EXPECT_EQ(statusOf(refused), 503);
    EXPECT_TRUE(third.closedByPeer());
    // The two kept connections still work.
    first.send("GET /again HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(bodyOf(first.readResponse()), "GET /again ");
}

TEST(KHTTPServerTest, CurlAndPythonGetTheirAnswers) {
    ServedHTTP served(smallLimits());
    ASSERT_GT(served.port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(served.port);
    if (run("command -v curl").empty() || run("command -v python3").empty()) {
        SKIP_OR_FAIL_IN_CI() << "curl or python3 is missing";
    }
    EXPECT_EQ(run("curl -s -X PUT --data-binary abc -H 'Content-Type: text/plain' " + base + "/x"), "PUT /x abc");
    // The script is passed to the shell inside double quotes, so its Python uses single quotes
    // only. http.client wants each answer read to its end before the next request, so a wrong
    // length would make the loop fail.
    const std::string script = "import http.client,sys\n"
                               "c=http.client.HTTPConnection('127.0.0.1'," +
                               std::to_string(served.port) +
                               ",timeout=10)\n"
                               "out=[]\n"
                               "for i in range(3):\n"
                               "  c.request('GET','/p%d'%i)\n"
                               "  r=c.getresponse(); out.append('%d %s'%(r.status,r.read().decode()))\n"
                               "print('|'.join(out))\n";
    EXPECT_EQ(run("python3 -c \"" + script + "\""), "200 GET /p0 |200 GET /p1 |200 GET /p2 \n");
}

TEST(KHTTPServerTest, ServesTLSWithACertificateMadeHere) {
    TemporaryDirectory folder;
    ASSERT_TRUE(folder.valid());
    if (run("command -v openssl").empty() || run("command -v curl").empty() || run("command -v python3").empty()) {
        SKIP_OR_FAIL_IN_CI() << "openssl, curl or python3 is missing";
    }
    const std::string made = run("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                 "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                 folder.path("key.pem") + "' -out '" + folder.path("cert.pem") + "' && echo made");
    ASSERT_EQ(made, "made\n");
    // A missing key file yields no context at all, so the mistake shows at loading and not at the
    // first connection.
    EXPECT_FALSE(KHTTPTLSContext::contextWithPEMFiles(folder.kpath("cert.pem"), folder.kpath("missing.pem")));
    KSmartPtr<KHTTPTLSContext> tls =
        KHTTPTLSContext::contextWithPEMFiles(folder.kpath("cert.pem"), folder.kpath("key.pem"));
    ASSERT_TRUE(tls);
    // tls is declared before served and so outlives it.
    ServedHTTP served(smallLimits(), tls);
    ASSERT_GT(served.port, 0);
    const std::string base = "https://127.0.0.1:" + std::to_string(served.port);
    // The certificate is signed with its own key and therefore serves as its own authority. The
    // blanks at both ends separate it from the options it is joined with.
    const std::string ca = " --cacert '" + folder.path("cert.pem") + "' ";

    EXPECT_EQ(run("curl -s -m 20" + ca + "-X PUT --data-binary abc -H 'Content-Type: text/plain' " + base + "/t"),
              "PUT /t abc");
    // Several requests on one TLS connection, the certificate checked against the one made here.
    const std::string script =
        "import http.client,ssl\n"
        "x=ssl.create_default_context(cafile='" +
        folder.path("cert.pem") +
        "')\n"
        "c=http.client.HTTPSConnection('127.0.0.1'," +
        std::to_string(served.port) +
        ",context=x,timeout=20)\n"
        "out=[]\n"
        "for i in range(3):\n"
        "  c.request('GET','/s%d'%i); r=c.getresponse(); out.append('%d %s'%(r.status,r.read().decode()))\n"
        "c.request('GET','/'+'a'*3000); r=c.getresponse(); out.append('%d %s'%(r.status,r.read().decode()))\n"
        "print('|'.join(out))\n";
    EXPECT_EQ(run("python3 -c \"" + script + "\""),
              "200 GET /s0 |200 GET /s1 |200 GET /s2 |414 {\"error\":\"Request line too long\"}\n");

    // Plain text on the TLS port gets no answer and harms nobody.
    RawClient plain(served.port);
    ASSERT_TRUE(plain.connected());
    plain.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    // A status of 0 means that no status line came back before the connection was closed.
    EXPECT_EQ(statusOf(plain.readUntilClosed()), 0);
    EXPECT_TRUE(plain.closedByPeer());
    // A client that trusts nothing it was not told to refuses the certificate.
    EXPECT_EQ(run("curl -s -m 20 " + base + "/t"), "<failed>");
    // Asked after the plain-text client and the client that refused the certificate, to show that
    // neither kept the server from serving the next one.
    EXPECT_EQ(run("curl -s -m 20" + ca + base + "/after"), "GET /after ");
}
