/*
 * Converts interleaved PCM to stereo at another rate or depth in up to three steps: channels,
 * rate, depth. setInputType and then setOutputType decide which steps run and prepare the factors,
 * weights and filter; convertSample then passes each sample through them. The rate step works on a
 * continuous stream, so it carries filter history, leftover frames and a time correction from one
 * sample to the next. Samples therefore have to come in order, and clearPending drops the carried
 * sound at a break.
 */
#include "media/KPCMConverter.h"

#include "core/KLog.h"
#include "core/KString.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char kModule[] = "PCMConverter";
// Shapes the Kaiser window: a larger value damps the stop band more but widens the transition.
const double kKaiserBeta = 3.3953210522614574;
// The Kaiser low-pass: 40.05 dB of attenuation over an 800 Hz transition band.
const double kTransitionHz = 800.0;

// The modified Bessel function I0 as a power series. Each term comes from the one before by the
// factor (z/2)^2 / k^2, which avoids large factorials. For the arguments used here, 0 to
// kKaiserBeta, the last of the 19 terms is far below double precision. I0(0) is 1.
double besselI0(double z) {
    double sum = 1.0;
    double term = 1.0;
    const double q = (z / 2) * (z / 2);
    for (int k = 1; k <= 19; k++) {
        term *= q / (double(k) * double(k));
        sum += term;
    }
    return sum;
}

// Rounds down, not towards zero, so -0.5 becomes -1. At 16 bits 40000 becomes 32767. The limits
// are applied before the cast because converting an out-of-range double to an integer is
// undefined. Any depth but 16 is treated as 32.
int64_t clampSample(double value, int64_t depth) {
    const double low = depth == 16 ? -32768.0 : -2147483648.0;
    const double high = depth == 16 ? 32767.0 : 2147483647.0;
    double v = std::floor(value);
    if (!(v >= low))  // NaN counts as the low end
        v = low;
    if (v > high)
        v = high;
    return int64_t(v);
}

// memcpy because p need not be aligned for the sample's type. The value keeps its sign when
// widened.
int64_t readSample(const uint8_t* p, int64_t depth) {
    if (depth == 16) {
        int16_t s;
        std::memcpy(&s, p, 2);
        return s;
    }
    int32_t s;
    std::memcpy(&s, p, 4);
    return s;
}

// The value must already fit the depth, as the cast does not clamp.
void writeSample(uint8_t* p, int64_t depth, int64_t value) {
    if (depth == 16) {
        const int16_t s = int16_t(value);
        std::memcpy(p, &s, 2);
    } else {
        const int32_t s = int32_t(value);
        std::memcpy(p, &s, 4);
    }
}

// The rates a given input rate can be turned into, its own left out. An unlisted rate gets an
// empty list, so just its channels and depth can be converted.
const std::vector<int64_t>& rateList(int64_t rate) {
    static const std::vector<int64_t> from44100 = {48000, 96000};
    static const std::vector<int64_t> from48000 = {44100, 96000};
    static const std::vector<int64_t> from96000 = {44100, 48000};
    static const std::vector<int64_t> none;
    switch (rate) {
    case 44100:
        return from44100;
    case 48000:
        return from48000;
    case 96000:
        return from96000;
    default:
        return none;
    }
}

// The output rate is from x up / down: 44100 x 160 / 147 = 48000.
struct RateFactors {
    int64_t from, to, up, down;
};

// Needs an entry for each pair rateList offers: setOutputType looks its factors up here and has no
// fallback when none matches.
const RateFactors kRateFactors[] = {
    {44100, 48000, 160, 147}, {44100, 96000, 320, 147}, {48000, 44100, 147, 160},
    {48000, 96000, 2, 1},     {96000, 44100, 147, 320}, {96000, 48000, 1, 2},
};

// A sample over a buffer of the pool, with the flags and time the conversion steps give. An
// untimed step gets -1, not 0: a sample marks any time of 0 or more as valid, and an untimed
// output must keep flags 0.
KSmartPtr<KMediaSample> stepSample(KMediaType* type, KMediaSampleBuffer* buffer, bool timed, double timestamp) {
    if (timed)
        return KMediaSample::sampleWithBuffer(type, buffer, kKMediaSampleTimestampValid, nullptr, timestamp);
    return KMediaSample::sampleWithBuffer(type, buffer, 0, nullptr, -1.0);
}

}  // namespace

KPCMConverter::KPCMConverter()
    : m_bufferPool(kNew<KMediaSampleBufferPool>()), m_tailFrames(KMutableData::mutableData()) {}

// Takes 16 or 32 bits and two channels or more; mono is refused. A refused type leaves the earlier
// settings alone. setOutputType has to be called afterwards, because the steps and factors are
// worked out there.
KResult KPCMConverter::setInputType(KMediaType* type) {
    const bool ok = type && type->format() == kKMediaTypePCM && type->hasValueForKey(kKMediaTypeSampleRate) &&
                    type->hasValueForKey(kKMediaTypeChannels) && type->hasValueForKey(kKMediaTypeDepthBits) &&
                    (type->longForKey(kKMediaTypeDepthBits) == 16 || type->longForKey(kKMediaTypeDepthBits) == 32) &&
                    type->longForKey(kKMediaTypeChannels) >= 2;
    if (!ok) {
        logMessage(kModule, this, kLogDebug, "unsupported type:\n%K", static_cast<KObject*>(type));
        return KResultFail;
    }
    m_inputType = type;
    m_inputRate = type->longForKey(kKMediaTypeSampleRate);
    m_inputChannels = type->longForKey(kKMediaTypeChannels);
    m_inputDepth = type->longForKey(kKMediaTypeDepthBits);
    return KResultOK;
}

// For 6 channels at 48000 Hz and 16 bits this lists stereo at 48000 in both depths, then 44100 and
// 96000 in both, six types in all. For stereo input the unchanged type is not listed, so a listed
// type always needs at least one step.
KSmartPtr<KArray> KPCMConverter::supportedOutputTypes() {
    if (!m_inputType)
        return nullptr;
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    const int32_t d = int32_t(m_inputDepth);
    const int32_t other = d == 32 ? 16 : 32;
    const int32_t r = int32_t(m_inputRate);
    if (m_inputChannels > 2)
        types->addObject(KMediaType::pcmTypeWithChannels(2, r, d));
    types->addObject(KMediaType::pcmTypeWithChannels(2, r, other));
    const std::vector<int64_t>& rates = rateList(m_inputRate);
    if (rates.empty())
        logMessage(kModule, this, kLogDebug, "input sample rate [%d] is not supported.", r);
    for (int64_t rate : rates) {
        types->addObject(KMediaType::pcmTypeWithChannels(2, int32_t(rate), d));
        types->addObject(KMediaType::pcmTypeWithChannels(2, int32_t(rate), other));
    }
    return types;
}

// Accepts just what supportedOutputTypes lists for the current input, then sets up the steps. It
// fails while no input type is set, since the list is null then.
KResult KPCMConverter::setOutputType(KMediaType* type) {
    KSmartPtr<KArray> supported = supportedOutputTypes();
    if (!supported || !type || type->longForKey(kKMediaTypeChannels) != 2)
        return KResultFail;
    bool listed = false;
    for (uint64_t i = 0; i < supported->count() && !listed; i++) {
        KMediaType* candidate = kQueryClass<KMediaType>(supported->objectPointerAtIndex(i));
        listed = candidate && candidate->isEqualToMediaType(type);
    }
    if (!listed)
        return KResultFail;
    m_outputType = type;
    m_outputRate = type->longForKey(kKMediaTypeSampleRate);
    m_outputDepth = type->longForKey(kKMediaTypeDepthBits);
    m_outputChannels = 2;
    m_convertChannels = m_inputChannels != 2;
    m_convertRate = m_inputRate != m_outputRate;
    if (m_convertRate) {
        for (const RateFactors& f : kRateFactors) {
            if (f.from == m_inputRate && f.to == m_outputRate) {
                m_upFactor = f.up;
                m_downFactor = f.down;
            }
        }
        // Only a lower output rate can fold high frequencies back, so 96000 to 48000 is filtered
        // and 44100 to 48000 is not. The call must follow the assignment of m_outputRate, from
        // which the cutoff is computed.
        setFilterType(m_outputRate < m_inputRate ? kKPCMFilterKaiser : kKPCMFilterNone);
        m_weights.clear();
        // Pairs of weights for the L - 1 positions between two input frames. For L = 160 and k =
        // 40 the pair is 0.75 and 0.25, stored at 78 and 79. Position 0 is the input frame itself
        // and has no pair.
        for (int64_t k = 1; k < m_upFactor; k++) {
            m_weights.push_back(1.0 - double(k) / double(m_upFactor));
            m_weights.push_back(double(k) / double(m_upFactor));
        }
    }
    KSmartPtr<KMutableString> parts = KMutableString::mutableString();
    if (m_convertChannels)
        parts->appendUTF8Format("channels [%d] -> [%d]", int32_t(m_inputChannels), 2);
    if (m_convertRate)
        parts->appendUTF8Format("%ssample rate [%d] -> [%d]", parts->length() ? "; " : "", int32_t(m_inputRate),
                                int32_t(m_outputRate));
    if (m_outputDepth != m_inputDepth)
        parts->appendUTF8Format("%sdepth bits [%d] -> [%d]", parts->length() ? "; " : "", int32_t(m_inputDepth),
                                int32_t(m_outputDepth));
    logMessage(kModule, this, kLogDebug, "converting: %K.", static_cast<KObject*>(parts.get()));
    return KResultOK;
}

// Builds a symmetric windowed-sinc low-pass in m_taps, or leaves it empty for no filter, which
// convertRate takes as the sign to skip filtering. The filter history is reset on both paths
// because its length depends on the number of taps.
void KPCMConverter::setFilterType(int32_t t) {
    m_filterType = t;
    m_taps.clear();
    m_tapSum = 0.0;
    if (t == kKPCMFilterNone || m_inputRate <= 0) {
        resetFilterHistory();
        return;
    }
    // The cutoff sits half a transition band below the Nyquist frequency of the lower rate, so
    // that the stop band begins there and a rate reduction does not fold anything back.
    const double lowerRate = double(std::min(m_inputRate, m_outputRate > 0 ? m_outputRate : m_inputRate));
    // The cutoff as a fraction of the input rate: for 96000 to 48000 it is (24000 - 400) / 96000 =
    // 0.2458.
    const double r = (lowerRate / 2 - kTransitionHz / 2) / double(m_inputRate);
    int64_t count = 21;
    // The length grows with the input rate, since the fixed transition band becomes a smaller
    // share of it: 135 taps at 48000 Hz and 269 at 96000 Hz. The other windows use 21.
    if (t == kKPCMFilterKaiser)
        count = int64_t(std::ceil(32.05 / (2.285 * 2 * M_PI * kTransitionHz / double(m_inputRate)))) + 1;
    m_taps.assign(size_t(count), 0.0);
    // Computes one half and mirrors it. The middle tap of an odd count is left out because x would
    // be 0 there and the quotient 0 / 0; its limit, 2 * r, is set below.
    for (int64_t i = 0; i < count / 2; i++) {
        const double x = double(i) - double(count - 1) / 2;
        const double tap = std::sin(2 * M_PI * r * x) / (M_PI * x);
        m_taps[size_t(i)] = tap;
        m_taps[size_t(count - 1 - i)] = tap;
    }
    if (count % 2)
        m_taps[size_t(count / 2)] = 2 * r;
    if (t == kKPCMFilterKaiser) {
        const double i0Beta = besselI0(kKaiserBeta);
        for (int64_t j = 0; j < count; j++) {
            const double u = 2.0 * double(j) / double(count - 1) - 1.0;
            // u runs from -1 to 1 over the taps, so the window is 1 in the middle and 1 / i0Beta
            // at the ends. The max keeps a rounding error from putting a negative number under the
            // root.
            m_taps[size_t(j)] *= besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - u * u))) / i0Beta;
        }
    } else if (t != kKPCMFilterRectangular) {
        if (t < kKPCMFilterRectangular || t > kKPCMFilterBlackman)
            logMessage(kModule, this, kLogDebug, "filter type [%d] is not supported.", t);
        const double q = double(count - 1);
        // For 21 taps this runs to index 10, the middle one. An unsupported type gets weight 1
        // throughout and so acts like the rectangular window.
        const int64_t last = count % 2 ? count / 2 : count / 2 - 1;
        for (int64_t n = 0; n <= last; n++) {
            double w = 1.0;
            switch (t) {
            case kKPCMFilterTriangular:
                // With 21 taps q is 20: the weight is 0 at tap 0, 0.5 at tap 5 and 1 at tap 10.
                w = 1.0 - 2.0 * std::fabs(double(n) - q / 2) / q;
                break;
            case kKPCMFilterHann:
                w = 0.5 - 0.5 * std::cos(2 * M_PI * double(n) / q);
                break;
            case kKPCMFilterHamming:
                w = 0.54 - 0.46 * std::cos(2 * M_PI * double(n) / q);
                break;
            case kKPCMFilterBlackman:
                w = 0.42 - 0.5 * std::cos(2 * M_PI * double(n) / q) + 0.08 * std::cos(4 * M_PI * double(n) / q);
                break;
            default:
                break;
            }
            m_taps[size_t(n)] *= w;
            // The middle tap is its own mirror image and must not be weighted twice.
            if (count - 1 - n != n)
                m_taps[size_t(count - 1 - n)] *= w;
        }
    }
    // lowPass divides by this sum, so a constant signal passes at its own level.
    for (double tap : m_taps)
        m_tapSum += tap;
    resetFilterHistory();
}

// Puts half a filter length of silence ahead of the stream, so that the first filtered frame is
// centred on the first input frame. For 269 taps that is 134 frames, or 268 zeros for two
// channels.
void KPCMConverter::resetFilterHistory() {
    m_filterHistory.clear();
    if (!m_taps.empty())
        m_filterHistory.assign(size_t((m_taps.size() - 1) / 2) * 2, 0);
}

// A carried frame is two doubles, 16 bytes.
uint64_t KPCMConverter::tailFrameCount() const { return m_tailFrames->length() / (2 * sizeof(double)); }

// Forgets the sound carried between samples, so that the next one is not joined to what came
// before. The types and the filter itself stay.
void KPCMConverter::clearPending() {
    m_tailFrames->setLength(0);
    m_tailIsAnchorOnly = false;
    resetFilterHistory();
}

// The order of the steps matters: rate and depth conversion assume exactly two channels, and the
// rate step reads and writes at the input depth, so depth comes last. A step that returns null
// ends the chain. Without an output type the sample comes back unchanged.
KSmartPtr<KMediaSample> KPCMConverter::convertSample(KMediaSample* sample) {
    if (!sample || !sample->buffer())
        return nullptr;
    KSmartPtr<KMediaSample> current(sample);
    if (!m_outputType)
        return current;
    if (m_convertChannels && current)
        current = convertChannels(current);
    if (m_convertRate && current)
        current = convertRate(current);
    if (m_outputDepth != m_inputDepth && current)
        current = convertDepth(current);
    return current;
}

KSmartPtr<KMediaSample> KPCMConverter::convertChannels(KMediaSample* sample) {
    const uint64_t bytesPerSample = uint64_t(m_inputDepth / 8);
    const uint64_t inFrame = bytesPerSample * uint64_t(m_inputChannels);
    // Integer division drops an incomplete frame at the end.
    const uint64_t frames = sample->buffer()->length() / inFrame;
    KSmartPtr<KMediaSampleBuffer> buffer = m_bufferPool->dequeueBuffer();
    if (buffer->setLength(frames * 2 * bytesPerSample) < 0)
        return nullptr;
    const uint8_t* in = static_cast<const uint8_t*>(sample->buffer()->bytes());
    uint8_t* out = static_cast<uint8_t*>(buffer->mutableBytes());
    // Keeps the first two channels of each frame and leaves out the others without mixing them in.
    // With 6 channels of 16 bits, 4 of every 12 bytes are copied.
    for (uint64_t i = 0; i < frames; i++)
        std::memcpy(out + i * 2 * bytesPerSample, in + i * inFrame, 2 * bytesPerSample);
    KSmartPtr<KMediaType> type = KMediaType::pcmTypeWithChannels(2, int32_t(m_inputRate), int32_t(m_inputDepth));
    return stepSample(type, buffer, sample->carriesTimestamp(), sample->timestamp());
}

// Appends n stereo frames to the history, filters as many positions as have a full set of taps,
// and keeps the remainder for the next call.
void KPCMConverter::lowPass(const uint8_t* frames, uint64_t n, std::vector<double>& filtered) {
    const uint64_t bytesPerSample = uint64_t(m_inputDepth / 8);
    for (uint64_t i = 0; i < n * 2; i++)
        m_filterHistory.push_back(readSample(frames + i * bytesPerSample, m_inputDepth));
    const uint64_t taps = m_taps.size();
    const uint64_t held = m_filterHistory.size() / 2;
    // Too little input so far: filtered stays empty, the history keeps the frames, and convertRate
    // puts out no frames this time.
    if (held < taps)
        return;
    // With 269 taps and 134 frames of silence, a first 960 frames make 1094 held and 826 filtered.
    // The 268 kept then let each further 960 give 960.
    const uint64_t count = held - (taps - 1);
    filtered.resize(size_t(count * 2));
    const int64_t* h = m_filterHistory.data();
    // Kept unrounded: the interpolation rounds once, as it does for unfiltered input.
    for (uint64_t t = 0; t < count; t++) {
        double left = 0, right = 0;
        for (uint64_t k = 0; k < taps; k++) {
            // The taps are symmetric, so running them forwards over the history gives the same
            // result as a reversed convolution.
            left += double(h[2 * (t + k)]) * m_taps[k];
            right += double(h[2 * (t + k) + 1]) * m_taps[k];
        }
        filtered[2 * t] = left / m_tapSum;
        filtered[2 * t + 1] = right / m_tapSum;
    }
    // Drops the frames no later position needs; the last taps - 1 stay.
    m_filterHistory.erase(m_filterHistory.begin(), m_filterHistory.begin() + ptrdiff_t(count * 2));
}

// Changes the rate by up / down: linear interpolation to L times the rate, then every Mth frame of
// that is output. Frames not yet due are carried in m_tailFrames, so sample borders leave no gap.
KSmartPtr<KMediaSample> KPCMConverter::convertRate(KMediaSample* sample) {
    const uint64_t bytesPerSample = uint64_t(m_inputDepth / 8);
    const uint64_t frameBytes = 2 * bytesPerSample;
    const uint64_t inputFrames = sample->buffer()->length() / frameBytes;
    const uint8_t* in = static_cast<const uint8_t*>(sample->buffer()->bytes());
    KSmartPtr<KMediaType> type = KMediaType::pcmTypeWithChannels(2, int32_t(m_outputRate), int32_t(m_inputDepth));
    KSmartPtr<KMediaSampleBuffer> buffer = m_bufferPool->dequeueBuffer();
    const bool timed = sample->carriesTimestamp();
    // The first frame put out may belong to input of earlier samples, so the time is moved back by
    // the duration still held then.
    const double timestamp = sample->timestamp() - m_timestampDrift;
    if (inputFrames == 0)
        return stepSample(type, buffer, timed, timestamp);

    // The frames the interpolation runs over: the input, or what the low-pass has made of it.
    // The low-pass runs at the input rate, before the interpolation: its cutoff is a fraction of
    // the input rate, and run over the upsampled stream it would pass L times that and let the
    // rate reduction fold the band above the output's Nyquist frequency back.
    std::vector<double> x;
    if (!m_taps.empty()) {
        lowPass(in, inputFrames, x);
    } else {
        x.resize(size_t(inputFrames * 2));
        for (uint64_t i = 0; i < inputFrames * 2; i++)
            x[i] = double(readSample(in + i * bytesPerSample, m_inputDepth));
    }
    const uint64_t n = x.size() / 2;
    uint64_t outputFrames = 0;
    if (n > 0) {
        const int64_t L = m_upFactor;
        const int64_t M = m_downFactor;
        // Frames of U are floored and clamped where they are output; the carried ones are kept
        // as computed, which gives the same output and lets filtered anchors stay unrounded.
        const double* tail = static_cast<const double*>(m_tailFrames->bytes());
        const uint64_t t = tailFrameCount();
        // The upsampled stream U is never held whole: a frame of it is made when it is needed.
        // U = the tail frames (unless only the anchor is left), then the grid over the anchors
        // B = [last tail frame, x...] from grid position 1, or over x from position 0.
        const uint64_t prefix = (t > 0 && !m_tailIsAnchorOnly) ? t : 0;
        const uint64_t offset = t > 0 ? 1 : 0;
        const uint64_t anchors = n + offset;
        // The number of frames U has now. Doubling the rate (L = 2, M = 1), a first 3 frames give
        // 2 x 2 + 1 = 5; the next 3 have the old last frame as extra anchor and give 2 x 3 = 6.
        const uint64_t e = prefix + uint64_t(L) * (anchors - 1) + 1 - offset;
        auto anchor = [&](uint64_t a, int c) -> double {
            if (offset) {
                if (a == 0)
                    return tail[2 * (t - 1) + uint64_t(c)];
                return x[2 * (a - 1) + uint64_t(c)];
            }
            return x[2 * a + uint64_t(c)];
        };
        // Computes one frame of U. For L = 160, grid position 200 lies at a = 1, k = 40, so it is
        // 0.75 of anchor 1 plus 0.25 of anchor 2. The last grid position has k = 0, so anchor(a +
        // 1) never runs past the end.
        auto frameOfU = [&](uint64_t index, double out[2]) {
            if (index < prefix) {
                out[0] = tail[2 * index];
                out[1] = tail[2 * index + 1];
                return;
            }
            const uint64_t g = index - prefix + offset;
            const uint64_t a = g / uint64_t(L);
            const uint64_t k = g % uint64_t(L);
            for (int c = 0; c < 2; c++) {
                if (k == 0) {
                    out[c] = anchor(a, c);
                } else {
                    out[c] = m_weights[2 * (k - 1)] * anchor(a, c) + m_weights[2 * (k - 1) + 1] * anchor(a + 1, c);
                }
            }
        };
        const uint64_t m = e / uint64_t(M);
        if (buffer->setLength(m * frameBytes) < 0)
            return nullptr;
        uint8_t* out = static_cast<uint8_t*>(buffer->mutableBytes());
        double frame[2];
        for (uint64_t i = 0; i < m; i++) {
            // Index 0 is always due, because the carried tail begins at the first frame the
            // previous call did not output.
            frameOfU(i * uint64_t(M), frame);
            writeSample(out + i * frameBytes, m_inputDepth, clampSample(frame[0], m_inputDepth));
            writeSample(out + i * frameBytes + bytesPerSample, m_inputDepth, clampSample(frame[1], m_inputDepth));
        }
        std::vector<double> carried;
        // Carries the frames from M * m on. For 441 frames from 44100 to 48000, e is 70401 and m
        // is 478, so 70401 - 70266 = 135 are carried. When nothing is left over, the last frame is
        // still kept as the anchor the next interpolation starts from.
        const uint64_t from = (e == uint64_t(M) * m) ? e - 1 : uint64_t(M) * m;
        for (uint64_t i = from; i < e; i++) {
            frameOfU(i, frame);
            carried.push_back(frame[0]);
            carried.push_back(frame[1]);
        }
        // Tells the next call that the kept frame has already been passed and must not be counted
        // in U again.
        m_tailIsAnchorOnly = e == uint64_t(M) * m;
        // Replaced only now, after the loops: frameOfU reads the old tail through a pointer into
        // this very buffer.
        m_tailFrames->setLength(0);
        m_tailFrames->appendBytes(carried.data(), carried.size() * sizeof(double));
        outputFrames = m;
    }
    // Adds the input time taken minus the output time given. When the low-pass held everything
    // back, outputFrames is 0 and the whole input duration counts as held.
    if (timed)
        m_timestampDrift += double(inputFrames) / double(m_inputRate) - double(outputFrames) / double(m_outputRate);
    return stepSample(type, buffer, timed, timestamp);
}

// Converts stereo between 16 and 32 bits, one sample value at a time.
KSmartPtr<KMediaSample> KPCMConverter::convertDepth(KMediaSample* sample) {
    const uint64_t inBytes = uint64_t(m_inputDepth / 8);
    const uint64_t outBytes = uint64_t(m_outputDepth / 8);
    const uint64_t frames = sample->buffer()->length() / (2 * inBytes);
    KSmartPtr<KMediaSampleBuffer> buffer = m_bufferPool->dequeueBuffer();
    if (buffer->setLength(frames * 2 * outBytes) < 0)
        return nullptr;
    const uint8_t* in = static_cast<const uint8_t*>(sample->buffer()->bytes());
    uint8_t* out = static_cast<uint8_t*>(buffer->mutableBytes());
    for (uint64_t i = 0; i < frames * 2; i++) {
        const int64_t s = readSample(in + i * inBytes, m_inputDepth);
        if (m_inputDepth == 32) {
            // Keeps the upper half, which rounds down: -1 stays -1.
            writeSample(out + i * outBytes, 16, s >> 16);
        } else {
            // Repeats the 16 bits in both halves, so full scale maps to nearly full scale: 0x7FFF
            // becomes 0x7FFF7FFF. The cast to uint16_t first strips the sign extension, which
            // would otherwise overwrite the upper half with ones for negative values. Shifting
            // back by 16 returns the original.
            const uint32_t pattern = uint32_t(uint16_t(s));
            writeSample(out + i * outBytes, 32, int64_t(int32_t((pattern << 16) | pattern)));
        }
    }
    KMediaType* rateType = sample->type();
    // The rate comes from the sample's own type, which the rate step has set if it ran.
    const int32_t rate = rateType ? rateType->intForKey(kKMediaTypeSampleRate) : int32_t(m_outputRate);
    KSmartPtr<KMediaType> type = KMediaType::pcmTypeWithChannels(2, rate, int32_t(m_outputDepth));
    return stepSample(type, buffer, sample->carriesTimestamp(), sample->timestamp());
}
