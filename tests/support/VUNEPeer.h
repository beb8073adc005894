// The tests' own VUNE server (tests/peers/vune-peer.py): the server side of the handshake with
// Diffie-Hellman authentication, session tokens, the stream cipher, session lists and the
// transport packets, with faults on request. The helper starts it on 127.0.0.1 on a free port,
// waits (bounded) until it listens, reads its log, and stops it.
//
//   VUNEPeer peer;
//   VUNEPeer::Options options;
//   options.sessions = "console,s2";
//   if (!peer.start(options))
//       SKIP_OR_FAIL_IN_CI() << peer.failure();
//   ... connect to 127.0.0.1:peer.port() ...
//   EXPECT_TRUE(peer.waitForLine("start", 20));
//
// The log lines are those the script's header lists; none holds a secret.
#pragma once

#include "ScriptPeer.h"
#include "TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class VUNEPeer : public ScriptPeer {
public:
    struct Options {
        std::string user = "vunetester";
        std::string password = "Vune-Pass-4Kp9-secret";
        std::string accessCode = "Access-Code-71zq";
        std::string version = "1.4.0";
        std::string authTypes = "6,5,9";
        std::string sessions;
        std::string os = "linux";
        std::string fault;
        std::string videoSize;         // WxH of the video channel's screen; the script's default when empty
        std::string videoFormat;       // the media format the video channel announces; KVS when empty
        std::string fileRoot;          // the folder the "FILE" channel serves; no file service when empty
        std::string videoCodec;        // "h264": H.264 is offered and sent when the client asks for it
        std::string soundCodec;        // "opus": the tone goes as Opus packets; PCM when empty
        double soundGap = 0;           // above 0: the tone plays twice, this many seconds apart
        int videoDisplays = 1;         // displays of videoSize side by side in the display information
        bool videoHiDPI = false;       // the displays have two pixels to the point
        bool videoHonourSize = false;  // the stream has the size a start of video asks for
        std::string videoCustom;       // "WxH": hasCustom, every stream of that size
        std::string videoPicture;      // "WxH": every stream announces pictures of that size and sends no frame
        bool videoFills = false;       // a KVS screen is painted in one colour on each request (fill())
        std::string videoEvents;       // "cursor,resizeable,lock": the video channel's reports (the script's header)
        bool kudp = false;             // also listen on KUDP (kudpPort()), through the tests' bridge
        bool bridgeListen = false;     // take KUDP sessions that the test bridges itself (bridgePort())
        std::string streamKey;         // the stream cipher's key of a cloud path; Diffie-Hellman's when empty
        std::string inputTypes;  // the input capabilities' types ("12,13" without fine wheel deltas); all when empty
        std::string inputTypesLater;  // a second capability message at once, these types and no shortcuts
        bool inputDenied = false;     // the input capabilities refuse this client's input
        std::string serverFeatures;   // the server information's features ("0,1": no input); "1" when empty
        int portFrom = 0;             // the first port tried (a server started again where one was); any when 0
    };

    // The KUDP port of a peer started with `kudp`, else 0.
    int kudpPort() const {
        const std::string text = PeerProcess::readWhole(runDirectory() + "/kudp-port");
        return text.empty() ? 0 : std::atoi(text.c_str());
    }

    // The loopback port of bridged KUDP sessions of a peer started with `bridgeListen`, else 0.
    int bridgePort() const {
        const std::string text = PeerProcess::readWhole(runDirectory() + "/bridge-port");
        return text.empty() ? 0 : std::atoi(text.c_str());
    }

    VUNEPeer() : ScriptPeer("the VUNE peer", "peer.err") {}

    // Asks a peer started with `videoFills` to paint its whole screen in that colour (0xRRGGBB);
    // it logs "video-fill colour=rrggbb sent=S", S its CLOCK_MONOTONIC seconds at the send.
    bool fill(unsigned long colour) const {
        char text[8];
        std::snprintf(text, sizeof text, "%06lx", colour & 0xFFFFFFul);
        const std::string path = runDirectory() + "/video-fill";
        std::FILE* file = std::fopen((path + ".tmp").c_str(), "w");
        if (!file)
            return false;
        const bool written = std::fputs(text, file) >= 0;
        return std::fclose(file) == 0 && written && std::rename((path + ".tmp").c_str(), path.c_str()) == 0;
    }

    // Starts the peer and waits up to `timeout` seconds until it listens. False, with failure()
    // saying why, when it does not.
    bool start(const Options& options, double timeout = 30.0) {
        if (!beginStart("velmora-vune-peer-", "vune-peer.py"))
            return false;
        // The secrets go in files only their owner reads, not on a command line.
        const std::string passwordFile = runDirectory() + "/password";
        const std::string codeFile = runDirectory() + "/access-code";
        if (!PeerProcess::writeSecret(passwordFile, options.password) ||
            !PeerProcess::writeSecret(codeFile, options.accessCode))
            return failWith("cannot write the secret files of the VUNE peer");
        std::vector<std::string> words = {script(),
                                          "--dir",
                                          runDirectory(),
                                          "--user",
                                          options.user,
                                          "--password-file",
                                          passwordFile,
                                          "--access-code-file",
                                          codeFile,
                                          "--version",
                                          options.version,
                                          "--auth-types",
                                          options.authTypes,
                                          "--os",
                                          options.os,
                                          "--port-from",
                                          std::to_string(options.portFrom)};
        if (!options.streamKey.empty()) {
            const std::string keyFile = runDirectory() + "/stream-key";
            if (!PeerProcess::writeSecret(keyFile, options.streamKey))
                return failWith("cannot write the stream key of the VUNE peer");
            words.push_back("--stream-key-file");
            words.push_back(keyFile);
        }
        if (options.bridgeListen)
            words.push_back("--bridge-listen");
        if (!options.inputTypes.empty()) {
            words.push_back("--input-types");
            words.push_back(options.inputTypes);
        }
        if (!options.inputTypesLater.empty()) {
            words.push_back("--input-types-later");
            words.push_back(options.inputTypesLater);
        }
        if (options.inputDenied)
            words.push_back("--input-denied");
        if (!options.serverFeatures.empty()) {
            words.push_back("--server-features");
            words.push_back(options.serverFeatures);
        }
        if (!options.sessions.empty()) {
            words.push_back("--sessions");
            words.push_back(options.sessions);
        }
        if (!options.fileRoot.empty()) {
            words.push_back("--file-root");
            words.push_back(options.fileRoot);
        }
        if (!options.fault.empty()) {
            words.push_back("--fault");
            words.push_back(options.fault);
        }
        if (!options.videoSize.empty()) {
            words.push_back("--video-size");
            words.push_back(options.videoSize);
        }
        if (!options.videoFormat.empty()) {
            words.push_back("--video-format");
            words.push_back(options.videoFormat);
        }
        if (!options.soundCodec.empty()) {
            words.push_back("--sound-codec");
            words.push_back(options.soundCodec);
        }
        if (options.soundGap > 0) {
            words.push_back("--sound-gap");
            words.push_back(std::to_string(options.soundGap));
        }
        if (!options.videoCodec.empty()) {
            words.push_back("--video-codec");
            words.push_back(options.videoCodec);
        }
        if (options.videoFills)
            words.push_back("--video-fills");
        if (!options.videoEvents.empty()) {
            words.push_back("--video-events");
            words.push_back(options.videoEvents);
        }
        if (options.videoDisplays != 1) {
            words.push_back("--video-displays");
            words.push_back(std::to_string(options.videoDisplays));
        }
        if (options.videoHiDPI)
            words.push_back("--video-hidpi");
        if (options.videoHonourSize)
            words.push_back("--video-honour-size");
        if (!options.videoCustom.empty()) {
            words.push_back("--video-custom");
            words.push_back(options.videoCustom);
        }
        if (!options.videoPicture.empty()) {
            words.push_back("--video-picture");
            words.push_back(options.videoPicture);
        }
        if (options.kudp) {
            // The bridge is a test tool of this build; VELMORA_VUNEKUDPBRIDGE names another one.
            const char* bridge = std::getenv("VELMORA_VUNEKUDPBRIDGE");
            if (!bridge || !*bridge)
                bridge = testpaths::vunekudpbridgeExecutable();
            if (!*bridge)
                return failWith("no KUDP bridge for the VUNE peer");
            words.push_back("--kudp-bridge");
            words.push_back(bridge);
        }
        return options.portFrom > 0 ? launch(words, timeout) : launchOnAnyPort(words, timeout);
    }
};
