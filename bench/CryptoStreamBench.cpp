// Throughput of the encrypting streams (AES-128-CBC records) for 16 KiB writes and reads,
// against OpenSSL's EVP interface driven directly on the same bytes, the baseline. The stream
// adds a record header, a fill block, random bytes and a copy per record on top of the
// cipher; the ratios printed at the end say what that costs.
#include "KeFoundationRegistry.h"
#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KOutputStream.h"
#include "crypto/KCryptInputStream.h"
#include "crypto/KCryptOutputStream.h"
#include "streams/KDataOutputStream.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const size_t kWriteSize = 16384;
// Ciphertext enough for many reads before the reader has to be made again.
const size_t kReadPass = 1024;

const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                          0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

std::vector<uint8_t> patternBuffer(size_t size) {
    std::vector<uint8_t> buffer(size);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = uint8_t(i * 131 + 7);
    return buffer;
}

KSmartPtr<KData> keyData() { return KData::dataWithBytes(kKey, sizeof kKey); }

K_CLASS_STATICS(DiscardingOutputStream);

// Takes every write and keeps nothing, so that only the stream's own work is measured.
class DiscardingOutputStream : public KInherits<KOutputStream, DiscardingOutputStream_statics::typeNameVal> {
public:
    KResult write(const void* bytes, uint64_t length) override {
        benchmark::DoNotOptimize(bytes);
        taken += length;
        return KResultOK;
    }
    uint64_t taken = 0;
};

K_CLASS_STATICS(ReplayInputStream);

// Hands out one prepared run of ciphertext, as much as each read asks for, like a socket with
// plenty waiting.
class ReplayInputStream : public KInherits<KInputStream, ReplayInputStream_statics::typeNameVal> {
public:
    explicit ReplayInputStream(const std::vector<uint8_t>* bytes) : m_bytes(bytes) {}
    KResult waitForData(double) override { return m_position < m_bytes->size() ? KResultOK : KResultEndOfStream; }
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override {
        if (m_position == m_bytes->size())
            return KResultEndOfStream;
        const uint64_t n = std::min<uint64_t>(capacity, m_bytes->size() - m_position);
        std::memcpy(buffer, m_bytes->data() + m_position, n);
        m_position += n;
        *length = n;
        return KResultOK;
    }

private:
    const std::vector<uint8_t>* m_bytes;
    size_t m_position = 0;
};

// ---- Writing

void BM_CryptOutputStream_Write16K(benchmark::State& state) {
    registerKeFoundationClasses();
    std::vector<uint8_t> plain = patternBuffer(kWriteSize);
    KSmartPtr<DiscardingOutputStream> sink = kNew<DiscardingOutputStream>();
    KSmartPtr<KCryptOutputStream> stream = kNew<KCryptOutputStream>(sink.get());
    stream->setKey(keyData());
    for (auto _ : state) {
        if (stream->write(plain.data(), plain.size()) != KResultOK) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWriteSize));
}
BENCHMARK(BM_CryptOutputStream_Write16K);

// The baseline: one EVP update per 16 KiB from the caller's bytes into a separate buffer, as
// the stream enciphers into its record buffer.
void BM_EVP_Encrypt16K(benchmark::State& state) {
    std::vector<uint8_t> plain = patternBuffer(kWriteSize);
    std::vector<uint8_t> cipher(kWriteSize + 32);
    EVP_CIPHER* aes = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const unsigned char zeroIV[16] = {};
    EVP_EncryptInit_ex2(context, aes, kKey, zeroIV, nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    for (auto _ : state) {
        int written = 0;
        EVP_EncryptUpdate(context, cipher.data(), &written, plain.data(), int(plain.size()));
        benchmark::DoNotOptimize(cipher.data());
    }
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(aes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWriteSize));
}
BENCHMARK(BM_EVP_Encrypt16K);

// ---- Reading

void BM_CryptInputStream_Read16K(benchmark::State& state) {
    registerKeFoundationClasses();
    std::vector<uint8_t> plain = patternBuffer(kWriteSize);
    KSmartPtr<KMutableData> cipherData = KMutableData::mutableData();
    {
        KSmartPtr<KDataOutputStream> sink = kNew<KDataOutputStream>(cipherData.get());
        KSmartPtr<KCryptOutputStream> writer = kNew<KCryptOutputStream>(sink.get());
        writer->setKey(keyData());
        for (size_t i = 0; i < kReadPass; ++i)
            writer->write(plain.data(), plain.size());
    }
    const uint8_t* cipherBytes = static_cast<const uint8_t*>(cipherData->bytes());
    const std::vector<uint8_t> cipher(cipherBytes, cipherBytes + cipherData->length());
    std::vector<uint8_t> buffer(kWriteSize);

    KSmartPtr<KCryptInputStream> reader;
    size_t readsLeft = 0;
    for (auto _ : state) {
        if (readsLeft == 0) {
            state.PauseTiming();
            reader = kNew<KCryptInputStream>(kNew<ReplayInputStream>(&cipher).get());
            reader->setKey(keyData());
            readsLeft = kReadPass;
            state.ResumeTiming();
        }
        uint64_t n = 0;
        if (reader->readFully(buffer.data(), buffer.size(), &n) != KResultOK) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
        --readsLeft;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWriteSize));
}
BENCHMARK(BM_CryptInputStream_Read16K);

void BM_EVP_Decrypt16K(benchmark::State& state) {
    std::vector<uint8_t> cipher = patternBuffer(kWriteSize);
    std::vector<uint8_t> plain(kWriteSize + 32);
    EVP_CIPHER* aes = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const unsigned char zeroIV[16] = {};
    EVP_DecryptInit_ex2(context, aes, kKey, zeroIV, nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    for (auto _ : state) {
        int written = 0;
        EVP_DecryptUpdate(context, plain.data(), &written, cipher.data(), int(cipher.size()));
        benchmark::DoNotOptimize(plain.data());
    }
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(aes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWriteSize));
}
BENCHMARK(BM_EVP_Decrypt16K);

// Prints the usual table, then each stream's throughput as a share of its baseline's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto found = run.counters.find("bytes_per_second");
            if (found != run.counters.end() && run.run_type == Run::RT_Iteration)
                m_rates[run.benchmark_name()] = found->second;
        }
    }
    void printRatios() {
        const char* pairs[][2] = {{"BM_CryptOutputStream_Write16K", "BM_EVP_Encrypt16K"},
                                  {"BM_CryptInputStream_Read16K", "BM_EVP_Decrypt16K"}};
        for (const auto& pair : pairs) {
            auto measured = m_rates.find(pair[0]);
            auto baseline = m_rates.find(pair[1]);
            if (measured == m_rates.end() || baseline == m_rates.end() || baseline->second <= 0)
                continue;
            std::printf("%s: %.0f MB/s, %s: %.0f MB/s, ratio %.3f\n", pair[0], measured->second / 1e6, pair[1],
                        baseline->second / 1e6, measured->second / baseline->second);
        }
    }

private:
    std::map<std::string, double> m_rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
