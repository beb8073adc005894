// Throughput of Apple's encrypted RFB transport: the reader that unwraps the server's packets
// (decryption, SHA-1 digest, copy out) and the writer that wraps the client's, beside OpenSSL's
// AES-128-CBC alone on the same bytes, the baseline. What the transport adds over the bare
// cipher is mostly the digest of every packet.
#include "KeFoundationRegistry.h"
#include "RFBAppleEncryptedInputStream.h"
#include "RFBNetworkDest.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "crypto/KAESCryptorCBC.h"
#include "streams/KDataInputStream.h"
#include "streams/KDataOutputStream.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace {

// The writer and both decrypting benchmarks all start from this key and IV, so a change here
// reaches every side at once. With a key that differed on one side, the packets could not be read
// back.
const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                          0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
const uint8_t kIV[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// The payload of one pass: 8 MiB in writes of 32 KiB, the largest a packet carries.
const size_t kPassBytes = 8u << 20;
// Must divide kPassBytes evenly, because the write loops always pass a full kWriteSize and have no
// shorter last write: 8,388,608 / 32,768 = 256 writes. With an uneven size the last write would
// run past the end of the payload.
const size_t kWriteSize = 32768;

struct Wire {
    std::vector<uint8_t> payload;
    KSmartPtr<KMutableData> packets;

    Wire() : payload(kPassBytes) {
        setLogSink([](int32_t, const char*, const void*, const char*) {});
        registerKeFoundationClasses();
        // 131 is odd, so the low byte runs through all 256 values before it repeats: 7, 138, 13
        // (269 - 256) and so on.
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = uint8_t(i * 131 + 7);
        packets = KMutableData::mutableData();
        KSmartPtr<KDataOutputStream> output = KDataOutputStream::initWithData(packets.get());
        KSmartPtr<RFBNetworkDest> writer = RFBNetworkDest::destWithStream(output.get());
        // Set before the first write, so that the whole recording goes through the cipher.
        writer->setPacketCipher(KAESCryptorCBC::cryptorWithKey(kKey, 128, kIV).get());
        for (size_t at = 0; at < payload.size(); at += kWriteSize)
            writer->writeBytes(payload.data() + at, kWriteSize);
    }
};

// Built on the first call and then shared. Each benchmark calls this ahead of its timed loop, so
// the recording is never part of a measurement.
const Wire& wire() {
    static const Wire w;
    return w;
}

void BM_AppleEncryptedStreamRead(benchmark::State& state) {
    const Wire& w = wire();
    std::vector<uint8_t> out(kPassBytes);
    for (auto _ : state) {
        // Reading uses up the input and advances the CBC chain, so each pass needs a new stream
        // and a new cryptor that starts again at kIV.
        KSmartPtr<KDataInputStream> input =
            KDataInputStream::inputStreamWithBytes(w.packets->bytes(), w.packets->length());
        KSmartPtr<RFBAppleEncryptedInputStream> stream =
            kNew<RFBAppleEncryptedInputStream>(input.get(), KAESCryptorCBC::cryptorWithKey(kKey, 128, kIV).get());
        uint64_t n = 0;
        if (stream->readFully(out.data(), out.size(), &n) != KResultOK || n != out.size())
            state.SkipWithError("the packets did not read back");
        benchmark::DoNotOptimize(out.data());
    }
    // Counts payload bytes, not packet bytes, as the other two benchmarks do, so the three rates
    // compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPassBytes));
}
BENCHMARK(BM_AppleEncryptedStreamRead)->Unit(benchmark::kMillisecond);

void BM_AppleEncryptedStreamWrite(benchmark::State& state) {
    const Wire& w = wire();
    for (auto _ : state) {
        // The same payload in the same writes gives the recorded length, so that is the capacity
        // asked for.
        KSmartPtr<KMutableData> packets = KMutableData::dataWithCapacity(w.packets->length());
        KSmartPtr<KDataOutputStream> output = KDataOutputStream::initWithData(packets.get());
        KSmartPtr<RFBNetworkDest> writer = RFBNetworkDest::destWithStream(output.get());
        writer->setPacketCipher(KAESCryptorCBC::cryptorWithKey(kKey, 128, kIV).get());
        for (size_t at = 0; at < w.payload.size(); at += kWriteSize)
            if (writer->writeBytes(w.payload.data() + at, kWriteSize) != KResultOK)
                state.SkipWithError("the writer failed");
        benchmark::DoNotOptimize(packets->bytes());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPassBytes));
}
BENCHMARK(BM_AppleEncryptedStreamWrite)->Unit(benchmark::kMillisecond);

// The baseline: OpenSSL's AES-128-CBC deciphering the same packet bytes in one call.
void BM_OpenSSLAES128CBCDecryptSameBytes(benchmark::State& state) {
    const Wire& w = wire();
    // Unpadded CBC works on whole 16-byte blocks, so a tail is dropped: 100 bytes would become 96.
    const size_t length = w.packets->length() / 16 * 16;
    std::vector<uint8_t> out(length + 16);
    for (auto _ : state) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, kKey, kIV);
        // With padding on, EVP_DecryptUpdate would hold back the last block for a final call, and
        // n would fall 16 short of length.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        int n = 0;
        if (EVP_DecryptUpdate(ctx, out.data(), &n, static_cast<const uint8_t*>(w.packets->bytes()), int(length)) != 1 ||
            size_t(n) != length)
            state.SkipWithError("OpenSSL failed");
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPassBytes));
}
BENCHMARK(BM_OpenSSLAES128CBCDecryptSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
