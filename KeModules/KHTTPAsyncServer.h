// A small HTTP/1.1 server on the framework's sockets and run loops: it listens on the sockets
// it is given, reads requests on one run loop and hands each to its request handlers there;
// the answer comes back through sendResponse on the same loop. Keep-alive, one request at a
// time per connection (pipelined bytes wait their turn).
//
// What a client can make it hold is bounded: request line and header, body, the number of
// connections, and time: a connection gets the idle limit for each whole request and for
// taking each answer, so a client that trickles bytes is closed all the same.
//
// Everything but the constructor, the setters and stop runs on the serving run loop's thread;
// stop may be called from another thread only once that loop has stopped.
#pragma once

#include "KHTTPRequestParser.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class KArray;
class KHTTPAsyncServer;
class KHTTPServerConnection;
class KHTTPRequest;
class KHTTPResponse;
class KHTTPTLSContext;
class KSocket;

// Performed on the serving thread with (server, connection, request).
typedef KSelectorMethod<KHTTPAsyncServer*, KHTTPServerConnection*, KHTTPRequest*> KHTTPRequestHandler;
// Performed on the serving thread with (server, the failure).
typedef KSelectorMethod<KHTTPAsyncServer*, KResult> KHTTPFailureHandler;

struct KHTTPServerLimits {
    KHTTPParserLimits parser;
    uint64_t maxConnections = 512;
    // Seconds a client has for each request and for taking each answer.
    double idleTimeout = 30;
};

K_CLASS_STATICS(KHTTPAsyncServer);

class KHTTPAsyncServer : public KInherits<KObject, KHTTPAsyncServer_statics::typeNameVal> {
public:
    // The sockets must be listening already.
    explicit KHTTPAsyncServer(KArray* listeningSockets);
    ~KHTTPAsyncServer() override;

    void setLimits(const KHTTPServerLimits& limits) { m_limits = limits; }
    const KHTTPServerLimits& limits() const { return m_limits; }
    // Every connection then speaks TLS with that context's certificate; before start.
    void setTLSContext(KHTTPTLSContext* context);
    void addRequestHandler(KHTTPRequestHandler* handler);
    void addFailureHandler(KHTTPFailureHandler* handler);

    // Registers every listening socket with the run loop and accepts there.
    KResult startWithAddress(KRunLoop* runLoop);
    // Closes the listening sockets and every connection.
    void stop();

    // The answer to the request that connection is waiting on; nothing when it was closed
    // meanwhile.
    void sendResponse(KHTTPServerConnection* connection, KHTTPResponse* response);

    uint64_t connectionCount() const { return m_connections.size(); }

private:
    void acceptReady(KObject* source, uint32_t events);
    void readable(KObject* source, uint32_t events);
    void writable(KObject* source, uint32_t events);
    void sweep(KRunLoop* runLoop, int32_t timerId);
    void processInput(KHTTPServerConnection* connection);
    void answerAndClose(KHTTPServerConnection* connection, int32_t status, const std::string& text);
    void queueResponse(KHTTPServerConnection* connection, const KHTTPResponse& response, bool keepAlive, bool withBody);
    void queueOutput(KHTTPServerConnection* connection, const std::string& bytes);
    // `now` is a monotonic reading of the clock taken by the caller; negative: read when needed.
    void flush(KHTTPServerConnection* connection, double now = -1);
    // With TLS: the network bytes that came go to the library, the plain text it gives to the
    // input, what it has to send to the output. False when the connection is to be closed.
    bool decrypt(KHTTPServerConnection* connection, const char* bytes, uint64_t length);
    void takeLibraryOutput(KHTTPServerConnection* connection);
    void closeConnection(KHTTPServerConnection* connection);
    void reportFailure(KResult code);
    KHTTPServerConnection* connectionOf(KObject* source);

    KHTTPServerLimits m_limits;
    KSmartPtr<KHTTPTLSContext> m_tls;
    std::vector<KSmartPtr<KSocket>> m_listening;
    KSmartPtr<KRunLoop> m_runLoop;
    KTimerHandle m_sweepTimer;
    std::vector<KSmartPtr<KHTTPRequestHandler>> m_requestHandlers;
    std::vector<KSmartPtr<KHTTPFailureHandler>> m_failureHandlers;
    // By socket, so a readiness report finds its connection.
    std::unordered_map<KObject*, KSmartPtr<KHTTPServerConnection>> m_connections;
    uint64_t m_nextSerial = 1;
    bool m_stopped = false;
};
