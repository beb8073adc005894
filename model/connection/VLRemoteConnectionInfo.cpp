#include "connection/VLRemoteConnectionInfo.h"

#include "connection/MVLPRenderer.h"
#include "connection/MVLPlaybackControl.h"
#include "connection/VLRemoteConnection.h"
#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KIntRect.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "imaging/KBitmap.h"
#include "system/KLocalize.h"

namespace {

const char kModule[] = "ConnectionInfo";
const char kFormatNote[] = "Connection Info - fmt string";
// Longer entry names are cut in the view's title.
const uint64_t kTitleLength = 40;

KSmartPtr<KNumber> numberFor(KDictionary* dictionary, const char* key) {
    return dictionary ? dictionary->objectOfClassForKey<KNumber>(KSTR(key)) : nullptr;
}

KSmartPtr<KString> stringFor(KDictionary* dictionary, const char* key) {
    return dictionary ? dictionary->objectOfClassForKey<KString>(KSTR(key)) : nullptr;
}

void addLine(KMutableArray* lines, KString* line) {
    if (line)
        lines->addObject(line);
}

// prefix + literal + text, for the lines that are not translated.
KSmartPtr<KString> joined(KString* prefix, const char* literal, KString* text) {
    KSmartPtr<KMutableString> line = KMutableString::mutableString();
    if (prefix)
        line->appendString(prefix);
    line->appendUTF8(literal);
    line->appendString(text);
    return line;
}

}  // namespace

VLRemoteConnectionInfo::VLRemoteConnectionInfo(VLRemoteConnection* connection)
    : m_connection(connection),
      m_startTime(0),
      m_reconnectStartTime(0),
      m_totalReconnectTime(0),
      m_lastSampleTime(0),
      m_lastBytesIn(0),
      m_lastBytesOut(0),
      m_rateIn(0),
      m_rateOut(0),
      m_clock(nullptr) {}

void VLRemoteConnectionInfo::setClock(Clock clock) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_clock = clock;
}

double VLRemoteConnectionInfo::now() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_clock ? m_clock() : KDate::timeIntervalSinceReferenceDate();
}

KSmartPtr<KBitmap> VLRemoteConnectionInfo::userImage() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_userImage;
}

KSmartPtr<KString> VLRemoteConnectionInfo::title() {
    KSmartPtr<RFBServerSettings> settings = m_connection ? m_connection->settings() : nullptr;
    KSmartPtr<KMutableDictionary> values = settings ? settings->values() : nullptr;
    KSmartPtr<KString> name = values ? values->objectOfClassForKey<KString>(KSTR("name")) : nullptr;
    if (!name || name->length() <= kTitleLength)
        return name;
    KSmartPtr<KMutableString> cut = KMutableString::mutableStringWithString(name->substringToIndex(kTitleLength));
    cut->appendUTF8("...");
    return cut;
}

KSmartPtr<KString> VLRemoteConnectionInfo::subtitle() {
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_userName)
            return m_userName;
    }
    KSmartPtr<RFBServerSettings> settings = m_connection ? m_connection->settings() : nullptr;
    if (!settings)
        return nullptr;
    if (KSmartPtr<KString> machine = settings->agentMachineUID())
        return machine;
    return settings->displayAddress();
}

void VLRemoteConnectionInfo::setUserInfo(KBitmap* picture, KString* name) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_userImage = picture;
    m_userName = name;
}

void VLRemoteConnectionInfo::touch() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    const double time = now();
    if (m_startTime == 0)
        m_startTime = time;
    m_lastSampleTime = time;
}

void VLRemoteConnectionInfo::reconnectStarted() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_reconnectStartTime = now();
}

void VLRemoteConnectionInfo::reconnectFinished() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    const double duration = now() - m_reconnectStartTime;
    logMessage(kModule, nullptr, kLogDebug, "reconnect duration: %.1f.", duration);
    m_totalReconnectTime += duration;
    logMessage(kModule, nullptr, kLogDebug, "total reconnects duration: %.1f.", m_totalReconnectTime);
}

void VLRemoteConnectionInfo::updateByteCounters() {
    const double time = now();
    KSmartPtr<KDictionary> info = m_connection ? m_connection->connectionInfo() : nullptr;
    KSmartPtr<KNumber> in = numberFor(info, "kRemoteConnectionTotalBytesIn");
    KSmartPtr<KNumber> out = numberFor(info, "kRemoteConnectionTotalBytesOut");
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (in && out) {
        const double dt = time - m_lastSampleTime;
        const uint64_t bytesIn = in->unsignedLongLongValue();
        const uint64_t bytesOut = out->unsignedLongLongValue();
        // A counter that went back (a protocol that restarted its totals) or a sample in the
        // same instant would give a rate of 10^19 bytes per second or an infinity: keep the
        // last rate then.
        if (dt > 0 && bytesIn >= m_lastBytesIn)
            m_rateIn = float(double(bytesIn - m_lastBytesIn) / dt);
        if (dt > 0 && bytesOut >= m_lastBytesOut)
            m_rateOut = float(double(bytesOut - m_lastBytesOut) / dt);
        m_lastBytesIn = bytesIn;
        m_lastBytesOut = bytesOut;
    }
    m_lastSampleTime = time;
}

double VLRemoteConnectionInfo::connectedDuration() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return now() - m_startTime - m_totalReconnectTime;
}

float VLRemoteConnectionInfo::rateIn() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_rateIn;
}

float VLRemoteConnectionInfo::rateOut() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_rateOut;
}

KSmartPtr<KString> VLRemoteConnectionInfo::sizeString(uint64_t bytes) {
    if (bytes < 1048576ull)
        return KString::stringWithFormat(klocalize("%.1f KB", "Connection Info - size string; size in kilobytes"),
                                         double(bytes) / 1024.0);
    if (bytes < 1073741824ull)
        return KString::stringWithFormat(klocalize("%.1f MB", "Connection Info - size string; size in megabytes"),
                                         double(bytes) / 1048576.0);
    return KString::stringWithFormat(klocalize("%.2f GB", "Connection Info - size string; size in gigabytes"),
                                     double(bytes) / 1073741824.0);
}

KSmartPtr<KString> VLRemoteConnectionInfo::rateString(float rate) {
    if (rate < 1024.0f)
        return KString::stringWithFormat(
            klocalize("%.0f B/s", "Connection Info - rate string; rate in bytes per second"), double(rate));
    if (rate < 1048576.0f)
        return KString::stringWithFormat(
            klocalize("%.1f KB/s", "Connection Info - rate string; rate in kilobytes per second"),
            double(rate / 1024.0f));
    return KString::stringWithFormat(
        klocalize("%.2f MB/s", "Connection Info - rate string; rate in megabytes per second"),
        double(rate / 1048576.0f));
}

KSmartPtr<KString> VLRemoteConnectionInfo::physicalResolutionLine(KString* prefix, KDictionary* dictionary) {
    KSmartPtr<KNumber> width = numberFor(dictionary, "kRemoteConnectionPhysWidth");
    KSmartPtr<KNumber> height = numberFor(dictionary, "kRemoteConnectionPhysHeight");
    if (!width || !height)
        return nullptr;
    return KString::stringWithUTF8Format("%KPhys resolution: %dx%d", prefix, width->intValue(), height->intValue());
}

void VLRemoteConnectionInfo::videoStatisticsLines(KMutableArray* lines, int32_t display, KDictionary* info,
                                                  bool multiDisplay, int32_t rtt) {
    KSmartPtr<KDictionary> d = info->objectOfClassForKey<KDictionary>(
        KString::stringWithUTF8Format("kRemoteConnectionVLPVideoDisplay%d", display));
    if (!d)
        return;
    KSmartPtr<KString> prefix = multiDisplay ? KString::stringWithUTF8Format("D%d ", display) : KSTR("");
    addLine(lines, physicalResolutionLine(prefix, d));

    KSmartPtr<KNumber> capture = numberFor(d, "kRemoteConnectionVLPVideoCaptureDelay");
    KSmartPtr<KNumber> encoding = numberFor(d, "kRemoteConnectionVLPVideoEncodingDelay");
    KSmartPtr<KNumber> buffer = numberFor(d, "kRemoteConnectionVLPVideoBufferDelay");
    KSmartPtr<KNumber> decoding = numberFor(d, "kRemoteConnectionVLPVideoDecodingDelay");
    if (capture)
        addLine(lines, KString::stringWithUTF8Format("%KCapture delay: %d ms", prefix.get(), capture->intValue()));
    if (encoding)
        addLine(lines, KString::stringWithUTF8Format("%KEncoding: %d ms", prefix.get(), encoding->intValue()));
    if (buffer)
        addLine(lines, KString::stringWithUTF8Format("%KBuffer delay: %d ms", prefix.get(), buffer->intValue()));
    if (decoding)
        addLine(lines, KString::stringWithUTF8Format("%KDecoding: %d ms", prefix.get(), decoding->intValue()));
    if (capture && encoding && buffer && decoding) {
        const double latency = capture->doubleValue() + encoding->doubleValue() + buffer->doubleValue() +
                               decoding->doubleValue() + rtt * 0.5;
        addLine(lines, KString::stringWithUTF8Format("%KLatency: %d ms", prefix.get(), int32_t(latency)));
    }
    if (KSmartPtr<KNumber> quality = numberFor(d, "kRemoteConnectionVLPVideoQuality"))
        addLine(lines, KString::stringWithUTF8Format("%KQuality: %.2f", prefix.get(), quality->doubleValue()));
    if (KSmartPtr<KNumber> fps = numberFor(d, "kRemoteConnectionVLPVideoFPS"))
        addLine(lines, KString::stringWithUTF8Format("%KFPS: %.2f", prefix.get(), fps->doubleValue()));
    if (KSmartPtr<KNumber> rate = numberFor(d, "kRemoteConnectionVLPVideoRate"))
        addLine(lines,
                KString::stringWithUTF8Format("%KRate: %d KB/s", prefix.get(), int32_t(rate->longLongValue() / 1024)));
    if (KSmartPtr<KString> encoder = stringFor(d, "kRemoteConnectionVLPVideoEncoderName"))
        addLine(lines, joined(prefix, "VE: ", encoder));
    if (KSmartPtr<KNumber> frameDelay = numberFor(d, "kRemoteConnectionVLPVideoEncoderFrameDelay"))
        addLine(lines, KString::stringWithUTF8Format("%KFrame delay: %d", prefix.get(), frameDelay->intValue()));
    if (KSmartPtr<KString> decoder = stringFor(d, "kRemoteConnectionVLPVideoDecoderName"))
        addLine(lines, joined(prefix, "VD: ", decoder));
    if (KSmartPtr<KString> input = stringFor(d, "kRemoteConnectionVLPVideoInName"))
        addLine(lines, joined(prefix, "VI: ", input));
    if (KSmartPtr<KString> debug = stringFor(d, "kRemoteConnectionVLPVideoEncoderDebugInfo"))
        addLine(lines, joined(prefix, "DBG: ", debug));
}

KSmartPtr<KString> VLRemoteConnectionInfo::infoLines() {
    KSmartPtr<KMutableArray> lines = kNew<KMutableArray>();

    MVLPlaybackControl* playback = m_connection ? kQueryClass<MVLPlaybackControl>(m_connection) : nullptr;
    if (!playback || !playback->isPlayback()) {
        const int64_t s = int64_t(connectedDuration());
        const int32_t h = int32_t(s / 3600), m = int32_t((s / 60) % 60), sec = int32_t(s % 60);
        if (h < 1)
            addLine(lines, KString::stringWithFormat(klocalize("Duration: %02d:%02d", kFormatNote), m, sec));
        else
            addLine(lines, KString::stringWithFormat(klocalize("Duration: %02d:%02d:%02d", kFormatNote), h, m, sec));
    }

    if (KSmartPtr<MVLPRenderer> renderer = m_connection ? m_connection->renderer() : nullptr) {
        const KIntRect desktop = renderer->desktopRect();
        addLine(lines, KString::stringWithFormat(klocalize("Resolution: %dx%d", kFormatNote), int32_t(desktop.width),
                                                 int32_t(desktop.height)));
    }

    KSmartPtr<KDictionary> info = m_connection ? m_connection->connectionInfo() : nullptr;
    if (info) {
        const bool multiDisplay =
            bool(info->objectOfClassForKey<KDictionary>(KSTR("kRemoteConnectionVLPVideoDisplay1")));
        KSmartPtr<KNumber> rttNumber = numberFor(info, "kRemoteConnectionVLPRTT");
        const int32_t rtt = rttNumber ? rttNumber->intValue() : 0;

        addLine(lines, physicalResolutionLine(KSTR(""), info));
        for (int32_t display = 0; display <= 9; ++display)
            videoStatisticsLines(lines, display, info, multiDisplay, rtt);

        KSmartPtr<KNumber> in = numberFor(info, "kRemoteConnectionTotalBytesIn");
        KSmartPtr<KNumber> out = numberFor(info, "kRemoteConnectionTotalBytesOut");
        if (in && out) {
            KSmartPtr<KMutableString> bytes =
                KMutableString::mutableStringWithString(klocalize("Bytes in/out:", "Connection info str"));
            bytes->appendUTF8(" ");
            bytes->appendString(sizeString(in->unsignedLongLongValue()));
            bytes->appendUTF8(" / ");
            bytes->appendString(sizeString(out->unsignedLongLongValue()));
            addLine(lines, bytes);
            KSmartPtr<KMutableString> rates =
                KMutableString::mutableStringWithString(klocalize("Rate in/out:", kFormatNote));
            rates->appendUTF8(" ");
            rates->appendString(rateString(rateIn()));
            rates->appendUTF8(" / ");
            rates->appendString(rateString(rateOut()));
            addLine(lines, rates);
        }
        if (rttNumber)
            addLine(lines, KString::stringWithUTF8Format("RTT: %d ms", rtt));

        const struct {
            const char* key;
            const char* format;
        } named[] = {
            {"kRemoteConnectionVNCEncoding", "Codec: %K"},
            {"kRemoteConnectionEncryption", "Encryption: %K"},
            {"kRemoteConnectionRDPTransportLayer", "RDP transport: %K"},
            {"kRemoteConnectionRDPEGFXCodec", "RDP EGFX: %K"},
            {"kRemoteConnectionTransport", "Transport: %K"},
        };
        for (const auto& entry : named) {
            if (KSmartPtr<KString> value = stringFor(info, entry.key))
                addLine(lines, KString::stringWithFormat(klocalize(entry.format, kFormatNote), value.get()));
        }
        if (KSmartPtr<KArray> formats =
                info->objectOfClassForKey<KArray>(KSTR("kRemoteConnectionVLPVideoServerFormats")))
            addLine(lines, KString::stringWithFormat(klocalize("VUNE formats: %K", kFormatNote), formats.get()));

        if (KSmartPtr<KNumber> delay = numberFor(info, "kRemoteConnectionVLPAudioEncodingDelay"))
            addLine(lines, KString::stringWithUTF8Format("AET: %d ms", delay->intValue()));
        if (KSmartPtr<KString> encoder = stringFor(info, "kRemoteConnectionVLPAudioEncoderName"))
            addLine(lines, joined(nullptr, "AEN: ", encoder));
        if (KSmartPtr<KString> decoder = stringFor(info, "kRemoteConnectionVLPAudioDecoderName"))
            addLine(lines, joined(nullptr, "ADN: ", decoder));
        if (KSmartPtr<KNumber> buffered = numberFor(info, "kRemoteConnectionVLPAudioBufferedTime"))
            addLine(lines, KString::stringWithUTF8Format("ABT: %d ms", buffered->intValue()));
        if (KSmartPtr<KNumber> jitter = numberFor(info, "kRemoteConnectionVLPAudioJitter"))
            addLine(lines, KString::stringWithUTF8Format("AJ: %d ms", int32_t(jitter->doubleValue() * 1000)));
    }
    return lines->componentsJoinedByString(KSTR("\n"));
}
