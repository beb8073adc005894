#include "KHTTPAsyncServer.h"

#include "KHTTPHeader.h"
#include "KHTTPRequest.h"
#include "KHTTPResponse.h"
#include "KHTTPServerConnection.h"
#include "KHTTPTLSContext.h"
#include "core/KArray.h"
#include "core/KLog.h"
#include "core/KResultPosix.h"
#include "net/KServerSocket.h"
#include "net/KSocket.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <utility>

namespace {

const char* const kModule = "HTTPServer";
// How long a closing connection drains what its client still sends.
const double kLingerSeconds = 2;
// The largest body capacity a connection keeps with its spare request.
const size_t kSpareBodyBytes = 65536;

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Errors are JSON like every other answer of the interfaces built on this server.
std::string jsonErrorBody(const std::string& text) {
    std::string body = "{\"error\":\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            body.push_back('\\');
        body.push_back(c);
    }
    return body + "\"}";
}

// A connection's socket is read, written and closed on the serving thread alone, so its bytes go
// straight through its descriptor: the socket's own calls guard against a close from another
// thread with a lock on either side of every call, which buys nothing here. Without a descriptor
// (closed, or a socket of another kind) the socket's calls serve.
KResult receiveBytes(KHTTPServerConnection* connection, int descriptor, char* buffer, uint64_t capacity,
                     uint64_t* length) {
    if (descriptor < 0)
        return connection->socket()->receiveFrom(buffer, capacity, length, nullptr);
    ssize_t received;
    do
        received = ::recv(descriptor, buffer, capacity, 0);
    while (received < 0 && errno == EINTR);
    if (received > 0) {
        *length = static_cast<uint64_t>(received);
        return KResultOK;
    }
    *length = 0;
    if (received == 0)
        return KResultEndOfStream;
    return errno == EAGAIN || errno == EWOULDBLOCK ? KResultNoData : resultFromErrno(errno);
}

KResult sendBytes(KHTTPServerConnection* connection, int descriptor, const char* bytes, uint64_t length,
                  uint64_t* sent) {
    if (descriptor < 0)
        return connection->socket()->sendTo(bytes, length, sent, nullptr);
    ssize_t count;
    // A client that went away must give a result, not SIGPIPE, which would end the process.
    do
        count = ::send(descriptor, bytes, length, MSG_NOSIGNAL);
    while (count < 0 && errno == EINTR);
    if (count >= 0) {
        *sent = static_cast<uint64_t>(count);
        return count == 0 ? KResultEndOfStream : KResultOK;
    }
    *sent = 0;
    return errno == EAGAIN || errno == EWOULDBLOCK ? KResultInProgress : resultFromErrno(errno);
}

}  // namespace

KHTTPAsyncServer::KHTTPAsyncServer(KArray* listeningSockets) {
    const uint64_t count = listeningSockets ? listeningSockets->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        KSocket* socket = kQueryClass<KSocket>(listeningSockets->objectAtIndex(i));
        if (socket)
            m_listening.emplace_back(socket);
    }
}

KHTTPAsyncServer::~KHTTPAsyncServer() { stop(); }

void KHTTPAsyncServer::setTLSContext(KHTTPTLSContext* context) { m_tls = context; }

void KHTTPAsyncServer::addRequestHandler(KHTTPRequestHandler* handler) {
    if (handler)
        m_requestHandlers.emplace_back(handler);
}

void KHTTPAsyncServer::addFailureHandler(KHTTPFailureHandler* handler) {
    if (handler)
        m_failureHandlers.emplace_back(handler);
}

KResult KHTTPAsyncServer::startWithAddress(KRunLoop* runLoop) {
    if (!runLoop || m_listening.empty())
        return KResultInvalidArguments;
    m_runLoop = runLoop;
    for (const auto& socket : m_listening) {
        const KResult added = runLoop->addSource(socket, kSelector(this, &KHTTPAsyncServer::acceptReady),
                                                 KRunLoopSourceRead, "http accept");
        if (kFailed(added)) {
            stop();
            return added;
        }
    }
    // A quarter of the limit between sweeps: nobody is held much past it.
    const double interval = m_limits.idleTimeout / 4 < 0.05 ? 0.05 : m_limits.idleTimeout / 4;
    m_sweepTimer = runLoop->addTimer(kSelector(this, &KHTTPAsyncServer::sweep), true, "http idle sweep", interval);
    return KResultOK;
}

void KHTTPAsyncServer::stop() {
    if (m_stopped)
        return;
    m_stopped = true;
    m_sweepTimer.invalidate();
    for (const auto& socket : m_listening) {
        if (m_runLoop)
            m_runLoop->removeSource(socket, KRunLoopSourceRead);
        socket->close();
    }
    m_listening.clear();
    while (!m_connections.empty()) {
        KSmartPtr<KHTTPServerConnection> connection = m_connections.begin()->second;
        closeConnection(connection);
    }
    m_requestHandlers.clear();
    m_failureHandlers.clear();
    m_runLoop = nullptr;
}

void KHTTPAsyncServer::reportFailure(KResult code) {
    const std::vector<KSmartPtr<KHTTPFailureHandler>> handlers = m_failureHandlers;
    for (const auto& handler : handlers)
        handler->perform(this, code);
}

KHTTPServerConnection* KHTTPAsyncServer::connectionOf(KObject* source) {
    const auto found = m_connections.find(source);
    return found == m_connections.end() ? nullptr : found->second.get();
}

void KHTTPAsyncServer::acceptReady(KObject* source, uint32_t /*events*/) {
    if (m_stopped)
        return;
    KServerSocket* listener = kQueryClass<KServerSocket>(source);
    if (!listener)
        return;
    // A burst of connections is taken in one turn, a bounded one so reading goes on meanwhile.
    for (int taken = 0; taken < 64; ++taken) {
        KSmartPtr<KSocket> socket;
        const KResult accepted = listener->accept(&socket);
        if (kFailed(accepted) || !socket) {
            if (accepted != KResultFail && accepted != KResultInProgress && accepted != KResultNoData &&
                kFailed(accepted))
                logMessage(kModule, this, kLogDebug, "accept failed: %d", accepted);
            if (accepted == KResultNotReady)
                reportFailure(accepted);
            return;
        }
        if (m_connections.size() >= m_limits.maxConnections && m_tls) {
            socket->close();
            continue;
        }
        if (m_connections.size() >= m_limits.maxConnections) {
            // Told why rather than dropped; the socket is fresh, so the short answer fits its buffer.
            const std::string refusal =
                KHTTPResponse(503, jsonErrorBody("Too many connections")).serialize(false, true);
            uint64_t sent = 0;
            socket->sendTo(refusal.data(), refusal.size(), &sent, nullptr);
            socket->close();
            continue;
        }
        socket->setNoDelay();
        KSmartPtr<KHTTPServerConnection> connection =
            kNew<KHTTPServerConnection>(socket, m_limits.parser, m_nextSerial++);
        connection->m_deadlineStart = monotonicSeconds();
        connection->m_descriptor = socket->descriptor();
        if (m_tls) {
            connection->m_ssl = SSL_new(m_tls->context());
            connection->m_networkIn = BIO_new(BIO_s_mem());
            connection->m_networkOut = BIO_new(BIO_s_mem());
            if (!connection->m_ssl || !connection->m_networkIn || !connection->m_networkOut) {
                if (connection->m_networkIn && !connection->m_ssl)
                    BIO_free(connection->m_networkIn);
                if (connection->m_networkOut && !connection->m_ssl)
                    BIO_free(connection->m_networkOut);
                socket->close();
                continue;
            }
            SSL_set_bio(connection->m_ssl, connection->m_networkIn, connection->m_networkOut);
            SSL_set_accept_state(connection->m_ssl);
        }
        m_connections[socket.get()] = connection;
        if (kFailed(m_runLoop->addSource(socket, kSelector(this, &KHTTPAsyncServer::readable), KRunLoopSourceRead,
                                         "http read"))) {
            closeConnection(connection);
        }
    }
}

void KHTTPAsyncServer::readable(KObject* source, uint32_t /*events*/) {
    KSmartPtr<KHTTPServerConnection> connection = connectionOf(source);
    if (!connection || connection->m_state == KHTTPServerConnection::Closed)
        return;
    char buffer[16384];
    // Never more than a request's worth beyond the limits: the parser refuses before that.
    const uint64_t cap = m_limits.parser.maxHeaderBytes + m_limits.parser.maxBodyBytes + sizeof buffer;
    for (;;) {
        uint64_t length = 0;
        const KResult received = receiveBytes(connection, connection->m_descriptor, buffer, sizeof buffer, &length);
        if (received == KResultNoData)
            break;
        if (kFailed(received)) {
            closeConnection(connection);
            return;
        }
        // The socket is level-triggered: a short read took all there was, and more wakes the
        // loop again, so asking once more would only cost a call that finds nothing.
        const bool drained = length < sizeof buffer;
        if (connection->m_state == KHTTPServerConnection::Lingering) {
            if (drained)
                break;
            continue;
        }
        if (connection->m_state != KHTTPServerConnection::Reading && connection->m_input.size() + length > cap) {
            closeConnection(connection);
            return;
        }
        if (connection->m_ssl) {
            if (!decrypt(connection, buffer, length)) {
                closeConnection(connection);
                return;
            }
        } else {
            connection->m_input.append(buffer, length);
        }
        if (drained || (connection->m_state == KHTTPServerConnection::Reading && connection->m_input.size() > cap))
            break;
    }
    processInput(connection);
}

bool KHTTPAsyncServer::decrypt(KHTTPServerConnection* connection, const char* bytes, uint64_t length) {
    if (BIO_write(connection->m_networkIn, bytes, static_cast<int>(length)) != static_cast<int>(length))
        return false;
    char plain[16384];
    bool open = true;
    for (;;) {
        const int n = SSL_read(connection->m_ssl, plain, sizeof plain);
        if (n > 0) {
            connection->m_input.append(plain, static_cast<size_t>(n));
            continue;
        }
        const int error = SSL_get_error(connection->m_ssl, n);
        // A failed handshake or a broken record ends the connection; the alert, if any, goes first.
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
            ERR_clear_error();
            open = false;
        }
        break;
    }
    takeLibraryOutput(connection);
    if (!connection->m_output.empty() && connection->m_state != KHTTPServerConnection::Writing)
        flush(connection);
    return open && connection->m_state != KHTTPServerConnection::Closed;
}

void KHTTPAsyncServer::takeLibraryOutput(KHTTPServerConnection* connection) {
    char out[16384];
    int n;
    while ((n = BIO_read(connection->m_networkOut, out, sizeof out)) > 0)
        connection->m_output.append(out, static_cast<size_t>(n));
}

void KHTTPAsyncServer::processInput(KHTTPServerConnection* connection) {
    if (connection->m_state != KHTTPServerConnection::Reading || connection->m_input.empty())
        return;
    // The last request is read into again when its handlers kept no hold of it (a handler
    // that answers later keeps one, and then a new request is made).
    KSmartPtr<KHTTPRequest> request = std::move(connection->m_spareRequest);
    uint64_t consumed = 0;
    const KHTTPRequestParser::Status status = connection->m_parser.parse(connection->m_input, &request, &consumed);
    if (status == KHTTPRequestParser::NeedMore) {
        connection->m_spareRequest = std::move(request);
        return;
    }
    if (status == KHTTPRequestParser::Failed) {
        answerAndClose(connection, connection->m_parser.errorStatus(), connection->m_parser.errorText());
        return;
    }
    connection->m_input.erase(0, consumed);
    connection->m_keepAlive = request->wantsKeepAlive();
    connection->m_headRequest = std::string_view(request->methodText()) == std::string_view("HEAD");
    connection->m_state = KHTTPServerConnection::AwaitingResponse;
    KSmartPtr<KHTTPServerConnection> held = connection;
    if (m_requestHandlers.empty()) {
        sendResponse(connection, kNew<KHTTPResponse>(404, jsonErrorBody("Not found")));
    } else if (m_requestHandlers.size() == 1) {
        // A handler may add handlers or stop the server: the call works on its own hold of them.
        const KSmartPtr<KHTTPRequestHandler> handler = m_requestHandlers.front();
        handler->perform(this, connection, request);
    } else {
        const std::vector<KSmartPtr<KHTTPRequestHandler>> handlers = m_requestHandlers;
        for (const auto& handler : handlers)
            handler->perform(this, connection, request);
    }
    // A large body is not kept for the life of an idle connection.
    if (connection->m_state != KHTTPServerConnection::Closed && !connection->m_spareRequest &&
        request->bodyText().capacity() <= kSpareBodyBytes)
        connection->m_spareRequest = std::move(request);
}

void KHTTPAsyncServer::sendResponse(KHTTPServerConnection* connection, KHTTPResponse* response) {
    if (!connection || !response || connection->m_state != KHTTPServerConnection::AwaitingResponse)
        return;
    connection->m_state = KHTTPServerConnection::Writing;
    connection->m_closeAfterWrite = !connection->m_keepAlive || m_stopped;
    connection->m_deadlineStart = monotonicSeconds();
    queueResponse(connection, *response, !connection->m_closeAfterWrite, !connection->m_headRequest);
}

void KHTTPAsyncServer::answerAndClose(KHTTPServerConnection* connection, int32_t status, const std::string& text) {
    logMessage(kModule, this, kLogDebug, "refusing request: %d %s", status, text.c_str());
    connection->m_input.clear();
    connection->m_state = KHTTPServerConnection::Writing;
    connection->m_closeAfterWrite = true;
    connection->m_deadlineStart = monotonicSeconds();
    KHTTPResponse response(status, jsonErrorBody(text));
    response.header()->set("Content-Type", "application/json");
    queueResponse(connection, response, false, true);
}

void KHTTPAsyncServer::queueResponse(KHTTPServerConnection* connection, const KHTTPResponse& response, bool keepAlive,
                                     bool withBody) {
    if (connection->m_ssl) {
        queueOutput(connection, response.serialize(keepAlive, withBody));
        return;
    }
    // Written straight into the connection's output, whose buffer is kept from answer to answer.
    response.appendTo(connection->m_output, keepAlive, withBody);
    // The answer's deadline was set from the clock just now; the write goes by the same reading.
    flush(connection, connection->m_deadlineStart);
}

void KHTTPAsyncServer::queueOutput(KHTTPServerConnection* connection, const std::string& bytes) {
    if (connection->m_ssl) {
        // Memory buffers take everything: one write gives the whole answer's records.
        if (SSL_write(connection->m_ssl, bytes.data(), static_cast<int>(bytes.size())) <= 0) {
            ERR_clear_error();
            closeConnection(connection);
            return;
        }
        if (connection->m_closeAfterWrite)
            SSL_shutdown(connection->m_ssl);
        takeLibraryOutput(connection);
    } else {
        connection->m_output.append(bytes);
    }
    flush(connection, connection->m_deadlineStart);
}

void KHTTPAsyncServer::flush(KHTTPServerConnection* connection, double now) {
    KSmartPtr<KHTTPServerConnection> held = connection;
    // One reading of the clock serves the whole call.
    const auto clock = [&now] {
        if (now < 0)
            now = monotonicSeconds();
        return now;
    };
    while (connection->m_outputSent < connection->m_output.size()) {
        uint64_t sent = 0;
        const KResult result =
            sendBytes(connection, connection->m_descriptor, connection->m_output.data() + connection->m_outputSent,
                      connection->m_output.size() - connection->m_outputSent, &sent);
        if (result == KResultInProgress || (kSucceeded(result) && sent == 0)) {
            if (!connection->m_writeRegistered) {
                connection->m_writeRegistered = true;
                if (kFailed(m_runLoop->addSource(connection->m_socket, kSelector(this, &KHTTPAsyncServer::writable),
                                                 KRunLoopSourceWrite, "http write"))) {
                    closeConnection(connection);
                }
            }
            return;
        }
        if (kFailed(result)) {
            closeConnection(connection);
            return;
        }
        connection->m_outputSent += sent;
        connection->m_deadlineStart = clock();
    }
    if (connection->m_writeRegistered) {
        connection->m_writeRegistered = false;
        m_runLoop->removeSource(connection->m_socket, KRunLoopSourceWrite);
    }
    connection->m_output.clear();
    connection->m_outputSent = 0;
    // Handshake bytes sent while a request is read change nothing else.
    if (connection->m_state != KHTTPServerConnection::Writing)
        return;
    if (connection->m_closeAfterWrite) {
        connection->m_state = KHTTPServerConnection::Lingering;
        connection->m_deadlineStart = clock();
        if (::shutdown(connection->m_socket->descriptor(), SHUT_WR) != 0)
            closeConnection(connection);
        return;
    }
    connection->m_state = KHTTPServerConnection::Reading;
    connection->m_deadlineStart = clock();
    // A pipelined request that came with the last one is taken now.
    processInput(connection);
}

void KHTTPAsyncServer::writable(KObject* source, uint32_t /*events*/) {
    KSmartPtr<KHTTPServerConnection> connection = connectionOf(source);
    if (connection && connection->m_state != KHTTPServerConnection::Closed && !connection->m_output.empty())
        flush(connection);
}

void KHTTPAsyncServer::sweep(KRunLoop* /*runLoop*/, int32_t /*timerId*/) {
    const double now = monotonicSeconds();
    std::vector<KSmartPtr<KHTTPServerConnection>> expired;
    for (const auto& entry : m_connections) {
        KHTTPServerConnection* connection = entry.second.get();
        // An answer still being made is the handler's business, not the client's.
        const double limit =
            connection->m_state == KHTTPServerConnection::Lingering && m_limits.idleTimeout > kLingerSeconds
                ? kLingerSeconds
                : m_limits.idleTimeout;
        if (connection->m_state != KHTTPServerConnection::AwaitingResponse && now - connection->m_deadlineStart > limit)
            expired.emplace_back(connection);
    }
    for (const auto& connection : expired) {
        logMessage(kModule, this, kLogDebug, "closing connection %llu: idle limit",
                   static_cast<unsigned long long>(connection->serial()));
        closeConnection(connection);
    }
}

void KHTTPAsyncServer::closeConnection(KHTTPServerConnection* connection) {
    if (connection->m_state == KHTTPServerConnection::Closed)
        return;
    KSmartPtr<KHTTPServerConnection> held = connection;
    connection->m_state = KHTTPServerConnection::Closed;
    if (m_runLoop) {
        m_runLoop->removeSource(connection->m_socket, KRunLoopSourceRead);
        if (connection->m_writeRegistered)
            m_runLoop->removeSource(connection->m_socket, KRunLoopSourceWrite);
    }
    connection->m_writeRegistered = false;
    // The number may be another connection's soon.
    connection->m_descriptor = -1;
    m_connections.erase(connection->m_socket.get());
    connection->m_socket->close();
    connection->m_input.clear();
    connection->m_output.clear();
    connection->m_spareRequest = nullptr;
}
