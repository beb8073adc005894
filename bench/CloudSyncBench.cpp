// The cloud file storage's synchronisation of a folder of 10,000 files from the tests' own
// folder service (tests/peers/dropbox-peer.py, the own dialect over HTTPS on 127.0.0.1): the
// first pass into an empty mirror, and one change made in the cloud once the mirror is in step
// (long poll, listing from the cursor, one download). Baselines in the same run: the same number
// of download calls made one after another with the storage's HTTP message alone (the floor of
// the first pass), and one such call (the floor of a change).
#include "CloudTestLoop.h"
#include "DropboxPeer.h"
#include "KeModulesRegistry.h"
#include "cloud/KCloudFileStorageDropbox.h"
#include "cloud/KHTTPJSONMessage.h"
#include "cloud/VLGSConnection.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kFiles = 10000;

K_CLASS_STATICS(BenchEvents);
class BenchEvents : public KInherits<KObject, BenchEvents_statics::typeNameVal> {
public:
    void changed(KCloudFileStorage*, KString*) { ++changes; }
    void replied(KHTTPJSONMessage*, KObject*, KResult status, KResult error) {
        ++replies;
        if (status != 0 || error != 0)
            ++failures;
    }
    int changes = 0;
    int replies = 0;
    int failures = 0;
};

struct Setup {
    TemporaryDirectory pki;
    dropboxpeer::Peer peer;
    std::unique_ptr<cloudtest::MainThread> main;
    KSmartPtr<VLGSConnection> connection = kNew<VLGSConnection>();
    std::string base;
    bool ready = false;

    Setup() {
        registerKeModulesClasses();
        setLogSink([](int32_t, const char*, const void*, const char*) {});
        if (!pki.valid() || !dropboxpeer::makePKI(pki.path("")))
            return;
        setenv(dropboxpeer::kNamespaceVariable, pki.path("").c_str(), 1);
        setenv("SSL_CERT_FILE", pki.path("ca.pem").c_str(), 1);
        if (!peer.start("unused", 1000, 2.0))
            return;
        peer.order("/bulk", "{\"count\": " + std::to_string(kFiles) + ", \"prefix\": \"/entries/f\"}");
        main = std::make_unique<cloudtest::MainThread>();
        base = "https://127.0.0.1:" + std::to_string(peer.port()) + "/api/";
        connection->setupWithURL(KURL::URLWithString(KString::stringWithStdString(base, KStringEncodingUTF8)),
                                 KSTR("com.test.app"), KSTR("Velmora"), KSTR("1.2"), 0, nullptr, KSTR("dev-1"),
                                 KSTR("sw-1"));
        connection->setCredentials(KSTR("ann"), KSTR("0cc175b9c0f1b6a831c399e269772661"));
        connection->connectIfNeeded();
        ready = main->pumpUntil([&] { return connection->loginState() == VLGSLoginStateLoggedIn; }, 30);
    }
};

Setup& setup() {
    static Setup shared;
    return shared;
}

struct Mirror {
    TemporaryDirectory dir;
    KSmartPtr<KCloudFileStorageDropbox> storage = kNew<KCloudFileStorageDropbox>();
    KSmartPtr<BenchEvents> events = kNew<BenchEvents>();
    Mirror() {
        storage->setCloudConnection(setup().connection);
        storage->setType(KCloudFileStorageTypeCloud);
        storage->setLocalPath(dir.kpath("mirror"));
        storage->fileChangedListeners.push_back(kSelector(events.get(), &BenchEvents::changed));
    }
    ~Mirror() {
        storage->setSyncEnabled(false, nullptr);
        storage->removeListenersWithTarget(events.get());
    }
    bool sync() {
        storage->setSyncEnabled(true, nullptr);
        return setup().main->pumpUntil([&] { return storage->state() == KCloudFileStorageStateSynced; }, 600);
    }
};

void BM_SyncFirstPass(benchmark::State& state) {
    if (!setup().ready) {
        state.SkipWithError(setup().peer.failure().c_str());
        return;
    }
    for (auto _ : state) {
        Mirror mirror;
        const auto start = std::chrono::steady_clock::now();
        if (!mirror.sync())
            state.SkipWithError("the mirror did not come in step");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SyncOneChange(benchmark::State& state) {
    if (!setup().ready) {
        state.SkipWithError(setup().peer.failure().c_str());
        return;
    }
    Mirror mirror;
    if (!mirror.sync()) {
        state.SkipWithError("the mirror did not come in step");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const int before = mirror.events->changes;
        const auto start = std::chrono::steady_clock::now();
        setup().peer.order("/put", "{\"path\": \"/entries/f7\", \"data\": \"" +
                                       std::string(round++ % 2 ? "b25l" : "dHdv") + "\"}");
        if (!setup().main->pumpUntil([&] { return mirror.events->changes > before; }, 60))
            state.SkipWithError("the change did not arrive");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The floor: download calls one after another, without the storage.
void downloads(benchmark::State& state, int count) {
    if (!setup().ready) {
        state.SkipWithError(setup().peer.failure().c_str());
        return;
    }
    KSmartPtr<KString> url = KString::stringWithStdString(setup().base + "storage/download", KStringEncodingUTF8);
    for (auto _ : state) {
        KSmartPtr<BenchEvents> events = kNew<BenchEvents>();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; i++) {
            KSmartPtr<KMutableDictionary> arguments = KMutableDictionary::dictionary();
            arguments->setObjectForKey(KString::stringWithUTF8Format("/entries/f%d", i), KSTR("path"));
            KSmartPtr<KHTTPJSONMessage> message =
                kNew<KHTTPJSONMessage>(url, arguments, nullptr, KHTTPJSONMessageDownload);
            message->callbacks.push_back(kSelector(events.get(), &BenchEvents::replied));
            message->send();
            setup().main->pumpUntil([&] { return events->replies > i; }, 30);
        }
        if (events->failures > 0)
            state.SkipWithError("a download failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_DownloadCallsFloor(benchmark::State& state) { downloads(state, kFiles); }
void BM_OneDownloadCallFloor(benchmark::State& state) { downloads(state, 1); }

}  // namespace

BENCHMARK(BM_SyncFirstPass)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadCallsFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncOneChange)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDownloadCallFloor)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
