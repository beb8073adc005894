// vncsnapshot: opens one VNC session, waits for the first complete frame and writes it as PNG.
// A test tool: the password comes from an environment variable or a file, never from the command
// line, where every user of the machine could read it.
#include "../vnc/JoinableConnection.h"
#include "KOpenSSLCertificate.h"
#include "RFBConnection.h"
#include "VNCRegistry.h"
#include "connection/MVLPRenderer.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "entries/RFBSettings.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageEncoderPNG.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

namespace {

K_CLASS_STATICS(SnapshotRenderer);

// The session wants somewhere to put its layer; the snapshot reads the frame buffer instead.
class SnapshotRenderer : public KInheritsImplements1<KObject, MVLPRenderer, SnapshotRenderer_statics::typeNameVal> {
public:
    // The lock is there because the session runs on a thread of its own, which main joins at the
    // end.
    KIntRect desktopRect() override {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_desktop;
    }
    // Holds one layer at a time: a second one replaces the first, and removeLayer clears the field
    // whichever layer it is given.
    void addLayer(VLPLayer* layer) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_layer = layer;
    }
    void removeLayer(VLPLayer*) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_layer = nullptr;
    }
    // Accepts any rectangle unchanged and returns it as the one in effect.
    KIntRect setDesktopRect(KIntRect rect) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_desktop = rect;
        return rect;
    }

private:
    std::mutex m_lock;
    KIntRect m_desktop{0, 0, 0, 0};
    KSmartPtr<VLPLayer> m_layer;
};

using SnapshotConnection = JoinableConnection;

K_CLASS_STATICS(SnapshotWaiter);

// Carries the outcome from the session's callbacks to main, which blocks in wait. m_result starts
// at 1, "still waiting", and the first call of finish that changes it decides the outcome.
class SnapshotWaiter : public KInherits<KObject, SnapshotWaiter_statics::typeNameVal> {
public:
    void onEstablished(VLRemoteConnection*) { finish(0); }
    // Codes that aren't negative become KResultFail, since 0 would read as a finished frame and 1
    // as still waiting.
    void onError(VLRemoteConnection*, int32_t code) { finish(code < 0 ? code : KResultFail); }
    // Code 0 is no outcome yet: the session is told to go on, and main keeps waiting for
    // onEstablished or onError.
    void onInit(VLRemoteConnection* connection, int32_t code) {
        if (code == 0)
            connection->continueWithInit();
        else
            finish(code);
    }
    void onCertificate(VLRemoteConnection* connection, KSSLCertificate*, KString*) {
        // Gives the same answer for each certificate, the value of --accept-certificate, without
        // looking at the certificate or the string. A connection that doesn't offer the interface
        // gets no answer.
        if (MVLCertificateAcceptance* acceptance =
                kQueryClass<MVLCertificateAcceptance>(static_cast<KObject*>(connection)))
            acceptance->setCertificateDecision(acceptCertificate);
    }
    // 1 while waiting, else the outcome.
    KResult wait(double seconds) {
        // Returns at once if the outcome came before the call. The predicate also keeps a spurious
        // wakeup from ending the wait early. After the timeout m_result is still 1, and that is
        // what main gets; 2.5 seconds become 2500 ms.
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait_for(lock, std::chrono::milliseconds(int64_t(seconds * 1000)), [&] { return m_result != 1; });
        return m_result;
    }
    // Read without the lock, so it has to be set before the session starts.
    bool acceptCertificate = false;

private:
    void finish(KResult result) {
        std::lock_guard<std::mutex> lock(m_lock);
        // Later results are dropped: an error that arrives after the first frame leaves the 0 in
        // place.
        if (m_result == 1)
            m_result = result;
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    KResult m_result = 1;
};

void usage() {
    std::fprintf(stderr,
                 "usage: vncsnapshot --host ADDRESS --port PORT --output FILE.png\n"
                 "                   [--security none|vncauth|plain] [--user NAME]\n"
                 "                   [--password-env VARIABLE | --password-file FILE]\n"
                 "                   [--encoding Raw|RRE|CoRRE|Hextile|Zlib|Tight|ZlibHex|ZRLE] [--bpp 8|16|32]\n"
                 "                   [--ca FILE.pem | --accept-certificate] [--cursor] [--timeout SECONDS]\n"
                 "                   [--allow-unencrypted-password]\n");
}

// Takes the first line only, without its line end: "abc\r\nxyz" gives "abc". False means the file
// could not be opened. An empty file gives true and an empty password, which main then refuses for
// the types that need one.
bool readPasswordFile(const std::string& path, std::string* password) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::getline(file, *password);
    if (!password->empty() && password->back() == '\r')
        password->pop_back();
    return true;
}

// Returns 1 so that callers can print and leave in one statement. Status 2 is kept for the errors
// that also print the usage.
int fail(const std::string& message) {
    std::fprintf(stderr, "vncsnapshot: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host, port, output, security = "none", user, passwordEnv, passwordFile, encoding, bpp = "32", ca;
    bool acceptCertificate = false, cursor = false, allowUnencrypted = false;
    double timeout = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Takes the argument after the option and moves i past it, so in "--port 5901" the loop
        // never sees 5901 as an option. False means the option came last and has no value.
        auto value = [&](std::string* target) {
            if (i + 1 >= argc)
                return false;
            *target = argv[++i];
            return true;
        };
        std::string text;
        bool ok = true;
        if (option == "--host")
            ok = value(&host);
        else if (option == "--port")
            ok = value(&port);
        else if (option == "--output")
            ok = value(&output);
        else if (option == "--security")
            ok = value(&security);
        else if (option == "--user")
            ok = value(&user);
        else if (option == "--password-env")
            ok = value(&passwordEnv);
        else if (option == "--password-file")
            ok = value(&passwordFile);
        else if (option == "--encoding")
            ok = value(&encoding);
        else if (option == "--bpp")
            ok = value(&bpp);
        else if (option == "--ca")
            ok = value(&ca);
        else if (option == "--accept-certificate")
            acceptCertificate = true;
        else if (option == "--cursor")
            cursor = true;
        else if (option == "--allow-unencrypted-password")
            allowUnencrypted = true;
        else if (option == "--timeout") {
            // atof gives 0 for text that isn't a number, so "abc" is refused together with "0" and
            // negative values, while "2.5" passes.
            ok = value(&text);
            timeout = ok ? std::atof(text.c_str()) : 0;
            ok = ok && timeout > 0;
        } else if (option == "--help" || option == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "vncsnapshot: unknown option %s\n", option.c_str());
            usage();
            return 2;
        }
        // Shared by the options that take a value, so a missing one is reported by the option's
        // name.
        if (!ok) {
            std::fprintf(stderr, "vncsnapshot: %s needs a valid value\n", option.c_str());
            usage();
            return 2;
        }
    }
    // A missing or non-numeric port becomes 0 here and fails the range check below, so it needs no
    // test of its own.
    const int portNumber = std::atoi(port.c_str());
    const int depth = std::atoi(bpp.c_str());
    if (host.empty() || portNumber <= 0 || portNumber > 65535 || output.empty()) {
        usage();
        return 2;
    }
    if (depth != 8 && depth != 16 && depth != 32)
        return fail("--bpp must be 8, 16 or 32");
    // The number decides what else is required: 1 needs no password, 2 needs one, 259 needs a
    // password and a user name. The same numbers choose which credentials go into the settings
    // further down.
    int32_t securityType;
    if (security == "none")
        securityType = 1;
    else if (security == "vncauth")
        securityType = 2;
    else if (security == "plain")
        securityType = 259;
    else
        return fail("unknown security type " + security + " (none, vncauth, plain)");
    if (!passwordEnv.empty() && !passwordFile.empty())
        return fail("give --password-env or --password-file, not both");
    std::string password;
    if (!passwordEnv.empty()) {
        // A variable that isn't set fails here with its own message. One that is set but empty
        // gets through and is refused by the password check below, unless the type is "none".
        const char* text = std::getenv(passwordEnv.c_str());
        if (!text)
            return fail("the environment variable " + passwordEnv + " is not set");
        password = text;
    } else if (!passwordFile.empty() && !readPasswordFile(passwordFile, &password)) {
        return fail("cannot read the password file " + passwordFile);
    }
    if (securityType != 1 && password.empty())
        return fail("security type " + security + " needs a password (--password-env or --password-file)");
    if (securityType == 259 && user.empty())
        return fail("security type plain needs --user");
    // Raw is what every server sends when nothing else is offered.
    if (encoding == "Raw")
        encoding.clear();
    // Checked before the session is built, so a misspelt name fails at once. An empty name, which
    // is also what "Raw" has become, means no preference and skips the check.
    if (!encoding.empty() && RFBSettings::encodingName(KString::stringWithUTF8String(encoding.c_str())) < 0)
        return fail("unknown encoding " + encoding);

    registerVNCClasses();

    KSmartPtr<RFBSettings> settings = kNew<RFBSettings>();
    settings->values()->setObjectForKey(KSTR("connectionTypeVNC"), KSTR("connectionType"));
    settings->setAddress(KString::stringWithUTF8String(host.c_str()));
    settings->setPort(portNumber);
    settings->setSecurityType(securityType);
    settings->setPreferredBpp(KNumber::numberWithInt(depth));
    settings->setWantsCursorBitmap(cursor);
    // Plain without TLS sends the password in clear: only when asked for.
    settings->setAllowsUnencryptedPasswords(allowUnencrypted);
    // Each entry is itself an array, a name and a flag: "--encoding Tight" gives one pair of
    // "Tight" and true. Without a preference the outer array stays empty.
    KSmartPtr<KMutableArray> encodings = KMutableArray::array();
    if (!encoding.empty()) {
        KSmartPtr<KMutableArray> pair = KMutableArray::array();
        pair->addObject(KString::stringWithUTF8String(encoding.c_str()).get());
        pair->addObject(KNumber::numberWithBool(true).get());
        encodings->addObject(pair.get());
    }
    settings->setPreferredEncodings(encodings);
    // Only the credentials that fit the security type are stored; with "none" a given password is
    // not used.
    if (securityType == 2)
        settings->setVncPassword(KString::stringWithUTF8String(password.c_str()));
    else if (securityType == 259)
        settings->setPlainCredentials(KString::stringWithUTF8String(user.c_str()),
                                      KString::stringWithUTF8String(password.c_str()));

    KSmartPtr<SnapshotConnection> connection = kNew<SnapshotConnection>();
    KSmartPtr<SnapshotRenderer> renderer = kNew<SnapshotRenderer>();
    KSmartPtr<SnapshotWaiter> waiter = kNew<SnapshotWaiter>();
    // Set before start, as the session's thread reads it in onCertificate.
    waiter->acceptCertificate = acceptCertificate;
    // A file that can't be read and one that holds no certificate both end the run here, before a
    // connection is opened.
    if (!ca.empty()) {
        KSmartPtr<KData> pem = KData::dataWithContentsOfFile(KString::stringWithUTF8String(ca.c_str()));
        KSmartPtr<KOpenSSLCertificate> certificate = pem ? KOpenSSLCertificate::certificateWithData(pem) : nullptr;
        if (!certificate)
            return fail("cannot read the certificate " + ca);
        connection->addTrustedCertificate(certificate.get());
    }
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = settings;
    args->flags = VLRemoteConnectionOptionNoConnectionReporter;
    args->viewerAutoCloseTimeout = -1;
    // The order matters from here: the session is set up, then given its renderer and observers,
    // and started last.
    if (connection->initWithInitArgs(args) != KResultOK)
        return fail("cannot set the session up");
    connection->setRenderer(renderer.get());
    // The observers are attached before start, so an early error or first frame can't be missed.
    // Each one ends in the waiter, which main keeps alive until the session's thread is joined.
    connection->errorObservers.addObserver(kSelector(waiter.get(), &SnapshotWaiter::onError).get());
    connection->authObservers.addObserver(kSelector(waiter.get(), &SnapshotWaiter::onInit).get());
    connection->framebufferObservers.addObserver(kSelector(waiter.get(), &SnapshotWaiter::onEstablished).get());
    connection->certificateObservers().addObserver(kSelector(waiter.get(), &SnapshotWaiter::onCertificate).get());
    if (connection->start() != KResultOK)
        return fail("cannot start the session");

    // Three outcomes are told apart below: 1 is a timeout, a negative value the session's error,
    // and 0 a frame ready to be read. None of them returns directly, since the session must still
    // be shut down.
    const KResult outcome = waiter->wait(timeout);
    int status = 0;
    if (outcome == 1) {
        status = fail("no complete frame from " + host + ":" + port + " within " + std::to_string(timeout) + " s");
    } else if (outcome < 0) {
        status = fail("the session to " + host + ":" + port + " failed: " + resultDescription(outcome) + " (" +
                      std::to_string(outcome) + ")");
    } else {
        KSmartPtr<KMutableData> png = KMutableData::mutableData();
        // Starts as a failure, so a missing frame buffer ends in the same message as a failed
        // encoding.
        KResult encoded = KResultFail;
        KSmartPtr<RFBFramebuffer> framebuffer = connection->framebuffer();
        if (framebuffer) {
            // The session is still running and may go on drawing, so the frame buffer is locked
            // while it is encoded. The lock ends with this block, before the file is written.
            KLocker<KRecursiveMutex> lock(framebuffer->mutex());
            KSmartPtr<KImageEncoderPNG> encoder = kNew<KImageEncoderPNG>();
            encoded = framebuffer->bitmap() ? encoder->encodeBitmap(framebuffer->bitmap(), png) : KResultFail;
        }
        if (encoded != KResultOK) {
            status = fail("cannot encode the frame as PNG");
        } else {
            // Opened only once the PNG is complete, so a failed session or encoding leaves an
            // existing output file as it was.
            std::ofstream file(output, std::ios::binary | std::ios::trunc);
            file.write(static_cast<const char*>(png->bytes()), std::streamsize(png->length()));
            // Closing writes out what is still buffered. A failed open, write or close leaves the
            // stream in a failed state, so the one test after it covers all three.
            file.close();
            if (!file)
                status = fail("cannot write " + output);
        }
    }
    // The observers go first, so that cancelling isn't reported to the waiter. cancel must come
    // before joinThread, which would otherwise wait for a session that is still running. After the
    // join, the waiter and the renderer can be released as main returns.
    connection->removeAllObservers();
    connection->cancel();
    connection->joinThread();
    return status;
}
