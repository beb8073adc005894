/*
 * Checks a package file against a signature with a public key read from the application settings
 * on each call. The steps run in order: key, signature text, file contents, then the cryptographic
 * check; the first that fails logs a warning and returns null, so the package is read only once a
 * key and a signature are at hand. The OpenSSL objects are held by unique_ptr with the small
 * deleters below, which frees them on every early return.
 */
#include "updater/KCSVerifier.h"

#include "application/KAppSettings.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KString.h"
#include "crypto/KBase64.h"
#include "system/KFileManager.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>

const char kKCSVerifierPublicKeySetting[] = "updater.packagePublicKey";

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BIOFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::unique_ptr<EVP_PKEY, KeyFree> publicKey(KString* pem) {
    // A missing setting, an empty one and text that is not a PEM public key give the same null
    // result.
    const std::string text = pem ? pem->stdString(KStringEncodingUTF8) : std::string();
    if (text.empty())
        return nullptr;
    // The BIO reads the string's memory in place without copying it, so the text must outlive it;
    // the declaration order sees to that.
    std::unique_ptr<BIO, BIOFree> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    if (!bio)
        return nullptr;
    return std::unique_ptr<EVP_PKEY, KeyFree>(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

bool signatureVerifies(EVP_PKEY* key, KData* signature, KData* bytes) {
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // Ed25519 has its hash built in and signs the message itself.
    const EVP_MD* digest = EVP_PKEY_id(key) == EVP_PKEY_ED25519 ? nullptr : EVP_sha256();
    // The digest must be null for Ed25519, since OpenSSL refuses to set up such a key with one.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, digest, nullptr, key) != 1)
        return false;
    // The one-shot call is needed because Ed25519 cannot be fed in pieces, which is why the whole
    // package is in memory. The comparison with 1 matters: a mismatch gives 0, but other errors
    // may give negative values, which would count as true.
    return EVP_DigestVerify(context.get(), static_cast<const unsigned char*>(signature->bytes()), signature->length(),
                            static_cast<const unsigned char*>(bytes->bytes()), bytes->length()) == 1;
}

}  // namespace

KSmartPtr<KObject> KCSVerifier::verify(KString* packagePath, KObject* requirement, KString* signerName) {
    KSmartPtr<KString> pem =
        KAppSettings::stringForKey(KAppSettings::defaultSettings().get(), KSTR(kKCSVerifierPublicKeySetting).get());
    std::unique_ptr<EVP_PKEY, KeyFree> key = publicKey(pem.get());
    if (!key) {
        logMessage("CSVerifier", this, kLogWarn, "no usable package key in [%s].", kKCSVerifierPublicKeySetting);
        return nullptr;
    }
    // A requirement that is null or not a string ends with the same warning as an empty signature.
    auto* signatureText = kQueryClass<KString>(requirement);
    KSmartPtr<KMutableData> signature = signatureText ? base64DecodeString(signatureText) : nullptr;
    if (!signature || signature->length() == 0) {
        logMessage("CSVerifier", this, kLogWarn, "the package has no signature.");
        return nullptr;
    }
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    KSmartPtr<KData> bytes = files && packagePath ? files->contentsAtPath(packagePath) : nullptr;
    if (!bytes) {
        logMessage("CSVerifier", this, kLogWarn, "cannot read the package [%K].", packagePath);
        return nullptr;
    }
    if (!signatureVerifies(key.get(), signature.get(), bytes.get())) {
        logMessage("CSVerifier", this, kLogWarn, "the package is not signed by %K.", signerName);
        return nullptr;
    }
    // The caller gets back the path object it passed in, so null is the sole sign of refusal.
    return KSmartPtr<KObject>(packagePath);
}
