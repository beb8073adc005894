// Reads arbitrary bytes as the keychain's records: a keychain file (a property list of items,
// opened with a fixed file key and a fresh info file, then every item read back), and, sealed
// under fixed keys so that the parser sees them, a wrapped data key and an item payload. Any
// key or payload that opens has the lengths its format promises and lies within its blocks.
#include "FuzzQuiet.h"
#include "KKeychainGeneric.h"
#include "KKeychainKeyWrap.h"
#include "KeFoundationRegistry.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "crypto/KAESCryptorECB.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string gFolder;
const uint8_t kFileKey[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
const std::vector<uint8_t> kKey(32, 0x42);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeFoundationClasses();
    quietFuzzLog();
    char pattern[] = "/tmp/velmora-keychain-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    gFolder = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes as a keychain file.
    const std::string path = gFolder + "/keychain.plist";
    const std::string info = gFolder + "/keychaininfo.plist";
    for (const std::string& name : {path, info, path + ".1", path + ".2", path + ".3", path + ".4"})
        unlink(name.c_str());
    if (FILE* file = fopen(path.c_str(), "wb")) {
        fwrite(data, 1, size, file);
        fclose(file);
    }
    KSmartPtr<KKeychainGeneric> keychain = kNew<KKeychainGeneric>();
    if (keychain->setKeychainFilePath(KString::stringWithUTF8String(path.c_str()), KData::dataWithBytes(kFileKey, 16),
                                      KString::stringWithUTF8String(info.c_str())) == 0) {
        KSmartPtr<KArray> items;
        KSmartPtr<KMutableDictionary> everything = KMutableDictionary::dictionary();
        keychain->copyAllItemAttributes(everything, items);
        for (uint64_t i = 0; items && i < items->count(); i++) {
            KDictionary* attributes = kQueryClass<KDictionary>(items->objectPointerAtIndex(i));
            if (!attributes || attributes->objectForKey(KSTR("data")))
                std::abort();
            KSmartPtr<KData> payload;
            keychain->copyItemData(attributes, payload);
        }
    }

    // The bytes as the clear text of a wrapped key and of a payload.
    std::vector<uint8_t> plain(data, data + size);
    plain.resize((plain.size() + 15) / 16 * 16);
    KSmartPtr<KAESCryptorECB> aes = KAESCryptorECB::cryptorWithKey(kKey.data(), 256);
    if (!plain.empty() && aes->encryptBytes(plain.data(), plain.size(), plain.data()) != 0)
        std::abort();
    KSmartPtr<KData> sealed = KData::dataWithBytes(plain.data(), plain.size());
    std::vector<uint8_t> dataKey;
    if (KKeychainKeyWrap::unwrap(sealed, kKey, dataKey) == 0 && dataKey.size() != KKeychainKeyWrap::kKeyLength)
        std::abort();
    KSmartPtr<KData> payload;
    if (KKeychainKeyWrap::decryptPayload(sealed, kKey, payload) == 0 && (!payload || payload->length() >= plain.size()))
        std::abort();
    return 0;
}
