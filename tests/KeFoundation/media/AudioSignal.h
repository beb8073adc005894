// Test signals and their measurement: tones, levels, the frequency of a tone, the SNR of a
// decoded signal against its source, and raw file helpers for the outside tools.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Interleaved 16-bit frames of a sine on every channel.
inline std::vector<int16_t> sineS16(double frequency, double amplitude, int rate, int channels, size_t frames,
                                    double phase = 0) {
    std::vector<int16_t> pcm(frames * size_t(channels));
    for (size_t i = 0; i < frames; i++) {
        const double v = amplitude * std::sin(2 * M_PI * frequency * double(i) / rate + phase);
        for (int c = 0; c < channels; c++)
            pcm[i * size_t(channels) + size_t(c)] = int16_t(std::lround(v));
    }
    return pcm;
}

// One channel of interleaved samples as doubles.
template <class T>
inline std::vector<double> channel(const std::vector<T>& interleaved, int channels, int which) {
    std::vector<double> out;
    for (size_t i = size_t(which); i < interleaved.size(); i += size_t(channels))
        out.push_back(double(interleaved[i]));
    return out;
}

inline double rms(const std::vector<double>& x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    if (from >= to)
        return 0;
    double sum = 0;
    for (size_t i = from; i < to; i++)
        sum += x[i] * x[i];
    return std::sqrt(sum / double(to - from));
}

// The amplitude of the component at `frequency` (a single-bin DFT over a Hann window).
inline double toneAmplitude(const std::vector<double>& x, double frequency, int rate, size_t from = 0,
                            size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    if (from >= to)
        return 0;
    double re = 0, im = 0, wsum = 0;
    const size_t n = to - from;
    for (size_t i = 0; i < n; i++) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
        const double a = 2 * M_PI * frequency * double(i) / rate;
        re += w * x[from + i] * std::cos(a);
        im += w * x[from + i] * std::sin(a);
        wsum += w;
    }
    return 2 * std::sqrt(re * re + im * im) / wsum;
}

// The strongest frequency between low and high in steps of `step` Hz, refined to 1 Hz.
inline double dominantFrequency(const std::vector<double>& x, int rate, double low, double high, double step,
                                size_t from = 0, size_t to = SIZE_MAX) {
    double best = low, bestAmplitude = -1;
    for (double f = low; f <= high; f += step) {
        const double a = toneAmplitude(x, f, rate, from, to);
        if (a > bestAmplitude) {
            bestAmplitude = a;
            best = f;
        }
    }
    const double coarse = best;
    for (double f = coarse - step; f <= coarse + step; f += 1) {
        const double a = toneAmplitude(x, f, rate, from, to);
        if (a > bestAmplitude) {
            bestAmplitude = a;
            best = f;
        }
    }
    return best;
}

// The SNR in dB of `decoded` against `reference` at the delay (0 .. maxDelay samples of
// `decoded`) and gain that fit best, over `count` samples from `start` of the reference.
inline double bestSNR(const std::vector<double>& reference, const std::vector<double>& decoded, size_t start,
                      size_t count, size_t maxDelay, size_t* delayOut = nullptr) {
    double best = -1000;
    for (size_t d = 0; d <= maxDelay; d++) {
        if (start + d + count > decoded.size() || start + count > reference.size())
            break;
        double signal = 0, noise = 0;
        for (size_t i = 0; i < count; i++) {
            const double r = reference[start + i];
            const double e = decoded[start + d + i] - r;
            signal += r * r;
            noise += e * e;
        }
        const double snr = 10 * std::log10(signal / std::max(noise, 1e-9));
        if (snr > best) {
            best = snr;
            if (delayOut)
                *delayOut = d;
        }
    }
    return best;
}

inline bool writeFile(const std::string& path, const void* bytes, size_t length) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes, 1, length, f) == length;
    return std::fclose(f) == 0 && ok;
}

inline std::string readFile(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

template <class T>
inline std::vector<T> samplesOf(const std::string& bytes) {
    std::vector<T> out(bytes.size() / sizeof(T));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
    return out;
}

}  // namespace
