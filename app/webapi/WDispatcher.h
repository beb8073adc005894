// The local HTTP control interface: other programs on this machine list and change entries and
// start actions on computers with JSON over HTTP. It serves on a thread of its own
// ("WDispatcher"), hands every request to the main thread, where the router and the resources
// run, and sends the answer from its own thread.
//
// It never serves without a credential: every request must carry HTTP Basic authorization for
// the user name and password it was given, compared in constant time, and a Host header that
// names the address it listens on (so a web page cannot reach it through a rebound DNS name).
// Without TLS it listens on loopback addresses only.
//
// Lock order: m_mutex is taken before the HTTP server's run loop's; it is never held while
// joining the thread or calling an observer's closure on the main thread.
#pragma once

#include "KHTTPAsyncServer.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <string>
#include <vector>

class KArray;
class KDictionary;
class KMutableArray;
class KMutableDictionary;
class KHTTPServerConnection;
class KHTTPRequest;
class KHTTPResponse;
class KHTTPTLSContext;
class KRunLoop;
class KSocketEndpoint;
class KString;
class KThread;
class RFBServerSettings;
class VLCloudSettings;
class VLCommonSettings;
class VLDispatcher;
class VLNetScanner;
class VLServerList;
class WDispatcher;

// Performed on the "WDispatcher" thread with (the interface, the failure).
typedef KSelectorMethod<WDispatcher*, KResult> WDispatcherFailureObserver;

K_CLASS_STATICS(WDispatcher);

class WDispatcher : public KInherits<KObject, WDispatcher_statics::typeNameVal> {
public:
    // The server list may be null while the server list has not come; the dispatcher is not
    // retained (it owns the interface).
    WDispatcher(VLServerList* serverList, VLDispatcher* dispatcher);
    ~WDispatcher() override;

    // Before each start.
    void setEndpoint(KSocketEndpoint* endpoint);
    void setAuthCredentials(KString* username, KString* password);
    void setServerLimits(const KHTTPServerLimits& limits);
    // With a context every connection speaks TLS, and the interface may listen beyond loopback.
    void setTLSContext(KHTTPTLSContext* context);
    void addFailureObserver(WDispatcherFailureObserver* observer);

    void start();
    // Returns once the serving thread has ended and every connection is closed.
    void stop();

    // The port being listened on, 0 while not listening.
    int64_t listeningPort();

    // The router: runs on the main thread.
    KSmartPtr<KHTTPResponse> handleRequest(KHTTPRequest* request);
    // The same for a request that came in at that local address, which its Host may name too.
    KSmartPtr<KHTTPResponse> handleRequestArrivedAt(KHTTPRequest* request, KString* localAddress);

    // The interface's name of a server action ("multiView" gives "multiview"), or empty; and back.
    std::string interfaceNameForAction(const std::string& action) const;
    std::string actionNameForInterfaceName(const std::string& name) const;

    // The interface's protocol name of a connection type ("rdp" for "connectionTypeRDP"), or null.
    static KSmartPtr<KString> protocolName(KString* connectionType);
    // The JSON form of an entry's properties: without the keys that identify the entry inside
    // the program, without its secret keys (credentials go in through the interface and never
    // come out), a MAC address as text and the connection type as "protocol". A cloud
    // computer's connection also loses what the computer itself says (address, ports, name).
    static KSmartPtr<KMutableDictionary> connectionRecord(KDictionary* properties, KArray* secretKeys, bool cloud);

    // The arguments after "computer": a cloud computer's machine identifier, optionally one of
    // its connections (a connection string) and a sub-resource ("actions", "connections",
    // "credentials").
    struct ComputerPath {
        std::string machineID;
        std::string connection;
        std::string subresource;
    };
    // False when the arguments name nothing: none, a third that is not "credentials", or more.
    static bool parseComputerPath(const std::vector<std::string>& arguments, ComputerPath* path);
    // "m-1 VNC 5901" from "m-1" and "vnc_5901" (or "VNC_5901"); "m-1 VUNE" from "m-1" and "vune".
    static std::string connectionString(const std::string& machineID, const std::string& spec);
    // The computer's connections in its order: {"protocol"}, with "port" when it is not the
    // protocol's default.
    static KSmartPtr<KMutableArray> connectionList(VLCloudSettings* computer);

    static KSmartPtr<KHTTPResponse> jsonResponse(KObject* object, int32_t status);
    static KSmartPtr<KHTTPResponse> objectResponse(KObject* object);
    static KSmartPtr<KHTTPResponse> errorResponse(const char* text, int32_t status, KObject* param);

private:
    void serve();
    void serverDidFail(KHTTPAsyncServer* server, KResult code);
    void requestArrived(KHTTPAsyncServer* server, KHTTPServerConnection* connection, KHTTPRequest* request);
    void answerOnMainThread(KHTTPAsyncServer* server, KHTTPServerConnection* connection, KHTTPRequest* request,
                            KString* localAddress);
    void sendAnswer(KHTTPAsyncServer* server, KHTTPServerConnection* connection, KHTTPResponse* response);
    void reportFailure(KResult code);
    bool hostIsAccepted(KHTTPRequest* request, KString* localAddress);

    KSmartPtr<KHTTPResponse> indexPage();
    // `html`: the query asked for output=html, which the lists of groups and computers answer.
    KSmartPtr<KHTTPResponse> handleGet(const std::string& resource, const std::vector<std::string>& arguments,
                                       bool html);
    KSmartPtr<KHTTPResponse> handlePut(const std::string& resource, const std::vector<std::string>& arguments,
                                       KObject* body);
    KSmartPtr<KHTTPResponse> handleDelete(const std::string& resource, const std::vector<std::string>& arguments);
    KSmartPtr<KHTTPResponse> handleAction(const std::string& resource, const std::vector<std::string>& arguments,
                                          KHTTPRequest* request);
    KSmartPtr<KHTTPResponse> actionList(const std::string& serverUID, bool withTargets, int32_t failureStatus,
                                        const char* failureText);
    KSmartPtr<KHTTPResponse> performAction(const std::string& action, const std::string& serverUID,
                                           const std::string& machineUID);
    // The server list's resources (WDispatcherResources.cpp); each needs the server list.
    // As JSON, or as an HTML table whose group rows link to their computers.
    KSmartPtr<KHTTPResponse> groupList(bool html);
    KSmartPtr<KHTTPResponse> computerList(VLNetScanner* scanner, bool html);
    // The entry a computer of the scanner is listed as: a computer of the nearby group that stands
    // for a stored entry as that entry, any other as it is.
    KSmartPtr<VLCommonSettings> resolveListedEntry(VLNetScanner* scanner, VLCommonSettings* entry);
    static KSmartPtr<KHTTPResponse> htmlResponse(const std::string& body);
    static std::string htmlEscaped(const std::string& value);
    KSmartPtr<KHTTPResponse> putGroup(const std::vector<std::string>& arguments, KDictionary* fields);
    KSmartPtr<KHTTPResponse> deleteGroup(const std::string& uid);
    // Sets every field of the body on the entry (a JSON null removes the key), validates it
    // and saves it; nothing is saved when validation fails.
    KSmartPtr<KHTTPResponse> applyFieldsAndSave(KDictionary* fields, VLCommonSettings* entry);
    // On a copy of the entry: every secret key set from the body (removed where it has none),
    // or every one removed; the copy is saved.
    KSmartPtr<KHTTPResponse> storeCredentials(RFBServerSettings* entry, KDictionary* fields);
    KSmartPtr<KHTTPResponse> clearCredentials(RFBServerSettings* entry);
    // Cloud computers (the stored ones) and their connections' settings.
    KSmartPtr<KHTTPResponse> getComputer(const std::vector<std::string>& arguments);
    KSmartPtr<KHTTPResponse> putComputer(const ComputerPath& path, KDictionary* fields);
    KSmartPtr<KHTTPResponse> deleteComputer(const std::vector<std::string>& arguments);
    // The settings of the computer's connection that the string names, when the computer offers
    // that connection; null otherwise.
    KSmartPtr<RFBServerSettings> computerConnection(VLCloudSettings* computer, const std::string& connection);
    KSmartPtr<KHTTPResponse> createConnection(KDictionary* fields);
    KSmartPtr<KHTTPResponse> changeConnection(const std::vector<std::string>& arguments, KDictionary* fields);
    KSmartPtr<KHTTPResponse> deleteConnection(const std::vector<std::string>& arguments);
    // Common credentials, SSH tunnel servers and RD gateways: the lists never show a secret.
    KSmartPtr<KHTTPResponse> sharedItemList(const std::string& resource);
    KSmartPtr<KHTTPResponse> putSharedItem(const std::string& resource, const std::vector<std::string>& arguments,
                                           KDictionary* fields);
    KSmartPtr<KHTTPResponse> deleteSharedItem(const std::string& resource, const std::string& uid);

    // Guards every field below.
    KRecursiveMutex m_mutex;
    KSmartPtr<KHTTPAsyncServer> m_server;
    KSmartPtr<VLServerList> m_serverList;
    KSmartPtr<KThread> m_thread;
    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<KSocketEndpoint> m_endpoint;
    VLDispatcher* const m_dispatcher;
    KSmartPtr<KString> m_authUsername;
    KSmartPtr<KString> m_authPassword;
    std::vector<KSmartPtr<WDispatcherFailureObserver>> m_failureObservers;
    KHTTPServerLimits m_limits;
    KSmartPtr<KHTTPTLSContext> m_tls;
    int64_t m_listeningPort = 0;
    bool m_stopRequested = false;
};
