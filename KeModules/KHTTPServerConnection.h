// One client connection of KHTTPAsyncServer: its socket, the bytes read and not yet parsed, the
// response being written. Owned by the server; everything runs on the server's run loop.
#pragma once

#include "KHTTPRequest.h"
#include "KHTTPRequestParser.h"
#include "core/KObject.h"

#include <cstdint>
#include <string>

class KSocket;
typedef struct ssl_st SSL;
typedef struct bio_st BIO;

K_CLASS_STATICS(KHTTPServerConnection);

class KHTTPServerConnection : public KInherits<KObject, KHTTPServerConnection_statics::typeNameVal> {
public:
    KHTTPServerConnection(KSocket* socket, const KHTTPParserLimits& limits, uint64_t serial);
    ~KHTTPServerConnection() override;
    KHTTPServerConnection(const KHTTPServerConnection&) = delete;
    KHTTPServerConnection& operator=(const KHTTPServerConnection&) = delete;

    // Where the connection stands.
    enum State {
        // Waiting for (the rest of) a request.
        Reading,
        // A request went to the handlers; its answer has not come yet.
        AwaitingResponse,
        // An answer is being written.
        Writing,
        // The last answer went out and our side is shut; what the client still sends is read
        // and dropped until it closes, so that closing on unread bytes does not reset the
        // connection before the client has read the answer.
        Lingering,
        Closed,
    };

    KSocket* socket() const { return m_socket.get(); }
    State state() const { return m_state; }
    bool isOpen() const { return m_state != Closed; }
    uint64_t serial() const { return m_serial; }

private:
    friend class KHTTPAsyncServer;

    KSmartPtr<KSocket> m_socket;
    // The socket's descriptor while the connection is open, read and written on directly.
    int m_descriptor = -1;
    KHTTPRequestParser m_parser;
    const uint64_t m_serial;
    State m_state = Reading;
    std::string m_input;
    // The last request, once its handlers let go of it: the next one is read into it.
    KSmartPtr<KHTTPRequest> m_spareRequest;
    std::string m_output;
    uint64_t m_outputSent = 0;
    // What the client asked for and whether the answer leaves the connection open.
    bool m_keepAlive = true;
    bool m_closeAfterWrite = false;
    bool m_headRequest = false;
    bool m_writeRegistered = false;
    // Monotonic seconds at which the current request or write began: a client has the idle
    // limit for each whole request and for taking each answer, however it trickles its bytes.
    double m_deadlineStart = 0;
    // With TLS: the library's connection and the memory buffers it reads the network's bytes
    // from and writes its own to (both owned by m_ssl).
    SSL* m_ssl = nullptr;
    BIO* m_networkIn = nullptr;
    BIO* m_networkOut = nullptr;
};
