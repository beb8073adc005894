// The tests' own Dropbox-style folder service (tests/peers/dropbox-peer.py) over HTTPS on
// 127.0.0.1, with a test CA of its own, and the private mount namespace its tests run in: there
// the Dropbox host names (which must contain "dropbox" for the Dropbox dialect) resolve to
// 127.0.0.1 through an /etc/hosts of the test's, and OpenSSL trusts the test CA.
//
// The tests of the fixture run only inside that namespace; the runner test starts this test
// binary there (unshare, a bind mount over /etc/hosts) with a filter for them, or one runner a
// test so that each has a time bound of its own.
#pragma once

#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeFoundation/TestProcess.h"
#include "HTTPTestClient.h"
#include "ScriptPeer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace dropboxpeer {

constexpr char kAPIHost[] = "api.dropboxapi.test";
constexpr char kContentHost[] = "content.dropboxapi.test";
constexpr char kNotifyHost[] = "notify.dropboxapi.test";
constexpr char kNamespaceVariable[] = "VELMORA_DROPBOX_NAMESPACE";

// Where the runner put the CA, the certificate and the key; empty outside the namespace.
inline std::string pkiDirectory() {
    const char* dir = std::getenv(kNamespaceVariable);
    return dir ? dir : "";
}

// Makes the CA and a server certificate for the three hosts and 127.0.0.1 in `dir`.
inline bool makePKI(const std::string& dir) {
    const std::string san = "subjectAltName=DNS:" + std::string(kAPIHost) + ",DNS:" + kContentHost +
                            ",DNS:" + kNotifyHost + ",IP:127.0.0.1";
    const std::string commands[] = {
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Velmora Dropbox Test CA' -keyout " + dir +
            "/ca.key -out " + dir + "/ca.pem",
        "openssl req -new -newkey rsa:2048 -nodes -subj '/CN=" + std::string(kAPIHost) + "' -addext '" + san +
            "' -keyout " + dir + "/server.key -out " + dir + "/server.csr",
        "openssl x509 -req -days 2 -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
            "/ca.key -CAcreateserial -copy_extensions copy -out " + dir + "/server.pem",
    };
    for (const std::string& command : commands) {
        if (run(command) == "<failed>")
            return false;
    }
    return true;
}

// The runner: this binary again, in a mount namespace of its own where /etc/hosts names the
// three hosts, with `filter`. The child's output (for a failure message) and its success.
inline bool runInNamespace(const std::string& filter, std::string* output) {
    TemporaryDirectory dir;
    if (!dir.valid() || !makePKI(dir.path(""))) {
        *output = "the test PKI could not be made";
        return false;
    }
    const std::string hosts = dir.path("hosts");
    const std::string makeHosts = "cat /etc/hosts > " + hosts + " && echo '127.0.0.1 " + kAPIHost + " " + kContentHost +
                                  " " + kNotifyHost + "' >> " + hosts;
    if (run(makeHosts) == "<failed>") {
        *output = "no hosts file";
        return false;
    }
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        *output = "no path of the test binary";
        return false;
    }
    self[length] = 0;
    const std::string command = "unshare -m --propagation private sh -c 'mount --bind " + hosts +
                                " /etc/hosts && exec env " + kNamespaceVariable + "=" + dir.path("") +
                                " SSL_CERT_FILE=" + dir.path("ca.pem") + " \"$0\" --gtest_filter=" + filter + "' '" +
                                self + "' 2>&1; echo \"exit=$?\"";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        *output = "unshare could not be started";
        return false;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output->append(buffer, n);
    ::pclose(pipe);
    return output->find("exit=0\n") != std::string::npos && output->find("[  PASSED  ]") != std::string::npos;
}

// The full names ("Suite.Name") of the tests registered so far in this binary under the
// suites, in their order.
inline std::vector<std::string> registeredTests(const std::vector<std::string>& suites) {
    std::vector<std::string> names;
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); i++) {
        const ::testing::TestSuite* suite = unit->GetTestSuite(i);
        bool wanted = false;
        for (const std::string& name : suites)
            wanted = wanted || name == suite->name();
        for (int j = 0; wanted && j < suite->total_test_count(); j++)
            names.push_back(std::string(suite->name()) + "." + suite->GetTestInfo(j)->name());
    }
    return names;
}

class Peer : public ScriptPeer {
public:
    Peer() : ScriptPeer("the Dropbox peer", "peer.err") {}

    bool start(const std::string& token, int pageSize = 100, double longPollSeconds = 1.0) {
        if (!beginStart("velmora-dropbox-peer-", "dropbox-peer.py"))
            return false;
        const std::string tokenFile = runDirectory() + "/token";
        if (!PeerProcess::writeSecret(tokenFile, token))
            return failWith("cannot write the token file");
        const std::string pki = pkiDirectory();
        if (!launch({script(), "--dir", runDirectory(), "--cert", pki + "/server.pem", "--key", pki + "/server.key",
                     "--token-file", tokenFile, "--page-size", std::to_string(pageSize), "--longpoll-seconds",
                     std::to_string(longPollSeconds)},
                    30.0))
            return false;
        m_control = std::atoi(PeerProcess::readWhole(runDirectory() + "/control-port").c_str());
        return m_control > 0 || failWith("no control port");
    }

    // One order to the control listener; its JSON answer.
    std::string order(const std::string& path, const std::string& json = "{}") const {
        httptest::RawClient client(m_control);
        if (!client.connected())
            return "";
        client.send("POST " + path + " HTTP/1.0\r\nContent-Type: application/json\r\nContent-Length: " +
                    std::to_string(json.size()) + "\r\n\r\n" + json);
        const std::string reply = client.readUntilClosed(5.0);
        const size_t body = reply.find("\r\n\r\n");
        return body == std::string::npos ? "" : reply.substr(body + 4);
    }

    int port() const { return ScriptPeer::port(); }

private:
    int m_control = 0;
};

}  // namespace dropboxpeer
