// Throughput of the framework's SHA-256 and AES-128-CBC on 16 KiB buffers against OpenSSL's
// EVP interface driven directly, the baseline: the classes should cost no more than a few
// percent of call overhead on top of it.
#include "crypto/KAESCryptorCBC.h"
#include "crypto/KSHA.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace {

const size_t kBufferSize = 16384;

std::vector<uint8_t> patternBuffer() {
    std::vector<uint8_t> buffer(kBufferSize);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = uint8_t(i * 131 + 7);
    return buffer;
}

const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                          0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
const uint8_t kIV[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// ---- SHA-256

void BM_SHA256_KSHA(benchmark::State& state) {
    std::vector<uint8_t> buffer = patternBuffer();
    KSmartPtr<KSHA> sha = KSHA::sha256();
    uint8_t digest[32];
    for (auto _ : state) {
        sha->reset();
        sha->update(buffer.data(), buffer.size());
        sha->finalizeInto(digest, sizeof digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBufferSize));
}
BENCHMARK(BM_SHA256_KSHA);

void BM_SHA256_OneShot(benchmark::State& state) {
    std::vector<uint8_t> buffer = patternBuffer();
    for (auto _ : state) {
        KSmartPtr<KData> digest = sha256OfBytes(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(digest.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBufferSize));
}
BENCHMARK(BM_SHA256_OneShot);

void BM_SHA256_EVPBaseline(benchmark::State& state) {
    std::vector<uint8_t> buffer = patternBuffer();
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    uint8_t digest[32];
    for (auto _ : state) {
        EVP_DigestInit_ex(context, md, nullptr);
        EVP_DigestUpdate(context, buffer.data(), buffer.size());
        EVP_DigestFinal_ex(context, digest, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    EVP_MD_free(md);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBufferSize));
}
BENCHMARK(BM_SHA256_EVPBaseline);

// ---- AES-128-CBC: one long chain, 16 KiB per call, in place as the encrypting streams do.

void BM_AES128CBC_KAESCryptorCBC(benchmark::State& state) {
    std::vector<uint8_t> buffer = patternBuffer();
    KSmartPtr<KAESCryptorCBC> cryptor = KAESCryptorCBC::cryptorWithKey(kKey, 128, kIV);
    for (auto _ : state) {
        cryptor->encryptBytes(buffer.data(), buffer.size(), nullptr);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBufferSize));
}
BENCHMARK(BM_AES128CBC_KAESCryptorCBC);

void BM_AES128CBC_EVPBaseline(benchmark::State& state) {
    std::vector<uint8_t> buffer = patternBuffer();
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex2(context, cipher, kKey, kIV, nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    for (auto _ : state) {
        int written = 0;
        EVP_EncryptUpdate(context, buffer.data(), &written, buffer.data(), int(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBufferSize));
}
BENCHMARK(BM_AES128CBC_EVPBaseline);

}  // namespace

BENCHMARK_MAIN();
