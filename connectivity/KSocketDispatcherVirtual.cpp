#include "KSocketDispatcherVirtual.h"

#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KOutputStream.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"
#include "streams/KDestStreamingBuffer.h"

#include <chrono>
#include <cstring>

namespace {

const char kDispatcherModule[] = "KSocketDispatcherVirtual";
const char kHandleModule[] = "KSocketHandleVirtual";
const char kSocketModule[] = "KSocketVirtual";
// A frame's header: its type, then the channel id and the payload's length, little-endian.
const uint64_t kHeaderSize = 5;

std::chrono::steady_clock::time_point deadlineAfter(double seconds) {
    return std::chrono::steady_clock::now() + std::chrono::microseconds(int64_t(seconds * 1e6));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Handle

KSocketHandleVirtual::KSocketHandleVirtual()
    : m_state(StateIdle), m_error(KResultOK), m_bufferStart(0), m_backlog(-1), m_cancelled(false) {}

void KSocketHandleVirtual::changedLocked() { m_dataOrState.notify_all(); }

void KSocketHandleVirtual::wakeLoops() { KRunLoop::wakeLoopsWatching(this); }

KResult KSocketHandleVirtual::setState(int32_t state, KResult error) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        bool allowed = false;
        switch (state) {
        case StateListening:
        case StateConnecting:
            allowed = m_state == StateIdle;
            break;
        case StateConnected:
            allowed = m_state == StateIdle || m_state == StateConnecting;
            break;
        case StateClosed:
        case StateFailed:
            allowed = true;
            break;
        default:
            break;
        }
        if (!allowed) {
            logMessage(kHandleModule, this, kLogDebug, "fail state");
            return KResultFail;
        }
        m_state = state;
        if (state == StateFailed)
            m_error = error;
        changedLocked();
        m_space.notify_all();
    }
    wakeLoops();
    return KResultOK;
}

int32_t KSocketHandleVirtual::state() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state;
}

KResult KSocketHandleVirtual::error() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_error;
}

KResult KSocketHandleVirtual::append(const void* bytes, uint64_t length) {
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (length > 0) {
            if (m_cancelled)
                return KResultCancelled;
            if (m_state == StateFailed)
                return m_error;
            if (m_state == StateClosed)
                return KResultEndOfStream;
            const uint64_t held = m_buffer.size() - m_bufferStart;
            if (held >= kReceiveCapacity) {
                m_space.wait(lock);
                continue;
            }
            if (m_bufferStart > 0 && m_bufferStart * 2 >= m_buffer.size()) {
                m_buffer.erase(0, m_bufferStart);
                m_bufferStart = 0;
            }
            const uint64_t count = std::min<uint64_t>(length, kReceiveCapacity - held);
            m_buffer.append(reinterpret_cast<const char*>(from), count);
            from += count;
            length -= count;
            changedLocked();
            lock.unlock();
            wakeLoops();
            lock.lock();
        }
    }
    return KResultOK;
}

KResult KSocketHandleVirtual::read(void* buffer, uint64_t capacity, uint64_t* length) {
    *length = 0;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state == StateFailed)
        return m_error;
    const uint64_t held = m_buffer.size() - m_bufferStart;
    if (held > 0 && capacity > 0) {
        const uint64_t count = std::min(held, capacity);
        std::memcpy(buffer, m_buffer.data() + m_bufferStart, count);
        m_bufferStart += count;
        if (m_bufferStart == m_buffer.size()) {
            m_buffer.clear();
            m_bufferStart = 0;
        }
        *length = count;
        m_space.notify_all();
        return KResultOK;
    }
    return m_state == StateClosed ? KResultEndOfStream : KResultNoData;
}

KResult KSocketHandleVirtual::pollRead(double seconds) {
    std::unique_lock<std::mutex> lock(m_lock);
    const auto deadline = deadlineAfter(seconds > 0 ? seconds : 0);
    for (;;) {
        if (m_cancelled)
            return KResultCancelled;
        const bool buffered = m_buffer.size() > m_bufferStart;
        switch (m_state) {
        case StateConnected:
            if (buffered)
                return KResultOK;
            break;
        case StateClosed:
            return buffered ? KResultOK : KResultEndOfStream;
        case StateListening:
            if (!m_pending.empty())
                return KResultOK;
            break;
        case StateFailed:
            return m_error;
        default:
            logMessage(kHandleModule, this, kLogDebug, "wrong state for pollRead - %d", m_state);
            return KResultFail;
        }
        if (seconds <= 0 || m_dataOrState.wait_until(lock, deadline) == std::cv_status::timeout) {
            if (m_state == StateFailed)
                return m_error;
            if (m_state == StateConnected && m_buffer.size() > m_bufferStart)
                return KResultOK;
            if (m_state == StateListening && !m_pending.empty())
                return KResultOK;
            if (m_state == StateClosed)
                continue;
            return KResultNoData;
        }
    }
}

KResult KSocketHandleVirtual::pollConnect(double seconds) {
    std::unique_lock<std::mutex> lock(m_lock);
    const auto deadline = deadlineAfter(seconds > 0 ? seconds : 0);
    for (;;) {
        if (m_cancelled)
            return KResultCancelled;
        switch (m_state) {
        case StateConnecting:
            break;
        case StateConnected:
            return KResultOK;
        case StateFailed:
            return m_error;
        default:
            logMessage(kHandleModule, this, kLogDebug, "wrong state for poll connect %d", m_state);
            return KResultFail;
        }
        if (seconds <= 0 || m_dataOrState.wait_until(lock, deadline) == std::cv_status::timeout)
            return m_state == StateConnecting ? KResultInProgress : (m_state == StateConnected ? KResultOK : m_error);
    }
}

bool KSocketHandleVirtual::queueRequest(uint16_t id, KData* payload) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_backlog >= 0 && int64_t(m_pending.size()) >= m_backlog)
            return false;
        m_pending.push_back(Request{id, payload});
        changedLocked();
    }
    wakeLoops();
    return true;
}

bool KSocketHandleVirtual::takeRequest(Request* request) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state != StateListening || m_pending.empty())
        return false;
    *request = m_pending.front();
    m_pending.pop_front();
    return true;
}

bool KSocketHandleVirtual::hasRequestWithId(uint16_t id) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const Request& r : m_pending)
        if (r.id == id)
            return true;
    return false;
}

void KSocketHandleVirtual::setBacklog(int64_t backlog) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_backlog = backlog;
}

void KSocketHandleVirtual::cancel() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_cancelled = true;
        changedLocked();
        m_space.notify_all();
    }
    wakeLoops();
}

bool KSocketHandleVirtual::isCancelled() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_cancelled;
}

// ---------------------------------------------------------------------------------------------
// Dispatcher

KSmartPtr<KSocketDispatcherVirtual> KSocketDispatcherVirtual::dispatcherWithStreams(KInputStream* input,
                                                                                    KOutputStream* output) {
    return kNew<KSocketDispatcherVirtual>(input, output);
}

KSocketDispatcherVirtual::KSocketDispatcherVirtual(KInputStream* input, KOutputStream* output)
    : m_input(input), m_lastId(0), m_failed(false) {
    m_output = KDestStreamingBuffer::initWithOutputStream(output, kOutputCapacity);
    m_output->addErrorObserver(kSelector(this, &KSocketDispatcherVirtual::outputFailed));
}

KSocketDispatcherVirtual::~KSocketDispatcherVirtual() {
    cancel();
    logMessage(kDispatcherModule, this, kLogDebug, "dtor");
}

void KSocketDispatcherVirtual::startReader() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_reader || m_failed)
        return;
    m_reader = KThread::threadWithSelector(kBind(this, &KSocketDispatcherVirtual::readerLoop),
                                           "KSocketDispatcherVirtualReader", true);
    if (m_reader)
        m_reader->start();
}

KSmartPtr<KSocketVirtual> KSocketDispatcherVirtual::openSocket() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_failed)
        return nullptr;
    KSmartPtr<KSocketHandleVirtual> handle = kNew<KSocketHandleVirtual>();
    m_handles.push_back(handle);
    return kNew<KSocketVirtual>(this, handle);
}

bool KSocketDispatcherVirtual::isCancelled() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_failed;
}

uint64_t KSocketDispatcherVirtual::handleCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_handles.size();
}

void KSocketDispatcherVirtual::cancel() {
    KSmartPtr<KThread> reader;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_failed)
            return;
        logMessage(kDispatcherModule, this, kLogDebug, "cancelling");
        m_failed = true;
        reader = m_reader;
        failAllLocked(KResultCancelled);
    }
    // Outside the lock: the reader takes it after every read, and the writer's observer too.
    if (m_input)
        m_input->cancel();
    m_output->cancel();
    if (reader)
        reader->cancel();
}

void KSocketDispatcherVirtual::failAllLocked(KResult code) {
    for (const KSmartPtr<KSocketHandleVirtual>& handle : m_handles)
        handle->setState(KSocketHandleVirtual::StateFailed, code);
}

void KSocketDispatcherVirtual::outputFailed(KObject*, KResult code) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kDispatcherModule, this, kLogDebug, "failing %d", code);
    failAllLocked(code);
}

KResult KSocketDispatcherVirtual::sendFrameLocked(uint8_t type, uint16_t id, const void* payload, uint16_t length) {
    if (m_failed)
        return KResultEndOfStream;
    uint8_t header[kHeaderSize];
    KByteWriter fields(header);
    fields.u8(type);
    fields.u16le(id);
    fields.u16le(length);
    KResult result = m_output->write(header, sizeof header);
    if (result == KResultOK && length > 0)
        result = m_output->write(payload, length);
    return result;
}

bool KSocketDispatcherVirtual::idInUseLocked(uint16_t id) {
    for (const KSmartPtr<KSocketHandleVirtual>& handle : m_handles) {
        const int32_t state = handle->state();
        if ((state == KSocketHandleVirtual::StateConnecting || state == KSocketHandleVirtual::StateConnected) &&
            handle->wireId == id)
            return true;
        if (state == KSocketHandleVirtual::StateListening && handle->hasRequestWithId(id))
            return true;
    }
    return false;
}

KResult KSocketDispatcherVirtual::bindHandle(KSocketHandleVirtual* handle, uint16_t port) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_failed)
        return KResultEndOfStream;
    for (const KSmartPtr<KSocketHandleVirtual>& other : m_handles)
        if (other->localPort == port)
            return KResultSocketAddressInUse;
    handle->localPort = port;
    handle->wireId = port;
    logMessage(kHandleModule, handle, kLogDebug, "bound handle %d", int(port));
    return KResultOK;
}

KResult KSocketDispatcherVirtual::connectHandle(KSocketHandleVirtual* handle, uint16_t port) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (handle->setState(KSocketHandleVirtual::StateConnecting) != KResultOK)
        return KResultFail;
    handle->remotePort = port;
    // Never an id that a live connection of either side still uses.
    uint16_t id = m_lastId;
    for (uint32_t tries = 0; tries < 65536; ++tries) {
        ++id;
        if (!idInUseLocked(id))
            break;
    }
    m_lastId = id;
    handle->localPort = id;
    handle->wireId = id;
    logMessage(kHandleModule, handle, kLogDebug, "bound handle %d", int(id));
    uint8_t payload[2];
    KByteWriter(payload).u16le(port);
    sendFrameLocked(KVirtualFrameConnect, id, payload, sizeof payload);
    return KResultInProgress;
}

KResult KSocketDispatcherVirtual::acceptHandle(KSocketHandleVirtual* listener, KSmartPtr<KSocket>* socket) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_failed)
        return KResultEndOfStream;
    KSocketHandleVirtual::Request request;
    if (!listener->takeRequest(&request))
        return KResultFail;
    KSmartPtr<KSocketHandleVirtual> handle = kNew<KSocketHandleVirtual>();
    handle->localPort = listener->localPort;
    handle->remotePort = request.id;
    handle->wireId = request.id;
    handle->setState(KSocketHandleVirtual::StateConnected);
    m_handles.push_back(handle);
    if (socket)
        *socket = kNew<KSocketVirtual>(this, handle);
    sendFrameLocked(KVirtualFrameAccept, request.id, nullptr, 0);
    return KResultOK;
}

// Writable only once a data frame fits: with exactly 65541 free bytes a send still answers
// KResultInProgress, and a poll that reported that as writable would spin its run loop.
KResult KSocketDispatcherVirtual::spaceCheck(double seconds) {
    KResult r = m_output->waitForSpace(kReservedOutput + 1, seconds > 0 ? seconds : 0);
    if (r != KResultOK)
        return r;
    return KResultOK;
}

KResult KSocketDispatcherVirtual::sendData(KSocketHandleVirtual* handle, const void* bytes, uint64_t length,
                                           uint64_t* sent) {
    *sent = 0;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_failed)
        return KResultEndOfStream;
    // Data goes out only on a connected connection: the peer knows no other by its id and would
    // answer with an error frame.
    const int32_t state = handle->state();
    if (state == KSocketHandleVirtual::StateFailed)
        return handle->error();
    if (state != KSocketHandleVirtual::StateConnected)
        return state == KSocketHandleVirtual::StateClosed ? KResultEndOfStream : KResultFail;
    KResult r = m_output->waitForSpace(kReservedOutput + 1, 0);
    if (r != KResultOK)
        return r;
    const uint64_t free = m_output->freeSpace();
    if (free <= kReservedOutput)
        return KResultInProgress;
    const uint64_t chunk = std::min<uint64_t>(length, free - kReservedOutput);
    if (chunk == 0)
        return KResultInProgress;
    r = sendFrameLocked(KVirtualFrameData, handle->wireId, bytes, uint16_t(chunk));
    if (r == KResultOK)
        *sent = chunk;
    return r;
}

void KSocketDispatcherVirtual::socketReleased(KSocketHandleVirtual* handle) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (handle->state() == KSocketHandleVirtual::StateConnected) {
        handle->setState(KSocketHandleVirtual::StateClosed);
        sendFrameLocked(KVirtualFrameDisconnect, handle->wireId, nullptr, 0);
    }
    // Nothing can reach it any more: a handle without its socket leaves the list.
    for (auto it = m_handles.begin(); it != m_handles.end(); ++it) {
        if (it->get() == handle) {
            m_handles.erase(it);
            break;
        }
    }
}

KSmartPtr<KSocketHandleVirtual> KSocketDispatcherVirtual::findLocked(uint16_t id, int32_t state) {
    for (const KSmartPtr<KSocketHandleVirtual>& handle : m_handles)
        if (handle->wireId == id && handle->state() == state)
            return handle;
    return nullptr;
}

KResult KSocketDispatcherVirtual::handleFrameLocked(uint8_t type, uint16_t id, const uint8_t* payload,
                                                    uint16_t length) {
    switch (type) {
    case KVirtualFrameConnect: {
        // A connect that cannot be taken (malformed, an id still in use, a full backlog) is
        // refused alone: ending the reader for it would let one bad request end every other
        // relay of the dispatcher.
        if (length < 2) {
            logMessage(kDispatcherModule, this, kLogDebug, "malformed connect %d, rejecting", int(id));
            return sendFrameLocked(KVirtualFrameReject, id, nullptr, 0);
        }
        const uint16_t port = KByteReader(payload, length).u16le();
        if (idInUseLocked(id)) {
            logMessage(kDispatcherModule, this, kLogDebug, "connect with id %d in use, rejecting", int(id));
            return sendFrameLocked(KVirtualFrameReject, id, nullptr, 0);
        }
        bool listening = false;
        for (const KSmartPtr<KSocketHandleVirtual>& handle : m_handles) {
            if (handle->state() != KSocketHandleVirtual::StateListening || handle->localPort != port)
                continue;
            listening = true;
            if (handle->queueRequest(id, KData::dataWithBytes(payload, length)))
                return KResultOK;
        }
        if (listening)
            logMessage(kDispatcherModule, this, kLogDebug, "backlog full for %d, rejecting", int(id));
        else
            logMessage(kDispatcherModule, this, kLogDebug, "conn reject %d", int(id));
        return sendFrameLocked(KVirtualFrameReject, id, nullptr, 0);
    }
    case KVirtualFrameAccept:
        if (KSmartPtr<KSocketHandleVirtual> handle = findLocked(id, KSocketHandleVirtual::StateConnecting)) {
            handle->setState(KSocketHandleVirtual::StateConnected);
            return KResultOK;
        }
        return sendFrameLocked(KVirtualFrameError, id, nullptr, 0);
    case KVirtualFrameReject:
        if (KSmartPtr<KSocketHandleVirtual> handle = findLocked(id, KSocketHandleVirtual::StateConnecting)) {
            handle->setState(KSocketHandleVirtual::StateFailed, KResultConnectionRefused);
            return KResultOK;
        }
        logMessage(kDispatcherModule, this, kLogDebug, "error handleConnReject!!!");
        return sendFrameLocked(KVirtualFrameError, id, nullptr, 0);
    case KVirtualFrameData: {
        KSmartPtr<KSocketHandleVirtual> handle = findLocked(id, KSocketHandleVirtual::StateConnected);
        if (!handle) {
            logMessage(kDispatcherModule, this, kLogDebug, "bad target, sending error");
            return sendFrameLocked(KVirtualFrameError, id, nullptr, 0);
        }
        m_mutex.unlock();
        const KResult r = handle->append(payload, length);
        m_mutex.lock();
        if (r != KResultOK) {
            // The application let go of this socket (or it failed): only it ends, and the peer
            // hears that the connection is gone.
            logMessage(kDispatcherModule, this, kLogDebug, "data for closed socket %d, disconnecting", int(id));
            if (handle->state() != KSocketHandleVirtual::StateFailed)
                handle->setState(KSocketHandleVirtual::StateClosed);
            return sendFrameLocked(KVirtualFrameDisconnect, id, nullptr, 0);
        }
        return KResultOK;
    }
    case KVirtualFrameDisconnect:
        if (KSmartPtr<KSocketHandleVirtual> handle = findLocked(id, KSocketHandleVirtual::StateConnected)) {
            logMessage(kDispatcherModule, this, kLogDebug, "virtual socket client id %d disconnect", int(id));
            handle->setState(KSocketHandleVirtual::StateClosed);
            for (auto it = m_handles.begin(); it != m_handles.end(); ++it) {
                if (it->get() == handle.get()) {
                    m_handles.erase(it);
                    break;
                }
            }
            return KResultOK;
        }
        logMessage(kDispatcherModule, this, kLogDebug, "ignored disconnect from %d", int(id));
        return KResultOK;
    case KVirtualFrameError: {
        // The peer knows no connection by this id: that one connection is over.
        logMessage(kDispatcherModule, this, kLogDebug, "error message from the other side for %d", int(id));
        for (int32_t state : {KSocketHandleVirtual::StateConnected, KSocketHandleVirtual::StateConnecting})
            if (KSmartPtr<KSocketHandleVirtual> handle = findLocked(id, state)) {
                handle->setState(KSocketHandleVirtual::StateFailed, KResultFail);
                break;
            }
        return KResultOK;
    }
    default:
        logMessage(kDispatcherModule, this, kLogDebug, "unknown packet type %d, ignoring", int(type));
        return KResultOK;
    }
}

void KSocketDispatcherVirtual::readerLoop() {
    KSmartPtr<KSocketDispatcherVirtual> self(this);
    KLocker<KRecursiveMutex> lock(m_mutex);
    KResult failure = KResultOK;
    for (;;) {
        if (KThread::isCurrentThreadCancelled() || m_failed) {
            logMessage(kDispatcherModule, this, kLogDebug, "thread terminated");
            return;
        }
        uint8_t header[kHeaderSize];
        uint64_t count = 0;
        m_mutex.unlock();
        KResult r = m_input->readFully(header, sizeof header, &count);
        m_mutex.lock();
        if (m_failed)
            return;
        if (r == KResultTimeout) {
            logMessage(kDispatcherModule, this, kLogDebug, "input timeout");
            continue;
        }
        if (r != KResultOK) {
            failure = r;
            break;
        }
        KByteReader fields(header);
        const uint8_t type = fields.u8();
        const uint16_t id = fields.u16le();
        const uint16_t length = fields.u16le();
        // Every frame's payload is read, also of a type this side does not know: the next frame
        // starts after it.
        m_payload.resize(length);
        if (length > 0) {
            m_mutex.unlock();
            r = m_input->readFully(m_payload.data(), length, &count);
            m_mutex.lock();
            if (m_failed)
                return;
            if (r != KResultOK) {
                failure = r;
                break;
            }
        }
        r = handleFrameLocked(type, id, m_payload.data(), length);
        if (r != KResultOK) {
            failure = r;
            break;
        }
    }
    logMessage(kDispatcherModule, this, kLogDebug, "failing %d", failure);
    failAllLocked(failure);
    logMessage(kDispatcherModule, this, kLogDebug, "thread terminated");
}

// ---------------------------------------------------------------------------------------------
// Socket

KSocketVirtual::KSocketVirtual(KSocketDispatcherVirtual* dispatcher, KSocketHandleVirtual* handle)
    : m_dispatcher(dispatcher), m_handle(handle), m_closed(false) {}

KSocketVirtual::~KSocketVirtual() {
    logMessage(kSocketModule, this, kLogDebug, "dtor");
    m_dispatcher->socketReleased(m_handle);
}

KSmartPtr<KString> KSocketVirtual::description() { return KSTR("<KSocketVirtual>"); }

KSmartPtr<KSocketHandleVirtual> KSocketVirtual::handle() { return m_handle; }

bool KSocketVirtual::closed() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_closed;
}

KResult KSocketVirtual::bind(KSocketEndpoint* endpoint) {
    if (!endpoint || endpoint->port() < 0 || endpoint->port() > 65535)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_dispatcher->bindHandle(m_handle, uint16_t(endpoint->port()));
}

KResult KSocketVirtual::connect(KSocketEndpoint* endpoint) {
    if (!endpoint || endpoint->port() < 0 || endpoint->port() > 65535)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> lock(m_mutex);
    const KResult r = m_dispatcher->connectHandle(m_handle, uint16_t(endpoint->port()));
    if (r == KResultFail)
        logMessage(kSocketModule, this, kLogDebug, "connect failed");
    return r;
}

KResult KSocketVirtual::receiveFrom(void* buffer, uint64_t capacity, uint64_t* length, KSmartPtr<KSocketEndpoint>*) {
    uint64_t count = 0;
    const KResult r = m_handle->read(buffer, capacity, &count);
    if (length)
        *length = count;
    if (r == KResultOK) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_bytesRead += count;
    }
    return r;
}

KResult KSocketVirtual::sendTo(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint*) {
    uint64_t count = 0;
    KLocker<KRecursiveMutex> lock(m_mutex);
    const KResult r = m_dispatcher->sendData(m_handle, bytes, length, &count);
    if (sent)
        *sent = count;
    m_bytesWritten += count;
    return r;
}

KResult KSocketVirtual::pollConnectWithTimeout(double timeout) {
    const KResult r = m_handle->pollConnect(timeout < 0 ? 1e9 : timeout);
    return closed() ? KResultCancelled : r;
}

KResult KSocketVirtual::pollReadWithTimeout(double timeout) {
    const KResult r = m_handle->pollRead(timeout < 0 ? 1e9 : timeout);
    return closed() ? KResultCancelled : r;
}

KResult KSocketVirtual::pollWriteWithTimeout(double timeout) {
    const double wait = timeout < 0 ? 1e9 : timeout;
    const KResult r = m_dispatcher->spaceCheck(wait);
    return closed() ? KResultCancelled : r;
}

KResult KSocketVirtual::pollReadWriteWithTimeout(bool* readable, bool* writable, double timeout) {
    const uint32_t bits = pollStatus(KRunLoopEventRead | KRunLoopEventWrite);
    if (readable)
        *readable = (bits & KRunLoopEventRead) != 0;
    if (writable)
        *writable = (bits & KRunLoopEventWrite) != 0;
    if (bits == 0 && timeout != 0) {
        const KResult r = pollReadWithTimeout(timeout);
        if (readable)
            *readable = r == KResultOK;
    }
    return KResultOK;
}

KSmartPtr<KSocketEndpoint> KSocketVirtual::localAddress() {
    if (m_handle->localPort == 0)
        return nullptr;
    return KSocketEndpoint::endpointWithAddress(KSocketAddress::anyIPv4Address(), m_handle->localPort);
}

KSmartPtr<KSocketEndpoint> KSocketVirtual::peerAddress() {
    if (m_handle->remotePort == 0)
        return nullptr;
    return KSocketEndpoint::endpointWithAddress(KSocketAddress::anyIPv4Address(), m_handle->remotePort);
}

void KSocketVirtual::close() {
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_closed = true;
    }
    m_handle->cancel();
}

KResult KSocketVirtual::listen(int32_t backlog) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_handle->setBacklog(backlog);
    return m_handle->setState(KSocketHandleVirtual::StateListening);
}

KResult KSocketVirtual::accept(KSmartPtr<KSocket>* socket) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_dispatcher->acceptHandle(m_handle, socket);
}

uint32_t KSocketVirtual::pollStatus(uint32_t events) {
    // One poll answer as event bits; `idle` is its answer for "not yet".
    auto bitsOf = [](KResult r, uint32_t ready, KResult idle) -> uint32_t {
        if (r == KResultOK)
            return ready;
        if (r == KResultEndOfStream)
            return KRunLoopEventEndOfStream;
        return r == idle ? 0 : uint32_t(KRunLoopEventError);
    };
    uint32_t bits = 0;
    if (events & KRunLoopEventRead)
        bits |= bitsOf(m_handle->pollRead(0), KRunLoopEventRead, KResultNoData);
    if (events & KRunLoopEventWrite) {
        const KResult c =
            m_handle->state() == KSocketHandleVirtual::StateConnected ? KResultOK : m_handle->pollConnect(0);
        if (c == KResultOK)
            bits |= bitsOf(m_dispatcher->spaceCheck(0), KRunLoopEventWrite, KResultInProgress);
        else if (c != KResultInProgress)
            bits |= KRunLoopEventError;
    }
    return bits;
}

KRunLoopWakeList& KSocketVirtual::wakeList() { return m_handle->wakeList(); }
