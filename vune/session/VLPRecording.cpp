#include "session/VLPRecording.h"

#include "session/VLPWire.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "core/MOutputStreamFlush.h"
#include "serialization/KPropertyListWriter.h"

namespace {
const char kModule[] = "VLPRecording";
const int64_t kTrailerFormat = 2;
}  // namespace

VLPRecording::VLPRecording(KOutputStream* output)
    : m_output(output),
      m_headerWritten(false),
      m_clockStarted(false),
      m_clockBase(0),
      m_clockTime(0),
      m_paused(false),
      m_frozen(0) {}

VLPRecording::~VLPRecording() = default;

bool VLPRecording::isFinished() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return !m_output;
}

KResult VLPRecording::writeHeader(int32_t major, int32_t minor, int32_t patch) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_output || m_headerWritten)
        return KResultOK;
    m_headerWritten = true;
    const std::string header = vlpVersionString(major, minor, patch);
    return m_output->write(header.data(), header.size());
}

int64_t VLPRecording::recordingTime() {
    if (m_paused)
        return m_frozen;
    if (!m_clockStarted)
        return 0;
    return m_clockBase + (monotonicTimeMicroseconds() - m_clockTime);
}

KResult VLPRecording::writePacket(uint8_t type, uint64_t channel, const std::vector<uint8_t>& payload) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_output)
        return KResultOK;
    if (!m_clockStarted) {
        m_clockStarted = true;
        m_clockBase = 0;
        m_clockTime = monotonicTimeMicroseconds();
    }
    std::vector<uint8_t> record;
    vlpEncodePacket(type, channel, recordingTime(), payload.data(), payload.size(), &record);
    return m_output->write(record.data(), record.size());
}

KResult VLPRecording::writeChannelData(uint64_t channel, const uint8_t* message, uint64_t length) {
    VLPWriter w;
    w.counted(message, length);
    return writePacket(VLPC_RecordedChannelData, channel, w.bytes);
}

KResult VLPRecording::openChannel(uint64_t channel, KData* name) {
    VLPWriter w;
    w.varint(int64_t(channel));
    w.counted(name ? name->bytes() : nullptr, name ? name->length() : 0);
    return writePacket(VLPC_RecordedChannelOpen, 0, w.bytes);
}

KResult VLPRecording::closeChannel(uint64_t channel) {
    VLPWriter w;
    w.varint(int64_t(channel));
    return writePacket(VLPC_RecordedChannelClose, 0, w.bytes);
}

KResult VLPRecording::writeReconnectMarker() { return writePacket(VLPC_ReconnectMarker, 0, {}); }

void VLPRecording::pauseClock() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "pausing clock at %f", double(recordingTime()) / 1e6);
    if (!m_paused) {
        m_frozen = recordingTime();
        m_paused = true;
    }
}

void VLPRecording::resumeClock() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "resuming clock %f", double(recordingTime()) / 1e6);
    if (!m_paused)
        return;
    m_paused = false;
    m_clockStarted = true;
    m_clockBase = m_frozen;
    m_clockTime = monotonicTimeMicroseconds();
}

KResult VLPRecording::finish(KDictionary* playbackInfo) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_output)
        return KResultOK;
    KResult result = writePacket(VLPC_RecordingEnd, 0, {});
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    if (playbackInfo) {
        KSmartPtr<KMutableArray> keys = playbackInfo->allKeys();
        for (uint64_t i = 0; keys && i < keys->count(); i++) {
            KSmartPtr<KObject> key = keys->objectAtIndex(i);
            info->setObjectForKey(playbackInfo->objectForKey(key.get()).get(), key.get());
        }
    }
    info->setObjectForKey(KNumber::numberWithLongLong(recordingTime() / 1000), KSTR("duration"));
    KSmartPtr<KData> list = KPropertyListWriter::dataWithPropertyList(info.get());
    VLPWriter trailer;
    trailer.varint(kTrailerFormat);
    if (list)
        trailer.raw(list->bytes(), list->length());
    const uint64_t length = trailer.bytes.size();
    trailer.u32(uint32_t(length));
    KResult r = list ? m_output->write(trailer.bytes.data(), trailer.bytes.size()) : KResultFail;
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "Failed to write final header");
    } else if (MOutputStreamFlush* flush = kQueryClass<MOutputStreamFlush>(static_cast<KObject*>(m_output.get()))) {
        r = flush->flush();
        if (r < 0)
            logMessage(kModule, this, kLogDebug, "Failed to flush");
    }
    if (result >= 0)
        result = r;
    m_output = nullptr;
    return result;
}
