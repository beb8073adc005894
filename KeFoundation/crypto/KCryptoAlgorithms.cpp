/*
 * Fetches the OpenSSL digests and AES ciphers into one table on first use and answers later
 * requests from it. The pointers belong to the table, so callers must not free them. The two
 * update functions do the actual digest and cipher steps on contexts that the callers set up.
 */
#include "crypto/KCryptoAlgorithms.h"

namespace {

struct FetchedAlgorithms {
    // Indexed by the value of KDigestAlgorithm, so the order here must follow that enum. A failed
    // fetch leaves null in its slot.
    const EVP_MD* digests[4];
    // [key size index][0 ECB, 1 CBC]
    const EVP_CIPHER* aes[3][2];

    FetchedAlgorithms() {
        digests[0] = EVP_MD_fetch(nullptr, "MD5", nullptr);
        digests[1] = EVP_MD_fetch(nullptr, "SHA1", nullptr);
        digests[2] = EVP_MD_fetch(nullptr, "SHA2-224", nullptr);
        digests[3] = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
        static const char* const names[3][2] = {
            {"AES-128-ECB", "AES-128-CBC"}, {"AES-192-ECB", "AES-192-CBC"}, {"AES-256-ECB", "AES-256-CBC"}};
        for (int size = 0; size < 3; ++size)
            for (int mode = 0; mode < 2; ++mode)
                aes[size][mode] = EVP_CIPHER_fetch(nullptr, names[size][mode], nullptr);
    }
};

// Never destroyed: a static destructor that freed them could run before another object's that
// still hashes on its way out. The pointers stay reachable, so no leak is reported.
const FetchedAlgorithms& fetched() {
    // The language runs this initialisation once even when several threads arrive together.
    static const FetchedAlgorithms* algorithms = new FetchedAlgorithms();
    return *algorithms;
}

}  // namespace

const EVP_MD* kDigestAlgorithm(KDigestAlgorithm algorithm) { return fetched().digests[static_cast<int>(algorithm)]; }

const EVP_CIPHER* kAESCipherAlgorithm(int32_t keyBits, bool cbc) {
    int size;
    switch (keyBits) {
    case 128:
        size = 0;
        break;
    case 192:
        size = 1;
        break;
    case 256:
        size = 2;
        break;
    default:
        return nullptr;
    }
    return fetched().aes[size][cbc ? 1 : 0];
}

KResult kDigestUpdate(EVP_MD_CTX* context, bool usable, const void* bytes, uint64_t length) {
    if (!usable)
        return KResultFail;
    if (length == 0)
        return KResultOK;
    if (!bytes)
        return KResultInvalidArguments;
    return EVP_DigestUpdate(context, bytes, length) == 1 ? KResultOK : KResultFail;
}

int32_t kCipherUpdate(EVP_CIPHER_CTX* context, const void* input, uint64_t length, void* output) {
    // A multiple of every block size, far below INT_MAX.
    const uint64_t kChunk = uint64_t(1) << 30;
    const unsigned char* in = static_cast<const unsigned char*>(input);
    unsigned char* out = static_cast<unsigned char*>(output);
    while (length > 0) {
        // The bound keeps the cast to int in range: 2.5 GiB run as chunks of 1, 1 and 0.5 GiB.
        const int count = int(length < kChunk ? length : kChunk);
        int written = 0;
        // Fewer bytes out than in means the context kept some, as with a partial block. Chunks
        // finished before a failure stay in the output, so the caller has to discard them.
        if (EVP_CipherUpdate(context, out, &written, in, count) != 1 || written != count)
            return KResultFail;
        in += count;
        out += count;
        length -= uint64_t(count);
    }
    return 0;
}
