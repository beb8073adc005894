/*
 * Carries a remote desktop session through an RD gateway over two HTTPS connections: the server's
 * bytes arrive in the response body of the OUT channel, ours leave in the request body of the IN
 * channel. open() connects and authenticates both and walks through handshake, tunnel,
 * authorisation and channel creation, or turns to RPC over HTTP when the gateway refuses the first
 * request. Afterwards the stream wrappers read through waitForPayload() and pump(), which cut the
 * body into packets and act on them in the calling thread, and write through sendPacket().
 * m_writeMutex keeps packets whole on the IN channel; m_reauthMutex guards the kept settings and
 * the exchange of connections, so that abort() may come from another thread.
 */
#include "RDPGatewayHTTP.h"

#include "RDPGatewayRPCPDU.h"

#include "RDPNtlm.h"
#include "RDPTransport.h"
#include "rdpInstance.h"
#include "rdpSettings.h"

#include "KOpenSSLStream.h"
#include "KSSLCertificate.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KSocket.h"
#include "net/KSocketConnector.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

const char kModule[] = "RDPGateway";
// The longest response head we read from a gateway.
constexpr size_t kMaxHead = 16384;
// The random bytes a gateway sends before the packets of an OUT channel whose length it
// leaves open.
constexpr size_t kSeedLength = 100;
// Seconds without a packet of ours after which a keep-alive goes out.
constexpr double kKeepAliveInterval = 30.0;
// How long a reauthentication may take before the session's channel goes on without it.
constexpr double kReauthTimeout = 30.0;
// How long the set-up of a successor OUT channel of RPC over HTTP may take.
constexpr double kRecycleTimeout = 30.0;
// Bounds one data packet of the HTTP transport: writePayload() cuts 40000 bytes into pieces of
// 16384, 16384 and 7232.
constexpr size_t kWritePiece = 16384;
// How long the session's close waits for a write under way, and then for each of its own.
constexpr double kCloseWriteWait = 1.0;
// The shortest IN channel lifetime a test may set: room for the largest request and the
// recycling's own PDUs.
constexpr uint32_t kMinInLifetime = 8192;
// Shared by the whole process. open() copies it into m_inLifetime, so a change reaches connections
// opened later and leaves a running one with the length it announced.
std::atomic<uint32_t> s_inChannelLifetime{rpch::kChannelLifetime};

// Deadlines here are absolute times in seconds on this clock, so one value can be handed down
// through nested calls while each works out what is left.
double now() { return rdpTransport::now(); }

// The braces are part of the text: the HTTP transport sends them along, while the RPC request head
// cuts off the first and last character.
std::string newConnectionId() {
    std::random_device device;
    uint8_t b[16];
    for (uint8_t& byte : b)
        byte = uint8_t(device());
    // Two braces, 32 hex digits and four hyphens make 38 characters, 39 with the terminator, so
    // the text fits.
    char text[40];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

void wipe(std::string* text) { rdpntlm::wipe(text); }

K_CLASS_STATICS(RDPGatewayInputStream);
K_CLASS_STATICS(RDPGatewayOutputStream);

// The server's bytes, out of the OUT channel's data packets.
class RDPGatewayInputStream : public KInherits<KInputStream, RDPGatewayInputStream_statics::typeNameVal> {
public:
    explicit RDPGatewayInputStream(RDPGatewayHTTP* gateway) : m_gateway(gateway) {}
    // The stream keeps no data of its own. Waiting and reading both end up in the gateway's pump,
    // so control packets are also handled while a caller waits here.
    KResult waitForData(double timeout) override {
        if (isCancelled())
            return KResultCancelled;
        return m_gateway->waitForPayload(timeout);
    }
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override {
        if (isCancelled())
            return KResultCancelled;
        return m_gateway->readPayload(buffer, capacity, length);
    }
    // The two directions share one tunnel, so cancelling the input stream aborts the whole gateway
    // connection, output included.
    void cancel() override {
        KInputStream::cancel();
        m_gateway->abort();
    }
    KSmartPtr<MRunLoopSource> runLoopSource() override { return m_gateway->runLoopSource(); }

private:
    // A smart pointer rather than a plain one, so the gateway object stays alive as long as a
    // stream still refers to it.
    KSmartPtr<RDPGatewayHTTP> m_gateway;
};

// Our bytes for the server, in data packets on the IN channel.
class RDPGatewayOutputStream : public KInherits<KOutputStream, RDPGatewayOutputStream_statics::typeNameVal> {
public:
    explicit RDPGatewayOutputStream(RDPGatewayHTTP* gateway) : m_gateway(gateway) {}
    // Cancellation is checked before the write. A write may go out in several packets, so an error
    // does not mean that nothing was sent.
    KResult write(const void* bytes, uint64_t length) override {
        if (m_cancelled)
            return KResultCancelled;
        return m_gateway->writePayload(static_cast<const uint8_t*>(bytes), size_t(length));
    }
    void cancel() override {
        KOutputStream::cancel();
        m_gateway->abort();
    }

private:
    KSmartPtr<RDPGatewayHTTP> m_gateway;
};

}  // namespace

// One HTTPS connection to the gateway.
struct RDPGatewayHTTP::Connection {
    // The members are filled in this order while connecting: the connector, its raw streams, TLS
    // on top of them, and last the decrypted streams that the HTTP code uses.
    KSmartPtr<KSocketConnector> connector;
    // The raw streams carry TLS records. They stay reachable beside the decrypted ones because
    // write timeouts, the run loop source and the final draining work below TLS.
    KSmartPtr<KInputStream> rawInput;
    KSmartPtr<KOutputStream> rawOutput;
    KSmartPtr<KOpenSSLStream> tls;
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    rdg::Bytes buffer;  // read, not yet taken
    // Guards the objects above against cancel() from another thread while they are set.
    std::mutex guard;
    // Once set it stays set, through reset() as well, so a connection cancelled between two
    // attempts does not come back to life.
    bool cancelled = false;

    // Drops the connection (a refused first request), keeping the object for the next one.
    void reset() {
        // The streams are cancelled before they are released, and the buffer is emptied so that
        // leftovers of the refused answer are not read as the start of the next one.
        std::lock_guard<std::mutex> lock(guard);
        for (KInputStream* stream : {input.get(), rawInput.get()})
            if (stream)
                stream->cancel();
        for (KOutputStream* stream : {output.get(), rawOutput.get()})
            if (stream)
                stream->cancel();
        connector = nullptr;
        rawInput = nullptr;
        rawOutput = nullptr;
        tls = nullptr;
        input = nullptr;
        output = nullptr;
        buffer.clear();
    }

    void cancel() {
        // The flag covers the time before the objects exist: connectChannel() stores each of them
        // under this guard and then looks at the flag. The objects are cancelled but left in
        // place, since another thread may be inside a call on them.
        std::lock_guard<std::mutex> lock(guard);
        cancelled = true;
        if (connector)
            connector->cancel();
        for (KInputStream* stream : {input.get(), rawInput.get()})
            if (stream)
                stream->cancel();
        for (KOutputStream* stream : {output.get(), rawOutput.get()})
            if (stream)
                stream->cancel();
    }
};

// Both connections exist from the start, unconnected, so that abort() can cancel them at any time
// without asking whether open() has run.
RDPGatewayHTTP::RDPGatewayHTTP() : m_out(std::make_unique<Connection>()), m_in(std::make_unique<Connection>()) {}

RDPGatewayHTTP::~RDPGatewayHTTP() {
    // open() wipes the password after authenticating; this also covers its early returns, such as
    // the one for an empty host name.
    wipe(&m_password);
    forgetReauthSettings();
    m_out->cancel();
    m_in->cancel();
}

// The first text is kept, because the innermost caller knows the cause best. When connectChannel()
// reports that the gateway could not be reached, the broader message recycleOut() adds afterwards
// changes nothing. After abort() the code becomes KResultCancelled whatever went wrong, as a
// broken stream is then only a consequence.
KResult RDPGatewayHTTP::fail(KResult code, const std::string& text) {
    if (m_aborted)
        code = KResultCancelled;
    if (m_error.empty())
        m_error = m_aborted ? std::string("the connection was cancelled") : text;
    logMessage(kModule, this, kLogInfo, "RD gateway %s: %s", m_gatewayHost.c_str(), m_error.c_str());
    return code;
}

std::string RDPGatewayHTTP::errorText() { return m_error; }

// Called when the TLS handshake ended with an untrusted certificate. The answer is remembered by
// the certificate's exact bytes, so the user is asked again only if the gateway shows a different
// one.
bool RDPGatewayHTTP::acceptCertificate(KSSLCertificate* certificate) {
    if (m_ignoreCertificate)
        return true;
    KSmartPtr<KData> der = certificate->certificateData();
    // The IN channel shows the certificate the user accepted for the OUT channel a moment ago.
    if (der && m_acceptedCertificate && m_acceptedCertificate->isEqual(der.get()))
        return true;
    // Without callbacks there is nobody to ask, which counts as a refusal.
    if (!m_ops)
        return false;
    const rdpHostAndPort hostAndPort{KString::stringWithUTF8String(m_gatewayHost.c_str()), int64_t(m_gatewayPort)};
    if (!m_ops->verifyCertificate(hostAndPort, certificate))
        return false;
    // Stored only after a yes. reauthenticate() hands it to its own connection, which spares the
    // user a second question in mid-session.
    m_acceptedCertificate = der;
    return true;
}

// `body` is false for the requests that only fetch a challenge. They announce a length of zero, so
// the gateway answers at once and the connection can carry the next request.
std::string RDPGatewayHTTP::requestHead(const char* method, const std::string& authorization, bool body) const {
    std::string host = m_gatewayHost;
    // A colon can only come from an IPv6 address, which needs brackets to keep it apart from the
    // port: fe80::1 with port 8443 becomes [fe80::1]:8443. Port 443 is the default of HTTPS and is
    // left out.
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    if (m_gatewayPort != 443)
        host += ":" + std::to_string(m_gatewayPort);
    if (m_rpc) {
        // The gateway's RPC server listens behind its proxy on port 3388; the IN channel's
        // length is its lifetime, the OUT channel's that of CONN/A1.
        std::string head = std::string(method) + " /rpc/rpcproxy.dll?localhost:3388 HTTP/1.1\r\n";
        head += "Host: " + host + "\r\n";
        head += "Accept: application/rpc\r\nCache-Control: no-cache\r\nPragma: no-cache\r\n";
        head += "Connection: Keep-Alive\r\nUser-Agent: MSRPC\r\n";
        head += "Pragma: ResourceTypeUuid=44e265dd-7daf-42cd-8560-3cdb6e7a2729, SessionId=" +
                m_connectionId.substr(1, m_connectionId.size() - 2) + "\r\n";
        if (!authorization.empty())
            head += "Authorization: " + authorization + "\r\n";
        // An IN channel with a body announces its whole lifetime in advance, since the length
        // cannot change once sent. sendPacketLocked() keeps to that number, and ensureInRoom()
        // renews the channel before it is used up.
        const bool inChannel = std::string(method) == "RPC_IN_DATA";
        const size_t length = !body ? 0 : inChannel ? size_t(m_inLifetime) : rpch::kConnA1Length;
        head += "Content-Length: " + std::to_string(length) + "\r\n\r\n";
        return head;
    }
    std::string head = std::string(method) + " /remoteDesktopGateway/ HTTP/1.1\r\n";
    head += "Host: " + host + "\r\n";
    head += "Accept: */*\r\nCache-Control: no-cache\r\nPragma: no-cache\r\nConnection: Keep-Alive\r\n";
    head += "User-Agent: MS-RDGateway/1.0\r\n";
    head += "RDG-Connection-Id: " + m_connectionId + "\r\n";
    if (!authorization.empty())
        head += "Authorization: " + authorization + "\r\n";
    // The HTTP transport does not know how much will be sent, so the IN channel's body is chunked
    // and sendPacketLocked() wraps each packet in a chunk.
    head += body ? "Transfer-Encoding: chunked\r\n" : "Content-Length: 0\r\n";
    head += "\r\n";
    return head;
}

namespace {

// The head may hold the Authorization value, so the caller's text is wiped whether or not the
// write succeeded. It has to be built again for another request.
KResult sendText(KOutputStream* output, std::string* text) {
    const KResult result = output->write(text->data(), text->size());
    wipe(text);
    return result;
}

// Appends what has arrived on `connection` to its buffer or, when nothing has, waits for more (a
// quarter second at the most, never past `deadline`). KResultOK when the caller may look again.
KResult readMore(RDPGatewayHTTP* gateway, RDPGatewayHTTP::Connection* connection, double deadline) {
    uint8_t chunk[4096];
    uint64_t count = 0;
    // Reading comes before the check of the deadline, so bytes that have already arrived are taken
    // even when the time is up.
    const KResult read = connection->input->read(chunk, sizeof chunk, &count);
    if (read == KResultOK) {
        connection->buffer.insert(connection->buffer.end(), chunk, chunk + count);
        return KResultOK;
    }
    if (read != KResultNoData)
        return read;
    const double left = deadline - now();
    if (left <= 0)
        return KResultTimeout;
    // The short wait lets an abort be noticed within a quarter second. A wait that brought nothing
    // still returns KResultOK: callers must loop and test their own condition, and the deadline
    // ends the loop.
    const KResult waited = connection->input->waitForData(std::min(left, 0.25));
    if (gateway->aborted())
        return KResultCancelled;
    if (waited != KResultOK && waited != KResultNoData && waited != KResultTimeout)
        return waited;
    return KResultOK;
}

// Reads until `connection` holds a whole response head, then takes it (and, unless `keepBody`,
// the body its Content-Length announces).
KResult readResponse(RDPGatewayHTTP* gateway, RDPGatewayHTTP::Connection* connection, double deadline,
                     rdg::ResponseHead* head, bool keepBody) {
    size_t length = 0;
    for (;;) {
        // Zero means that the head is not complete yet, SIZE_MAX that it cannot become a valid one
        // within kMaxHead.
        length = rdg::headLength(connection->buffer.data(), connection->buffer.size(), kMaxHead);
        if (length == SIZE_MAX)
            return KResultRDPProtocolError;
        if (length > 0)
            break;
        const KResult more = readMore(gateway, connection, deadline);
        if (more != KResultOK)
            return more;
    }
    if (!rdg::parseResponseHead(connection->buffer.data(), length, head))
        return KResultRDPProtocolError;
    // Only the head is removed. What was read beyond it stays in the buffer; for an OUT channel
    // that is already the beginning of the tunnel's data.
    connection->buffer.erase(connection->buffer.begin(), connection->buffer.begin() + long(length));
    if (keepBody)
        return KResultOK;
    // A missing Content-Length is reported as a negative number and counts as no body. The limit
    // keeps an announced length from filling memory with an error page nobody reads.
    int64_t body = std::max<int64_t>(head->contentLength(), 0);
    if (body > 65536)
        return KResultRDPProtocolError;
    while (int64_t(connection->buffer.size()) < body) {
        const KResult more = readMore(gateway, connection, deadline);
        if (more != KResultOK)
            return more;
    }
    // The body must go completely, because the next request runs on the same connection and its
    // answer has to start at the front of the buffer.
    connection->buffer.erase(connection->buffer.begin(), connection->buffer.begin() + long(body));
    return KResultOK;
}

// The scheme's token of a WWW-Authenticate value ("NTLM", "NTLM <token>", "Basic realm=..."),
// compared without case.
bool schemeIs(const std::string& value, const char* scheme, std::string* token) {
    const size_t length = std::char_traits<char>::length(scheme);
    if (value.size() < length || strncasecmp(value.c_str(), scheme, length) != 0)
        return false;
    // The scheme must end here or be followed by a space, otherwise a longer name that merely
    // begins the same, such as "Basically" for "Basic", would match.
    if (value.size() > length && value[length] != ' ')
        return false;
    // "NTLM abc=" gives "abc=", and a bare "NTLM" gives an empty token, which tells an offer of
    // the scheme from a challenge.
    if (token)
        *token = value.size() > length ? value.substr(length + 1) : std::string();
    return true;
}

}  // namespace

// Expects a connection with TLS up and no unread answer on it. The scheme is picked from the first
// challenge and kept in m_scheme, so the IN channel and later successors pass an empty challenge
// and skip the selection. On success an IN channel is ready for writing, and an OUT channel has
// its answer's head taken.
KResult RDPGatewayHTTP::authenticate(Connection* connection, const char* method, const rdg::ResponseHead& challenge,
                                     double deadline) {
    const bool inChannel = std::string(method) == "RDG_IN_DATA" || std::string(method) == "RPC_IN_DATA";
    // The body that goes with the authenticated request of an OUT channel (RPC over HTTP).
    const bool outBody = !inChannel && !m_outBody.empty();
    // NTLM wins over Basic wherever it stands in the list, because the whole list is searched for
    // it first. Basic would send the password itself, protected by nothing but TLS.
    if (m_scheme.empty()) {
        for (const std::string& value : challenge.headerValues("www-authenticate"))
            if (schemeIs(value, "NTLM", nullptr))
                m_scheme = "NTLM";
        if (m_scheme.empty())
            for (const std::string& value : challenge.headerValues("www-authenticate"))
                if (schemeIs(value, "Basic", nullptr))
                    m_scheme = "Basic";
        if (m_scheme.empty())
            return fail(KResultRDPGatewayConnectFailed,
                        "The RD gateway asks for an authentication that is not supported.");
    }
    if (m_user.empty())
        return fail(KResultRDPGatewayConnectFailed, "No credentials were given for the RD gateway.");
    rdg::ResponseHead answer;
    KResult result = KResultOK;
    // With domain LAB, user guest and password pw, the encoded text is LAB\guest:pw; without a
    // domain it is guest:pw. Each intermediate string is wiped as soon as the next one is built.
    if (m_scheme == "Basic") {
        std::string pair = (m_domain.empty() ? m_user : m_domain + "\\" + m_user) + ":" + m_password;
        std::string authorization = "Basic " + rdg::base64(reinterpret_cast<const uint8_t*>(pair.data()), pair.size());
        wipe(&pair);
        std::string request = requestHead(method, authorization, inChannel || outBody);
        wipe(&authorization);
        if ((result = sendText(connection->output, &request)) != KResultOK)
            return fail(result, "The connection to the RD gateway broke.");
    } else {
        // NTLM takes two requests on this one connection: the negotiate message without a body,
        // then, after the 401 with the challenge, the authenticate message with the channel's real
        // body. The steps cannot be split over connections, since NTLM over HTTP authenticates the
        // connection.
        rdpntlm::Client ntlm(m_user, m_domain, m_password);
        // The hash ties the NTLM exchange to the certificate of this TLS connection, so the proof
        // cannot be replayed over another one. Without a certificate or a usable hash the exchange
        // goes on unbound.
        if (KSmartPtr<KSSLCertificate> certificate = connection->tls->peerCertificate()) {
            KSmartPtr<KData> der = certificate->certificateData();
            uint8_t bindings[16];
            if (der && rdpntlm::channelBindingsHash(static_cast<const uint8_t*>(der->bytes()), size_t(der->length()),
                                                    bindings))
                ntlm.setChannelBindings(bindings);
        }
        rdg::Bytes token;
        if (!ntlm.negotiate(&token))
            return fail(KResultRDPGatewayConnectFailed, "NTLM with the RD gateway failed: " + ntlm.error + ".");
        std::string request = requestHead(method, "NTLM " + rdg::base64(token.data(), token.size()), false);
        if ((result = sendText(connection->output, &request)) != KResultOK)
            return fail(result, "The connection to the RD gateway broke.");
        rdg::ResponseHead second;
        // The answer's body is thrown away here, so that the buffer is clear for the answer to the
        // second request.
        if ((result = readResponse(this, connection, deadline, &second, false)) != KResultOK)
            return fail(result == KResultCancelled ? result : KResultRDPGatewayConnectFailed,
                        "The RD gateway did not complete NTLM authentication.");
        std::string challengeText;
        // A gateway may send several WWW-Authenticate lines. The search stops at the first NTLM
        // value that carries a token and passes over a bare "NTLM".
        for (const std::string& value : second.headerValues("www-authenticate"))
            if (schemeIs(value, "NTLM", &challengeText) && !challengeText.empty())
                break;
        rdg::Bytes challengeBytes;
        // At this point 401 is the expected status: it carries the challenge. Any other status
        // means the gateway did not go along with the exchange.
        if (second.status != 401 || challengeText.empty() || !rdg::unbase64(challengeText, &challengeBytes))
            return fail(KResultRDPGatewayConnectFailed, "The RD gateway did not send an NTLM challenge.");
        if (!ntlm.authenticate(challengeBytes.data(), challengeBytes.size(), &token))
            return fail(KResultRDPGatewayConnectFailed, "NTLM with the RD gateway failed: " + ntlm.error + ".");
        std::string authorization = "NTLM " + rdg::base64(token.data(), token.size());
        rdpntlm::wipe(&token);
        request = requestHead(method, authorization, inChannel || outBody);
        wipe(&authorization);
        if ((result = sendText(connection->output, &request)) != KResultOK)
            return fail(result, "The connection to the RD gateway broke.");
    }
    // The head has just announced this body's length, so the body must follow directly, before
    // anything else is written.
    if (outBody && (result = connection->output->write(m_outBody.data(), m_outBody.size())) != KResultOK)
        return fail(result, "The connection to the RD gateway broke.");
    // The IN channel's answer comes only when its body ends; the OUT channel answers now.
    if (inChannel)
        return KResultOK;
    // The body is kept, because the body of this answer is the channel itself and may have begun
    // to arrive together with the head.
    if ((result = readResponse(this, connection, deadline, &answer, true)) != KResultOK)
        return fail(result == KResultCancelled ? result : KResultRDPGatewayConnectFailed,
                    "The RD gateway did not answer the authentication.");
    if (answer.status == 401 || answer.status == 403)
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway did not accept the gateway credentials.");
    if (answer.status != 200)
        return fail(KResultRDPGatewayConnectFailed,
                    "The RD gateway answered with HTTP status " + std::to_string(answer.status) + ".");
    // These two decide how takeBody() reads the stream. A chunked answer, or one with a
    // Content-Length, has no seed to skip; only an HTTP transport answer with neither starts with
    // kSeedLength bytes that are not packets.
    m_chunked = !m_rpc && answer.chunked();
    m_seedLeft = !m_rpc && !m_chunked && answer.contentLength() < 0 ? kSeedLength : 0;
    logMessage(kModule, this, kLogDebug, "RD gateway %s: OUT channel open (%s)", m_gatewayHost.c_str(),
               m_scheme.c_str());
    return KResultOK;
}

// Connects TCP, then TLS, then sends the HTTP requests, all on the given connection. It serves the
// first channels as well as successors, which is why it works on its argument and not on m_out or
// m_in.
KResult RDPGatewayHTTP::connectChannel(Connection* connection, const char* method, double deadline) {
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    {
        // Storing the connector and testing the flag happen under one lock. A cancel() from
        // another thread therefore either finds the connector or has left the flag for this check.
        std::lock_guard<std::mutex> lock(connection->guard);
        if (connection->cancelled)
            return fail(KResultCancelled, "");
        connection->connector = connector;
    }
    KSmartPtr<KHostEndpoint> endpoint =
        KHostEndpoint::endpointWithHost(KString::stringWithUTF8String(m_gatewayHost.c_str()), m_gatewayPort);
    // The attempt gets at least 1 and at most 30 seconds: with 0.2 seconds left it gets 1, with 50
    // left it gets 30.
    const double left = std::max(1.0, deadline - now());
    KResult result = connection->connector->connectSynchronously(endpoint, nullptr, std::min(left, 30.0));
    if (result != KResultOK)
        return fail(result == KResultCancelled ? result : KResultRDPGatewayConnectFailed,
                    "The RD gateway " + m_gatewayHost + " could not be reached.");
    // Without this, small packets such as input events could be held back until earlier data is
    // acknowledged.
    if (KSmartPtr<KSocket> socket = connection->connector->socket())
        socket->setNoDelay();
    {
        std::lock_guard<std::mutex> lock(connection->guard);
        connection->rawInput = connection->connector->inputStream();
        connection->rawOutput = connection->connector->outputStream();
        connection->tls = kNew<KOpenSSLStream>();
        // The flag is tested again, because a cancel() that came during the connect could not
        // reach these streams: they did not exist yet.
        if (connection->cancelled)
            return fail(KResultCancelled, "");
    }
    if (!connection->rawInput || !connection->rawOutput ||
        connection->tls->initialize(connection->rawInput, connection->rawOutput,
                                    KString::stringWithUTF8String(m_gatewayHost.c_str()), 0) != KResultOK)
        return fail(KResultRDPGatewayConnectFailed, "The TLS connection to the RD gateway could not be set up.");
    if (m_aborted)
        return fail(KResultCancelled, "");
    result = connection->tls->handshake();
    if (m_aborted)
        return fail(KResultCancelled, "");
    if (result != KResultOK) {
        // Only a distrusted certificate can be overruled by the user. Other failures of the
        // handshake leave nothing to ask about.
        if (connection->tls->trustResult() != KSSLTrustUntrusted)
            return fail(KResultRDPGatewayConnectFailed, "The TLS handshake with the RD gateway failed.");
        KSmartPtr<KSSLCertificate> certificate = connection->tls->peerCertificate();
        if (!certificate || !acceptCertificate(certificate))
            return fail(m_aborted ? KResultCancelled : KResultRDPGatewayConnectFailed,
                        "The RD gateway's certificate was not accepted.");
        // The TLS stream is told of the decision only after acceptCertificate() agreed; until then
        // it has not given out its decrypted streams.
        if (connection->tls->acceptPeerCertificate() != KResultOK)
            return fail(KResultRDPGatewayConnectFailed, "The TLS handshake with the RD gateway failed.");
    }
    {
        std::lock_guard<std::mutex> lock(connection->guard);
        connection->input = connection->tls->sslInput();
        connection->output = connection->tls->sslOutput();
        if (connection->cancelled)
            return fail(KResultCancelled, "");
    }
    if (!connection->input || !connection->output)
        return fail(KResultRDPGatewayConnectFailed, "The TLS handshake with the RD gateway failed.");

    rdg::ResponseHead challenge;
    // The probe is needed once per object. As soon as a scheme is known, the IN channel and each
    // successor go straight to authenticate().
    if (m_scheme.empty()) {
        // The first request asks which schemes the gateway takes.
        std::string request = requestHead(method, std::string(), false);
        if ((result = sendText(connection->output, &request)) != KResultOK)
            return fail(result, "The connection to the RD gateway broke.");
        // The refusal's body is discarded, so the authenticated request can follow on the same
        // connection.
        if ((result = readResponse(this, connection, deadline, &challenge, false)) != KResultOK)
            return fail(result == KResultCancelled ? result : KResultRDPGatewayConnectFailed,
                        "The RD gateway did not answer the request for its channel.");
        if (challenge.status == 200)
            return fail(KResultRDPGatewayConnectFailed,
                        "The RD gateway asks for no authentication, which is not supported.");
        // A gateway without the HTTP transport does not know its request; it may run RPC over HTTP.
        if (!m_rpc && (challenge.status == 400 || challenge.status == 404 || challenge.status == 405 ||
                       challenge.status == 501)) {
            // The flag is set and fail() is not called: m_error must stay empty, since open() may
            // now try the other transport and fail() would keep this first text for good.
            m_transportRefused = true;
            logMessage(kModule, this, kLogDebug, "RD gateway %s: no HTTP transport (HTTP status %d)",
                       m_gatewayHost.c_str(), challenge.status);
            return KResultRDPGatewayConnectFailed;
        }
        if (challenge.status != 401)
            return fail(KResultRDPGatewayConnectFailed,
                        "The RD gateway answered with HTTP status " + std::to_string(challenge.status) + ".");
    }
    return authenticate(connection, method, challenge, deadline);
}

// The result is dropped on purpose: callers pump afterwards, and the read there reports whatever
// the wait ran into.
void RDPGatewayHTTP::waitForOut(double timeout) {
    if (m_out->input)
        m_out->input->waitForData(timeout);
}

KResult RDPGatewayHTTP::waitForOutUntil(double deadline) {
    if (m_ended)
        return KResultEndOfStream;
    const double left = deadline - now();
    if (left <= 0)
        return KResultTimeout;
    waitForOut(std::min(left, 0.25));
    return KResultOK;
}

// Set on the raw stream, because that is where a write blocks when the gateway stops reading; the
// TLS stream writes through it.
void RDPGatewayHTTP::boundInWrites(double seconds) {
    if (m_in->rawOutput)
        m_in->rawOutput->setTimeout(seconds);
}

// Closing a TCP socket with unread input can make the system send a reset, and that may destroy
// the close packet still on its way. The raw bytes are thrown away undecrypted, so the TLS input
// cannot be used afterwards. 64 pieces of 4096 bytes, 256 KiB, bound the work.
void RDPGatewayHTTP::drainUnreadIn() {
    if (!m_in->rawInput)
        return;
    uint8_t chunk[4096];
    for (int piece = 0; piece < 64; ++piece) {
        uint64_t count = 0;
        if (m_in->rawInput->read(chunk, sizeof chunk, &count) != KResultOK || count == 0)
            return;
    }
}

// m_lastSend is written under the same mutex by whichever thread sends, so it may not be read
// without it.
bool RDPGatewayHTTP::keepAliveDue() {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    return now() - m_lastSend > kKeepAliveInterval;
}

// For callers that do not hold m_writeMutex. The mutex is not recursive, so code that already
// holds it, such as close(), must call sendPacketLocked() instead.
KResult RDPGatewayHTTP::sendPacket(const rdg::Bytes& packet) {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    return sendPacketLocked(packet);
}

// Requires m_writeMutex, held for the whole write. The reading thread sends keep-alives and
// answers while another may send payload, and interleaved bytes would break the packet framing.
KResult RDPGatewayHTTP::sendPacketLocked(const rdg::Bytes& packet) {
    if (m_aborted)
        return KResultCancelled;
    // A write that was waiting for the close's lock comes too late: the gateway takes nothing
    // after the close.
    if (m_closeSent)
        return KResultEndOfStream;
    if (!m_in || !m_in->output)
        return KResultRDPNotConnected;
    if (m_rpc) {
        // An IN channel never carries more than its content length.
        if (m_rpcState.inLifetimeSent + packet.size() > m_inLifetime)
            return KResultRDPProtocolError;
        // With a lifetime of 8192 and 8000 bytes sent, a packet of 192 still fits and one of 193
        // is refused. The packet is counted before the write, so a write that fails halfway cannot
        // make the count too small.
        m_rpcState.inLifetimeSent += packet.size();
        m_lastSend = now();
        return m_in->output->write(packet.data(), packet.size());
    }
    const rdg::Bytes framed = rdg::chunk(packet.data(), packet.size());
    m_lastSend = now();
    return m_in->output->write(framed.data(), framed.size());
}

// Gets exactly one whole packet from takeBody(). Data goes to m_payload, housekeeping is dealt
// with on the spot, and the rest is queued for readPacket().
KResult RDPGatewayHTTP::handlePacket(const rdg::Bytes& bytes) {
    rdg::Packet packet;
    if (!rdg::splitPacket(bytes.data(), bytes.size(), &packet))
        return KResultRDPProtocolError;
    switch (packet.type) {
    case rdg::kPacketData: {
        const uint8_t* payload = nullptr;
        size_t length = 0;
        if (!rdg::parseData(packet, &payload, &length))
            return KResultRDPProtocolError;
        // Appended behind what is still unread; readPayload() moves m_payloadStart forward through
        // it.
        m_payload.insert(m_payload.end(), payload, payload + length);
        return KResultOK;
    }
    case rdg::kPacketKeepAlive:
        return KResultOK;
    case rdg::kPacketServiceMessage: {
        std::string text;
        if (!rdg::parseServiceMessage(packet, &text))
            return KResultRDPProtocolError;
        logMessage(kModule, this, kLogDebug, "RD gateway %s: service message of %zu bytes", m_gatewayHost.c_str(),
                   text.size());
        // Unlike the consent message in open(), this one is only shown: the answer of the callback
        // does not matter.
        if (m_ops)
            m_ops->gatewayMessage(MRDPOps::gatewayServiceMessage, text);
        return KResultOK;
    }
    // The reauthentication runs here, inside the read, and can take up to kReauthTimeout; no
    // payload is delivered meanwhile.
    case rdg::kPacketReauth: {
        uint64_t context = 0;
        if (!rdg::parseReauth(packet, &context))
            return KResultRDPProtocolError;
        // A failed reauthentication leaves the channel to the gateway, which ends it.
        // Its error is not the session's.
        if (reauthenticate(context) != KResultOK)
            logMessage(kModule, this, kLogInfo, "RD gateway %s: reauthentication failed: %s", m_gatewayHost.c_str(),
                       m_error.c_str());
        // fail() keeps the first text it gets, so an old one left here would hide the reason if
        // the session itself breaks later.
        m_error.clear();
        return KResultOK;
    }
    case rdg::kPacketCloseChannel: {
        // The status is only logged. It stays zero when the packet cannot be parsed, and the
        // channel ends either way.
        uint32_t status = 0;
        rdg::parseCloseChannel(packet, &status);
        logMessage(kModule, this, kLogDebug, "RD gateway %s: the gateway closes the channel (%s)",
                   m_gatewayHost.c_str(), rdg::hex32(status).c_str());
        // The answer goes out before the state changes. Whether it arrives makes no difference, as
        // the channel is over.
        sendPacket(rdg::closeChannelResponse(0));
        m_channelOpen = false;
        // Stops pump() after this packet. Payload received earlier can still be read, because
        // waitForPayload() looks at the payload before it looks at this flag.
        m_ended = true;
        return KResultOK;
    }
    case rdg::kPacketCloseChannelResponse:
        m_channelOpen = false;
        m_ended = true;
        return KResultOK;
    default:
        // The answers of the set-up land here and are read in order of arrival. A type that open()
        // does not expect is turned down there, not here.
        m_controlPackets.push_back(bytes);
        return KResultOK;
    }
}

// Three stages for the HTTP transport: undo the chunks, skip the seed, cut packets. Reads may
// split the stream at any byte, so each stage keeps its state in members between calls.
KResult RDPGatewayHTTP::takeBody(const uint8_t* data, size_t length) {
    if (m_rpc)
        return takeRPCBody(data, length);
    rdg::Bytes decoded;
    if (m_chunked) {
        if (!m_decoder.feed(data, length, &decoded))
            return KResultRDPProtocolError;
        if (m_decoder.finished())
            m_ended = true;
    } else {
        decoded.assign(data, data + length);
    }
    // With 100 seed bytes outstanding, a first read of 60 is skipped whole and leaves 40; a second
    // read of 60 loses those 40 and passes on 20.
    size_t from = std::min(m_seedLeft, decoded.size());
    m_seedLeft -= from;
    m_packetBuffer.insert(m_packetBuffer.end(), decoded.begin() + long(from), decoded.end());
    size_t at = 0;
    for (;;) {
        // Zero means there are too few bytes to tell the length, SIZE_MAX that the length is
        // impossible. The stream cannot be brought back into step after the latter, so it ends in
        // an error.
        const size_t packet = rdg::packetLength(m_packetBuffer.data() + at, m_packetBuffer.size() - at);
        if (packet == SIZE_MAX)
            return KResultRDPProtocolError;
        if (packet == 0 || m_packetBuffer.size() - at < packet)
            break;
        const rdg::Bytes whole(m_packetBuffer.begin() + long(at), m_packetBuffer.begin() + long(at + packet));
        at += packet;
        if (const KResult handled = handlePacket(whole); handled != KResultOK)
            return handled;
    }
    // Removed once after the loop rather than packet by packet. If a packet of 20 bytes is
    // followed by 5 bytes of the next, those 5 stay for the next call.
    m_packetBuffer.erase(m_packetBuffer.begin(), m_packetBuffer.begin() + long(at));
    return KResultOK;
}

// Takes everything that is available now and never waits. The end of the stream is not an error
// here: it sets m_ended, and callers check that after they have used what came before it.
KResult RDPGatewayHTTP::pump() {
    if (m_aborted)
        return KResultCancelled;
    if (!m_out || !m_out->input)
        return KResultRDPNotConnected;
    while (!m_ended) {
        // What a connection read ahead comes first (a recycled OUT channel's successor may
        // bring some).
        if (!m_out->buffer.empty()) {
            rdg::Bytes pending;
            // The swap empties the connection's buffer before the bytes are handled, so the next
            // round cannot take them a second time.
            pending.swap(m_out->buffer);
            if (const KResult taken = takeBody(pending.data(), pending.size()); taken != KResultOK)
                return taken;
            // Starts over instead of reading on, because handling the bytes may have ended the
            // channel.
            continue;
        }
        uint8_t chunk[16384];
        uint64_t count = 0;
        const KResult read = m_out->input->read(chunk, sizeof chunk, &count);
        if (read == KResultNoData)
            break;
        if (read == KResultEndOfStream) {
            m_ended = true;
            break;
        }
        if (read != KResultOK)
            return read;
        if (const KResult taken = takeBody(chunk, size_t(count)); taken != KResultOK)
            return taken;
    }
    return KResultOK;
}

// Used during the set-up. Data and housekeeping packets that arrive in between are handled by
// pump() and do not show up here.
KResult RDPGatewayHTTP::readPacket(rdg::Bytes* packet, double deadline) {
    for (;;) {
        if (m_aborted)
            return KResultCancelled;
        if (!m_controlPackets.empty()) {
            *packet = m_controlPackets.front();
            m_controlPackets.erase(m_controlPackets.begin());
            return KResultOK;
        }
        if (const KResult pumped = pump(); pumped != KResultOK)
            return pumped;
        // Goes back to the queue before waiting: an answer that came together with the end of the
        // stream must be delivered before waitForOutUntil() reports that end.
        if (!m_controlPackets.empty())
            continue;
        if (const KResult waited = waitForOutUntil(deadline); waited != KResultOK)
            return waited;
    }
}

// ---- RPC over HTTP: a recycled OUT channel (here, where the connections are known).
KResult RDPGatewayHTTP::readChannelPDU(Connection* connection, rdg::Bytes* pdu, double deadline) {
    // Reads from the given connection directly, since pump() knows only m_out and a successor is
    // not that yet. Bytes beyond the first PDU stay in the connection's buffer, where pump() finds
    // them after the exchange.
    for (;;) {
        if (m_aborted)
            return KResultCancelled;
        const size_t length = rpch::pduLength(connection->buffer.data(), connection->buffer.size());
        if (length == SIZE_MAX)
            return KResultRDPProtocolError;
        // Zero stands for a length that cannot be read yet; a known length still has to wait until
        // that many bytes are there.
        if (length != 0 && connection->buffer.size() >= length) {
            pdu->assign(connection->buffer.begin(), connection->buffer.begin() + long(length));
            connection->buffer.erase(connection->buffer.begin(), connection->buffer.begin() + long(length));
            return KResultOK;
        }
        uint8_t chunk[4096];
        uint64_t count = 0;
        const KResult read = connection->input->read(chunk, sizeof chunk, &count);
        if (read == KResultNoData) {
            const double left = deadline - now();
            if (left <= 0)
                return KResultTimeout;
            connection->input->waitForData(std::min(left, 0.25));
            continue;
        }
        if (read != KResultOK)
            return read;
        connection->buffer.insert(connection->buffer.end(), chunk, chunk + count);
    }
}

KResult RDPGatewayHTTP::recycleOut() {
    RPCState& rpc = m_rpcState;
    // One successor at a time. The password was wiped after open() and is fetched again from the
    // kept settings, so this also fails once close() has forgotten them.
    if (rpc.successorOut || !keptGatewayPassword(&m_password))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway asked for a new OUT channel out of turn.");
    logMessage(kModule, this, kLogDebug, "RD gateway %s: opening a successor OUT channel", m_gatewayHost.c_str());
    const double deadline = now() + kRecycleTimeout;
    Connection* next = nullptr;
    {
        // abort() sets m_aborted first and takes this mutex afterwards. So either it finds the
        // successor and cancels it, or the flag is already visible here.
        std::lock_guard<std::mutex> lock(m_reauthMutex);
        rpc.successorOut = std::make_unique<Connection>();
        next = rpc.successorOut.get();
        if (m_aborted)
            next->cancel();
    }
    rpc.successorCookie = rpch::newUuid();
    // Its request names the channel it follows; it is authenticated like the first.
    m_outBody = rpch::outR2A3(rpc.connectionCookie, rpc.outCookie, rpc.successorCookie, rpch::kReceiveWindow);
    // authenticate() sends m_outBody, set just above, as the body of this request.
    KResult result = connectChannel(next, "RPC_OUT_DATA", deadline);
    // Wiped on success and failure alike, before the result is looked at; the kept settings still
    // hold it for the next time.
    rdpntlm::wipe(&m_password);
    if (result != KResultOK)
        return fail(result == KResultCancelled ? result : KResultRDPGatewayConnectFailed,
                    "The RD gateway's new OUT channel could not be opened.");
    // The outbound proxy confirms it there; then the inbound proxy hears that it is ready.
    rdg::Bytes pdu;
    rpch::RTS rts;
    result = readChannelPDU(next, &pdu, deadline);
    // The new channel counts as started only if its first PDU is an RTS with hasANCE set; anything
    // else means the proxy did not accept the succession.
    if (result != KResultOK || !rpch::parseRTS(pdu.data(), pdu.size(), &rts) || !rts.hasANCE)
        return fail(result == KResultCancelled ? result : KResultRDPGatewayConnectFailed,
                    "The RD gateway's new OUT channel did not start.");
    if ((result = sendPacket(rpch::outR2A7(rpc.successorCookie))) != KResultOK)
        return fail(result, "The connection to the RD gateway broke.");
    // The old channel is still m_out and is read on. takeSuccessorOut() makes the exchange.
    rpc.successorReady = true;
    return KResultOK;
}

KResult RDPGatewayHTTP::takeSuccessorOut() {
    RPCState& rpc = m_rpcState;
    // The predecessor has ended: nothing more comes on it, and what it brought was taken.
    std::unique_ptr<Connection> old;
    {
        // Both moves happen under the mutex, because abort() uses m_out without asking whether it
        // is there. The move also leaves successorOut empty, which lets recycleOut() run again
        // later.
        std::lock_guard<std::mutex> lock(m_reauthMutex);
        old = std::move(m_out);
        m_out = std::move(rpc.successorOut);
    }
    old->cancel();
    rpc.successorReady = false;
    // The next recycling must name this channel as its predecessor.
    rpc.outCookie = rpc.successorCookie;
    // Its flow control starts afresh.
    rpc.outReceived = 0;
    rpc.outAcknowledged = 0;
    ++rpc.outRecycles;
    logMessage(kModule, this, kLogDebug, "RD gateway %s: OUT channel recycled (%u)", m_gatewayHost.c_str(),
               unsigned(rpc.outRecycles));
    return KResultOK;
}

// To be called before sending `length` bytes, and without m_writeMutex, which recycleIn() takes
// itself. A length of 0 asks only whether the reserve is still untouched.
KResult RDPGatewayHTTP::ensureInRoom(size_t length) {
    RPCState& rpc = m_rpcState;
    // What the recycling needs of the predecessor while the successor opens: its last PDU and
    // the acknowledgements and pings that may go meanwhile.
    const uint64_t reserve = std::min<uint64_t>(m_inLifetime / 4, 1u << 20);
    // With a lifetime of 8192 the reserve is 2048: after 6000 bytes, 100 more still fit (8148),
    // while 200 more (8248) start the recycling. While one is under way nothing is started, so the
    // pumping inside recycleIn() cannot lead back into it.
    if (!m_rpc || !rpc.connected || rpc.inRecycling || m_reauthOnly ||
        rpc.inLifetimeSent + length + reserve <= m_inLifetime)
        return KResultOK;
    return recycleIn();
}

// Opens the successor, waits for the gateway's answer on the OUT channel, sends the predecessor's
// last PDU and puts the successor in its place. It pumps the OUT channel while it waits, so it
// belongs on the thread that reads.
KResult RDPGatewayHTTP::recycleIn() {
    RPCState& rpc = m_rpcState;
    if (!keptGatewayPassword(&m_password))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway's IN channel cannot be renewed.");
    logMessage(kModule, this, kLogDebug, "RD gateway %s: opening a successor IN channel", m_gatewayHost.c_str());
    const double deadline = now() + kRecycleTimeout;
    // Set before anything is sent, as it keeps ensureInRoom() from opening a second successor. The
    // two fields after it are cleared so that an answer to an earlier recycling is not taken for
    // this one.
    rpc.inRecycling = true;
    rpc.successorInAnswered = false;
    rpc.successorInWindow = 0;
    Connection* next = nullptr;
    {
        // As in recycleOut(), abort() either finds the successor under this mutex or is seen
        // through m_aborted.
        std::lock_guard<std::mutex> lock(m_reauthMutex);
        rpc.successorIn = std::make_unique<Connection>();
        next = rpc.successorIn.get();
        if (m_aborted)
            next->cancel();
    }
    rpc.successorInCookie = rpch::newUuid();
    // Authenticated like the first; its body begins with the PDU that names the channel it
    // follows.
    KResult result = connectChannel(next, "RPC_IN_DATA", deadline);
    rdpntlm::wipe(&m_password);
    if (result == KResultOK) {
        const rdg::Bytes a1 = rpch::inR1A1(rpc.connectionCookie, rpc.inCookie, rpc.successorInCookie);
        // Written to the successor directly, because sendPacket() still goes to the predecessor.
        // Its size is remembered, as it uses up part of the new channel's lifetime.
        result = next->output->write(a1.data(), a1.size());
        rpc.successorInSent = a1.size();
    }
    if (result != KResultOK) {
        rpc.inRecycling = false;
        return fail(result == KResultCancelled ? result : KResultRDPGatewayConnectFailed,
                    "The RD gateway's new IN channel could not be opened.");
    }
    // The gateway answers on the OUT channel; what else comes meanwhile is taken as usual.
    while (!rpc.successorInAnswered) {
        if (m_aborted)
            return fail(KResultCancelled, "");
        if ((result = pump()) != KResultOK)
            return fail(result, "The connection to the RD gateway broke.");
        // Asked before m_ended, so an answer that came with the last bytes still counts.
        if (rpc.successorInAnswered)
            break;
        if (m_ended)
            return fail(KResultEndOfStream, "The RD gateway ended the connection.");
        const double left = deadline - now();
        if (left <= 0) {
            rpc.inRecycling = false;
            return fail(KResultRDPGatewayConnectFailed, "The RD gateway did not take the new IN channel.");
        }
        waitForOut(std::min(left, 0.25));
    }
    // The predecessor's last PDU names the successor, which carries everything after it.
    std::lock_guard<std::mutex> writing(m_writeMutex);
    // m_writeMutex is held from here to the end of the method. No other packet can slip in between
    // the predecessor's last PDU and the exchange, where it would land on a channel that is
    // already finished.
    if ((result = sendPacketLocked(rpch::inR1A5(rpc.successorInCookie))) != KResultOK) {
        rpc.inRecycling = false;
        return fail(result, "The connection to the RD gateway broke.");
    }
    {
        // Here m_reauthMutex is taken while m_writeMutex is held. Code that needs both must use
        // the same order, or two threads could wait for each other.
        std::lock_guard<std::mutex> lock(m_reauthMutex);
        // The predecessor is put aside, neither cancelled nor destroyed here.
        rpc.retiredIn = std::move(m_in);
        m_in = std::move(rpc.successorIn);
    }
    rpc.inCookie = rpc.successorInCookie;
    // Starts at the size of the first PDU instead of zero, since the lifetime counts everything in
    // the request's body.
    rpc.inLifetimeSent = rpc.successorInSent;
    // Flow control counts on the successor; a new inbound proxy gives its own window.
    rpc.inSent = 0;
    rpc.inAcknowledged = 0;
    // Zero means that the answer named no window, and the old one stays in force.
    if (rpc.successorInWindow != 0)
        rpc.inWindow = rpc.successorInWindow;
    rpc.inRecycling = false;
    ++rpc.inRecycles;
    logMessage(kModule, this, kLogDebug, "RD gateway %s: IN channel recycled (%u)", m_gatewayHost.c_str(),
               unsigned(rpc.inRecycles));
    return KResultOK;
}

// Runs a second, complete gateway object through open(), which stops after the tunnel's
// authorisation. The session's own channels are not touched and stay open, but are not read until
// it is done.
KResult RDPGatewayHTTP::reauthenticate(uint64_t context) {
    // A copy: the session's close may forget the kept settings meanwhile.
    rdpSettings settings;
    {
        std::lock_guard<std::mutex> lock(m_reauthMutex);
        if (m_reauthSettings)
            settings = *m_reauthSettings;
    }
    struct Wipe {
        // A reference to the copy, so the destructor wipes the password on each way out of the
        // method, early returns included.
        rdpSettings& settings;
        ~Wipe() { wipe(&settings.gatewayPassword); }
    } wipeCopy{settings};
    // An empty host name means that no settings were kept, which is the case after close() and in
    // an object that itself serves a reauthentication.
    if (settings.gatewayHostname.empty() || m_aborted)
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway asked for a reauthentication it cannot have.");
    logMessage(kModule, this, kLogDebug, "RD gateway %s: reauthenticating the tunnel", m_gatewayHost.c_str());
    KSmartPtr<RDPGatewayHTTP> again = kNew<RDPGatewayHTTP>();
    // Makes open() stop before the channel and keep no settings, so a reauthentication cannot
    // start another one.
    again->m_reauthOnly = true;
    again->m_reauthContext = context;
    again->m_rpc = m_rpc.load();
    // The certificate the user accepted for this gateway stands.
    again->m_acceptedCertificate = m_acceptedCertificate;
    {
        // From here on abort() reaches the second object through m_reauthing and can end its
        // open().
        std::lock_guard<std::mutex> lock(m_reauthMutex);
        m_reauthing = again.get();
    }
    const KResult result = again->open(settings, m_ops, now() + kReauthTimeout);
    again->abort();
    {
        // Cleared before `again` goes out of scope, and under the mutex, so abort() cannot follow
        // the pointer to an object that is gone.
        std::lock_guard<std::mutex> lock(m_reauthMutex);
        m_reauthing = nullptr;
    }
    if (result != KResultOK)
        return fail(result, again->errorText());
    logMessage(kModule, this, kLogDebug, "RD gateway %s: tunnel reauthenticated", m_gatewayHost.c_str());
    return KResultOK;
}

// The order is fixed: both channels, handshake, tunnel, authorisation, channel, each step waiting
// for the answer to the one before. Nothing is undone on failure; the connections stay until
// abort() or the destructor cancels them.
KResult RDPGatewayHTTP::open(const rdpSettings& settings, MRDPOps* ops, double deadline) {
    m_gatewayHost = settings.gatewayHostname;
    // Ports outside 1 to 65535 fall back to 443, so 0, -1 and 70000 all mean 443.
    m_gatewayPort = settings.gatewayPort > 0 && settings.gatewayPort <= 0xFFFF ? uint16_t(settings.gatewayPort) : 443;
    m_user = settings.gatewayUsername;
    m_domain = settings.gatewayDomain;
    m_password = settings.gatewayPassword;
    m_ignoreCertificate = settings.ignoreCertificate;
    m_ops = ops;
    m_connectionId = newConnectionId();
    // Taken once, so the length announced in the request and the limit checked while sending
    // cannot differ.
    m_inLifetime = inChannelLifetime();
    if (!m_reauthOnly) {
        // Only the gateway's own credentials are kept, not the server's.
        auto kept = std::make_unique<rdpSettings>(settings);
        // The settings hold the server's password too; it is wiped from the copy before the copy
        // is stored. The gateway's password must stay, as recycling and reauthentication need it
        // long after m_password is gone.
        wipe(&kept->password);
        std::lock_guard<std::mutex> lock(m_reauthMutex);
        m_reauthSettings = std::move(kept);
    }
    if (m_gatewayHost.empty())
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway has no host name.");
    logMessage(kModule, this, kLogDebug, "RD gateway %s port %u: HTTP transport to %s port %u", m_gatewayHost.c_str(),
               unsigned(m_gatewayPort), settings.serverHostname.c_str(), unsigned(settings.serverPort));

    if (m_aborted)
        return fail(KResultCancelled, "");
    // A reauthentication speaks the session's transport.
    if (m_rpc) {
        const KResult result = openRPC(settings, deadline);
        wipe(&m_password);
        return result;
    }
    // The OUT channel goes first: its request finds out the authentication scheme and whether the
    // gateway knows this transport at all.
    KResult result = connectChannel(m_out.get(), "RDG_OUT_DATA", deadline);
    // Only the statuses that connectChannel() takes for an unknown request lead to the other
    // transport. A refused password or an unreachable host ends here, without a second attempt.
    if (result != KResultOK && m_transportRefused && !m_aborted) {
        m_out->reset();
        result = openRPC(settings, deadline);
        wipe(&m_password);
        return result;
    }
    if (result == KResultOK)
        result = connectChannel(m_in.get(), "RDG_IN_DATA", deadline);
    // Both channels are authenticated or have failed by now, so the plain password is no longer
    // needed in this member.
    wipe(&m_password);
    if (result != KResultOK)
        return result;

    // Reads the next control packet and insists on its type. A cancellation keeps its own code,
    // while a timeout and a broken connection become a connect failure with different texts.
    auto expect = [this, deadline](uint16_t type, rdg::Bytes* bytes, rdg::Packet* packet) -> KResult {
        const KResult read = readPacket(bytes, deadline);
        if (read != KResultOK)
            return fail(read == KResultCancelled ? read : KResultRDPGatewayConnectFailed,
                        read == KResultTimeout ? "The RD gateway did not answer in time."
                                               : "The RD gateway ended the connection during the set-up.");
        if (!rdg::splitPacket(bytes->data(), bytes->size(), packet) || packet->type != type)
            return fail(KResultRDPGatewayConnectFailed, "The RD gateway sent an unexpected packet.");
        return KResultOK;
    };
    rdg::Bytes bytes;
    rdg::Packet packet;

    if ((result = sendPacket(rdg::handshakeRequest())) != KResultOK)
        return fail(result, "The connection to the RD gateway broke.");
    if ((result = expect(rdg::kPacketHandshakeResponse, &bytes, &packet)) != KResultOK)
        return result;
    rdg::HandshakeResponse handshake;
    if (!rdg::parseHandshakeResponse(packet, &handshake))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway's handshake answer is malformed.");
    if (handshake.errorCode != 0)
        return fail(KResultRDPGatewayConnectFailed,
                    "The RD gateway refused the handshake (error " + rdg::hex32(handshake.errorCode) + ").");

    // The capabilities tell the gateway which messages it may send: handlePacket() deals with
    // service messages and reauthentication, and the consent text is answered below. In a
    // reauthentication, the context hands back the number that came with the gateway's request.
    if ((result = sendPacket(rdg::tunnelCreate(rdg::kCapabilityIdleTimeout | rdg::kCapabilityConsentMessage |
                                                   rdg::kCapabilityServiceMessage | rdg::kCapabilityReauth,
                                               m_reauthContext))) != KResultOK)
        return fail(result, "The connection to the RD gateway broke.");
    if ((result = expect(rdg::kPacketTunnelResponse, &bytes, &packet)) != KResultOK)
        return result;
    rdg::TunnelResponse tunnel;
    if (!rdg::parseTunnelResponse(packet, &tunnel))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway's tunnel answer is malformed.");
    if (tunnel.statusCode != 0)
        return fail(KResultRDPGatewayConnectFailed,
                    "The RD gateway refused the tunnel (error " + rdg::hex32(tunnel.statusCode) + ").");
    // The gateway's terms: the user agrees, or the connection ends here.
    if (tunnel.hasConsent && !(m_ops && m_ops->gatewayMessage(MRDPOps::gatewayConsentMessage, tunnel.consent)))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway's terms of use were not accepted.");

    if ((result = sendPacket(rdg::tunnelAuth(rdg::localHostName()))) != KResultOK)
        return fail(result, "The connection to the RD gateway broke.");
    if ((result = expect(rdg::kPacketTunnelAuthResponse, &bytes, &packet)) != KResultOK)
        return result;
    rdg::TunnelAuthResponse authorization;
    if (!rdg::parseTunnelAuthResponse(packet, &authorization))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway's authorization answer is malformed.");
    if (authorization.errorCode != 0)
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway does not allow this connection (error " +
                                                        rdg::hex32(authorization.errorCode) + ").");
    // A reauthentication ends with the tunnel's authorisation.
    if (m_reauthOnly)
        return KResultOK;

    if ((result = sendPacket(rdg::channelCreate(settings.serverHostname, uint16_t(settings.serverPort)))) != KResultOK)
        return fail(result, "The connection to the RD gateway broke.");
    if ((result = expect(rdg::kPacketChannelResponse, &bytes, &packet)) != KResultOK)
        return result;
    rdg::ChannelResponse channel;
    if (!rdg::parseChannelResponse(packet, &channel))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway's channel answer is malformed.");
    if (channel.errorCode != 0)
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway could not reach " + settings.serverHostname +
                                                        " (error " + rdg::hex32(channel.errorCode) + ").");
    // This flag allows the streams to be created, keep-alives to go out and close() to send its
    // packet.
    m_channelOpen = true;
    logMessage(kModule, this, kLogDebug, "RD gateway %s: channel %u to %s port %u open", m_gatewayHost.c_str(),
               unsigned(channel.channelId), settings.serverHostname.c_str(), unsigned(settings.serverPort));
    return KResultOK;
}

// Null until the channel is open. Streams made by several calls would share one payload buffer, so
// bytes read through one do not appear in another.
KSmartPtr<KInputStream> RDPGatewayHTTP::inputStream() {
    return m_channelOpen ? KSmartPtr<KInputStream>(kNew<RDPGatewayInputStream>(this)) : nullptr;
}

KSmartPtr<KOutputStream> RDPGatewayHTTP::outputStream() {
    return m_channelOpen ? KSmartPtr<KOutputStream>(kNew<RDPGatewayOutputStream>(this)) : nullptr;
}

KSmartPtr<MRunLoopSource> RDPGatewayHTTP::runLoopSource() {
    // The source belongs to the raw socket below TLS and is null before the connection exists.
    return m_out && m_out->rawInput ? m_out->rawInput->runLoopSource() : nullptr;
}

KResult RDPGatewayHTTP::waitForPayload(double timeout) {
    // A timeout of zero or less still makes one full pass: it pumps once and returns KResultNoData
    // if nothing came.
    const double deadline = now() + std::max(timeout, 0.0);
    for (;;) {
        if (m_aborted)
            return KResultCancelled;
        if (m_payload.size() > m_payloadStart)
            return KResultOK;
        if (const KResult pumped = pump(); pumped != KResultOK)
            return pumped;
        // Our acknowledgements use the IN channel too.
        if (m_rpc && m_channelOpen && ensureInRoom(0) != KResultOK)
            return KResultRDPGatewayConnectFailed;
        // Payload is looked at before m_ended, so the last bytes are delivered before the end of
        // the stream is reported.
        if (m_payload.size() > m_payloadStart)
            return KResultOK;
        if (m_ended)
            return KResultEndOfStream;
        // Keep-alives depend on someone waiting here, since no timer sends them. The short waits
        // below bring the loop back often enough to notice when one is due.
        if (m_channelOpen && keepAliveDue()) {
            if (m_rpc && ensureInRoom(rpch::ping().size()) != KResultOK)
                return KResultRDPGatewayConnectFailed;
            sendPacket(m_rpc ? rpch::ping() : rdg::keepAlive());
        }
        const double left = deadline - now();
        if (left <= 0)
            return KResultNoData;
        const KResult waited = m_out->input->waitForData(std::min(left, 0.25));
        // The end of the stream is not returned from the wait: the next round pumps the remaining
        // bytes first and then reports it through m_ended.
        if (waited != KResultOK && waited != KResultNoData && waited != KResultTimeout && waited != KResultEndOfStream)
            return waited;
    }
}

// Does not wait for data: with nothing buffered it pumps once and passes on KResultNoData, or the
// end or error that it met.
KResult RDPGatewayHTTP::readPayload(void* buffer, uint64_t capacity, uint64_t* length) {
    if (m_payload.size() <= m_payloadStart) {
        const KResult waited = waitForPayload(0);
        if (waited != KResultOK)
            return waited;
    }
    // With 10 bytes buffered, 4 of them read before, and room for 100, this takes 6 and then
    // empties the buffer.
    const size_t take = size_t(std::min<uint64_t>(capacity, m_payload.size() - m_payloadStart));
    std::copy(m_payload.begin() + long(m_payloadStart), m_payload.begin() + long(m_payloadStart + take),
              static_cast<uint8_t*>(buffer));
    // Moving an offset avoids shifting the rest of the buffer at each small read. The space is
    // given up when everything has been read.
    m_payloadStart += take;
    if (m_payloadStart == m_payload.size()) {
        m_payload.clear();
        m_payloadStart = 0;
    }
    *length = take;
    return KResultOK;
}

KResult RDPGatewayHTTP::writePayload(const uint8_t* data, size_t length) {
    if (m_ended)
        return KResultEndOfStream;
    if (m_rpc)
        return writeRPCPayload(data, length);
    for (size_t at = 0; at < length; at += kWritePiece) {
        // The write lock is taken for each piece anew, so a keep-alive or an answer of the reading
        // thread can go out between two pieces of a long write.
        const size_t piece = std::min(kWritePiece, length - at);
        if (const KResult sent = sendPacket(rdg::data(data + at, piece)); sent != KResultOK)
            return sent;
    }
    return KResultOK;
}

// After this, recycling and reauthentication fail for lack of credentials. A second call finds
// nothing and returns, so close() and the destructor may both call it.
void RDPGatewayHTTP::forgetReauthSettings() {
    std::lock_guard<std::mutex> lock(m_reauthMutex);
    if (!m_reauthSettings)
        return;
    wipe(&m_reauthSettings->gatewayPassword);
    m_reauthSettings = nullptr;
}

// Hands out a copy, which the caller must wipe. False means that nothing is kept, and `password`
// is then left as it was.
bool RDPGatewayHTTP::keptGatewayPassword(std::string* password) {
    std::lock_guard<std::mutex> lock(m_reauthMutex);
    if (!m_reauthSettings)
        return false;
    *password = m_reauthSettings->gatewayPassword;
    return true;
}

// On true the caller owns m_writeMutex through `lock`. On false a write has been stuck for longer
// than kCloseWriteWait, and the close packet cannot go out without breaking into it.
bool RDPGatewayHTTP::lockForClose(std::unique_lock<std::mutex>* lock) {
    // Asked again and again rather than with a timed lock, which the thread checker's runtime
    // does not follow.
    *lock = std::unique_lock<std::mutex>(m_writeMutex, std::try_to_lock);
    const double deadline = now() + kCloseWriteWait;
    while (!lock->owns_lock() && now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock->try_lock();
    }
    if (lock->owns_lock())
        return true;
    logMessage(kModule, this, kLogInfo, "RD gateway %s: a write did not end in time; the channel is not closed",
               m_gatewayHost.c_str());
    return false;
}

void RDPGatewayHTTP::close() {
    forgetReauthSettings();
    if (m_rpc) {
        // RPC over HTTP has its own way to close; everything below belongs to the HTTP transport.
        closeRPC();
        return;
    }
    // The exchange lets one caller through: a second close(), even from another thread, finds the
    // flag cleared and sends nothing.
    if (m_channelOpen.exchange(false) && !m_aborted && !m_ended) {
        // Closing may come from the owner's thread on the way to abort(): a write under way is
        // waited for, a second at most, and the close then has a second, should the gateway no
        // longer read.
        std::unique_lock<std::mutex> lock;
        if (!lockForClose(&lock))
            return;
        if (m_in->rawOutput)
            m_in->rawOutput->setTimeout(kCloseWriteWait);
        sendPacketLocked(rdg::closeChannel(0));
        // Set after the close packet, because sendPacketLocked() refuses everything once it is
        // set, and still under the lock, so a writer that was waiting finds it.
        m_closeSent = true;
        drainUnreadIn();
        logMessage(kModule, this, kLogDebug, "RD gateway %s: channel closed", m_gatewayHost.c_str());
    }
}

void RDPGatewayHTTP::abort() {
    // Set before the mutex is taken, so a recycling that creates its successor after this block
    // sees the flag and cancels it itself.
    m_aborted = true;
    {
        std::lock_guard<std::mutex> lock(m_reauthMutex);
        // Also ends a reauthentication that the reading thread is in the middle of; without it
        // that thread could stay in the nested open() until the timeout.
        if (m_reauthing)
            m_reauthing->abort();
        if (m_rpcState.successorOut)
            m_rpcState.successorOut->cancel();
        if (m_rpcState.successorIn)
            m_rpcState.successorIn->cancel();
        // m_writeMutex is left alone here: a blocked write holds it, and cancelling the streams is
        // what should get that write to return.
        m_out->cancel();
        m_in->cancel();
    }
}

// Values below the minimum are raised to it, so 100 becomes 8192.
void RDPGatewayHTTP::setInChannelLifetime(uint32_t bytes) { s_inChannelLifetime = std::max(bytes, kMinInLifetime); }

uint32_t RDPGatewayHTTP::inChannelLifetime() { return s_inChannelLifetime; }
