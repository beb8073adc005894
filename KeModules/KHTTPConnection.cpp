#include "KHTTPConnection.h"

#include "KHTTPCookieManager.h"
#include "KHTTPCredential.h"
#include "KHTTPHeader.h"
#include "KHTTPResponse.h"
#include "KMutableHTTPRequest.h"
#include "KOpenSSLStream.h"
#include "KProxySettings.h"
#include "KSSLCertificate.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "core/KRecursiveMutex.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "core/KURL.h"
#include "core/MCancellable.h"
#include "net/KHostEndpoint.h"
#include "net/KProxyInfo.h"
#include "net/KSocketConnector.h"

#include <string>

namespace {

const char* const kModule = "KHTTPConnection";

std::string utf8(KString* text) { return text ? text->UTF8String() : ""; }

// The TLS failure for the reason the stream gave.
KResult tlsFailure(KSSLStream* stream) {
    if (stream->trustResult() != KSSLTrustUntrusted)
        return KResultTLSNegotiationFailed;
    const std::string reason = utf8(stream->trustFailureReason().get());
    if (reason.find("self-signed") != std::string::npos || reason.find("self signed") != std::string::npos)
        return KResultTLSSelfSigned;
    if (reason.find("mismatch") != std::string::npos)
        return KResultTLSNameMismatch;
    return KResultTLSInvalidChain;
}

}  // namespace

K_CLASS_STATICS(KHTTPExchange);

// One attempt: what the worker needs, filled in on the starting thread, and what it found. It is
// its thread's cancel handler, so that shut-down, which cancels and joins the registered
// threads, does not wait out a time-out.
class KHTTPExchange : public KInheritsImplements1<KObject, MCancellable, KHTTPExchange_statics::typeNameVal> {
public:
    // Inputs.
    std::string host;
    int64_t port = 0;
    bool tls = false;
    std::string requestBytes;
    double timeout = 60;
    KHTTPResponseLimits limits;
    std::vector<KSmartPtr<KSSLCertificate>> trusted;
    KSmartPtr<KProxyInfo> proxy;

    // Outputs.
    KResult result = KResultOK;
    KSmartPtr<KHTTPResponse> response;
    std::string body;

    // On the worker: the whole exchange, then the answer goes to the connection's run loop.
    void runFor(KHTTPConnection* connection, KRunLoop* runLoop);
    void cancel() override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_cancelled = true;
        if (m_connector)
            m_connector->cancel();
        if (m_input)
            m_input->cancel();
    }

private:
    KResult exchange();
    bool cancelled() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_cancelled;
    }

    KRecursiveMutex m_mutex;
    bool m_cancelled = false;
    KSmartPtr<KSocketConnector> m_connector;
    KSmartPtr<KInputStream> m_input;
};

void KHTTPExchange::runFor(KHTTPConnection* connection, KRunLoop* runLoop) {
    result = exchange();
    performSelectorOnRunLoop(kBind(connection, &KHTTPConnection::exchangeDone, this), runLoop, false);
}

KResult KHTTPExchange::exchange() {
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return KResultCancelled;
        m_connector = connector;
    }
    if (proxy)
        connector->setProxy(proxy);
    KSmartPtr<KHostEndpoint> endpoint =
        KHostEndpoint::endpointWithHost(KString::stringWithStdString(host, KStringEncodingUTF8), port);
    KResult code = connector->connectSynchronously(endpoint, nullptr, timeout);
    if (code < 0)
        return code == KResultRFBConnectTimeout ? KResultTimeout : code;
    KSmartPtr<KInputStream> input = connector->inputStream();
    KSmartPtr<KOutputStream> output = connector->outputStream();
    KSmartPtr<KOpenSSLStream> stream;
    if (tls) {
        stream = kNew<KOpenSSLStream>();
        code = stream->initialize(input, output, KString::stringWithStdString(host, KStringEncodingUTF8), 0);
        for (const KSmartPtr<KSSLCertificate>& certificate : trusted)
            stream->addTrustedCertificate(certificate);
        if (code >= 0) {
            input->setTimeout(timeout);
            output->setTimeout(timeout);
            code = stream->handshake();
        }
        if (code < 0)
            return code == KResultFail      ? tlsFailure(stream)
                   : code == KResultTimeout ? code
                                            : KResultTLSNegotiationFailed;
        input = stream->sslInput();
        output = stream->sslOutput();
    }
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return KResultCancelled;
        m_input = input;
    }
    output->setTimeout(timeout);
    code = output->write(requestBytes.data(), requestBytes.size());
    if (code < 0)
        return code;

    KHTTPResponseParser parser(limits);
    std::vector<char> buffer(65536);
    for (;;) {
        if (cancelled())
            return KResultCancelled;
        code = input->waitForData(timeout);
        if (code == KResultNoData)
            return KResultTimeout;
        if (code == KResultEndOfStream) {
            parser.finish();
            break;
        }
        if (code < 0)
            return code;
        uint64_t length = 0;
        code = input->read(buffer.data(), buffer.size(), &length);
        if (code == KResultNoData)
            continue;
        if (code == KResultEndOfStream) {
            parser.finish();
            break;
        }
        if (code < 0)
            return code;
        if (parser.append(buffer.data(), length) != KHTTPResponseParser::NeedMore)
            break;
    }
    if (parser.status() != KHTTPResponseParser::Complete) {
        logMessage(kModule, this, kLogInfo, "unusable answer from %s: %s", host.c_str(), parser.failure());
        return KResultHTTPStatus;
    }
    response = parser.response();
    body = parser.body();
    return KResultOK;
}

KHTTPConnection::KHTTPConnection(KMutableHTTPRequest* request) : m_request(request) {}

KHTTPConnection::~KHTTPConnection() {
    if (m_exchange)
        m_exchange->cancel();
}

KHTTPConnectionGeneric::KHTTPConnectionGeneric() : KInherits(nullptr) {}

KHTTPConnectionGeneric::~KHTTPConnectionGeneric() = default;

KSmartPtr<KHTTPConnection> KHTTPConnection::connectionWithRequest(KMutableHTTPRequest* request, uint32_t) {
    if (!request)
        return nullptr;
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(true, KHTTPConnection_statics::typeNameVal, 0);
    KSmartPtr<KHTTPConnection> connection(kQueryClass<KHTTPConnection>(made));
    if (connection)
        connection->m_request = request;
    return connection;
}

KSmartPtr<KMutableHTTPRequest> KHTTPConnection::request() { return m_request; }

void KHTTPConnection::setTimeout(double seconds) {
    if (seconds > 0)
        m_timeout = seconds;
}

void KHTTPConnection::addTrustedCertificate(KSSLCertificate* certificate) {
    if (certificate)
        m_trusted.emplace_back(certificate);
}

void KHTTPConnection::useCredential(KHTTPCredential* credential) {
    if (m_inChallenge)
        m_credential = credential;
}

void KHTTPConnection::start() {
    if (m_started || m_cancelled)
        return;
    m_started = true;
    if (!KThread::isMainThread()) {
        KSmartPtr<KThread> thread = KThread::currentThread();
        KSmartPtr<KMutableDictionary> dictionary = thread ? thread->dictionary() : nullptr;
        KSmartPtr<KObject> loop = dictionary ? dictionary->objectForKey(KSTR(KThreadRunLoopKey)) : nullptr;
        m_runLoop = kQueryClass<KRunLoop>(loop.get());
    }
    performSelectorOnRunLoop(kBind(this, &KHTTPConnection::notifyStarted), m_runLoop, false);
    startAttempt();
}

void KHTTPConnection::notifyStarted() {
    if (m_cancelled)
        return;
    KSmartPtr<KHTTPConnection> self(this);
    const auto observers = startObservers;
    for (const auto& observer : observers)
        observer->perform(this, m_request.get());
}

void KHTTPConnection::startAttempt() {
    KSmartPtr<KURL> url = m_request->url();
    const std::string scheme = url ? utf8(url->scheme().get()) : "";
    if (!url || !url->host() || (scheme != "http" && scheme != "https")) {
        performSelectorOnRunLoop(kBind(this, &KHTTPConnection::fail, KResult(KResultInvalidArguments)), m_runLoop,
                                 false);
        return;
    }
    KSmartPtr<KHTTPExchange> exchange = kNew<KHTTPExchange>();
    exchange->host = utf8(url->host().get());
    // An IPv6 literal keeps its brackets in the URL, not in the address.
    if (exchange->host.size() > 2 && exchange->host.front() == '[' && exchange->host.back() == ']')
        exchange->host = exchange->host.substr(1, exchange->host.size() - 2);
    KSmartPtr<KNumber> port = url->port();
    exchange->port = port ? port->intValue() : (scheme == "https" ? 443 : 80);
    exchange->tls = scheme == "https";
    exchange->timeout = m_timeout;
    exchange->limits = m_limits;
    exchange->limits.maxHeaderBytes = m_limits.maxHeaderBytes;
    exchange->trusted = m_trusted;
    KSmartPtr<KProxySettings> proxies = KProxySettings::current();
    exchange->proxy = proxies ? proxies->proxyForScheme(url->scheme()) : nullptr;

    KHTTPHeader* header = m_request->header();
    KSmartPtr<KHTTPCookieManager> cookieJar = KHTTPCookieManager::sharedManager();
    const std::string cookies = cookieJar ? cookieJar->cookieHeaderFor(url) : std::string();
    if (!cookies.empty())
        header->set("Cookie", cookies);
    else
        header->remove("Cookie");
    if (!header->find("Connection"))
        header->set("Connection", "close");
    exchange->requestBytes = m_request->headerBytes(false);
    if (KSmartPtr<KData> body = m_request->body())
        exchange->requestBytes.append(static_cast<const char*>(body->bytes()), body->length());
    if (m_request->methodText() == "HEAD")
        exchange->limits.maxBodyBytes = 0;

    m_exchange = exchange;
    // The closure holds the connection (and through it the exchange) until the answer has been
    // posted back.
    KSmartPtr<KThread> thread = KThread::threadWithName("KHTTPConnection", true);
    thread->setSelector(kBind(exchange.get(), &KHTTPExchange::runFor, this, m_runLoop.get()));
    thread->addCancelHandler(exchange);
    thread->start();
}

void KHTTPConnection::fail(KResult code) {
    if (m_cancelled)
        return;
    KSmartPtr<KHTTPConnection> self(this);
    m_cancelled = true;
    KSmartPtr<KError> error = KError::errorWithCode(code, nullptr);
    const auto observers = failureObservers;
    for (const auto& observer : observers)
        observer->perform(this, error);
}

void KHTTPConnection::cancel() {
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_exchange)
        m_exchange->cancel();
}

namespace {

// A Location may be absolute or name a path on the same server.
KSmartPtr<KURL> redirectTarget(KURL* base, const std::string& location) {
    if (location.empty())
        return nullptr;
    if (location[0] != '/')
        return KURL::URLWithString(KString::stringWithStdString(location, KStringEncodingUTF8));
    std::string text = utf8(base->scheme().get()) + "://" + utf8(base->host().get());
    KSmartPtr<KNumber> port = base->port();
    if (port)
        text += ":" + std::to_string(port->intValue());
    if (location.size() > 1 && location[1] == '/')
        text = utf8(base->scheme().get()) + ":" + location;
    else
        text += location;
    return KURL::URLWithString(KString::stringWithStdString(text, KStringEncodingUTF8));
}

// "Basic realm=\"x\"" -> scheme and realm.
void parseChallenge(const std::string& text, std::string* scheme, std::string* realm) {
    const size_t blank = text.find(' ');
    *scheme = text.substr(0, blank);
    const size_t at = text.find("realm=");
    if (at == std::string::npos)
        return;
    size_t begin = at + 6;
    if (begin < text.size() && text[begin] == '"') {
        const size_t end = text.find('"', begin + 1);
        *realm = text.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
    } else {
        *realm = text.substr(begin, text.find(',', begin) - begin);
    }
}

}  // namespace

void KHTTPConnection::exchangeDone(KHTTPExchange* exchange) {
    if (m_cancelled || exchange != m_exchange.get())
        return;
    KSmartPtr<KHTTPConnection> self(this);
    KSmartPtr<KHTTPExchange> held(exchange);
    if (exchange->result < 0 || !exchange->response) {
        fail(exchange->result < 0 ? exchange->result : KResultHTTPStatus);
        return;
    }
    KHTTPResponse* response = exchange->response.get();
    KSmartPtr<KURL> url = m_request->url();
    if (KSmartPtr<KHTTPCookieManager> cookieJar = KHTTPCookieManager::sharedManager())
        cookieJar->storeCookiesFromHeader(response->header(), url);
    const int32_t status = response->statusCode();

    const std::string* location = response->header()->find("Location");
    if (location && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
        m_redirects < kMaximumRedirects) {
        KSmartPtr<KURL> target = redirectTarget(url, *location);
        if (target) {
            ++m_redirects;
            KSmartPtr<KMutableHTTPRequest> next = kQueryClass<KMutableHTTPRequest>(m_request->copy());
            next->setURL(target);
            if (status == 303 || ((status == 301 || status == 302) && m_request->methodText() == "POST")) {
                next->setMethod(KSTR("GET"));
                next->prepareBody(nullptr);
                next->header()->remove("Content-Type");
            }
            // Credentials are for the host that asked for them, and never leave TLS.
            if (utf8(target->host().get()) != utf8(url->host().get()) ||
                (utf8(url->scheme().get()) == "https" && utf8(target->scheme().get()) != "https"))
                next->header()->remove("Authorization");
            const auto observers = redirectObservers;
            for (const auto& observer : observers)
                observer->perform(this, next);
            if (m_cancelled)
                return;
            m_request = next;
            startAttempt();
            return;
        }
    }

    const std::string* authenticate = response->header()->find("WWW-Authenticate");
    if (status == 401 && authenticate && !challengeObservers.empty()) {
        std::string scheme;
        std::string realm;
        parseChallenge(*authenticate, &scheme, &realm);
        KSmartPtr<KHTTPAuthenticationChallenge> challenge = kNew<KHTTPAuthenticationChallenge>(
            KString::stringWithStdString(scheme, KStringEncodingUTF8),
            KString::stringWithStdString(realm, KStringEncodingUTF8), url->host(), m_challengeFailures);
        m_credential = nullptr;
        m_inChallenge = true;
        const auto observers = challengeObservers;
        for (const auto& observer : observers)
            observer->perform(this, challenge);
        m_inChallenge = false;
        if (m_cancelled)
            return;
        if (m_credential && khttpEqualsIgnoringCase(scheme, "Basic")) {
            ++m_challengeFailures;
            m_request->header()->setBasicAuthorization(m_credential->user(), m_credential->password());
            m_credential = nullptr;
            startAttempt();
            return;
        }
    }

    const auto responses = responseObservers;
    for (const auto& observer : responses)
        observer->perform(this, response);
    if (m_cancelled)
        return;
    if (!exchange->body.empty()) {
        KSmartPtr<KData> data = KData::dataWithBytes(exchange->body.data(), exchange->body.size());
        const auto chunks = dataObservers;
        for (const auto& observer : chunks)
            observer->perform(this, data);
        if (m_cancelled)
            return;
    }
    m_cancelled = true;
    const auto finishers = finishObservers;
    for (const auto& observer : finishers)
        observer->perform(this);
}
