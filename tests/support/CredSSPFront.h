// The tests' own network-level authentication front (tests/peers/credssp-front.py) before a real
// xrdp: it answers the client's X.224 request with HYBRID (or HYBRID_EX), runs the server side
// of CredSSP with NTLMv2 for a user and password of the test's own, then relays the session to
// xrdp over a TLS connection of its own. The helper starts it on 127.0.0.1 on a free port,
// waits (bounded) until it listens, reads its log, and stops it.
//
//   CredSSPFront front;
//   CredSSPFront::Options options;
//   options.targetPort = xrdpPeer().port("XRDP_TLS_PORT");
//   if (!front.start(options))
//       SKIP_OR_FAIL_IN_CI() << front.failure();
//   ... connect the client to 127.0.0.1:front.port() with options.user / options.password ...
//   EXPECT_TRUE(front.waitForLine("credentials", 20));
//
// The log lines are those the script's header lists; none holds a secret.
#pragma once

#include "ScriptPeer.h"

#include <string>
#include <vector>

class CredSSPFront : public ScriptPeer {
public:
    struct Options {
        std::string user = "nlatester";
        std::string password = "Nla-Pass-7Qx2-secret";
        int credsspVersion = 6;
        bool hybridEx = false;
        bool swapKey = false;
        bool denyAuthorization = false;  // with hybridEx: the authorization result is ACCESS_DENIED
        // The form of the NTLM messages the front takes: "either", "spnego" or "ntlm" (bare).
        std::string negoTokens = "either";
        int targetPort = 0;
    };

    CredSSPFront() : ScriptPeer("the CredSSP front", "front.err") {}

    // Starts the front and waits up to `timeout` seconds until it listens. False, with failure()
    // saying why, when it does not.
    bool start(const Options& options, double timeout = 30.0) {
        if (options.targetPort <= 0) {
            stop();
            return failWith("the CredSSP front has no server to relay to");
        }
        if (!beginStart("velmora-credssp-front-", "credssp-front.py"))
            return false;
        // The password goes in a file only its owner reads, not on a command line.
        const std::string passwordFile = runDirectory() + "/password";
        if (!PeerProcess::writeSecret(passwordFile, options.password))
            return failWith("cannot write the password file of the CredSSP front");
        std::vector<std::string> words = {script(),
                                          "--dir",
                                          runDirectory(),
                                          "--user",
                                          options.user,
                                          "--password-file",
                                          passwordFile,
                                          "--credssp-version",
                                          std::to_string(options.credsspVersion),
                                          "--target-port",
                                          std::to_string(options.targetPort),
                                          "--port-from",
                                          "0"};
        if (options.hybridEx)
            words.push_back("--hybrid-ex");
        if (options.swapKey)
            words.push_back("--swap-key");
        if (options.denyAuthorization)
            words.push_back("--deny-authorization");
        words.push_back("--nego-tokens");
        words.push_back(options.negoTokens);
        return launchOnAnyPort(words, timeout);
    }
};
