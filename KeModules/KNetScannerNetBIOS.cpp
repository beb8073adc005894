#include "KNetScannerNetBIOS.h"

#include "core/KDate.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

const char* const kModule = "KNetScannerNetBIOS";
const int64_t kNetBIOSPort = 137;
const int kPasses = 3;

}  // namespace

KNetScannerNetBIOS::KNetScannerNetBIOS() {
    m_socket = KSocket::udpSocketBoundToEndpoint(KSocketEndpoint::endpointWithString(KSTR("0.0.0.0"), 0), false);
}

KNetScannerNetBIOS::~KNetScannerNetBIOS() {
    stop();
    if (m_socket)
        m_socket->close();
}

bool KNetScannerNetBIOS::isAvailable() { return m_socket != nullptr; }

void KNetScannerNetBIOS::start() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_thread || !m_socket)
        return;
    m_thread = KThread::threadWithSelector(kBind(this, &KNetScannerNetBIOS::scanThread), "KNetScannerNetBIOS", true);
    if (m_thread)
        m_thread->start();
}

void KNetScannerNetBIOS::stop() {
    // Closing the socket ends the thread's wait for answers.
    const bool stopped = stopThread(m_thread, [this] {
        if (m_socket)
            m_socket->close();
    });
    if (stopped)
        logMessage(kModule, this, kLogDebug, "Stopped NetBIOS %x thread %x",
                   unsigned(reinterpret_cast<uintptr_t>(this)),
                   unsigned(reinterpret_cast<uintptr_t>(KThread::currentThreadObject())));
}

void KNetScannerNetBIOS::encodeName(const char* name, uint8_t suffix, uint8_t out[34]) {
    char source[17] = {0};
    if (std::strcmp(name, "*") == 0)
        source[0] = '*';
    else
        std::snprintf(source, sizeof source, "%-15.15s%c", name, char(suffix));
    out[0] = 0x20;
    for (int i = 0; i < 16; ++i) {
        const uint8_t byte = uint8_t(std::toupper(uint8_t(source[i])));
        out[1 + 2 * i] = uint8_t('A' + (byte >> 4));
        out[2 + 2 * i] = uint8_t('A' + (byte & 0x0f));
    }
    out[33] = 0;
}

KResult KNetScannerNetBIOS::queryHost(KSocketAddress* address, uint32_t baseSecond, uint16_t* transactionID) {
    const double now = KDate::timeIntervalSinceReferenceDate();
    const uint16_t id = uint16_t(uint64_t((now - baseSecond) * 1000.0) & 0xffff);
    if (transactionID)
        *transactionID = id;
    uint8_t request[50];
    KNetBIOSNodeStatusRequest(id, request);
    KSmartPtr<KSocketEndpoint> endpoint = KSocketEndpoint::endpointWithAddress(address, kNetBIOSPort);
    if (!m_socket || !endpoint)
        return KResultFail;
    uint64_t sent = 0;
    return m_socket->sendTo(request, sizeof request, &sent, endpoint);
}

bool KNetScannerNetBIOS::takeAnswer(KNetScannerServer* host, const KNetBIOSNodeStatus& status) {
    if (!host || host->isNetBIOSAnswered())
        return false;
    host->markNetBIOSAnswered();
    if (status.hasHeader && status.hasNames && !status.names.empty()) {
        bool lookingForName = true;
        for (const KNetBIOSName& entry : status.names) {
            if (entry.isGroup())
                continue;
            char text[16];
            std::memcpy(text, entry.name, 15);
            text[15] = 0;
            if (lookingForName && entry.suffix == 0x00) {
                KSmartPtr<KString> name = KString::stringWithCString(text, KStringEncodingASCII);
                name = name ? name->stringByTrimmingWhitespace() : nullptr;
                if (name && name->length() > 0)
                    host->setNetBIOSName(name);
                lookingForName = false;
                continue;
            }
            if (entry.suffix == 0x03)
                host->setNetBIOSSecondName(KString::stringWithCString(text, KStringEncodingASCII));
        }
    }
    if (status.hasUnitID)
        host->setMACAddress(KData::dataWithBytes(status.unitID, 6));
    return true;
}

void KNetScannerNetBIOS::scanThread() {
    uint8_t buffer[1024];
    m_mutex.lock();
    const double startTime = KDate::timeIntervalSinceReferenceDate();
    const uint32_t baseSecond = uint32_t(startTime);
    float smoothed = 0;
    float variance = 0.75f;
    double lastSend = startTime;
    uint64_t hostIndex = 0;
    int passes = 0;
    bool cancelled = false;
    // The transaction ids sent to each host: an answer must echo one of them.
    std::map<KNetScannerServer*, std::set<uint16_t>> sent;
    KSmartPtr<KArray> hosts = m_hosts;
    KSmartPtr<KSocketEndpoint> sender;
    for (int pass = 0; pass < kPasses && !cancelled; ++pass) {
        if (KThread::isCurrentThreadCancelled()) {
            cancelled = true;
            break;
        }
        const double passStart = KDate::timeIntervalSinceReferenceDate();
        const uint64_t count = hosts ? hosts->count() : 0;
        for (;;) {
            if (KThread::isCurrentThreadCancelled())
                break;
            KSmartPtr<KSocket> socket = m_socket;
            m_mutex.unlock();
            const KResult wait = socket ? socket->pollReadWithTimeout(0.01) : KResultNotReady;
            m_mutex.lock();
            if (KThread::isCurrentThreadCancelled())
                break;
            if (wait == KResultOK) {
                uint64_t length = 0;
                const KResult received = socket->receiveFrom(buffer, sizeof buffer, &length, &sender);
                if (received != KResultOK) {
                    logMessage(kModule, this, kLogDebug, "recvfrom failed");
                    if (received != KResultNoData) {
                        logMessage(kModule, this, kLogDebug, "fail on socket, exiting");
                        break;
                    }
                    continue;
                }
                const double receivedAt = KDate::timeIntervalSinceReferenceDate();
                const KNetBIOSNodeStatus status = KNetBIOSNodeStatus::parse(buffer, length);
                KSmartPtr<KSocketAddress> from = sender ? sender->address() : nullptr;
                KSmartPtr<KNetScannerServer> host = hostWithAddress(from);
                // Only an answer to a request of ours counts; a datagram too short to carry the
                // id cannot be told from any other.
                const auto ids = host ? sent.find(host.get()) : sent.end();
                const bool ours = ids != sent.end() && status.hasHeader && ids->second.count(status.transactionID);
                if (ours && takeAnswer(host, status)) {
                    m_mutex.unlock();
                    reportFound(host);
                    m_mutex.lock();
                    // Whole seconds of the send offset only, so a sample holds up to 1 s more than
                    // the round trip itself.
                    const uint32_t sentSecond = status.transactionID / 1000u;
                    const float sample = float(receivedAt - baseSecond - sentSecond);
                    const float error = sample - smoothed;
                    smoothed += 0.125f * error;
                    variance += 0.25f * (std::fabs(error) - variance);
                }
            } else if (wait != KResultNoData) {
                logMessage(kModule, this, kLogDebug, "socket result %d", int(wait));
                break;
            }
            // The send step.
            const double now = KDate::timeIntervalSinceReferenceDate();
            if (count == 0)
                break;
            if (now - lastSend > 0.001) {
                KSmartPtr<KNetScannerServer> host = hosts->objectOfClassAtIndex<KNetScannerServer>(hostIndex);
                KSmartPtr<KSocketAddress> address = host ? host->firstAddress() : nullptr;
                // The socket speaks IPv4 only: a host without an IPv4 address is not asked.
                if (host && address && address->family() == KSocketAddressFamilyIPv4 && !host->isNetBIOSAnswered()) {
                    uint16_t id = 0;
                    queryHost(address, baseSecond, &id);
                    sent[host.get()].insert(id);
                    lastSend = now;
                }
                if (++hostIndex >= count) {
                    hostIndex = 0;
                    break;
                }
            }
        }
        ++passes;
        float t = (4 * variance + smoothed) * float(passes);
        int seconds = int(t);
        seconds = std::max(2, std::min(60, seconds));
        while (KDate::timeIntervalSinceReferenceDate() < passStart + seconds) {
            if (KThread::isCurrentThreadCancelled()) {
                cancelled = true;
                break;
            }
            m_mutex.unlock();
            KThread::sleepForTimeInterval(0.01);
            m_mutex.lock();
        }
        if (KThread::isCurrentThreadCancelled())
            cancelled = true;
    }
    m_mutex.unlock();
    if (!cancelled)
        reportFinished();
}
