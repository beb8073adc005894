// The WebSocket client over the framework's connector (proxies included) and TLS stream. The
// upgrade runs on a thread of its own ("KWebSocketClient"), blocking within the transport's
// time-outs; its end is reported on the caller's run loop. After it:
// - the input stream hands out the payload of the server's data messages in order, answers
//   pings, and ends at the server's close; it never waits in `read`, and its run-loop source is
//   the socket's, so run-loop readers work on it;
// - the output stream sends every write as one masked binary message, also queued from a run
//   loop (MOutputStreamAsyncWrite: the write itself happens at once, the completion follows on
//   the loop).
// A secure connection checks the server's certificate against the system's trust (which the
// TLS library's SSL_CERT_FILE and SSL_CERT_DIR extend) and its name; an untrusted server fails
// the connect, since there is nobody to ask.
#pragma once

#include "KWebSocketClient.h"
#include "core/KInputStream.h"
#include "core/KMutableData.h"
#include "core/KOutputStream.h"
#include "core/KRecursiveMutex.h"
#include "streams/MOutputStreamAsyncWrite.h"
#include "streams/MStreamSocketInfo.h"

#include <cstdint>
#include <string>

class KSSLStream;
class KSocket;
class KSocketConnector;
class KThread;
class KWebSocketOutputStream;

K_CLASS_STATICS(KWebSocketOutputStream);

class KWebSocketOutputStream
    : public KInheritsImplements1<KOutputStream, MOutputStreamAsyncWrite, KWebSocketOutputStream_statics::typeNameVal> {
public:
    explicit KWebSocketOutputStream(KOutputStream* transport);

    // One binary message per call.
    KResult write(const void* bytes, uint64_t length) override;
    // A control frame (ping answers, the close).
    KResult writeFrame(uint8_t opcode, const void* bytes, uint64_t length);

    KResult writeAsync(KRunLoop* runLoop, const void* bytes, uint64_t length,
                       KAsyncWriteCompletion* completion) override;
    void cancelWriteAsync() override;
    void cancel() override;

private:
    void finishAsync(uint64_t generation, KResult result);

    const KSmartPtr<KOutputStream> m_transport;
    KRecursiveMutex m_mutex;
    KSmartPtr<KAsyncWriteCompletion> m_completion;
    uint64_t m_generation;
};

K_CLASS_STATICS(KWebSocketInputStream);

class KWebSocketInputStream
    : public KInheritsImplements1<KInputStream, MStreamSocketInfo, KWebSocketInputStream_statics::typeNameVal> {
public:
    // `transport` gives the plain bytes (after TLS), `leftover` what came after the upgrade's
    // header, `socket` the connection under both.
    KWebSocketInputStream(KInputStream* transport, KData* leftover, KSocket* socket, KWebSocketOutputStream* output);

    KResult waitForData(double timeout) override;
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    KSmartPtr<MRunLoopSource> runLoopSource() override;
    void cancel() override;
    KSmartPtr<KSocket> socket() override;

    // The largest message accepted; a longer one fails the stream.
    static constexpr uint64_t kMaximumMessage = uint64_t(16) << 20;

private:
    // Takes what the transport has now and decodes whole frames. 0 when payload is ready,
    // KResultNoData when more must come, or the end or a failure.
    KResult fill();
    KResult decodeFrames();

    KRecursiveMutex m_mutex;
    const KSmartPtr<KInputStream> m_transport;
    const KSmartPtr<KSocket> m_socket;
    const KSmartPtr<KWebSocketOutputStream> m_output;
    const KSmartPtr<KInputStream> m_socketInput;
    std::string m_raw;
    std::string m_payload;
    uint64_t m_payloadStart;
    KResult m_end;
};

K_CLASS_STATICS(KWebSocketClientGeneric);

class KWebSocketClientGeneric : public KInherits<KWebSocketClient, KWebSocketClientGeneric_statics::typeNameVal> {
public:
    KWebSocketClientGeneric();
    ~KWebSocketClientGeneric() override;

    void setProxy(KProxyInfo* proxy) override;
    void setHeaders(KDictionary* headers) override;
    KResult connect(KRunLoop* runLoop, KURL* url, KWebSocketClientCompletion* completion) override;
    void cancel() override;
    KSmartPtr<KURL> url() override;
    KSmartPtr<KInputStream> inputStream() override;
    KSmartPtr<KOutputStream> outputStream() override;

    // The upgrade's wait for the server, and the connect's, in seconds.
    static constexpr double kTimeout = 15.0;

private:
    void run();
    KResult upgrade();
    void finish(KResult result);

    KRecursiveMutex m_mutex;
    KSmartPtr<KProxyInfo> m_proxy;
    KSmartPtr<KDictionary> m_headers;
    KSmartPtr<KURL> m_url;
    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<KWebSocketClientCompletion> m_completion;
    KSmartPtr<KSocketConnector> m_connector;
    KSmartPtr<KSSLStream> m_tls;
    KSmartPtr<KThread> m_thread;
    KSmartPtr<KInputStream> m_input;
    KSmartPtr<KOutputStream> m_output;
    bool m_cancelled;
};
