// The keychain's update time against its item count (1,000 and 10,000 items): one
// setGenericPasswordForService that replaces an existing item, in the keychain file (which
// encrypts the payload and writes the whole file with its backups at every change) and in the
// cloud keychain over an in-memory keychain and a local mirror (which also writes one item file
// and records the change). Baselines in the same run: writing the keychain file's bytes alone,
// serialised once beforehand, with the same rotation (the floor of a save), and the in-memory
// keychain's update (the floor of the matching and replacing).
#include "KKeychainCloud.h"
#include "KKeychainGeneric.h"
#include "KKeychainMemory.h"
#include "KeModulesRegistry.h"
#include "cloud/KCloudFileStorageDropbox.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "serialization/KPropertyListWriter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

const uint8_t kFileKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::string folder() {
    char pattern[] = "/tmp/velmora-keychain-bench-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    return pattern;
}

void quiet() {
    static const bool installed = [] {
        registerKeModulesClasses();
        setLogSink([](int32_t, const char*, const void*, const char*) {});
        return true;
    }();
    (void)installed;
}

void fill(KKeychain* keychain, int64_t count) {
    KSmartPtr<KData> secret = KData::dataWithBytes("a secret of some length", 23);
    for (int64_t i = 0; i < count; i++) {
        KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
        attributes->setObjectForKey(KString::stringWithUTF8Format("Velmora Computer: %lld", (long long)i),
                                    KSTR("label"));
        keychain->setGenericPasswordForService(KString::stringWithUTF8Format("uid-%lld", (long long)i), attributes,
                                               secret);
    }
}

// The items written straight into the store's files (payloads left clear, which both stores
// read), so that setting up 10,000 items does not cost 10,000 saves.
KSmartPtr<KMutableDictionary> item(int64_t i, bool fileForm) {
    KSmartPtr<KMutableDictionary> entry = KMutableDictionary::dictionary();
    KSmartPtr<KString> service = KString::stringWithUTF8Format("uid-%lld", (long long)i);
    KSmartPtr<KString> label = KString::stringWithUTF8Format("Velmora Computer: %lld", (long long)i);
    KSmartPtr<KData> secret = KData::dataWithBytes("a secret of some length", 23);
    if (fileForm) {
        entry->setObjectForKey(KSTR("kKKeychainGenericClassGenericPassword"), KSTR("kKKeychainGenericClass"));
        entry->setObjectForKey(service, KSTR("kKKeychainGenericService"));
        entry->setObjectForKey(label, KSTR("kKKeychainGenericLabel"));
        entry->setObjectForKey(secret, KSTR("kKKeychainGenericData"));
    } else {
        entry->setObjectForKey(KSTR("genericPassword"), KSTR("class"));
        entry->setObjectForKey(service, KSTR("service"));
        entry->setObjectForKey(label, KSTR("label"));
        entry->setObjectForKey(secret, KSTR("data"));
    }
    return entry;
}

void fillFile(const std::string& dir, int64_t count) {
    KSmartPtr<KMutableArray> items = KMutableArray::array();
    for (int64_t i = 0; i < count; i++)
        items->addObject(item(i, true));
    KPropertyListWriter::writeToFile(items, KString::stringWithStdString(dir + "/keychain.plist", KStringEncodingUTF8));
}

void fillMirror(const std::string& mirror, int64_t count) {
    std::system(("mkdir -p '" + mirror + "'").c_str());
    for (int64_t i = 0; i < count; i++)
        KPropertyListWriter::writeToFile(
            item(i, false), KString::stringWithUTF8Format("%s/item-%lld.credentials", mirror.c_str(), (long long)i));
}

void update(benchmark::State& state, KKeychain* keychain) {
    KSmartPtr<KData> secret = KData::dataWithBytes("another secret", 14);
    const int64_t count = state.range(0);
    int64_t i = 0;
    for (auto _ : state) {
        KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
        attributes->setObjectForKey(KSTR("Velmora Computer: changed"), KSTR("label"));
        const KResult result = keychain->setGenericPasswordForService(
            KString::stringWithUTF8Format("uid-%lld", (long long)(i++ % count)), attributes, secret);
        if (result != 0)
            state.SkipWithError("the update failed");
    }
    state.SetItemsProcessed(state.iterations());
}

KSmartPtr<KKeychainGeneric> openFile(const std::string& dir) {
    KSmartPtr<KKeychainGeneric> keychain = kNew<KKeychainGeneric>();
    keychain->setKeychainFilePath(KString::stringWithStdString(dir + "/keychain.plist", KStringEncodingUTF8),
                                  KData::dataWithBytes(kFileKey, 16),
                                  KString::stringWithStdString(dir + "/keychaininfo.plist", KStringEncodingUTF8));
    return keychain;
}

void BM_KeychainFileUpdate(benchmark::State& state) {
    quiet();
    const std::string dir = folder();
    fillFile(dir, state.range(0));
    KSmartPtr<KKeychainGeneric> keychain = openFile(dir);
    update(state, keychain);
    std::system(("rm -rf '" + dir + "'").c_str());
}

void BM_KeychainFileSaveFloor(benchmark::State& state) {
    quiet();
    const std::string dir = folder();
    fillFile(dir, state.range(0));
    KSmartPtr<KKeychainGeneric> keychain = openFile(dir);
    keychain->setGenericPassword(KData::dataWithBytes("x", 1), KSTR("x"));
    KSmartPtr<KData> bytes =
        KData::dataWithContentsOfFile(KString::stringWithStdString(dir + "/keychain.plist", KStringEncodingUTF8));
    KSmartPtr<KString> path = KString::stringWithStdString(dir + "/floor.plist", KStringEncodingUTF8);
    for (auto _ : state)
        KKeychainGeneric::writeWithRotation(path, bytes, KKeychainGeneric::kGenerations);
    state.SetItemsProcessed(state.iterations());
    std::system(("rm -rf '" + dir + "'").c_str());
}

void BM_KeychainMemoryUpdate(benchmark::State& state) {
    quiet();
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    fill(keychain, state.range(0));
    update(state, keychain);
}

void BM_CloudKeychainUpdate(benchmark::State& state) {
    quiet();
    const std::string dir = folder();
    fillMirror(dir + "/mirror", state.range(0));
    KSmartPtr<KCloudFileStorageDropbox> storage = kNew<KCloudFileStorageDropbox>();
    storage->setCloudConnection(nullptr);
    storage->setType(KCloudFileStorageTypeLocal);
    storage->setLocalPath(KString::stringWithStdString(dir + "/mirror", KStringEncodingUTF8));
    storage->setSyncEnabled(true, nullptr);
    KSmartPtr<KKeychainMemory> local = kNew<KKeychainMemory>();
    KSmartPtr<KKeychainCloud> keychain = kNew<KKeychainCloud>(local.get());
    keychain->setCloudStorage(storage, KSTR("/"));
    if (keychain->setPassword(KSTR("bench pass phrase"), true) != 0) {
        state.SkipWithError("the cloud keychain did not start");
        return;
    }
    if (keychain->cloudItemCount() != state.range(0))
        state.SkipWithError("the cloud items were not loaded");
    update(state, keychain);
    keychain->setCloudStorage(nullptr, nullptr);
    storage->setSyncEnabled(false, nullptr);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace

BENCHMARK(BM_KeychainFileUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeychainFileSaveFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeychainMemoryUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloudKeychainUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
