// Adapts a stream of PCM samples to a format the audio output takes: more than two channels to
// two, 44100/48000/96000 Hz to one another, 16 to 32 bits and back. The rate step interpolates
// linearly up by L and keeps every M-th frame; before a rate reduction a Kaiser low-pass at the
// input rate removes what lies above the output's Nyquist frequency, so that nothing folds back.
#pragma once

#include "core/KArray.h"
#include "core/KMutableData.h"
#include "media/KMediaSample.h"
#include "media/KMediaSampleBufferPool.h"
#include "media/KMediaType.h"

#include <cstdint>
#include <vector>

K_CLASS_STATICS(KPCMConverter);

enum : int32_t {
    kKPCMFilterNone = 0,
    kKPCMFilterRectangular = 1,
    kKPCMFilterTriangular = 2,
    kKPCMFilterHann = 3,
    kKPCMFilterHamming = 4,
    kKPCMFilterBlackman = 5,
    kKPCMFilterKaiser = 6,
};

class KPCMConverter : public KInherits<KObject, KPCMConverter_statics::typeNameVal> {
public:
    KPCMConverter();

    KResult setInputType(KMediaType* type);
    KSmartPtr<KArray> supportedOutputTypes();
    KResult setOutputType(KMediaType* type);
    // A new converted sample, the input itself when nothing is to be converted, or null when
    // a buffer for the output cannot be had.
    KSmartPtr<KMediaSample> convertSample(KMediaSample* sample);
    // Drops the audio carried over between samples (at an underrun or before a pause).
    void clearPending();

    int64_t upFactor() const { return m_upFactor; }
    int64_t downFactor() const { return m_downFactor; }
    int32_t filterType() const { return m_filterType; }
    int64_t tapCount() const { return int64_t(m_taps.size()); }
    const std::vector<double>& taps() const { return m_taps; }
    double timestampDrift() const { return m_timestampDrift; }
    uint64_t tailFrameCount() const;
    bool tailIsAnchorOnly() const { return m_tailIsAnchorOnly; }

    // Exposed for the filter's own tests: t is one of the filter types above.
    void setFilterType(int32_t t);

private:
    KSmartPtr<KMediaSample> convertChannels(KMediaSample* sample);
    KSmartPtr<KMediaSample> convertRate(KMediaSample* sample);
    KSmartPtr<KMediaSample> convertDepth(KMediaSample* sample);
    void lowPass(const uint8_t* frames, uint64_t n, std::vector<double>& filtered);
    void resetFilterHistory();

    KSmartPtr<KMediaSampleBufferPool> m_bufferPool;
    KSmartPtr<KMediaType> m_inputType;
    KSmartPtr<KMediaType> m_outputType;
    int64_t m_inputRate = 0;
    int64_t m_inputChannels = 0;
    int64_t m_inputDepth = 0;
    int64_t m_outputDepth = 0;
    int64_t m_outputRate = 0;
    int64_t m_outputChannels = 2;
    double m_timestampDrift = 0.0;
    std::vector<double> m_weights;  // (1 - k/L, k/L) for k = 1 .. L - 1
    int64_t m_upFactor = 1;
    int64_t m_downFactor = 1;
    int32_t m_filterType = kKPCMFilterNone;
    std::vector<double> m_taps;
    double m_tapSum = 0.0;
    // Two-channel input frames the low-pass still needs: the last tapCount - 1 of them, which
    // starts as (tapCount - 1) / 2 frames of silence so that its output lines up with its input.
    std::vector<int64_t> m_filterHistory;
    KSmartPtr<KMutableData> m_tailFrames;  // upsampled frames carried to the next sample
    bool m_tailIsAnchorOnly = false;
    bool m_convertChannels = false;
    bool m_convertRate = false;
};
