// The cloud pages: what the program's own URL schemes accept (sign-in tokens only from the
// sign-in origin with the nonce, redirects only to https pages of the cloud, with the session
// added by the URL builder), and the page in a real web view against a fake cloud service served
// over HTTPS on 127.0.0.1 with a certificate made here.
#include "../UITestEnvironment.h"
#include "KHTTPAsyncServer.h"
#include "KHTTPRequest.h"
#include "KHTTPResponse.h"
#include "KHTTPServerConnection.h"
#include "KHTTPTLSContext.h"
#include "MainWindowTestSupport.h"
#include "Sanitizers.h"
#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLogger.h"
#include "core/KString.h"
#include "entries/VLGlobalPolicy.h"
#include "mainwindow/VLCloudPagePolicy.h"
#include "mainwindow/VLCloudPageWebViewWindow.h"
#include "mainwindow/VLInfoPageCloud.h"
#include "mainwindow/VLInfoPageScanner.h"
#include "mainwindow/VLServerViewController.h"
#include "mainwindow/VLWebEnginePage.h"
#include "net/KIOLoop.h"
#include "net/KServerSocket.h"
#include "net/KSocketEndpoint.h"
#include "serverlist/VLNetScannerInet.h"
#include "shell/VLPlatformHelper.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTest>
#include <QTranslator>
#include <QUrlQuery>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../KeFoundation/TestProcess.h"
#include "LogRecorder.h"
#include "TestSkips.h"
#include "WindowFocus.h"

namespace {

// The web engine reads these when it starts: as root its sandbox cannot run.
const bool gWebEngineEnvironment = [] {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

KSmartPtr<KString> kstr(const QString& text) { return KString::stringWithUTF8String(text.toUtf8().constData()); }

struct TokenCase {
    const char* name;
    const char* url;
    const char* initiator;
    bool accepted;
};

namespace {

// Stands in for the engine's render widget: it counts the keys that reach it.
class KeyCountingWidget : public QWidget {
public:
    using QWidget::QWidget;
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override { escapes += event->key() == Qt::Key_Escape; }
};

// Shows the view with one content child, the way the engine adds its render widget, and lets the
// polish notice that names it arrive.
KeyCountingWidget* showWithContent(VLWebEngineView& view) {
    view.show();
    QCoreApplication::processEvents();
    auto* content = new KeyCountingWidget(&view);
    content->show();
    QCoreApplication::processEvents();
    return content;
}

}  // namespace

// Escape in the page's content is reported to the window and still reaches the page.
TEST(CloudPageViewTest, EscapeInTheContentIsReportedAndStillReachesIt) {
#if VELMORA_TSAN
    GTEST_SKIP() << "the web view is not run under the thread checker (Chromium is not instrumented)";
#endif
    VLWebEngineView view;
    QSignalSpy escapes(&view, &VLWebEngineView::escapeRequested);
    // The last child polished is the one the view watches.
    auto* content = showWithContent(view);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &escape);
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    QCoreApplication::sendEvent(content, &shifted);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &other);
    EXPECT_EQ(escapes.count(), 2);
    EXPECT_EQ(content->escapes, 2);
}

// Only the content's keys count: an Escape that reaches the view itself (no page rendered into
// it, or a key passed up from elsewhere) is not taken for the user's request to close.
TEST(CloudPageViewTest, EscapeThatReachesTheViewItselfIsNotReported) {
#if VELMORA_TSAN
    GTEST_SKIP() << "the web view is not run under the thread checker (Chromium is not instrumented)";
#endif
    VLWebEngineView view;
    QSignalSpy escapes(&view, &VLWebEngineView::escapeRequested);
    view.show();
    QCoreApplication::processEvents();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &escape);
    EXPECT_EQ(escapes.count(), 0);
}

// The view watches only the child named by the latest polish notice: a notice without a child
// leaves it watching none, and the child watched before no longer reports Escape.
TEST(CloudPageViewTest, PolishNoticeWithoutAChildStopsWatchingTheEarlierOne) {
#if VELMORA_TSAN
    GTEST_SKIP() << "the web view is not run under the thread checker (Chromium is not instrumented)";
#endif
    VLWebEngineView view;
    QSignalSpy escapes(&view, &VLWebEngineView::escapeRequested);
    auto* content = showWithContent(view);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &escape);
    ASSERT_EQ(escapes.count(), 1);
    QChildEvent noChild(QEvent::ChildPolished, nullptr);
    QCoreApplication::sendEvent(&view, &noChild);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &again);
    EXPECT_EQ(escapes.count(), 1);
    EXPECT_EQ(content->escapes, 2);
}

TEST(CloudPagePolicyTest, TokensPassOnlyFromTheSignInOriginWithTheNonce) {
    VLCloudPagePolicy policy;
    policy.setCloudHostsFromURLs({QUrl("https://cloud.example.com/login"), QUrl("http://plain.example.com/")});
    EXPECT_EQ(QStringList{"cloud.example.com"}, policy.cloudHosts());
    policy.setNonce("n0nce");
    policy.setSignInOrigin(QUrl("https://cloud.example.com/login?x=1"));
    EXPECT_EQ("https://cloud.example.com/login?x=1&nonce=n0nce",
              policy.signInURLWithNonce(QUrl("https://cloud.example.com/login?x=1")).toString());
    EXPECT_FALSE(policy.signInURLWithNonce(QUrl("http://cloud.example.com/login")).isValid());
    EXPECT_FALSE(policy.signInURLWithNonce(QUrl("https://evil.example.com/login")).isValid());

    const std::vector<TokenCase> cases = {
        {"sign-in page", "velmora://gsauth#status=ok&access_token=A&refresh_token=R&nonce=n0nce",
         "https://cloud.example.com", true},
        {"other scheme", "torvaneconnect://gsauth#access_token=A&nonce=n0nce", "https://cloud.example.com:443", true},
        {"wrong nonce", "velmora://gsauth#access_token=A&nonce=guess", "https://cloud.example.com", false},
        {"no nonce", "velmora://gsauth#access_token=A", "https://cloud.example.com", false},
        {"nonce in the query only", "velmora://gsauth?nonce=n0nce#access_token=A", "https://cloud.example.com", false},
        {"no fragment", "velmora://gsauth", "https://cloud.example.com", false},
        {"other host", "velmora://gsauth#access_token=A&nonce=n0nce", "https://evil.example.com", false},
        {"look-alike host", "velmora://gsauth#access_token=A&nonce=n0nce", "https://cloud.example.com.evil.net", false},
        {"plain http", "velmora://gsauth#access_token=A&nonce=n0nce", "http://cloud.example.com", false},
        {"other port", "velmora://gsauth#access_token=A&nonce=n0nce", "https://cloud.example.com:8443", false},
        {"no initiator (typed or from outside)", "velmora://gsauth#access_token=A&nonce=n0nce", "", false},
    };
    for (const TokenCase& c : cases) {
        QVariantMap parameters;
        EXPECT_EQ(c.accepted, policy.acceptTokens(QUrl(c.url), QUrl(c.initiator), &parameters)) << c.name;
        if (c.accepted) {
            EXPECT_EQ("A", parameters.value("access_token").toString()) << c.name;
            EXPECT_EQ("n0nce", parameters.value("nonce").toString()) << c.name;
        }
    }
    QVariantMap parameters;
    ASSERT_TRUE(policy.acceptTokens(QUrl(cases[0].url), QUrl(cases[0].initiator), &parameters));
    EXPECT_EQ((QVariantMap{{"status", "ok"}, {"access_token", "A"}, {"refresh_token", "R"}, {"nonce", "n0nce"}}),
              parameters);
    // The nonce the controller put into the sign-in address is the one the page expects back.
    EXPECT_EQ("c0ntroller",
              VLCloudPagePolicy::nonceOfURL(QUrl("https://cloud.example.com/login?lang=en&nonce=c0ntroller")));
    // Without a nonce of its own the policy takes nothing.
    policy.setNonce(QString());
    EXPECT_FALSE(policy.acceptTokens(QUrl(cases[0].url), QUrl(cases[0].initiator), &parameters));
}

struct RedirectCase {
    const char* name;
    const char* url;
    const char* initiator;
    const char* session;
    const char* target;  // empty: refused
};

TEST(CloudPagePolicyTest, RedirectsGoOnlyToHttpsPagesOfTheCloud) {
    VLCloudPagePolicy policy;
    policy.setCloudHosts({"cloud.example.com", "hub.example.com"});
    const std::vector<RedirectCase> cases = {
        {"hub page", "velmora://redirect?url=https%3A%2F%2Fhub.example.com%2Fm%2F1", "https://cloud.example.com", "S1",
         "https://hub.example.com/m/1?sessionid=S1"},
        {"own query kept", "velmora://redirect?url=https%3A%2F%2Fhub.example.com%2Fm%3Fa%3D1",
         "https://cloud.example.com", "S1", "https://hub.example.com/m?a=1&sessionid=S1"},
        {"a session of its own replaced", "velmora://redirect?url=https%3A%2F%2Fhub.example.com%2F%3Fsessionid%3DX",
         "https://cloud.example.com", "S1", "https://hub.example.com/?sessionid=S1"},
        {"session with delimiters", "velmora://redirect?url=https%3A%2F%2Fhub.example.com%2F",
         "https://cloud.example.com", "a&b=c#d", "https://hub.example.com/?sessionid=a%26b%3Dc%23d"},
        {"no session", "velmora://redirect?url=https%3A%2F%2Fhub.example.com%2F", "https://cloud.example.com", nullptr,
         "https://hub.example.com/"},
        {"url in the fragment", "torvaneconnect://redirect#url=https%3A%2F%2Fcloud.example.com%2Fx",
         "https://cloud.example.com", "S1", "https://cloud.example.com/x?sessionid=S1"},
        {"fragment wins",
         "velmora://redirect?url=https%3A%2F%2Fevil.example.net%2F#url=https%3A%2F%2Fcloud.example.com%2F",
         "https://cloud.example.com", nullptr, "https://cloud.example.com/"},
        {"other host", "velmora://redirect?url=https%3A%2F%2Fevil.example.net%2F", "https://cloud.example.com", "S1",
         ""},
        {"look-alike host", "velmora://redirect?url=https%3A%2F%2Fcloud.example.com.evil.net%2F",
         "https://cloud.example.com", "S1", ""},
        {"user info", "velmora://redirect?url=https%3A%2F%2Fx%40cloud.example.com%2F", "https://cloud.example.com",
         "S1", ""},
        {"plain http", "velmora://redirect?url=http%3A%2F%2Fcloud.example.com%2F", "https://cloud.example.com", "S1",
         ""},
        {"script", "velmora://redirect?url=javascript%3Aalert(1)", "https://cloud.example.com", "S1", ""},
        {"file", "velmora://redirect?url=file%3A%2F%2F%2Fetc%2Fpasswd", "https://cloud.example.com", "S1", ""},
        {"no url", "velmora://redirect?x=1", "https://cloud.example.com", "S1", ""},
        {"not from the cloud", "velmora://redirect?url=https%3A%2F%2Fhub.example.com%2F", "https://evil.example.net",
         "S1", ""},
        {"no initiator", "velmora://redirect?url=https%3A%2F%2Fhub.example.com%2F", "", "S1", ""},
    };
    for (const RedirectCase& c : cases) {
        KSmartPtr<KString> session = c.session ? KString::stringWithUTF8String(c.session) : nullptr;
        const QUrl target = policy.redirectTarget(QUrl(c.url), QUrl(c.initiator), session);
        EXPECT_EQ(QString(c.target), target.isValid() ? target.toString(QUrl::FullyEncoded) : QString()) << c.name;
    }
}

TEST(CloudPagePolicyTest, LoggedURLsCarryNoQueryFragmentOrUser) {
    EXPECT_EQ("https://cloud.example.com/login",
              vlURLForLog(QUrl("https://me:pw@cloud.example.com/login?sessionid=S#access_token=A")));
    EXPECT_EQ("velmora://gsauth", vlURLForLog(QString("velmora://gsauth#access_token=A&refresh_token=R")));
    EXPECT_EQ(32, vlNewSignInNonce().size());
    EXPECT_NE(vlNewSignInNonce(), vlNewSignInNonce());
}

// ---- The page in a real web view against a fake cloud service.

K_CLASS_STATICS(FakeCloudHandler);
// Serves the sign-in page, which hands its tokens back through the program's scheme with the
// nonce it was given, and a hub page, which asks for pages in the browser.
class FakeCloudHandler : public KInherits<KObject, FakeCloudHandler_statics::typeNameVal> {
public:
    void handle(KHTTPAsyncServer* server, KHTTPServerConnection* connection, KHTTPRequest* request) {
        const QUrl target(QString::fromStdString("https://x" + request->target()));
        const QString path = target.path();
        {
            std::lock_guard<std::mutex> lock(mutex);
            paths.push_back(target.path().toStdString() + (target.hasQuery() ? "?" : ""));
        }
        QString script;
        if (path == "/login" || path == "/forge") {
            // The state the page was loaded with goes back with the tokens.
            script = "var s=new URLSearchParams(location.search).get('nonce');"
                     "location.href='velmora://gsauth#status=ok&access_token=AT&refresh_token=RT&nonce='+s;";
        } else if (path == "/signin") {
            // As the cloud answers a signed-in user: status 0 and both tokens.
            script = "var s=new URLSearchParams(location.search).get('nonce');"
                     "location.href='velmora://gsauth#status=0&access_token=AT2&refresh_token=RT2&nonce='+s;";
        } else if (path == "/hub") {
            script = "location.href='velmora://redirect?url='+encodeURIComponent(new URLSearchParams("
                     "location.search).get('to'));";
        } else if (path == "/bare") {
            script = "location.href='velmora://redirect?x=1';";
        } else if (path == "/elsewhere") {
            script = "location.href='torvaneconnect://elsewhere/x?y=1';";
        } else if (path == "/start") {
            script = "document.title='start';";
        } else if (path == "/keys") {
            // Counts the Escape presses the page itself sees, in its title.
            script = "var n=0;document.title='keys 0';document.addEventListener('keydown',function(e){"
                     "if(e.key==='Escape')document.title='keys '+(++n);});";
        } else {
            server->sendResponse(connection, kNew<KHTTPResponse>(404, "no"));
            return;
        }
        const std::string html = "<html><head><title>page</title></head><body>fake cloud<script>" +
                                 script.toStdString() + "</script></body></html>";
        KSmartPtr<KData> body = KData::dataWithBytes(html.data(), html.size());
        server->sendResponse(connection,
                             KHTTPResponse::responseWithDataContentType(body, KSTR("text/html; charset=utf-8"), 200));
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> lock(mutex);
        return paths;
    }
    std::mutex mutex;
    std::vector<std::string> paths;
};

class ServedCloud {
public:
    explicit ServedCloud(KHTTPTLSContext* tls) {
        KSmartPtr<KSocketEndpoint> endpoint =
            KSocketEndpoint::endpointWithString(KString::constantString("127.0.0.1"), 0);
        KSmartPtr<KSocket> socket = KSocket::tcpSocketBoundToEndpoint(endpoint, true);
        KServerSocket* listener = kQueryClass<KServerSocket>(socket);
        if (!listener || kFailed(listener->listen(64)))
            return;
        port = int(socket->localAddress()->port());
        KSmartPtr<KMutableArray> sockets = KMutableArray::array();
        sockets->addObject(socket);
        loop = KIOLoop::ioLoop();
        server = kNew<KHTTPAsyncServer>(sockets);
        server->setTLSContext(tls);
        server->addRequestHandler(kSelector(handler.get(), &FakeCloudHandler::handle));
        server->startWithAddress(loop);
        thread = std::thread([this] { loop->runUntilStopped(); });
    }
    ~ServedCloud() {
        if (!thread.joinable())
            return;
        loop->stop();
        thread.join();
        server->stop();
    }
    QString base() const { return QString("https://127.0.0.1:%1").arg(port); }

    KSmartPtr<FakeCloudHandler> handler = kNew<FakeCloudHandler>();
    KSmartPtr<KIOLoop> loop;
    KSmartPtr<KHTTPAsyncServer> server;
    std::thread thread;
    int port = 0;
};

K_CLASS_STATICS(TokenObserver);
class TokenObserver : public KInherits<KObject, TokenObserver_statics::typeNameVal> {
public:
    void tokens(KNotification* notification) {
        KDictionary* parameters = kQueryClass<KDictionary>(notification->object());
        QVariantMap map;
        KSmartPtr<KArray> keys = parameters ? parameters->allKeys() : nullptr;
        for (uint64_t i = 0; keys && i < keys->count(); ++i) {
            KString* key = kQueryClass<KString>(keys->objectPointerAtIndex(i));
            KString* value = kQueryClass<KString>(parameters->objectForKey(key).get());
            map.insert(QString::fromUtf8(key->UTF8String()), value ? QString::fromUtf8(value->UTF8String()) : "");
        }
        received.append(map);
    }
    QList<QVariantMap> received;
};

K_CLASS_STATICS(StateScanner);
// The cloud scanner of the page tests: its state is the test's.
class StateScanner : public KInherits<VLNetScannerInet, StateScanner_statics::typeNameVal> {
public:
    explicit StateScanner(const int* state) : m_state(state) {}
    int32_t cloudState() override { return *m_state; }

private:
    const int* m_state;
};

class CloudPageWebTest : public ::testing::Test {
protected:
    void SetUp() override {
#if VELMORA_TSAN
        // Qt WebEngine runs Chromium's browser threads inside the process, and Chromium and the
        // libraries it calls are not built with the thread checker, which then trips over their
        // descriptors and locks; the URL policy above is checked in every build.
        GTEST_SKIP() << "the web view is not run under the thread checker (Chromium is not instrumented)";
#endif
        ASSERT_TRUE(dir.valid());
        if (run("command -v openssl").empty()) {
            SKIP_OR_FAIL_IN_CI() << "openssl is missing";
        }
        const std::string made =
            run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                "-days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                dir.path("key.pem") + "' -out '" + dir.path("cert.pem") + "' 2>/dev/null && echo made");
        ASSERT_EQ("made\n", made);
        tls = KHTTPTLSContext::contextWithPEMFiles(dir.kpath("cert.pem"), dir.kpath("key.pem"));
        ASSERT_TRUE(tls);
        QFile file(QString::fromStdString(dir.path("cert.pem")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        trusted = QSslCertificate(file.readAll(), QSsl::Pem);
        ASSERT_FALSE(trusted.isNull());
        // Only the certificate made here is trusted, and only for its own address.
        VLWebEnginePage::setCertificateErrorCheck([this](const QWebEngineCertificateError& error) {
            const QList<QSslCertificate> chain = error.certificateChain();
            return !chain.isEmpty() && chain.first() == trusted && error.url().host() == "127.0.0.1";
        });
        cloud.reset(new ServedCloud(tls));
        other.reset(new ServedCloud(tls));
        ASSERT_GT(cloud->port, 0);
        ASSERT_GT(other->port, 0);

        // The page's tokens are this test's observer's alone.
        keepTheSharedControllerFromTokens();
        KNotificationCenter::defaultCenter()->addObserver(
            kNew<KSpecificSelectorMethod<TokenObserver, KNotification*>>(observer.get(), &TokenObserver::tokens).get(),
            KSTR(kVLGSAuthTokensNotification), nullptr);

        VLCloudPageServices services;
        // The controller's sign-in address carries the nonce it issued.
        services.loginURL = [this] { return kstr(cloud->base() + "/login?lang=en&nonce=C0NTR0LLER-N0NCE"); };
        services.startPageURL = [this] { return kstr(cloud->base() + "/start"); };
        services.cloudScanner = [this] { return KSmartPtr<VLNetScannerInet>(scanner.get()); };
        services.sessionID = [] { return KString::stringWithUTF8String("SESSION-1"); };
        services.openExternal = [this](const QUrl& url) { opened.append(url); };
        VLInfoPageCloud::setServices(services);
        KLogger::sharedLogger()->addOutput(log);
    }
    // Nothing secret reached the log: no tokens, no session, no nonce.
    void expectCleanLog(const QString& nonce) {
        const std::string text = log->text();
        EXPECT_EQ(std::string::npos, text.find("AT&")) << text;
        // A token in a logged address; the cloud connection's own messages name the key, with
        // the value redacted.
        EXPECT_EQ(std::string::npos, text.find("access_token=")) << text;
        EXPECT_EQ(std::string::npos, text.find("SESSION-1")) << text;
        if (!nonce.isEmpty()) {
            EXPECT_EQ(std::string::npos, text.find(nonce.toStdString())) << text;
        }
    }
    void TearDown() override {
        KNotificationCenter::defaultCenter()->removeObserver(observer.get(), nullptr, nullptr);
        VLInfoPageCloud::setServices(VLCloudPageServices());
        VLWebEnginePage::setCertificateErrorCheck(nullptr);
        cloud.reset();
        other.reset();
    }
    bool served(ServedCloud* server, const std::string& path) {
        for (const std::string& seen : server->handler->seen())
            if (seen == path)
                return true;
        return false;
    }

    UnansweredMessageBoxGuard unansweredBoxes;
    TemporaryDirectory dir;
    KSmartPtr<KHTTPTLSContext> tls;
    QSslCertificate trusted;
    std::unique_ptr<ServedCloud> cloud;
    std::unique_ptr<ServedCloud> other;
    KSmartPtr<TokenObserver> observer = kNew<TokenObserver>();
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    QList<QUrl> opened;
    int state = 0;
    KSmartPtr<StateScanner> scanner = kNew<StateScanner>(&state);
};

TEST_F(CloudPageWebTest, SignInTokensComeOnlyFromTheSignInPageWithItsNonce) {
    VLInfoPageCloud page(nullptr);
    page.resize(640, 480);
    page.show();
    // Signed out on the main page: the sign-in page loads with a nonce and hands the tokens back.
    ASSERT_TRUE(pumpUntil([&] { return !observer->received.isEmpty(); }, 30000))
        << "face " << page.currentFace() << ", " << page.messagePage()->title().toStdString();
    ASSERT_EQ(1, observer->received.size());
    const QString issued = "C0NTR0LLER-N0NCE";
    EXPECT_EQ((QVariantMap{{"status", "ok"}, {"access_token", "AT"}, {"refresh_token", "RT"}, {"nonce", issued}}),
              observer->received.first());
    EXPECT_TRUE(served(cloud.get(), "/login?"));
    EXPECT_NE(std::string::npos, log->text().find("silently stopping request for scheme [velmora].")) << log->text();
    // One nonce, one hand-over: the page takes no second set of tokens for it.
    EXPECT_TRUE(page.policy().nonce().isEmpty());
    // The aborted navigation shows no error.
    QTest::qWait(300);
    EXPECT_NE(VLInfoPageCloud::FaceMessage, page.currentFace()) << page.messagePage()->title().toStdString();

    // A page of another origin that knows the live nonce: refused, and the nonce stays unused.
    state = 1;
    page.refresh(true);
    const QString nonce = page.policy().nonce();
    ASSERT_FALSE(nonce.isEmpty());
    page.setPageURL(kstr(other->base() + "/forge?nonce=" + nonce));
    ASSERT_TRUE(pumpUntil([&] { return served(other.get(), "/forge?"); }, 30000));
    // Time for a second, wrong hand-over: none may come.
    QTest::qWait(1500);
    EXPECT_EQ(1, observer->received.size());
    EXPECT_EQ(nonce, page.policy().nonce());
    EXPECT_NE(std::string::npos, log->text().find("refusing sign-in tokens from [" + other->base().toStdString() + "]"))
        << log->text();
    expectCleanLog(nonce);
}

TEST_F(CloudPageWebTest, RedirectsOpenOnlyCloudPagesWithTheSession) {
    state = 3;
    VLCloudPageWebViewWindow window;
    window.resize(700, 500);
    window.show();
    QSignalSpy reloads(&window, &VLCloudPageWebViewWindow::urlReloadRequested);
    window.loadURL(kstr(cloud->base() + "/hub?to=" + QUrl::toPercentEncoding(cloud->base() + "/m/7?a=1")));
    ASSERT_TRUE(pumpUntil([&] { return !opened.isEmpty(); }, 30000))
        << "face " << window.page()->currentFace() << ", " << window.page()->messagePage()->title().toStdString();
    EXPECT_EQ(cloud->base() + "/m/7?a=1&sessionid=SESSION-1", opened.first().toString());

    // A page elsewhere: refused, and the session never leaves.
    window.loadURL(kstr(cloud->base() + "/hub?to=" + QUrl::toPercentEncoding("https://evil.example.net/steal")));
    ASSERT_TRUE(pumpUntil([&] { return served(cloud.get(), "/hub?") && cloud->handler->seen().size() >= 2; }, 30000));
    // Time for a wrong second session to open: none may come.
    QTest::qWait(1500);
    EXPECT_EQ(1, opened.size());
    EXPECT_NE(std::string::npos, log->text().find("refusing redirect")) << log->text();
    expectCleanLog(QString());

    // A redirect that names no page: nothing opens, nothing is said about it, no error shows.
    const size_t before = log->text().size();
    window.loadURL(kstr(cloud->base() + "/bare"));
    ASSERT_TRUE(
        pumpUntil([&] { return log->text().find("blocked by handler [1].", before) != std::string::npos; }, 30000))
        << log->text();
    EXPECT_EQ(1, opened.size());
    EXPECT_EQ(std::string::npos, log->text().find("refusing redirect", before)) << log->text().substr(before);
    EXPECT_NE(VLInfoPageCloud::FaceMessage, window.page()->currentFace());

    // Escape closes the window once.
    QSignalSpy closes(&window, &VLCloudPageWebViewWindow::closeSignal);
    Q_EMIT window.page()->escapeRequested();
    EXPECT_EQ(1, closes.count());
    EXPECT_FALSE(window.isVisible());
}

// Escape typed on the desktop into a cloud page window: the window closes once, and the page's
// own script still sees the key.
TEST_F(CloudPageWebTest, EscapeTypedIntoTheWindowClosesItAndStillReachesThePage) {
    state = 3;
    VLCloudPageWebViewWindow window;
    window.resize(700, 500);
    window.show();
    QSignalSpy escapes(window.page(), &VLInfoPageCloud::escapeRequested);
    QSignalSpy closes(&window, &VLCloudPageWebViewWindow::closeSignal);
    window.loadURL(kstr(cloud->base() + "/keys"));
    VLWebEngineView* view = window.page()->webView();
    ASSERT_TRUE(pumpUntil(
        [&] { return window.page()->currentFace() == VLInfoPageCloud::FaceWebView && view->title() == "keys 0"; },
        30000))
        << "face " << window.page()->currentFace() << ", title " << view->title().toStdString();
    view->setFocus();
    std::string why;
    ASSERT_TRUE(windowfocus::typeInto(testDisplay(), window.winId(), "key Escape", pumpUntil, &why)) << why;
    ASSERT_TRUE(pumpUntil([&] { return view->title() == "keys 1"; }, 30000)) << view->title().toStdString();
    EXPECT_EQ(1, escapes.count());
    EXPECT_EQ(1, closes.count());
    EXPECT_FALSE(window.isVisible());
}

// A URL of the program's schemes that names no host of theirs is only logged: no error shows for
// the navigation that went nowhere.
TEST_F(CloudPageWebTest, SchemeURLsOfOtherHostsChangeNothing) {
    state = 3;
    VLCloudPageWebViewWindow window;
    window.resize(700, 500);
    window.show();
    window.loadURL(kstr(cloud->base() + "/elsewhere"));
    ASSERT_TRUE(pumpUntil(
        [&] {
            const std::string text = log->text();
            const size_t handled = text.find("error handling url [torvaneconnect://elsewhere/x].");
            return handled != std::string::npos && text.find("page loading finished", handled) != std::string::npos;
        },
        30000))
        << log->text();
    EXPECT_NE(VLInfoPageCloud::FaceMessage, window.page()->currentFace())
        << window.page()->messagePage()->title().toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(observer->received.isEmpty());
}

// The page follows its cloud scanner itself: a reported change reaches it later on the main
// thread, and once stopped it leaves the scanner's observers, a change already queued included.
TEST_F(CloudPageWebTest, StateChangesOfTheCloudScannerReachThePageUntilItStops) {
    state = 5;
    VLInfoPageCloud page(nullptr);
    page.setMainPage(false);
    EXPECT_EQ(VLInfoPageCloud::FaceSpinner, page.currentFace());
    ASSERT_EQ(1u, scanner->stateObservers.count());
    state = 9;
    scanner->stateObservers.notifyAll(scanner.get());
    EXPECT_EQ(VLInfoPageCloud::FaceSpinner, page.currentFace()) << "the change is posted, not run at once";
    ASSERT_TRUE(pumpUntil([&] { return page.currentFace() == VLInfoPageCloud::FaceMessage; }, 5000));
    EXPECT_EQ("SSL error", page.messagePage()->title());

    state = 8;
    scanner->stateObservers.notifyAll(scanner.get());
    page.stop();
    EXPECT_EQ(0u, scanner->stateObservers.count());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ("SSL error", page.messagePage()->title()) << "a change queued before the stop does nothing";
}

TEST_F(CloudPageWebTest, FacesFollowTheCloudState) {
    state = 5;
    VLInfoPageCloud page(nullptr);
    EXPECT_EQ(VLInfoPageCloud::FaceSpinner, page.currentFace());
    // A separate window that has a title, signed out: the hint, no button.
    state = 0;
    page.setMainPage(false);
    page.setPageTitle(KSTR("Hub"));
    EXPECT_EQ(VLInfoPageCloud::FaceMessage, page.currentFace());
    EXPECT_EQ("Log in to view the content.", page.messagePage()->title());
    EXPECT_FALSE(page.messagePage()->buttonShown());
    state = 11;
    page.refresh(false);
    EXPECT_EQ("Server error: bad page URL.", page.messagePage()->title());
    state = 9;
    page.refresh(false);
    EXPECT_EQ("SSL error", page.messagePage()->title());
    // A sign-in URL that is no https page of the cloud is not loaded.
    VLCloudPageServices services = VLInfoPageCloud::services();
    services.loginURL = [this] { return kstr("http://127.0.0.1:" + QString::number(cloud->port) + "/login"); };
    services.startPageURL = nullptr;
    VLInfoPageCloud::setServices(services);
    state = 0;
    page.setMainPage(true);
    EXPECT_EQ("Server error: bad page URL.", page.messagePage()->title());
    // Time for a wrong login request: none may come.
    QTest::qWait(200);
    EXPECT_FALSE(served(cloud.get(), "/login"));
}

// A crashed render process says its status and exit code, in the user's language as in English.
TEST_F(CloudPageWebTest, ATerminatedRenderProcessShowsItsStatusInTheUsersLanguage) {
    VLInfoPageCloud page(nullptr);
    page.renderProcessTerminated(QWebEnginePage::CrashedTerminationStatus, 0x8b);
    EXPECT_EQ(VLInfoPageCloud::FaceMessage, page.currentFace());
    EXPECT_EQ("Page loading status: [2], [0x8b]", page.messagePage()->title().toStdString());
    EXPECT_TRUE(page.messagePage()->subtitle().isEmpty());
    EXPECT_FALSE(page.messagePage()->buttonShown());
    QTranslator catalog;
    ASSERT_TRUE(catalog.load(QStringLiteral(":/translations/de")));
    QCoreApplication::installTranslator(&catalog);
    page.renderProcessTerminated(QWebEnginePage::AbnormalTerminationStatus, 0xff);
    QCoreApplication::removeTranslator(&catalog);
    EXPECT_EQ("Ladestatus der Seite: [1], [0xff]", page.messagePage()->title().toStdString());
}

// Signing in where the cloud cannot be reached (no network: nothing answers at its address): the
// main page says "Failed to load the page." with the hint and "Reload page", which tries again; a
// separate window says the same without both.
TEST_F(CloudPageWebTest, ASignInPageThatCannotLoadOffersAReload) {
    const int unreachable = other->port;
    other.reset();  // nothing listens there any more
    VLCloudPageServices services = VLInfoPageCloud::services();
    services.loginURL = [unreachable] {
        return kstr("https://127.0.0.1:" + QString::number(unreachable) + "/login?nonce=N0-NETW0RK");
    };
    VLInfoPageCloud::setServices(services);
    state = 0;
    VLInfoPageCloud page(nullptr);
    page.resize(800, 600);
    page.show();
    ASSERT_TRUE(pumpUntil([&] { return page.currentFace() == VLInfoPageCloud::FaceMessage; }, 30000))
        << page.currentFace();
    EXPECT_EQ("Failed to load the page.", page.messagePage()->title().toStdString());
    EXPECT_NE(std::string::npos, page.messagePage()->subtitle().toStdString().find("Try to reload the page"));
    // The hint's "Support page" link leads to the support page, not to the program's own page.
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    ASSERT_TRUE(helper);
    const std::string support = "<a href=\"" + std::string(helper->supportURL()->UTF8String()) + "\">Support page</a>";
    EXPECT_NE(std::string::npos, page.messagePage()->subtitle().toStdString().find(support))
        << page.messagePage()->subtitle().toStdString();
    EXPECT_TRUE(page.messagePage()->buttonShown());
    const size_t loads = log->text().rfind("loading url");
    Q_EMIT page.messagePage()->buttonClicked();
    EXPECT_TRUE(pumpUntil([&] { return log->text().rfind("loading url") != loads; }, 10000))
        << "Reload page loads again";
    EXPECT_TRUE(pumpUntil(
        [&] {
            return page.currentFace() == VLInfoPageCloud::FaceMessage &&
                   page.messagePage()->title() == QStringLiteral("Failed to load the page.");
        },
        30000));

    VLInfoPageCloud window(nullptr);
    window.setMainPage(false);
    window.setPageURL(kstr("https://127.0.0.1:" + QString::number(unreachable) + "/hub"));
    EXPECT_TRUE(pumpUntil(
        [&] {
            return window.currentFace() == VLInfoPageCloud::FaceMessage &&
                   window.messagePage()->title() == QStringLiteral("Failed to load the page.");
        },
        30000))
        << window.messagePage()->title().toStdString();
    EXPECT_TRUE(window.messagePage()->subtitle().isEmpty());
    EXPECT_FALSE(window.messagePage()->buttonShown());
}

// The main window's own sign-in: the cloud item shows the cloud page, which loads the sign-in
// address the controller built with its nonce, and the controller takes the tokens the page
// hands back to the cloud connection.
K_CLASS_STATICS(ServedCloudScanner);
class ServedCloudScanner : public KInherits<VLNetScannerInet, ServedCloudScanner_statics::typeNameVal> {
public:
    KSmartPtr<KString> hubURL(KDictionary*) override { return nullptr; }
    int32_t cloudState() override { return 0; }
    KSmartPtr<KString> loginURL(KDictionary* parameters) override {
        KSmartPtr<KString> nonce = parameters->stringForKey(KSTR(VLCloudPagePolicy::kNonceParameter));
        return kstr(base + "/signin?nonce=" + QString::fromUtf8(nonce ? nonce->UTF8String() : ""));
    }
    QString base;
};

K_CLASS_STATICS(ServedCloudList);
class ServedCloudList : public KInherits<VLServerList, ServedCloudList_statics::typeNameVal> {
public:
    using KInherits::KInherits;
    KSmartPtr<VLNetScannerInet> cloudScanner() override { return scanner; }
    KSmartPtr<ServedCloudScanner> scanner = kNew<ServedCloudScanner>();
};

TEST_F(CloudPageWebTest, TheMainWindowSignsInThroughTheCloudPage) {
    if (!globalPolicyAllowsCloud())
        GTEST_SKIP() << "the policy of this machine forbids the cloud";
    registerMainWindowClasses();
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<ServedCloudList> list = kNew<ServedCloudList>(keychain.get());
    list->setUp(dir.kpath("data"), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                KSTR("com.kestal.velmoralinux"), KSTR("vl-l"), KSTR("1.0"));
    list->setGSURL(KSTR("http://127.0.0.1:9/"));
    list->start();
    list->scanner->base = cloud->base();
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    settings->removeObjectForKey(KSTR("lastScannerUID"));
    KSmartPtr<TestMainWindowController> c = kNew<TestMainWindowController>(list.get());
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    window->selectScannerWithUID(KSTR("__sidebar_item_uid_cloud__"));
    ASSERT_NE(nullptr, window->serverPage()->cloudPage());
    ASSERT_TRUE(pumpUntil([&] { return !observer->received.isEmpty(); }, 30000))
        << "face " << window->serverPage()->cloudPage()->currentFace();
    EXPECT_TRUE(served(cloud.get(), "/signin?"));
    EXPECT_EQ("", c->lastSignInFailure());
    EXPECT_TRUE(c->alerts.empty());
    KSmartPtr<VLGSConnection> connection = VLGSConnection::sharedConnection();
    ASSERT_NE(nullptr, connection);
    KSmartPtr<KString> access = connection->accessToken();
    EXPECT_EQ("AT2", std::string(access ? access->UTF8String() : ""));
    connection->setTokens(nullptr, nullptr);
    // The cloud connection logs its register message with the token's key, never the tokens.
    EXPECT_EQ(std::string::npos, log->text().find("AT2")) << log->text();
    EXPECT_EQ(std::string::npos, log->text().find("RT2")) << log->text();

    c->destroy();
    c = nullptr;
    list->stop();
    settings->removeObjectForKey(KSTR("lastScannerUID"));
}

}  // namespace
