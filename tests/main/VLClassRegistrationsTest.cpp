// The program's class registrations as the factory holds them once every library has registered:
// each name gives its class, each interface offers its implementations in the expected order and
// with the expected priority.
#include "KHTTPConnection.h"
#include "KHTTPCookieManager.h"
#include "KHTTPResponse.h"
#include "KKeychain.h"
#include "KMutableHTTPRequest.h"
#include "KNetScannerBonjourAvahi.h"
#include "KProxySettings.h"
#include "KWebSocketClientGeneric.h"
#include "MKeychainGeneric.h"
#include "core/KClassFactory.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "files/VLPFileClient.h"
#include "session/VLPClientAsync.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Link {
    std::string implementation;
    int priority;
};

// Every registry entry, read from the factory's own listing: name -> chain, head first.
std::map<std::string, std::vector<Link>> registryChains() {
    testing::internal::CaptureStdout();
    KClassFactory::shared()->dumpRegistry();
    std::istringstream printed(testing::internal::GetCapturedStdout());
    const std::regex line(R"(mod\[(\d+)\] (\S+) \(\S+\) (\S+) \(\S+\) (-?\d+))");
    std::map<std::string, std::vector<Link>> chains;
    std::string text;
    while (std::getline(printed, text)) {
        std::smatch m;
        if (std::regex_search(text, m, line))
            chains[m[2]].push_back(Link{m[3], std::stoi(m[4])});
    }
    return chains;
}

std::vector<std::string> implementations(const std::vector<Link>& chain) {
    std::vector<std::string> names;
    for (const Link& link : chain)
        names.push_back(link.implementation);
    return names;
}

}  // namespace

TEST(VLClassRegistrations, EveryInterfaceOffersItsImplementationsWithTheirPriorities) {
    struct Row {
        const char* interface;
        const char* implementation;
        int priority;
    };
    const Row rows[] = {
        {"VLKeyboardManager", "VLKeyboardManagerLinux", 1},
        {"VLFileTransferSupervisor", "VLQtFileTransferSupervisor", 1},
        {"KUpdaterUIController", "VLQtUpdaterDialogController", 1},
        {"VLPlatformHelper", "VLPlatformHelperLinux", 1},
        {"VLEventsHelper", "VLEventsHelperQt", 1},
        {"VLRemoteConnection", "RFBConnection", 1},
        {"RFBServerSettings", "RFBSettings", 1},
        {"RFBServerSettings", "RDPSettings", 1},
        {"RFBServerSettings", "VLPSettings", 1},
        {"VLCommonModel", "VLDesktopModel", 1},
        {"VLCommonModel", "VLKioskModel", 1},
        {"VLCommonModel", "VLMobileModel", 1},
        {"VLCommonModel", "VLTVModel", 1},
        {"VLConnectorSSH", "VLConnectorSSHImpl", 1},
        {"VLRemoteConnection", "RDPConnection", 1},
        {"VLWTSPlugin", "RDPDispPlugin", 1},
        {"RDPDevice", "RDPDeviceDisk", 1},
        {"RDPDevice", "RDPDevicePrinter", 1},
        {"VLWTSPlugin", "RDPAudinPlugin", 1},
        {"VLWTSPlugin", "RDPEIPlugin", 1},
        {"VLWTSPlugin", "RDPGFXPlugin", 1},
        {"MVLPRenderer", "VLGLRendererHolder", 1},
        {"KGLShaderCreator", "VLGLOpenGLShaderCreator", 1},
        {"VLFileContract", "VLFileContractLinux", 1},
        {"VLFileContractRunner", "VLFileContractRunnerLinux", 1},
        {"KFileManager", "KFileManagerPosix", 1},
        {"KCPUInfo", "KCPUInfoLinux", 1},
        {"KLocale", "KLocaleLinux", 1},
        {"KSystemDirectories", "KSystemDirectoriesLinux", 1},
        {"KDateFormatter", "KDateFormatterQt", 1},
        {"KImageDecoder", "KImageDecoderPNG", 1},
        {"KImageEncoder", "KImageEncoderPNG", 1},
        {"KImageEncoder", "KImageEncoderJPEG", 1},
        {"KBitmapPlatform", "KBitmapQt", 1},
        {"KImageDecoder", "KImageDecoderQt", 1},
        {"KFont", "KFontQt", 1},
        {"KGLShaderCreator", "KGLOpenGLShadersCreator", 1},
        {"KGLFrameBuffer", "KGLOpenGLFrameBuffer", 1},
        {"KGLProgram", "KGLOpenGLProgram", 1},
        {"KGLStateManager", "KGLOpenGLStateManager", 1},
        {"KGLTexture", "KGLOpenGLTexture", 1},
        {"KGLVertexBuffer", "KGLOpenGLVertexBuffer", 1},
        {"KAppSettings", "KAppSettingsGeneric", 1},
        {"KARPQuery", "KARPQueryLinux", 1},
        {"KCloudFileStorage", "KCloudFileStorageDropbox", 1},
        {"KDeviceInfo", "KDeviceInfo_Linux", 1},
        {"KFileIconExtractor", "KFileIconExtractorLinux", 1},
        {"KHTTPConnection", "KHTTPConnectionGeneric", 1},
        {"KInstanceChecker", "KInstanceCheckerLinux", 1},
        {"KRunLoop", "KIOLoop", 1},
        {"KKeychain", "KKeychainGeneric", 1},
        {"KMultipleHandleWait", "KMultipleHandleWaitPosix", 1},
        {"KNetIfaceList", "KNetIfaceListPosix", 1},
        {"KNetScannerBonjour", "KNetScannerBonjourAvahi", 0},
        {"KNetworkReachability", "KNetworkReachabilityLinux", 1},
        {"KOpenPanel", "KOpenPanel_Linux", 1},
        {"KSavePanel", "KSavePanel_Linux", 1},
        {"KProxyClient", "KHTTPProxyClient", 1},
        {"KProxyClient", "KSocksProxyClient", 1},
        {"KProxySettings", "KProxySettingsLinux", 1},
        {"KRandomStream", "KRandomStreamApple", 1},
        {"KSocketPoll", "KSocketPollEPoll", 1},
        {"KSSLStream", "KOpenSSLStream", 1},
        {"KSSLSystemTrust", "KSSLSystemTrustLinux", 1},
        {"KWebSocketClient", "KWebSocketClientGeneric", 1},
        {"VLConnectorGS", "VLConnectorGSImpl", 1},
        {"VLConnectorTunnel", "VLConnectorTunnelImpl", 1},
        {"VLPClientAsync", "VLPClientAsyncImpl", 1},
        {"VLPClient", "VLPClientImpl", 1},
        {"VLGlobalPolicy", "VLGlobalPolicyImpl", 1},
        {"MVLPFileClient", "VLPFileClient", 1},
        {"VLRemoteConnection", "VLRemoteConnectionVLP", 1},
        {"VLPDecoder", "VLPKVSDecoder", 1},
        {"KTimeZone", "KTimeZonePosix", 1},
        {"KAudioIn", "KAlsaAudioIn", 1},
        {"KAudioOut", "KAlsaAudioOut", 1},
        {"KAudioDecoder", "KOpusDecoder", 1},
        {"KAudioEncoder", "KOpusEncoder", 1},
        {"KVideoDecoder", "KOpenH264Decoder", 1},
        {"KVideoDecoder", "KYamiH264DRMDec", 1},
        {"KGLVideoSprite", "KEGLDRMVideoSprite", 1},
    };
    const std::map<std::string, std::vector<Link>> chains = registryChains();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.interface) + " " + row.implementation);
        auto chain = chains.find(row.interface);
        if (chain == chains.end()) {
            ADD_FAILURE() << "nothing is registered for the interface";
            continue;
        }
        bool found = false;
        for (const Link& link : chain->second)
            if (link.implementation == row.implementation) {
                found = true;
                EXPECT_EQ(link.priority, row.priority);
            }
        EXPECT_TRUE(found) << "offered: " << testing::PrintToString(implementations(chain->second));
        // Registered for an interface is also registered by its own name.
        auto own = chains.find(row.implementation);
        EXPECT_TRUE(own != chains.end() &&
                    implementations(own->second) == std::vector<std::string>{row.implementation});
    }
}

TEST(VLClassRegistrations, ClassesAskedForByTheirOwnNameAreRegisteredUnderIt) {
    const char* const names[] = {
        "VLActionsController",
        "VLDispatcher",
        "VLKeyMapper",
        "VLTheme",
        "VLWindowServerInfo",
        "VLAppSettingsController",
        "VLMainWindowController",
        "VLMasterPasswordController",
        "VLTrayMenuController",
        "VLStorageDialogController",
        "VLKeyStrings",
        "VLKeymap",
        "RFBKeymapStrings",
        "VLServerList",
        "VLGSConnection",
        "VLGSConnectionManager",
        "KNull",
        "KGLOpenGLEGLContext",
        "KCommandLine",
        "KHTTPConnectionManager",
        "KHTTPCookieManager",
        "KOpenSSLHelper",
        "KSSHHelper",
        "KUpdater",
        "VLChat",
        "KMediaType",
    };
    const std::map<std::string, std::vector<Link>> chains = registryChains();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Interfaces the program fills in later (the dispatcher, the windows' controllers) give
        // their implementation under the name.
        EXPECT_NE(chains.find(name), chains.end());
    }
}

TEST(VLClassRegistrations, ChainsOfSeveralImplementationsOfferThemInOrder) {
    struct Row {
        const char* interface;
        std::vector<std::string> chain;
    };
    // The connections in the order the dispatcher offers them, the settings classes likewise, the
    // hardware video decoder behind the software one. The windows' interfaces offer the windows
    // alone: the tests' doubles of them are registered only by the tests that use them.
    const Row rows[] = {
        {"VLRemoteConnection", {"RFBConnection", "VLRemoteConnectionVLP", "RDPConnection"}},
        {"RFBServerSettings", {"RFBSettings", "VLPSettings", "RDPSettings"}},
        {"VLCommonModel", {"VLDesktopModel", "VLTVModel", "VLMobileModel", "VLKioskModel"}},
        {"VLWTSPlugin", {"RDPDispPlugin", "RDPGFXPlugin", "RDPEIPlugin", "RDPAudinPlugin"}},
        {"RDPDevice", {"RDPDeviceDisk", "RDPDevicePrinter"}},
        {"KGLShaderCreator", {"VLGLOpenGLShaderCreator", "KGLOpenGLShadersCreator"}},
        {"KProxyClient", {"KHTTPProxyClient", "KSocksProxyClient"}},
        {"VLFileTransferSupervisor", {"VLQtFileTransferSupervisor"}},
        {"VLMainWindowController", {"VLMainWindowControllerQt"}},
        {"VLViewerWithActions", {"VLQtViewer"}},
        {"KImageDecoder", {"KImageDecoderPNG", "KImageDecoderQt"}},
        {"KImageEncoder", {"KImageEncoderPNG", "KImageEncoderJPEG"}},
        {"KVideoDecoder", {"KOpenH264Decoder", "KYamiH264DRMDec"}},
    };
    const std::map<std::string, std::vector<Link>> chains = registryChains();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.interface);
        auto chain = chains.find(row.interface);
        if (chain == chains.end()) {
            ADD_FAILURE() << "nothing is registered for the interface";
            continue;
        }
        EXPECT_EQ(implementations(chain->second), row.chain);
    }
}

// The program registers no test double, neither for an interface nor by its own name.
TEST(VLClassRegistrations, NoTestDoubleIsRegistered) {
    const std::map<std::string, std::vector<Link>> chains = registryChains();
    for (const char* name : {"VLMainWindowControllerStandIn", "VLFileTransferSupervisorStandIn", "VLViewerStandIn"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(chains.find(name), chains.end());
        for (const auto& chain : chains)
            for (const Link& link : chain.second)
                EXPECT_NE(link.implementation, name) << "offered for " << chain.first;
        EXPECT_FALSE(KClassFactory::shared()->createInstance(false, name, 0));
    }
}

// The classes behind the names that the framework's own calls ask for. The factory is asked with
// names spelled anew: it compares them as text.
TEST(VLClassRegistrations, TheFrameworksCallsGetTheRegisteredClasses) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    auto made = [&](const char* name) { return factory->createInstance(false, std::string(name).c_str(), 0); };
    struct Row {
        const char* interface;
        const char* implementation;
        std::function<bool(KObject*)> isRight;
    };
    const Row rows[] = {
        {"KHTTPConnection", "KHTTPConnectionGeneric",
         [](KObject* o) { return kQueryClass<KHTTPConnectionGeneric>(o) != nullptr; }},
        {"KProxySettings", "KProxySettingsLinux",
         [](KObject* o) { return kQueryClass<KProxySettingsLinux>(o) != nullptr; }},
        {"KWebSocketClient", "KWebSocketClientGeneric",
         [](KObject* o) { return kQueryClass<KWebSocketClientGeneric>(o) != nullptr; }},
        {"KNetScannerBonjour", "KNetScannerBonjourAvahi",
         [](KObject* o) { return kQueryClass<KNetScannerBonjourAvahi>(o) != nullptr; }},
        {"VLPClientAsync", "VLPClientAsyncImpl",
         [](KObject* o) { return kQueryClass<VLPClientAsyncImpl>(o) && kQueryClass<VLPClientAsync>(o); }},
        {"MVLPFileClient", "VLPFileClient",
         [](KObject* o) { return kQueryClass<VLPFileClient>(o) && kQueryClass<MVLPFileClient>(o); }},
        // The file keychain, with the master password's sealing over it.
        {"KKeychain", "KKeychainGeneric",
         [](KObject* o) { return kQueryClass<KKeychain>(o) && kQueryClass<MKeychainGeneric>(o); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.interface);
        KSmartPtr<KObject> byInterface = made(row.interface);
        KSmartPtr<KObject> byName = made(row.implementation);
        ASSERT_TRUE(byInterface && byName);
        EXPECT_TRUE(row.isRight(byInterface.get())) << byInterface->className();
        EXPECT_TRUE(row.isRight(byName.get())) << byName->className();
    }

    // The framework's calls that make these objects go through the factory.
    KSmartPtr<KMutableHTTPRequest> request = kNew<KMutableHTTPRequest>(KURL::URLWithString(KSTR("http://127.0.0.1/")));
    EXPECT_TRUE(kQueryClass<KHTTPConnectionGeneric>(KHTTPConnection::connectionWithRequest(request.get(), 0)));
    EXPECT_FALSE(KHTTPConnection::connectionWithRequest(nullptr, 0));
    EXPECT_TRUE(kQueryClass<KProxySettingsLinux>(KProxySettings::systemSettings()));
    EXPECT_TRUE(kQueryClass<KWebSocketClientGeneric>(KWebSocketClient::create()));
    EXPECT_TRUE(kQueryClass<KNetScannerBonjourAvahi>(KNetScannerBonjour::create()));
    KSmartPtr<KHTTPCookieManager> cookies = KHTTPCookieManager::sharedManager();
    ASSERT_TRUE(cookies);
    EXPECT_EQ(static_cast<KObject*>(cookies.get()), factory->sharedInstance(false, "KHTTPCookieManager").get());
    KSmartPtr<KKeychain> keychain = KKeychain::sharedKeychain();
    ASSERT_TRUE(keychain);
    EXPECT_TRUE(kQueryClass<MKeychainGeneric>(keychain));
    EXPECT_EQ(keychain.get(), KKeychain::sharedKeychain().get());
}

// Past the end of a chain the factory makes nothing; a class asked for as the shared instance is
// made once.
TEST(VLClassRegistrations, ChainsEndAndSharedInstancesAreMadeOnce) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    EXPECT_EQ(factory->implementationCount(false, "VLRemoteConnection"), 3);
    EXPECT_FALSE(factory->createInstance(false, "VLRemoteConnection", 3));
    for (const char* name : {"VLTheme", "VLDispatcher", "KSSHHelper", "KHTTPConnectionManager"}) {
        SCOPED_TRACE(name);
        KSmartPtr<KObject> first = factory->sharedInstance(false, name);
        ASSERT_TRUE(first);
        EXPECT_EQ(first.get(), factory->sharedInstance(false, name).get());
    }
}
