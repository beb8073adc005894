// The tests' own RD Gateway (tests/peers/rdg-http-front.py): the gateway's HTTP transport, or
// RPC over HTTP, over TLS with Basic or NTLM for a user and password of the test's own, relaying
// the channel to the server the client names (a real xrdp on 127.0.0.1). The helper starts it on 127.0.0.1 on a
// free port, waits (bounded) until it listens, reads its log, and stops it.
//
//   RDGatewayFront gateway;
//   RDGatewayFront::Options options;
//   if (!gateway.start(options))
//       SKIP_OR_FAIL_IN_CI() << gateway.failure();
//   ... an entry for xrdp with an RD gateway at 127.0.0.1:gateway.port() ...
//   EXPECT_TRUE(gateway.waitForLine("channel host=", 20));
//
// The log lines are those the script's header lists; none holds a secret.
#pragma once

#include "ScriptPeer.h"

#include <string>
#include <vector>

class RDGatewayFront : public ScriptPeer {
public:
    struct Options {
        std::string user = "gwtester";
        std::string password = "Gw-Pass-4Kd9-secret";
        std::string auth = "both";         // the schemes offered: "basic", "ntlm" or "both"
        bool outChunked = false;           // the OUT channel's body in chunks instead of after the seed
        std::string transport = "http";    // "http", "rpc" (RPC over HTTP alone) or "both"
        int inWindow = 16384;              // the IN channel's window under RPC over HTTP
        bool refuseAuthorization = false;  // the tunnel's authorisation is refused (RPC over HTTP)
        std::string rpcPassword;           // another password for the calls' own NTLM (RPC over HTTP)
        std::string consent;               // the consent message of the tunnel answer (HTTP transport)
        std::string serviceMessage;        // a service message once the channel is open (HTTP transport)
        bool reauth = false;               // then a reauthentication message
        int64_t outLifetime = 0;           // the OUT channel's lifetime in bytes (RPC over HTTP; 0: 1 GiB)
    };

    RDGatewayFront() : ScriptPeer("the RD gateway front", "front.err") {}

    // Starts the front and waits up to `timeout` seconds until it listens. False, with failure()
    // saying why, when it does not.
    bool start(const Options& options, double timeout = 30.0) {
        if (!beginStart("velmora-rdg-front-", "rdg-http-front.py"))
            return false;
        // The password goes in a file only its owner reads, not on a command line.
        const std::string passwordFile = runDirectory() + "/password";
        if (!PeerProcess::writeSecret(passwordFile, options.password))
            return failWith("cannot write the password file of the RD gateway front");
        std::vector<std::string> words = {script(),
                                          "--dir",
                                          runDirectory(),
                                          "--user",
                                          options.user,
                                          "--password-file",
                                          passwordFile,
                                          "--auth",
                                          options.auth,
                                          "--transport",
                                          options.transport,
                                          "--in-window",
                                          std::to_string(options.inWindow),
                                          "--port-from",
                                          "0"};
        if (options.outChunked)
            words.push_back("--out-chunked");
        if (options.refuseAuthorization)
            words.push_back("--refuse-authorization");
        if (!options.consent.empty()) {
            words.push_back("--consent");
            words.push_back(options.consent);
        }
        if (options.reauth)
            words.push_back("--reauth");
        if (options.outLifetime > 0) {
            words.push_back("--out-lifetime");
            words.push_back(std::to_string(options.outLifetime));
        }
        if (!options.serviceMessage.empty()) {
            words.push_back("--service-message");
            words.push_back(options.serviceMessage);
        }
        if (!options.rpcPassword.empty()) {
            const std::string rpcPasswordFile = runDirectory() + "/rpc-password";
            if (!PeerProcess::writeSecret(rpcPasswordFile, options.rpcPassword))
                return failWith("cannot write the password file of the RD gateway front");
            words.push_back("--rpc-password-file");
            words.push_back(rpcPasswordFile);
        }
        return launchOnAnyPort(words, timeout);
    }
};
