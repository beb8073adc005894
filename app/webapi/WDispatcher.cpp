#include "webapi/WDispatcher.h"

#include "KHTTPHeader.h"
#include "KHTTPRequest.h"
#include "KHTTPResponse.h"
#include "KHTTPServerConnection.h"
#include "KHTTPTLSContext.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "entries/RFBServerSettings.h"
#include "net/KIOLoop.h"
#include "net/KServerSocket.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "serialization/KJSON.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLServerList.h"
#include "shell/VLDispatcher.h"
#include "shell/VLPlatformHelper.h"
#include "webapi/MVLServerActions.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

const char* const kModule = "HTTPDispatcher";

// Server-action names and their names on the interface; actions of other names are neither
// listed nor accepted.
const std::pair<const char*, const char*> kActionNames[] = {
    {"observe", "observe"},     {"control", "control"}, {"curtain", "curtain"},
    {"multiView", "multiview"}, {"chat", "chat"},       {"fileTransfer", "ft"},
};

// Resources whose data lives in the server list's storage, which this build does not have yet.
const char* const kNoStorage = "Server list storage is not available";

KSmartPtr<KString> text(const std::string& value) { return KString::stringWithStdString(value, KStringEncodingUTF8); }

std::string lowercased(std::string value) {
    for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value;
}

// The path's components after the leading "/", "//" collapsed and a trailing "/" dropped;
// each is percent-decoded, so a connection string may carry its blanks as %20.
std::vector<std::string> pathComponents(const std::string& path) {
    std::vector<std::string> components;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            components.push_back(khttpPercentDecode(path.substr(start, end - start), false));
        start = end + 1;
    }
    return components;
}

std::vector<std::string> words(const std::string& value) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find(' ', start);
        if (end == std::string::npos)
            end = value.size();
        if (end > start)
            out.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

KDictionary* objectBody(KObject* body) { return kQueryClass<KDictionary>(body); }

}  // namespace

WDispatcher::WDispatcher(VLServerList* serverList, VLDispatcher* dispatcher)
    : m_serverList(serverList), m_dispatcher(dispatcher) {}

WDispatcher::~WDispatcher() { stop(); }

void WDispatcher::setEndpoint(KSocketEndpoint* endpoint) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_endpoint = endpoint;
}

void WDispatcher::setAuthCredentials(KString* username, KString* password) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_authUsername = username;
    m_authPassword = password;
}

void WDispatcher::setServerLimits(const KHTTPServerLimits& limits) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_limits = limits;
}

void WDispatcher::setTLSContext(KHTTPTLSContext* context) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_tls = context;
}

void WDispatcher::addFailureObserver(WDispatcherFailureObserver* observer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (observer)
        m_failureObservers.emplace_back(observer);
}

int64_t WDispatcher::listeningPort() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_listeningPort;
}

void WDispatcher::start() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_thread)
        return;
    m_stopRequested = false;
    m_thread = KThread::threadWithSelector(kBind(this, &WDispatcher::serve), "WDispatcher", true);
    if (m_thread)
        m_thread->start();
}

void WDispatcher::stop() {
    KSmartPtr<KThread> thread;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_stopRequested = true;
        if (m_runLoop)
            m_runLoop->stop();
        thread = m_thread;
        m_thread = nullptr;
    }
    if (thread) {
        thread->cancel();
        thread->join();
    }
}

void WDispatcher::reportFailure(KResult code) {
    std::vector<KSmartPtr<WDispatcherFailureObserver>> observers;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        observers = m_failureObservers;
    }
    // Called without the lock, which the main thread takes for every request: an observer that
    // waits on the main thread cannot deadlock with it.
    for (const auto& observer : observers)
        observer->perform(this, code);
}

void WDispatcher::serve() {
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<KMutableArray> sockets = KMutableArray::array();
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopRequested || KThread::isCurrentThreadCancelled())
            return;
        if (KSmartPtr<KThread> current = KThread::currentThread())
            current->dictionary()->setObjectForKey(loop, KString::constantString(KThreadRunLoopKey));
    }
    KSmartPtr<KSocketEndpoint> endpoint;
    KSmartPtr<KString> username;
    KSmartPtr<KString> password;
    KHTTPServerLimits limits;
    KSmartPtr<KHTTPTLSContext> tls;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        tls = m_tls;
        endpoint = m_endpoint;
        username = m_authUsername;
        password = m_authPassword;
        limits = m_limits;
    }
    // Never open without a credential, and never beyond this machine without TLS.
    if (!username || !password || username->length() == 0 || password->length() == 0) {
        logMessage(kModule, this, kLogWarn, "no credential for the HTTP interface, not listening");
        reportFailure(KResultFail);
        return;
    }
    KSmartPtr<KSocketAddress> address = endpoint ? endpoint->address() : nullptr;
    if (!address || (!tls && !address->isLoopback())) {
        logMessage(kModule, this, kLogWarn, "refusing to listen beyond loopback without TLS: %K", endpoint.get());
        reportFailure(KResultFail);
        return;
    }
    KSmartPtr<KSocket> socket = KSocket::tcpSocketBoundToEndpoint(endpoint, true);
    if (!socket) {
        logMessage(kModule, this, kLogDebug, "failed to listen, reporing error");
        reportFailure(KResultFail);
        return;
    }
    KServerSocket* listener = kQueryClass<KServerSocket>(socket);
    if (!listener || kFailed(listener->listen(1000))) {
        logMessage(kModule, this, kLogDebug, "Failed to listen at %K", endpoint.get());
    } else {
        sockets->addObject(socket);
        logMessage(kModule, this, kLogDebug, "web api listening at %K:%d", address.get(),
                   static_cast<int32_t>(socket->localAddress()->port()));
    }
    const int64_t port = socket->localAddress() ? socket->localAddress()->port() : 0;
    // The IPv6 loopback beside 127.0.0.1 and the IPv6 any-address beside 0.0.0.0, at the same port.
    KSmartPtr<KString> addressText = address->string();
    const bool loopbackV4 = addressText && std::strcmp(addressText->UTF8String(), "127.0.0.1") == 0;
    const bool anyV4 = addressText && std::strcmp(addressText->UTF8String(), "0.0.0.0") == 0;
    if (!loopbackV4 && !anyV4 && addressText && std::strchr(addressText->UTF8String(), ':') == nullptr)
        logMessage(kModule, this, kLogDebug, "not listening on v6");
    if ((loopbackV4 || anyV4) && port > 0) {
        KSmartPtr<KSocketEndpoint> companion = KSocketEndpoint::endpointWithAddress(
            loopbackV4 ? KSocketAddress::loopbackIPv6Address() : KSocketAddress::anyIPv6Address(), port);
        KSmartPtr<KSocket> v6 = KSocket::tcpSocketBoundToEndpoint(companion, false);
        KServerSocket* v6Listener = kQueryClass<KServerSocket>(v6);
        if (v6Listener) {
            if (kFailed(v6Listener->listen(1000))) {
                logMessage(kModule, this, kLogDebug, "Failed to listen at %K", companion.get());
            } else {
                sockets->addObject(v6);
                logMessage(kModule, this, kLogDebug, "web api listening at %K:%d", companion->address().get(),
                           static_cast<int32_t>(port));
            }
        }
    }
    if (sockets->count() == 0) {
        reportFailure(KResultFail);
        return;
    }
    KSmartPtr<KHTTPAsyncServer> server = kNew<KHTTPAsyncServer>(sockets);
    server->setLimits(limits);
    server->setTLSContext(tls);
    server->addRequestHandler(kSelector(this, &WDispatcher::requestArrived));
    server->addFailureHandler(kSelector(this, &WDispatcher::serverDidFail));
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_server = server;
        m_runLoop = loop;
        m_listeningPort = port;
        if (m_stopRequested)
            loop->stop();
    }
    if (kFailed(server->startWithAddress(loop))) {
        reportFailure(KResultFail);
    } else {
        loop->runUntilStopped();
    }
    server->stop();
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_server = nullptr;
    m_listeningPort = 0;
    m_runLoop = nullptr;
}

void WDispatcher::serverDidFail(KHTTPAsyncServer* /*server*/, KResult code) {
    logMessage(kModule, this, kLogDebug, "http server failure %d", code);
    reportFailure(code);
}

void WDispatcher::requestArrived(KHTTPAsyncServer* server, KHTTPServerConnection* connection, KHTTPRequest* request) {
    KSmartPtr<KSocketEndpoint> local = connection->socket()->localAddress();
    KSmartPtr<KSocketAddress> address = local ? local->address() : nullptr;
    KSmartPtr<KString> localAddress = address ? address->string() : nullptr;
    performSelectorOnMainThread(
        kBind(this, &WDispatcher::answerOnMainThread, server, connection, request, localAddress.get()), false);
}

void WDispatcher::answerOnMainThread(KHTTPAsyncServer* server, KHTTPServerConnection* connection, KHTTPRequest* request,
                                     KString* localAddress) {
    KSmartPtr<KHTTPResponse> response = handleRequestArrivedAt(request, localAddress);
    KSmartPtr<KRunLoop> loop;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        loop = m_runLoop;
    }
    // A stopped interface drops the answer with the connection.
    if (loop)
        performSelectorOnRunLoop(kBind(this, &WDispatcher::sendAnswer, server, connection, response.get()), loop,
                                 false);
}

void WDispatcher::sendAnswer(KHTTPAsyncServer* server, KHTTPServerConnection* connection, KHTTPResponse* response) {
    server->sendResponse(connection, response);
}

std::string WDispatcher::interfaceNameForAction(const std::string& action) const {
    for (const auto& entry : kActionNames)
        if (action == entry.first)
            return entry.second;
    return std::string();
}

std::string WDispatcher::actionNameForInterfaceName(const std::string& name) const {
    for (const auto& entry : kActionNames)
        if (name == entry.second)
            return entry.first;
    return std::string();
}

KSmartPtr<KHTTPResponse> WDispatcher::jsonResponse(KObject* object, int32_t status) {
    KSmartPtr<KString> json;
    // An answer that cannot be encoded is a server error, never a page of status 200.
    if (kFailed(KJSON::stringWithObject(object, json)) || !json)
        return errorResponse("Failed to encode", 500, nullptr);
    KSmartPtr<KHTTPResponse> response = kNew<KHTTPResponse>(status, std::string(json->UTF8String()));
    response->header()->set("Content-Type", "application/json");
    return response;
}

KSmartPtr<KHTTPResponse> WDispatcher::objectResponse(KObject* object) {
    if (!object)
        return jsonResponse(KMutableDictionary::dictionary(), 200);
    return jsonResponse(object, 200);
}

KSmartPtr<KHTTPResponse> WDispatcher::errorResponse(const char* errorText, int32_t status, KObject* param) {
    KSmartPtr<KMutableDictionary> body = KMutableDictionary::dictionary();
    body->setObjectForKey(KString::stringWithUTF8String(errorText), KString::constantString("error"));
    if (param)
        body->setObjectForKey(param, KString::constantString("param"));
    KSmartPtr<KString> json;
    if (kFailed(KJSON::stringWithObject(body, json)) || !json)
        return kNew<KHTTPResponse>(status, std::string(errorText));
    KSmartPtr<KHTTPResponse> response = kNew<KHTTPResponse>(status, std::string(json->UTF8String()));
    response->header()->set("Content-Type", "application/json");
    return response;
}

std::string WDispatcher::htmlEscaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

KSmartPtr<KHTTPResponse> WDispatcher::htmlResponse(const std::string& body) {
    KSmartPtr<KHTTPResponse> response = kNew<KHTTPResponse>(200, body);
    // The charset in the header as well: a client that reads no meta tag still takes the names in
    // the page as the UTF-8 they are.
    response->header()->set("Content-Type", "text/html; charset=utf-8");
    return response;
}

KSmartPtr<KHTTPResponse> WDispatcher::indexPage() {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> help = helper ? helper->apiHelpURL() : nullptr;
    std::string body = "<html><head><meta charset=\"utf-8\"></head><body>";
    body += "<h1>Torvane Vantor Quellink HTTP API</h1>";
    body += "<p>Please consult with <a href=\"";
    body += htmlEscaped(help ? help->UTF8String() : "");
    body += "\">help</a> on API documentation.";
    body += "</body></html>";
    // The page names its charset itself and holds nothing beyond ASCII but the help address.
    KSmartPtr<KHTTPResponse> response = kNew<KHTTPResponse>(200, body);
    response->header()->set("Content-Type", "text/html");
    return response;
}

bool WDispatcher::hostIsAccepted(KHTTPRequest* request, KString* localAddress) {
    const std::string* host = request->header()->find("Host");
    if (!host)
        return false;
    int64_t port;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        port = m_listeningPort;
    }
    const std::string suffix = ":" + std::to_string(port);
    // The loopback names only: a page of another site that rebinds its own name to 127.0.0.1
    // still sends that name, and is turned away here.
    std::vector<std::string> names = {"127.0.0.1", "[::1]", "localhost"};
    if (localAddress && localAddress->length()) {
        const std::string local = localAddress->UTF8String();
        names.push_back(local.find(':') == std::string::npos ? local : "[" + local + "]");
    }
    for (const std::string& name : names) {
        if (khttpEqualsIgnoringCase(*host, name + suffix))
            return true;
        if (port == 80 && khttpEqualsIgnoringCase(*host, name))
            return true;
    }
    return false;
}

KSmartPtr<KHTTPResponse> WDispatcher::handleRequest(KHTTPRequest* request) {
    return handleRequestArrivedAt(request, nullptr);
}

KSmartPtr<KHTTPResponse> WDispatcher::handleRequestArrivedAt(KHTTPRequest* request, KString* localAddress) {
    if (!request)
        return errorResponse("Bad request", 400, nullptr);
    if (!hostIsAccepted(request, localAddress)) {
        logMessage(kModule, this, kLogDebug, "request for another host refused");
        return errorResponse("Host not accepted", 403, nullptr);
    }
    KSmartPtr<KString> username;
    KSmartPtr<KString> password;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        username = m_authUsername;
        password = m_authPassword;
    }
    // No credential, no access: basicAuthorization lets everybody in when one is missing.
    if (!username || !password || !request->basicAuthorization(username, password)) {
        KSmartPtr<KHTTPResponse> response =
            kNew<KHTTPResponse>(401, std::string("<html><body>Authentication required</body></html>"));
        // The charset tells a browser to send a name or password beyond ASCII as the UTF-8 it is
        // compared as.
        response->header()->set("WWW-Authenticate", "Basic realm=\"realm\", charset=\"UTF-8\"");
        return response;
    }

    const std::vector<std::string> components = pathComponents(request->path());
    if (components.empty())
        return indexPage();
    const std::string resource = components[0];
    const std::vector<std::string> arguments(components.begin() + 1, components.end());

    KSmartPtr<KObject> body;
    const std::string* contentType = request->header()->find("Content-Type");
    if (!request->bodyText().empty() && contentType && *contentType == "application/json")
        body = KJSON::objectWithString(text(request->bodyText()));

    bool html = false;
    for (const auto& item : request->queryItems())
        if (item.first == "output")
            html = item.second == "html";
    const std::string method = lowercased(request->methodText());
    if (method == "get")
        return handleGet(resource, arguments, html);
    if (method == "put")
        return handlePut(resource, arguments, body);
    if (method == "delete")
        return handleDelete(resource, arguments);
    if (method == "action")
        return handleAction(resource, arguments, request);
    return errorResponse("Unknown action", 404, nullptr);
}

KSmartPtr<KString> WDispatcher::protocolName(KString* connectionType) {
    static const char* const kNames[][2] = {{"connectionTypeVNC", "vnc"},
                                            {"connectionTypeRDP", "rdp"},
                                            {"connectionTypeVLP", "vune"},
                                            {"connectionTypeSSH", "ssh"}};
    for (const auto& name : kNames)
        if (connectionType && KString::stringsEqual(connectionType, KString::constantString(name[0])))
            return KString::constantString(name[1]);
    return nullptr;
}

KSmartPtr<KMutableDictionary> WDispatcher::connectionRecord(KDictionary* properties, KArray* secretKeys, bool cloud) {
    KSmartPtr<KMutableDictionary> record = KMutableDictionary::dictionary();
    if (properties)
        record->addEntriesFromDictionary(properties);
    // The VNC entry's accepted certificates ("vnc.certStore") stay inside like the RDP ones.
    for (const char* key :
         {"ssh.tunnelNeedStoreAuth", "rdp.certStore", "vnc.certStore", "serverUid", "agent.machineUID", "uid"})
        record->removeObjectForKey(KString::constantString(key));
    // The entry's secrets, which its properties may hold once read from the keychain, never leave
    // through the interface.
    for (uint64_t i = 0; secretKeys && i < secretKeys->count(); ++i)
        record->removeObjectForKey(secretKeys->objectPointerAtIndex(i));
    if (cloud) {
        for (const char* key :
             {"connectionType", "address", "agent.useAgentKind", "macAddress", "port", "rdp.port", "vlp.port", "name"})
            record->removeObjectForKey(KString::constantString(key));
        return record;
    }
    KData* mac = kQueryClass<KData>(record->objectForKey(KString::constantString("macAddress")));
    if (mac && mac->length() == 6) {
        const uint8_t* b = static_cast<const uint8_t*>(mac->bytes());
        char shown[18];
        snprintf(shown, sizeof shown, "%02x:%02x:%02x:%02x:%02x:%02x", b[0], b[1], b[2], b[3], b[4], b[5]);
        record->setObjectForKey(text(shown), KString::constantString("macAddress"));
    }
    KSmartPtr<KString> type = kQueryClass<KString>(record->objectForKey(KString::constantString("connectionType")));
    record->removeObjectForKey(KString::constantString("connectionType"));
    if (KSmartPtr<KString> protocol = protocolName(type))
        record->setObjectForKey(protocol, KString::constantString("protocol"));
    return record;
}

bool WDispatcher::parseComputerPath(const std::vector<std::string>& arguments, ComputerPath* path) {
    if (arguments.empty() || arguments.size() > 3 || !path)
        return false;
    *path = ComputerPath();
    path->machineID = arguments[0];
    if (arguments.size() == 1)
        return true;
    if (arguments.size() == 2 && (arguments[1] == "actions" || arguments[1] == "connections")) {
        path->subresource = arguments[1];
        return true;
    }
    if (arguments.size() == 3) {
        if (arguments[2] != "credentials")
            return false;
        path->subresource = arguments[2];
    }
    path->connection = connectionString(arguments[0], arguments[1]);
    return true;
}

std::string WDispatcher::connectionString(const std::string& machineID, const std::string& spec) {
    auto upper = [](std::string value) {
        for (char& c : value)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return value;
    };
    const size_t mark = spec.find('_');
    if (mark == std::string::npos)
        return machineID + " " + upper(spec);
    return machineID + " " + upper(spec.substr(0, mark)) + " " + spec.substr(mark + 1);
}

KSmartPtr<KHTTPResponse> WDispatcher::handleGet(const std::string& resource, const std::vector<std::string>& arguments,
                                                bool html) {
    if (resource == "credentials" || resource == "sshservers" || resource == "rdgateways")
        return m_serverList ? sharedItemList(resource) : errorResponse(kNoStorage, 503, nullptr);
    if (resource == "groups")
        return m_serverList ? groupList(html) : errorResponse(kNoStorage, 503, nullptr);
    // A malformed group or nearby path is answered as the error it is (404), not as a page of
    // status 200 that a script would take for success.
    if (resource == "group") {
        if (arguments.empty())
            return errorResponse("missing group UID", 404, nullptr);
        if (!m_serverList)
            return errorResponse(kNoStorage, 503, nullptr);
        KSmartPtr<VLNetScanner> scanner = m_serverList->scannerWithUID(text(arguments[0]));
        return scanner ? computerList(scanner, html) : errorResponse("Group not found", 404, nullptr);
    }
    if (resource == "nearby") {
        if (!arguments.empty())
            return errorResponse("bad path", 404, nullptr);
        KSmartPtr<VLNetScanner> scanner = m_serverList ? m_serverList->nearbyScanner() : nullptr;
        return scanner ? computerList(scanner, html) : errorResponse("Nearby is not found", 404, nullptr);
    }
    if (resource == "connection") {
        if (arguments.empty())
            return errorResponse("Missing uid", 404, nullptr);
        if (arguments.size() > 1) {
            if (arguments[1] == "actions")
                return actionList(arguments[0], false, 404, "Bad connection uid");
            // Secrets go in through the interface and never come out.
            if (arguments[1] == "credentials")
                return errorResponse("Credentials are write-only", 403, nullptr);
            return errorResponse("Unknown subpath", 404, nullptr);
        }
        if (!m_serverList)
            return errorResponse(kNoStorage, 503, nullptr);
        KSmartPtr<VLCommonSettings> found = m_serverList->serverWithUID(text(arguments[0]));
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(found);
        if (!entry)
            return errorResponse("Connection not found", 404, nullptr);
        KSmartPtr<KArray> secrets = entry->credentialKeys();
        return objectResponse(connectionRecord(entry->allProperties(), secrets, false));
    }
    if (resource == "computer")
        return getComputer(arguments);
    return errorResponse("Unknown method", 501, nullptr);
}

KSmartPtr<KHTTPResponse> WDispatcher::handlePut(const std::string& resource, const std::vector<std::string>& arguments,
                                                KObject* body) {
    const bool known = resource == "group" || resource == "computer" || resource == "connection" ||
                       resource == "credentials" || resource == "sshserver" || resource == "rdgateway";
    if (!known)
        return errorResponse("Unknown path for PUT", 404, nullptr);
    ComputerPath computer;
    if (resource == "computer" && !parseComputerPath(arguments, &computer))
        return errorResponse("Bad path", 404, nullptr);
    KDictionary* fields = objectBody(body);
    if (!fields)
        return errorResponse("Bad parameters dictionary", 400, nullptr);
    if (resource == "connection") {
        if (!arguments.empty() && fields->objectForKey(KString::constantString("protocol")))
            return errorResponse("Connection protocol cannot be modified", 400, nullptr);
        if (arguments.empty()) {
            for (const char* field : {"protocol", "name", "address"}) {
                if (!fields->objectForKey(KString::constantString(field))) {
                    const std::string message = std::string("Field '") + field + "' is required";
                    return errorResponse(message.c_str(), 400, nullptr);
                }
            }
            KString* protocol = kQueryClass<KString>(fields->objectForKey(KString::constantString("protocol")));
            const std::string name = protocol ? protocol->UTF8String() : "";
            if (name != "vnc" && name != "rdp" && name != "vune" && name != "ssh")
                return errorResponse("Field 'protocol' is invalid", 400, nullptr);
        }
    }
    // Renaming looks the group up first, which needs the storage; a new group needs its name.
    if (resource == "group" && arguments.empty() && !fields->objectForKey(KString::constantString("name")))
        return errorResponse("No new name specified", 400, nullptr);
    if (!m_serverList)
        return errorResponse(kNoStorage, 503, nullptr);
    if (resource == "computer")
        return putComputer(computer, fields);
    if (resource == "group")
        return putGroup(arguments, fields);
    if (resource == "connection")
        return arguments.empty() ? createConnection(fields) : changeConnection(arguments, fields);
    return putSharedItem(resource, arguments, fields);
}

KSmartPtr<KHTTPResponse> WDispatcher::handleDelete(const std::string& resource,
                                                   const std::vector<std::string>& arguments) {
    if (resource == "group") {
        if (arguments.size() != 1)
            return errorResponse("Group UID is expected", 404, nullptr);
        if (arguments[0] == "__allServers__")
            return errorResponse("Main group cannot be removed", 400, nullptr);
        return m_serverList ? deleteGroup(arguments[0]) : errorResponse(kNoStorage, 503, nullptr);
    }
    if (resource == "computer") {
        if (arguments.empty())
            return errorResponse("Missing computer id", 404, nullptr);
        return m_serverList ? deleteComputer(arguments) : errorResponse(kNoStorage, 503, nullptr);
    }
    if (resource == "connection" || resource == "credentials" || resource == "sshserver" || resource == "rdgateway") {
        if (arguments.empty())
            return errorResponse("Missing uid", 404, nullptr);
        if (resource == "connection" && arguments.size() > 1 &&
            !(arguments.size() == 2 && arguments[1] == "credentials"))
            return errorResponse("Unknown subpath", 404, nullptr);
        if (!m_serverList)
            return errorResponse(kNoStorage, 503, nullptr);
        return resource == "connection" ? deleteConnection(arguments) : deleteSharedItem(resource, arguments[0]);
    }
    return errorResponse("Unknown path", 404, nullptr);
}

KSmartPtr<KHTTPResponse> WDispatcher::handleAction(const std::string& resource,
                                                   const std::vector<std::string>& arguments, KHTTPRequest* request) {
    if (resource == "connection") {
        if (arguments.size() < 2)
            return errorResponse("Missing UID and/or action", 404, nullptr);
        const std::string action = actionNameForInterfaceName(arguments[1]);
        if (action.empty())
            return errorResponse("Wrong action", 400, nullptr);
        // A stored cloud computer's entry is reached through its machine as well, which is
        // where chat and a quick connect find it.
        std::string machineUID;
        KSmartPtr<VLCommonSettings> entry =
            m_serverList ? m_serverList->storedServerWithUID(text(arguments[0])) : nullptr;
        if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(entry))
            if (KSmartPtr<KString> machine = cloud->agentMachineUID())
                machineUID = machine->UTF8String();
        return performAction(action, arguments[0], machineUID);
    }
    if (resource == "computer") {
        if (arguments.size() < 2)
            return errorResponse("Missing computer ID and/or action", 404, nullptr);
        const std::string action = actionNameForInterfaceName(arguments[1]);
        if (action.empty())
            return errorResponse("Wrong action", 400, nullptr);
        std::string protocol = "VUNE";
        std::string port;
        bool hasPort = false;
        for (const auto& item : request->queryItems()) {
            if (item.first == "protocol") {
                if (item.second == "rdp")
                    protocol = "RDP";
                else if (item.second == "vnc")
                    protocol = "VNC";
                else
                    return errorResponse("Wrong protocol", 400, nullptr);
            } else if (item.first == "port") {
                port = item.second;
                hasPort = true;
            }
        }
        std::string target = arguments[0] + " " + protocol;
        if (hasPort)
            target += " " + port;
        // The machine identifier lets a computer the list does not hold yet be reached by a
        // quick connect, which speaks VUNE only.
        return performAction(action, target, protocol == "VUNE" ? arguments[0] : std::string());
    }
    return errorResponse("unknown path for ACTION", 404, nullptr);
}

KSmartPtr<KHTTPResponse> WDispatcher::performAction(const std::string& action, const std::string& serverUID,
                                                    const std::string& machineUID) {
    MVLServerActions* actions = kQueryClass<MVLServerActions>(m_dispatcher);
    if (!actions)
        return errorResponse("Server actions are not available", 503, nullptr);
    KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
    options->setObjectForKey(text(serverUID), KString::constantString("serverUID"));
    if (!machineUID.empty())
        options->setObjectForKey(text(machineUID), KString::constantString("machineUID"));
    if (action == "multiView") {
        // The multi-viewer takes a list: here the one entry, or the cloud computer whose
        // connection the target names. One that is unknown would open an empty viewer.
        KSmartPtr<VLCommonSettings> entry;
        if (m_serverList) {
            KSmartPtr<VLCloudSettings> computer;
            if (m_serverList->findCloudSettingsForAddress(text(serverUID), &computer) && computer)
                entry = computer;
            else
                entry = m_serverList->serverWithUID(text(serverUID));
        }
        KSmartPtr<KString> uid = entry ? entry->serverUid() : nullptr;
        if (!uid)
            return errorResponse("Connection not found", 404, nullptr);
        options->setObjectForKey(KArray::arrayWithObject(uid), KString::constantString("serverUIDs"));
    }
    logMessage(kModule, this, kLogDebug, "action %K, options %K", text(action).get(), options.get());
    const KResult result = actions->performServerAction(text(action), options);
    // What cannot be carried out (no such entry, no cloud computer to chat with) is told.
    if (kFailed(result))
        return errorResponse("Action failed", 500, nullptr);
    return objectResponse(nullptr);
}

KSmartPtr<KHTTPResponse> WDispatcher::actionList(const std::string& serverUID, bool withTargets, int32_t failureStatus,
                                                 const char* failureText) {
    MVLServerActions* actions = kQueryClass<MVLServerActions>(m_dispatcher);
    if (!actions)
        return errorResponse("Server actions are not available", 503, nullptr);
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    uids->addObject(text(serverUID));
    KSmartPtr<KArray> offered = actions->actionsForServers(uids);
    if (!offered)
        return errorResponse(failureText, failureStatus, nullptr);
    KSmartPtr<KMutableArray> items = KMutableArray::array();
    for (uint64_t i = 0; i < offered->count(); ++i) {
        KDictionary* action = kQueryClass<KDictionary>(offered->objectAtIndex(i));
        if (!action)
            continue;
        KString* name = kQueryClass<KString>(action->objectForKey(KString::constantString("name")));
        const std::string type = name ? interfaceNameForAction(name->UTF8String()) : std::string();
        if (type.empty())
            continue;
        KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
        item->setObjectForKey(text(type), KString::constantString("type"));
        KString* target = kQueryClass<KString>(action->objectForKey(KString::constantString("serverUID")));
        if (withTargets && target) {
            const std::vector<std::string> parts = words(target->UTF8String());
            if (parts.size() >= 2)
                item->setObjectForKey(text(lowercased(parts[1])), KString::constantString("protocol"));
            if (parts.size() == 3)
                item->setObjectForKey(text(parts[2]), KString::constantString("port"));
        }
        items->addObject(item);
    }
    return objectResponse(items);
}
