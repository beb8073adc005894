// A small cloud account service of our own for the HTTP client and cloud connection tests: it
// listens on 127.0.0.1 at a port of the kernel's choosing, serves one request per connection on
// a thread of its own (optionally over TLS with a certificate of the test's PKI), and answers
// each path as the test scripted it: a reply (status, header fields, body), a delay before it,
// or a dropped connection. Unscripted "register", "ping" and "logout" get plist replies as the
// real service would send them; every request is kept for the test to look at.
#pragma once

#include "KHTTPHeader.h"
#include "KHTTPRequest.h"
#include "KHTTPRequestParser.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fakecloud {

struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
    // Milliseconds to wait before answering.
    int delayMs = 0;
    // Close the connection without answering.
    bool drop = false;
};

struct Request {
    std::string method;
    std::string path;
    std::string query;
    KSmartPtr<KHTTPHeader> header;
    std::string body;

    std::string field(const char* name) const {
        const std::string* value = header ? header->find(name) : nullptr;
        return value ? *value : std::string();
    }
    // The body read as a property list dictionary, or null.
    KSmartPtr<KDictionary> params() const {
        KSmartPtr<KObject> object = KPropertyList::propertyListWithBytes(body.data(), body.size());
        return KSmartPtr<KDictionary>(kQueryClass<KDictionary>(object.get()));
    }
};

inline std::string plist(KDictionary* dictionary) {
    KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(dictionary);
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

inline Reply plistReply(KDictionary* dictionary, int status = 200) {
    Reply reply;
    reply.status = status;
    reply.fields.emplace_back("Content-Type", "application/x-plist");
    reply.body = plist(dictionary);
    return reply;
}

inline Reply jsonReply(const std::string& json, int status = 200) {
    Reply reply;
    reply.status = status;
    reply.fields.emplace_back("Content-Type", "application/json");
    reply.body = json;
    return reply;
}

// A "register" reply: session, computer id, login status (absent when `loginStatus` is 2).
inline KSmartPtr<KMutableDictionary> registerReplyDictionary(int loginStatus, const char* session = "S123") {
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(KNumber::numberWithInt(0), KSTR("status"));
    if (session)
        reply->setObjectForKey(KString::stringWithUTF8String(session), KSTR("session_id"));
    reply->setObjectForKey(KSTR("machine-42"), KSTR("machineuid"));
    reply->setObjectForKey(KSTR("Test Box"), KSTR("machine_name"));
    if (loginStatus != 2)
        reply->setObjectForKey(KNumber::numberWithInt(loginStatus), KSTR("login_status"));
    return reply;
}

class Service {
public:
    // With a certificate and key (PEM files) the service speaks TLS.
    explicit Service(const std::string& certificate = std::string(), const std::string& key = std::string()) {
        // A client that refuses the certificate closes before the TLS alert is written.
        ::signal(SIGPIPE, SIG_IGN);
        if (!certificate.empty()) {
            m_tls = SSL_CTX_new(TLS_server_method());
            if (!m_tls || SSL_CTX_use_certificate_chain_file(m_tls, certificate.c_str()) != 1 ||
                SSL_CTX_use_PrivateKey_file(m_tls, key.c_str(), SSL_FILETYPE_PEM) != 1)
                return;
        }
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 64) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~Service() {
        stop();
        if (m_listener >= 0)
            ::close(m_listener);
        if (m_tls)
            SSL_CTX_free(m_tls);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Ends the service's thread: no handler is called after it returns.
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    int port() const { return m_port; }
    std::string baseURL(const std::string& path = "/api/") const {
        return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // Every request to the path gets this reply.
    void setReply(const std::string& path, const Reply& reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[path] = reply;
        m_once.erase(path);
    }
    // The next request to the path gets this one, before the standing reply.
    void queueReply(const std::string& path, const Reply& reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_once[path].push_back(reply);
    }

    // Asked first for every request; true when it filled in the reply (called on the service's
    // thread).
    void setHandler(std::function<bool(const Request&, Reply*)> handler) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handler = std::move(handler);
    }

    std::vector<Request> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    std::vector<Request> requestsTo(const std::string& path) {
        std::vector<Request> found;
        for (const Request& request : requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }
    size_t requestCount() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests.size();
    }

private:
    Reply replyFor(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto once = m_once.find(path);
        if (once != m_once.end() && !once->second.empty()) {
            Reply reply = once->second.front();
            once->second.pop_front();
            return reply;
        }
        auto standing = m_replies.find(path);
        if (standing != m_replies.end())
            return standing->second;
        const size_t slash = path.rfind('/');
        const std::string method = slash == std::string::npos ? path : path.substr(slash + 1);
        if (method == "register")
            return plistReply(registerReplyDictionary(1));
        if (method == "ping" || method == "logout") {
            KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
            reply->setObjectForKey(KNumber::numberWithInt(0), KSTR("status"));
            return plistReply(reply);
        }
        Reply missing;
        missing.status = 404;
        return missing;
    }

    void serve() {
        while (!m_stop) {
            pollfd wait{m_listener, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            // One at a time is enough for these tests, and keeps the order of requests.
            handle(fd);
            ::close(fd);
        }
    }

    bool readSome(int fd, SSL* ssl, std::string* into) {
        pollfd wait{fd, POLLIN, 0};
        if (!(ssl && SSL_pending(ssl) > 0) && ::poll(&wait, 1, 5000) <= 0)
            return false;
        char buffer[16384];
        const int n =
            ssl ? SSL_read(ssl, buffer, sizeof buffer) : static_cast<int>(::recv(fd, buffer, sizeof buffer, 0));
        if (n <= 0)
            return false;
        into->append(buffer, static_cast<size_t>(n));
        return true;
    }

    void writeAll(int fd, SSL* ssl, const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const int n = ssl ? SSL_write(ssl, bytes.data() + done, static_cast<int>(bytes.size() - done))
                              : static_cast<int>(::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL));
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }

    void handle(int fd) {
        SSL* ssl = nullptr;
        if (m_tls) {
            ssl = SSL_new(m_tls);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) != 1) {
                SSL_free(ssl);
                return;
            }
        }
        KHTTPParserLimits limits;
        KHTTPRequestParser parser(limits);
        std::string input;
        KSmartPtr<KHTTPRequest> request;
        uint64_t consumed = 0;
        KHTTPRequestParser::Status status = KHTTPRequestParser::NeedMore;
        while (status == KHTTPRequestParser::NeedMore && readSome(fd, ssl, &input))
            status = parser.parse(input, &request, &consumed);
        if (status == KHTTPRequestParser::Complete && request) {
            Request kept;
            kept.method = request->methodText();
            kept.path = request->path();
            kept.query = request->query();
            kept.header = kNew<KHTTPHeader>();
            for (const auto& field : request->header()->fields())
                kept.header->add(field.first, field.second);
            kept.body = request->bodyText();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(kept);
            }
            std::function<bool(const Request&, Reply*)> handler;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                handler = m_handler;
            }
            Reply reply;
            if (!handler || !handler(kept, &reply))
                reply = replyFor(kept.path);
            for (int waited = 0; waited < reply.delayMs && !m_stop; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!reply.drop) {
                std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Reply\r\n";
                bool hasLength = false;
                for (const auto& field : reply.fields) {
                    out += field.first + ": " + field.second + "\r\n";
                    hasLength = hasLength || khttpEqualsIgnoringCase(field.first, "Content-Length") ||
                                khttpEqualsIgnoringCase(field.first, "Transfer-Encoding");
                }
                if (!hasLength)
                    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
                out += "Connection: close\r\n\r\n" + reply.body;
                writeAll(fd, ssl, out);
            }
        }
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
    }

    SSL_CTX* m_tls = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, Reply> m_replies;
    std::map<std::string, std::deque<Reply>> m_once;
    std::vector<Request> m_requests;
    std::function<bool(const Request&, Reply*)> m_handler;
};

}  // namespace fakecloud
