// A small RDP client for the tests against xrdp: the core's instance over a connector to
// 127.0.0.1 (optionally through an SSH server), client operations that record what the core
// asked, and a session loop that pumps rdp_check_fds within a time limit.
#pragma once

#include "rdpInstance.h"

#include "KKeychainMemory.h"
#include "KSSLCertificate.h"
#include "connection/VLRemoteConnector.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"

#include <poll.h>

#include <chrono>
#include <string>
#include <thread>

K_CLASS_STATICS(RDPTestOps);

class RDPTestOps : public KInheritsImplements1<KObject, MRDPOps, RDPTestOps_statics::typeNameVal> {
public:
    int32_t preConnect(rdpInstance*) override {
        ++preConnects;
        return 0;
    }
    bool postConnect(rdpInstance*) override {
        ++postConnects;
        return true;
    }
    bool authenticate(KSmartPtr<KString>* username, KSmartPtr<KString>* password, KSmartPtr<KString>*) override {
        ++authentications;
        if (answerUser.empty())
            return false;
        *username = KString::stringWithUTF8String(answerUser.c_str());
        *password = KString::stringWithUTF8String(answerPassword.c_str());
        return true;
    }
    bool verifyCertificate(const rdpHostAndPort& hostAndPort, KSSLCertificate* certificate) override {
        ++certificateQuestions;
        if (answerDelaySeconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(int(answerDelaySeconds * 1000)));
        certificateHost = (hostAndPort.host ? hostAndPort.host->UTF8String() : std::string()) + ":" +
                          std::to_string(hostAndPort.port);
        certificateName = certificate && certificate->subjectCommonName()
                              ? certificate->subjectCommonName()->UTF8String()
                              : std::string();
        return acceptCertificate;
    }
    int32_t receiveChannelData(rdpInstance*, uint16_t, const uint8_t*, size_t, uint32_t, size_t) override {
        ++channelChunks;
        return 0;
    }

    bool acceptCertificate = true;
    double answerDelaySeconds = 0;  // how long the owner takes to answer the certificate question
    std::string answerUser, answerPassword;
    int preConnects = 0, postConnects = 0, authentications = 0, certificateQuestions = 0, channelChunks = 0;
    std::string certificateHost, certificateName;
};

struct RDPXrdpClient {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RDPTestOps> ops = kNew<RDPTestOps>();
    KSmartPtr<rdpInstance> instance = kNew<rdpInstance>();
    KSmartPtr<VLRemoteConnector> connector;
    int paints = 0;
    int bitmaps = 0;

    RDPXrdpClient() {
        instance->setOps(ops.get());
        instance->contextNew(128);
        rdpSettings* s = instance->settings();
        s->serverHostname = "127.0.0.1";
        s->desktopWidth = 800;
        s->desktopHeight = 600;
        s->colorDepth = 24;
        s->clientHostname = "velmora-test";
        s->autoLogonEnabled = true;
        s->nlaSecurity = false;
        instance->update()->BeginPaint.append([this](rdpContext*) { ++paints; });
        instance->update()->BitmapUpdate.append([this](const BITMAP_UPDATE*) { ++bitmaps; });
    }

    // Opens the connector's streams to the port (through the SSH server when given) and runs
    // the connection; the connect result.
    KResult connect(int port, SSHServerSettings* tunnel = nullptr, double timeout = 30) {
        rdpSettings* s = instance->settings();
        s->serverPort = uint32_t(port);
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeRDP"), KSTR("xrdp"), KSTR("127.0.0.1"), keychain);
        entry->setPort(port);
        connector = VLRemoteConnector::connectorWithSettings(entry.get(), tunnel, nullptr, 0);
        const KResult opened = connector->openConnection(false);
        if (opened != KResultOK)
            return opened;
        return instance->connect(connector.get(), timeout);
    }

    // Runs the session loop until `done` or the time runs out; false when the loop failed.
    template <class Done>
    bool pump(double seconds, Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            if (!instance->hasBufferedInput()) {
                const int fd = instance->readHandle();
                if (fd >= 0) {
                    struct pollfd wait = {fd, POLLIN, 0};
                    ::poll(&wait, 1, 20);
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            bool didWork = false;
            int32_t result = 0;
            if (rdp_check_fds(instance.get(), &didWork, &result) < 0)
                return done();
            if (instance->shallDisconnect())
                return done();
        }
        return done();
    }

    std::string error() {
        KSmartPtr<KString> text = instance->errorText();
        return std::string(resultDescription(instance->lastError())) + ": " + (text ? text->UTF8String() : "(none)");
    }
};
