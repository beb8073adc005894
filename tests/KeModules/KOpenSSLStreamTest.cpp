// The TLS stream pair against real peers on 127.0.0.1: openssl s_server for the handshakes and
// the certificate checks, and our own small TLS server for the echo and the closing peer.
#include "KOpenSSLStream.h"
#include "KOpenSSLCertificate.h"
#include "KSSLInputStream.h"
#include "OpenSSLPeer.h"
#include "core/KClassFactory.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <thread>

using namespace opensslpeer;

namespace {

PKI& pki() {
    static PKI shared;
    return shared;
}

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

std::string utf8(KString* text) { return text ? KString::UTF8String(text) : "<null>"; }

std::string hex(KData* data) {
    std::string out;
    if (!data)
        return "<null>";
    const unsigned char* bytes = static_cast<const unsigned char*>(data->bytes());
    for (uint64_t i = 0; i < data->length(); ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        out += pair;
    }
    return out;
}

KSmartPtr<KOpenSSLCertificate> certificateFile(const std::string& path) {
    return KOpenSSLCertificate::certificateWithData(
        KData::dataWithContentsOfFile(KString::stringWithUTF8String(path.c_str())));
}

// A TCP connection to the port and a TLS stream over it, made through the class factory as the
// VNC client makes it.
struct Client {
    KSmartPtr<KSocket> socket;
    KSmartPtr<KSocketInputStream> input;
    KSmartPtr<KSocketOutputStream> output;
    KSmartPtr<KSSLStream> tls;

    Client(int port, const char* peerName, uint32_t options, bool trustTestCA = true) {
        socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
        EXPECT_EQ(socket->connectWithTimeout(
                      KSocketEndpoint::endpointWithString(KString::stringWithUTF8String("127.0.0.1"), port), 5),
                  KResultOK);
        input = KSocketInputStream::inputStreamWithSocket(socket.get());
        output = KSocketOutputStream::outputStreamWithSocket(socket.get());
        input->setTimeout(10);
        output->setTimeout(10);
        KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(false, KSSLStream_statics::typeNameVal, 0);
        tls = kQueryClass<KSSLStream>(object);
        EXPECT_TRUE(tls);
        EXPECT_EQ(tls->initialize(input.get(), output.get(),
                                  peerName ? KString::stringWithUTF8String(peerName) : nullptr, options),
                  KResultOK);
        if (trustTestCA && !(options & KSSLStreamOptionAnonymous)) {
            EXPECT_EQ(tls->addTrustedCertificate(certificateFile(pki().path("ca.pem")).get()), KResultOK);
        }
    }
};

// One line through s_server -rev.
void expectReversedLine(KSSLStream* tls) {
    KSmartPtr<KOutputStream> out = tls->sslOutput();
    KSmartPtr<KInputStream> in = tls->sslInput();
    ASSERT_TRUE(in && out);
    ASSERT_EQ(out->write("hello tls\n", 10), KResultOK);
    char buffer[10];
    uint64_t count = 0;
    in->setTimeout(10);
    ASSERT_EQ(in->readFully(buffer, sizeof buffer, &count), KResultOK);
    EXPECT_EQ(std::string(buffer, 10), "slt olleh\n");
}

}  // namespace

TEST(KOpenSSLStream, VerifiedHandshakeAndCertificateDetails) {
    ASSERT_TRUE(pki().ready);
    SServer server(pki().dir, {"-cert", pki().path("server.pem"), "-key", pki().path("server.key")});
    ASSERT_TRUE(server.ready());
    for (const char* name : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(name);
        Client client(server.port, name, 0xD0);
        ASSERT_EQ(client.tls->handshake(), KResultOK) << utf8(client.tls->trustFailureReason().get());
        EXPECT_EQ(client.tls->trustResult(), KSSLTrustTrusted);
        KSmartPtr<KInputStream> in = client.tls->sslInput();
        EXPECT_TRUE(in->queryClass(KSSLInputStream_statics::typeNameVal));
        expectReversedLine(client.tls.get());

        KSmartPtr<KSSLCertificate> certificate = client.tls->peerCertificate();
        ASSERT_TRUE(certificate);
        const std::string pem = pki().path("server.pem");
        EXPECT_EQ(utf8(certificate->subjectCommonName().get()), "localhost");
        EXPECT_EQ(utf8(certificate->issuerCommonName().get()), "Velmora Test CA");
        std::string print = trimmed(run("openssl x509 -in " + pem + " -noout -fingerprint -sha1"));
        print = print.substr(print.find('=') + 1);
        std::transform(print.begin(), print.end(), print.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        EXPECT_EQ(utf8(certificate->fingerprint().get()), print);
        EXPECT_EQ(hex(certificate->publicKeyData().get()),
                  trimmed(run("openssl x509 -in " + pem +
                              " -noout -pubkey | openssl pkey -pubin -outform DER | od -An -tx1 -v | tr -d ' \\n'")));
        KOpenSSLCertificate* openssl = kQueryClass<KOpenSSLCertificate>(certificate);
        ASSERT_TRUE(openssl);
        KSmartPtr<KData> digest = openssl->digest();
        ASSERT_TRUE(digest);
        EXPECT_EQ(digest->length(), 20u);
        print.erase(std::remove(print.begin(), print.end(), ':'), print.end());
        EXPECT_EQ(hex(digest.get()), print);
    }
}

TEST(KOpenSSLStream, UntrustedCertificatesWaitForTheOwner) {
    ASSERT_TRUE(pki().ready);
    struct Case {
        const char* name;
        const char* cert;
        const char* peerName;
        bool trustTestCA;
    };
    const Case cases[] = {
        {"CA not trusted", "server.pem", "localhost", false},
        {"other CA", "other.pem", "localhost", true},
        {"wrong host name", "server.pem", "wrong.example", true},
        {"wrong IP address", "server.pem", "127.0.0.2", true},
        {"expired", "expired.pem", "localhost", true},
        {"no name to check", "server.pem", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SServer server(pki().dir, {"-cert", pki().path(c.cert), "-key", pki().path("server.key")});
        ASSERT_TRUE(server.ready());
        Client client(server.port, c.peerName, 0, c.trustTestCA);
        EXPECT_EQ(client.tls->handshake(), KResultFail);
        EXPECT_EQ(client.tls->trustResult(), KSSLTrustUntrusted);
        EXPECT_TRUE(client.tls->trustFailureReason());
        ASSERT_TRUE(client.tls->peerCertificate());
        EXPECT_EQ(utf8(client.tls->peerCertificate()->subjectCommonName().get()), "localhost");
        // Refused until the owner decides: nothing goes either way.
        KSmartPtr<KOutputStream> out = client.tls->sslOutput();
        EXPECT_EQ(out->write("x\n", 2), KResultFail);
        char byte;
        uint64_t count = 0;
        EXPECT_EQ(client.tls->sslInput()->read(&byte, 1, &count), KResultFail);
        // The owner accepts it; then it works.
        EXPECT_EQ(client.tls->acceptPeerCertificate(), KResultOK);
        EXPECT_EQ(client.tls->trustResult(), KSSLTrustAccepted);
        EXPECT_EQ(client.tls->acceptPeerCertificate(), KResultFail);
        expectReversedLine(client.tls.get());
    }
}

TEST(KOpenSSLStream, AnonymousDiffieHellman) {
    ASSERT_TRUE(pki().ready);
    SServer server(pki().dir, {"-cipher", "ADH:AECDH:@SECLEVEL=0", "-nocert"});
    ASSERT_TRUE(server.ready());
    {
        Client client(server.port, "unknown", 0xD0 | KSSLStreamOptionAnonymous);
        ASSERT_EQ(client.tls->handshake(), KResultOK);
        EXPECT_EQ(client.tls->trustResult(), KSSLTrustNotEvaluated);
        EXPECT_FALSE(client.tls->peerCertificate());
        expectReversedLine(client.tls.get());
    }

    // A client that insists on certificates does not get through to this server.
    Client verifying(server.port, "localhost", 0xD0);
    EXPECT_LT(verifying.tls->handshake(), 0);
    EXPECT_NE(verifying.tls->trustResult(), KSSLTrustTrusted);
}

TEST(KOpenSSLStream, EchoOneMebibyteBothWaysAtOnce) {
    ASSERT_TRUE(pki().ready);
    OwnServer server(pki().path("server.pem"), pki().path("server.key"), OwnServer::Echo);
    Client client(server.port, "localhost", 0xD0);
    ASSERT_EQ(client.tls->handshake(), KResultOK);
    const size_t size = 1 << 20;
    std::string sent(size, '\0');
    for (size_t i = 0; i < size; ++i)
        sent[i] = char((i * 2654435761u) >> 13);
    KSmartPtr<KInputStream> in = client.tls->sslInput();
    KSmartPtr<KOutputStream> out = client.tls->sslOutput();
    in->setTimeout(20);
    std::string received(size, '\0');
    KResult readResult = KResultFail;
    uint64_t count = 0;
    // The reader runs while the writer may wait on a full socket: the server only reads on as
    // long as someone takes what it echoes.
    std::thread reader([&] { readResult = in->readFully(&received[0], size, &count); });
    KResult writeResult = KResultOK;
    for (size_t offset = 0; offset < size && writeResult == KResultOK; offset += 300000)
        writeResult = out->write(sent.data() + offset, std::min<size_t>(300000, size - offset));
    reader.join();
    EXPECT_EQ(writeResult, KResultOK);
    EXPECT_EQ(readResult, KResultOK);
    EXPECT_EQ(count, size);
    EXPECT_TRUE(received == sent);
    EXPECT_EQ(in->bytesRead(), size);
    EXPECT_EQ(out->bytesWritten(), size);
}

TEST(KOpenSSLStream, PeerClosing) {
    ASSERT_TRUE(pki().ready);
    struct Case {
        const char* name;
        OwnServer::Mode mode;
        KResult end;
    };
    for (const Case& c : {Case{"close_notify", OwnServer::GreetThenClose, KResultEndOfStream},
                          Case{"cut", OwnServer::GreetThenCut, KResultConnectionReset}}) {
        SCOPED_TRACE(c.name);
        OwnServer server(pki().path("server.pem"), pki().path("server.key"), c.mode, "partial message");
        Client client(server.port, "localhost", 0xD0);
        ASSERT_EQ(client.tls->handshake(), KResultOK);
        KSmartPtr<KInputStream> in = client.tls->sslInput();
        in->setTimeout(10);
        char buffer[64];
        uint64_t count = 0;
        EXPECT_EQ(in->readFully(buffer, sizeof buffer, &count), c.end);
        EXPECT_EQ(std::string(buffer, size_t(count)), "partial message");
        // The end stays.
        EXPECT_EQ(in->read(buffer, sizeof buffer, &count), c.end);
        EXPECT_EQ(in->waitForData(0.1), c.end);
    }
}

TEST(KOpenSSLStream, HandshakeFailures) {
    ASSERT_TRUE(pki().ready);
    // Not a TLS server at all: it answers and hangs up.
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in in = {};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof in;
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&in), sizeof in), 0);
        ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&in), &length), 0);
        const int port = ntohs(in.sin_port);
        ::listen(listener, 1);
        std::thread peer([listener] {
            pollfd entry = {listener, POLLIN, 0};
            if (::poll(&entry, 1, 5000) == 1) {
                const int fd = ::accept(listener, nullptr, nullptr);
                ssize_t ignored = ::write(fd, "RFB 003.008\n", 12);
                (void)ignored;
                ::close(fd);
            }
        });
        Client client(port, "localhost", 0xD0);
        EXPECT_LT(client.tls->handshake(), 0);
        EXPECT_EQ(client.tls->trustResult(), KSSLTrustNotEvaluated);
        EXPECT_EQ(client.tls->handshake(), KResultFail);
        peer.join();
        ::close(listener);
    }
    // Misuse.
    KSmartPtr<KOpenSSLStream> tls = kNew<KOpenSSLStream>();
    EXPECT_FALSE(tls->sslInput());
    EXPECT_EQ(tls->handshake(), KResultFail);
    EXPECT_EQ(tls->initialize(nullptr, nullptr, nullptr, 0), KResultInvalidArguments);
    EXPECT_EQ(tls->addTrustedCertificate(nullptr), KResultInvalidArguments);
    EXPECT_FALSE(KOpenSSLCertificate::certificateWithData(KData::dataWithBytes("junk", 4).get()));
}
