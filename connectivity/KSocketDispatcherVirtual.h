// Many stream connections, the virtual sockets, over one input and one output stream that
// already lead to the peer. Each side listens on 16-bit virtual ports and connects to the
// other's; a virtual socket behaves like a TCP socket of the framework (streams, relays and
// run-loop polling work on it unchanged).
//
// Frames, both directions: type (1 byte), connection id (2 bytes), payload length (2 bytes),
// the payload; multi-byte fields little-endian on any host.
//   0 connect     by the connecting side, id = its new connection id, payload = target port (2 bytes)
//   1 accept      by the listening side, id = the request's id
//   2 reject      by the listening side when nobody listens on the port (or the request is refused)
//   3 data        either side, 0 to 65535 bytes (this side sends at most 65531)
//   4 disconnect  by the side that lets go of a connected socket
//   5 error       back to the sender of a frame that names no connection in the right state
// A connection keeps the id its connecting side chose, in both directions.
//
// What goes wrong with one connection stays with it: a frame of a type this side does not know is
// skipped whole; an error frame, a malformed or unwanted connect and data for a socket the
// application has let go end only that connection. An id is never given to two live connections:
// this side skips ids in use, and a peer's connect that names an id in use is rejected. Only the
// transport itself (a failed read or write) fails every socket.
//
// Threads: the reader "KSocketDispatcherVirtualReader"; the application threads that use the
// sockets; the buffered output's writer. Lock order: socket, dispatcher, handle. A slow reader of
// one socket whose 128 KiB receive buffer is full holds the reader, and so every other socket.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/MRunLoopSourcePoll.h"
#include "net/KServerSocket.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class KData;
class KDestStreamingBuffer;
class KInputStream;
class KOutputStream;
class KSocketDispatcherVirtual;
class KSocketVirtual;
class KThread;

enum : uint8_t {
    KVirtualFrameConnect = 0,
    KVirtualFrameAccept = 1,
    KVirtualFrameReject = 2,
    KVirtualFrameData = 3,
    KVirtualFrameDisconnect = 4,
    KVirtualFrameError = 5,
};

// The state of one virtual socket, shared by the socket and the dispatcher. It is a poll source
// only so that run loops watching its socket can be woken through it.
K_CLASS_STATICS(KSocketHandleVirtual);

class KSocketHandleVirtual
    : public KInheritsImplements1<KObject, MRunLoopSourcePoll, KSocketHandleVirtual_statics::typeNameVal> {
public:
    enum State : int32_t {
        StateIdle = 0,
        StateConnecting = 1,
        StateConnected = 2,
        StateClosed = 3,
        StateListening = 4,
        StateFailed = 5,
    };
    struct Request {
        uint16_t id;
        KSmartPtr<KData> payload;
    };

    static constexpr uint64_t kReceiveCapacity = 131072;

    KSocketHandleVirtual();

    // Idle to listening or connecting, idle or connecting to connected; closed and failed from
    // any state. -1 ("fail state") for anything else. Wakes every waiter.
    KResult setState(int32_t state, KResult error = KResultOK);
    int32_t state();
    KResult error();
    // Received stream data; waits while the buffer is full. The state's code when the socket
    // failed, KResultEndOfStream when closed, KResultCancelled when its socket let go meanwhile.
    KResult append(const void* bytes, uint64_t length);
    // Never waits: 0 with bytes, KResultNoData, KResultEndOfStream after the peer's disconnect
    // once everything is read, or the failure's code.
    KResult read(void* buffer, uint64_t capacity, uint64_t* length);
    KResult pollRead(double seconds);
    KResult pollConnect(double seconds);
    // A connect request for a listener: false when the backlog is full.
    bool queueRequest(uint16_t id, KData* payload);
    bool takeRequest(Request* request);
    bool hasRequestWithId(uint16_t id);
    void setBacklog(int64_t backlog);
    // The socket let go: every waiter wakes, later appends answer KResultCancelled.
    void cancel();
    bool isCancelled();

    uint16_t localPort = 0;
    uint16_t remotePort = 0;
    uint16_t wireId = 0;

    // MRunLoopSourcePoll: never registered itself.
    uint32_t pollStatus(uint32_t) override { return 0; }
    KRunLoopWakeList& wakeList() override { return m_wakeList; }

private:
    void changedLocked();
    void wakeLoops();

    std::mutex m_lock;
    std::condition_variable m_dataOrState;
    std::condition_variable m_space;
    int32_t m_state;
    KResult m_error;
    std::string m_buffer;
    uint64_t m_bufferStart;
    std::deque<Request> m_pending;
    int64_t m_backlog;
    bool m_cancelled;
    KRunLoopWakeList m_wakeList;
};

K_CLASS_STATICS(KSocketDispatcherVirtual);

class KSocketDispatcherVirtual : public KInherits<KObject, KSocketDispatcherVirtual_statics::typeNameVal> {
public:
    static constexpr uint64_t kOutputCapacity = 131072;
    // Free bytes of the output that data frames leave for the other frames.
    static constexpr uint64_t kReservedOutput = 65541;

    // The output is wrapped in a 128 KiB buffered stream with a writer thread of its own.
    static KSmartPtr<KSocketDispatcherVirtual> dispatcherWithStreams(KInputStream* input, KOutputStream* output);
    KSocketDispatcherVirtual(KInputStream* input, KOutputStream* output);
    ~KSocketDispatcherVirtual() override;

    // Once; a second call does nothing.
    void startReader();
    // Null after cancel.
    KSmartPtr<KSocketVirtual> openSocket();
    // Once: every socket fails with KResultCancelled, the streams are cancelled, the reader ends.
    void cancel();
    bool isCancelled();

    // ---- For the sockets.
    KResult bindHandle(KSocketHandleVirtual* handle, uint16_t port);
    KResult connectHandle(KSocketHandleVirtual* handle, uint16_t port);
    KResult acceptHandle(KSocketHandleVirtual* listener, KSmartPtr<KSocket>* socket);
    KResult sendData(KSocketHandleVirtual* handle, const void* bytes, uint64_t length, uint64_t* sent);
    // 0 when a data frame fits now; KResultInProgress when the output is too full (waits up to
    // `seconds` for room), or the output's failure. Room means at least one byte beyond the
    // reserve: with exactly the reserve free a send still answers KResultInProgress, and a poll
    // that called that writable would spin.
    KResult spaceCheck(double seconds);
    // The socket goes: a connected handle is closed and the peer told.
    void socketReleased(KSocketHandleVirtual* handle);
    uint64_t handleCount();

private:
    KResult sendFrameLocked(uint8_t type, uint16_t id, const void* payload, uint16_t length);
    void readerLoop();
    KResult handleFrameLocked(uint8_t type, uint16_t id, const uint8_t* payload, uint16_t length);
    KSmartPtr<KSocketHandleVirtual> findLocked(uint16_t id, int32_t state);
    bool idInUseLocked(uint16_t id);
    void failAllLocked(KResult code);
    void outputFailed(KObject* buffer, KResult code);

    KRecursiveMutex m_mutex;
    const KSmartPtr<KInputStream> m_input;
    KSmartPtr<KDestStreamingBuffer> m_output;
    KSmartPtr<KThread> m_reader;
    std::vector<KSmartPtr<KSocketHandleVirtual>> m_handles;
    std::vector<uint8_t> m_payload;
    uint16_t m_lastId;
    bool m_failed;
};

K_CLASS_STATICS(KSocketVirtual);

class KSocketVirtual
    : public KInheritsImplements1<KServerSocket, MRunLoopSourcePoll, KSocketVirtual_statics::typeNameVal> {
public:
    KSocketVirtual(KSocketDispatcherVirtual* dispatcher, KSocketHandleVirtual* handle);
    ~KSocketVirtual() override;

    KSmartPtr<KString> description() override;

    // Binds the virtual port (the address is ignored): KResultEndOfStream after cancel, -100 when the port is taken.
    KResult bind(KSocketEndpoint* endpoint) override;
    // Idle only; KResultInProgress, the end comes through pollConnect (KResultConnectionRefused when refused).
    KResult connect(KSocketEndpoint* endpoint) override;
    KResult receiveFrom(void* buffer, uint64_t capacity, uint64_t* length,
                        KSmartPtr<KSocketEndpoint>* endpoint) override;
    KResult sendTo(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* endpoint) override;
    KResult pollConnectWithTimeout(double timeout) override;
    KResult pollReadWithTimeout(double timeout) override;
    KResult pollWriteWithTimeout(double timeout) override;
    KResult pollReadWriteWithTimeout(bool* readable, bool* writable, double timeout) override;
    // 0.0.0.0 with the virtual port; null while there is none.
    KSmartPtr<KSocketEndpoint> localAddress() override;
    KSmartPtr<KSocketEndpoint> peerAddress() override;
    // Wakes every waiter (they answer KResultCancelled); sends nothing.
    void close() override;
    // No descriptor stands behind a virtual socket: -1, since 0 is a real descriptor (standard
    // input) that a caller polling descriptors would watch by mistake.
    int32_t descriptor() override { return -1; }
    int32_t receiveBufferSize() override { return 0; }
    KResult setReceiveBufferSize(int32_t) override { return KResultFail; }
    int32_t sendBufferSize() override { return 0; }
    KResult setSendBufferSize(int32_t) override { return KResultFail; }

    KResult listen(int32_t backlog) override;
    KResult accept(KSmartPtr<KSocket>* socket) override;

    uint32_t pollStatus(uint32_t events) override;
    KRunLoopWakeList& wakeList() override;

    KSmartPtr<KSocketHandleVirtual> handle();

private:
    bool closed();

    const KSmartPtr<KSocketDispatcherVirtual> m_dispatcher;
    const KSmartPtr<KSocketHandleVirtual> m_handle;
    bool m_closed;
};
