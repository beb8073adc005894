// A session recording: the server's version string, timestamped records of the recorded
// channels' messages (type 128) with their opens (129) and closes (130), reconnect markers
// (131), an end record (132) and a trailer found from the file's end: zv 2, a binary property
// list of playback information ("duration" in milliseconds and what the owner adds), and the
// uint32 byte length of the two. Playback reads the same file through VLPTransportSrc.
//
// Recording time starts at 0 with the first record and stands still while the clock is paused
// (reconnections), so timestamps never jump. One recursive mutex makes every record one write.
#pragma once

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KOutputStream.h"

#include <cstdint>
#include <mutex>
#include <vector>

K_CLASS_STATICS(VLPRecording);

class VLPRecording : public KInherits<KObject, VLPRecording_statics::typeNameVal> {
public:
    explicit VLPRecording(KOutputStream* output);
    ~VLPRecording() override;

    // The version string, once; later calls write nothing.
    KResult writeHeader(int32_t major, int32_t minor, int32_t patch);
    KResult writeChannelData(uint64_t channel, const uint8_t* message, uint64_t length);
    KResult openChannel(uint64_t channel, KData* name);
    KResult closeChannel(uint64_t channel);
    KResult writeReconnectMarker();
    void pauseClock();
    void resumeClock();
    // The end record and the trailer; the recording is closed afterwards whatever happened.
    KResult finish(KDictionary* playbackInfo);
    bool isFinished();

private:
    KResult writePacket(uint8_t type, uint64_t channel, const std::vector<uint8_t>& payload);
    int64_t recordingTime();

    std::recursive_mutex m_mutex;
    KSmartPtr<KOutputStream> m_output;
    bool m_headerWritten;
    bool m_clockStarted;
    int64_t m_clockBase;
    int64_t m_clockTime;
    bool m_paused;
    int64_t m_frozen;
};
