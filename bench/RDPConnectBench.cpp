// Connection time of the RDP core against xrdp on loopback (TLS security layer, started by the
// peer script in a run directory of the benchmark's own): the whole sequence to the active
// session, beside the baseline of the same server's TCP connect, X.224 negotiation and TLS
// handshake alone, made with the same TLS stream.
#include "BenchXrdp.h"
#include "RDPConnectionPDU.h"
#include "RDPCoreRegistry.h"
#include "RDPTransport.h"
#include "rdpInstance.h"

#include "KKeychainMemory.h"
#include "connection/VLRemoteConnector.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

BenchXrdp gXrdp;

KSmartPtr<VLRemoteConnector> openConnector(KKeychainMemory* keychain) {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KSTR("xrdp"), KSTR("127.0.0.1"), keychain);
    entry->setPort(gXrdp.port);
    KSmartPtr<VLRemoteConnector> connector = VLRemoteConnector::connectorWithSettings(entry.get(), nullptr, nullptr, 0);
    if (connector->openConnection(false) != KResultOK)
        return nullptr;
    return connector;
}

// Baseline: TCP, the X.224 negotiation of TLS and the TLS handshake.
void BM_TCPAndTLSHandshake(benchmark::State& state) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    for (auto _ : state) {
        KSmartPtr<VLRemoteConnector> connector = openConnector(keychain);
        if (!connector) {
            state.SkipWithError("no connection to xrdp");
            return;
        }
        rdpTransport transport(connector->inputStream(), connector->outputStream());
        rdpX224ConnectionRequest request;
        request.requestedProtocols = kRDPProtocolSSL;
        const std::vector<uint8_t> bytes = request.encode();
        rdpReceivedPDU reply;
        if (transport.write(bytes.data(), bytes.size()) != KResultOK ||
            transport.readPDU(&reply, rdpTransport::now() + 10) != KResultOK ||
            transport.startTLS(KSTR("127.0.0.1"), [](KSSLCertificate*) { return true; }) != KResultOK) {
            state.SkipWithError("the TLS handshake with xrdp failed");
            return;
        }
        transport.abort();
    }
}

// The whole connection sequence to the active session.
void BM_ConnectToActive(benchmark::State& state) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    for (auto _ : state) {
        KSmartPtr<VLRemoteConnector> connector = openConnector(keychain);
        if (!connector) {
            state.SkipWithError("no connection to xrdp");
            return;
        }
        KSmartPtr<rdpInstance> instance = kNew<rdpInstance>();
        instance->contextNew(128);
        rdpSettings* s = instance->settings();
        s->serverHostname = "127.0.0.1";
        s->serverPort = uint32_t(gXrdp.port);
        s->username = gXrdp.user;
        s->password = gXrdp.password;
        s->autoLogonEnabled = true;
        s->nlaSecurity = false;
        s->ignoreCertificate = true;
        s->desktopWidth = 800;
        s->desktopHeight = 600;
        if (instance->connect(connector.get(), 30) != KResultOK) {
            state.SkipWithError("the connection to xrdp did not become active");
            return;
        }
        state.PauseTiming();
        instance->disconnect(true);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_TCPAndTLSHandshake)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_ConnectToActive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void quiet(int32_t, const char*, const void*, const char*) {}

}  // namespace

int main(int argc, char** argv) {
    registerRDPCoreClasses();
    setLogSink(quiet);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (::geteuid() != 0 || !gXrdp.start("velmora-rdpbench-", 21000, 22000)) {
        std::fprintf(stderr, "xrdp did not start (needs root), see %s/start.log\n", gXrdp.runDirectory.c_str());
        gXrdp.stop(true);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gXrdp.stop();
    return 0;
}
