// The resources of the HTTP interface that read and change the server list: groups, the
// computers of a group or of the nearby scanner, and the stored connection entries.
#include "webapi/WDispatcher.h"

#include "KHTTPResponse.h"
#include "KKeychain.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "entries/RDGServerSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"
#include "entries/VLGatewaySettings.h"
#include "entries/VLServerInfoConnection.h"
#include "entries/VLSettingsModelValidateError.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"

#include <initializer_list>
#include <iterator>
#include <string>

namespace {

const char* const kModule = "HTTPDispatcher";
const char* const kNoStorageText = "Server list storage is not available";

KSmartPtr<KString> text(const std::string& value) { return KString::stringWithStdString(value, KStringEncodingUTF8); }

KString* stringMember(KDictionary* fields, const char* key) {
    return fields ? kQueryClass<KString>(fields->objectForKey(KString::constantString(key)).get()) : nullptr;
}

KSmartPtr<KMutableDictionary> uidAnswer(KString* uid) {
    KSmartPtr<KMutableDictionary> answer = KMutableDictionary::dictionary();
    if (uid)
        answer->setObjectForKey(uid, KString::constantString("uid"));
    return answer;
}

}  // namespace

namespace {

std::string utf8(KString* value) { return value && value->UTF8String() ? value->UTF8String() : std::string(); }

void appendAll(std::string& out, std::initializer_list<std::string> pieces) {
    for (const std::string& piece : pieces)
        out += piece;
}

}  // namespace

KSmartPtr<KHTTPResponse> WDispatcher::groupList(bool html) {
    KSmartPtr<KMutableArray> records = KMutableArray::array();
    std::string page = "<html><body><table border=\"1\"><tr><td>UID</td><td>NAME</td><td>Sample</td></tr>";
    KSmartPtr<KMutableArray> scanners = m_serverList->scanners();
    for (uint64_t i = 0; scanners && i < scanners->count(); ++i) {
        VLNetScannerStored* group = kQueryClass<VLNetScannerStored>(scanners->objectPointerAtIndex(i));
        if (!group)
            continue;
        KSmartPtr<KString> name = group->name();
        KSmartPtr<KString> uid = group->uid();
        if (html) {
            const std::string shownUID = htmlEscaped(utf8(uid));
            appendAll(page, {"<tr><td>", shownUID, "</td><td>", htmlEscaped(utf8(name)), "</td><td><a href=\"/group/",
                             shownUID, "/?output=html\">GET /group/", shownUID, "</a></td></tr>"});
            continue;
        }
        KSmartPtr<KMutableDictionary> record = KMutableDictionary::dictionary();
        if (name)
            record->setObjectForKey(name, KString::constantString("name"));
        if (uid)
            record->setObjectForKey(uid, KString::constantString("uid"));
        records->addObject(record);
    }
    if (html)
        return htmlResponse(page + "</table></body></html>");
    return jsonResponse(records, 200);
}

KSmartPtr<VLCommonSettings> WDispatcher::resolveListedEntry(VLNetScanner* scanner, VLCommonSettings* entry) {
    if (!entry || !scanner || scanner->group() != 1)
        return entry;
    KSmartPtr<VLServerInfoConnection> connection = entry->scannedServerInfoConnection();
    KSmartPtr<KString> matched = connection ? connection->matchedServerUid() : nullptr;
    KSmartPtr<VLCommonSettings> stored = matched ? m_serverList->serverWithUID(matched) : nullptr;
    return stored ? stored : KSmartPtr<VLCommonSettings>(entry);
}

KSmartPtr<KHTTPResponse> WDispatcher::computerList(VLNetScanner* scanner, bool html) {
    KSmartPtr<KMutableArray> rows = KMutableArray::array();
    std::string page = "<html><body><table border=\"1\"><tr><td>type</td><td>name</td><td>connection</td>"
                       "<td>protocol</td><td>actions</td></tr>";
    KSmartPtr<KArray> servers = scanner ? scanner->servers() : nullptr;
    for (uint64_t i = 0; servers && i < servers->count(); ++i) {
        KSmartPtr<VLCommonSettings> entry =
            resolveListedEntry(scanner, kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(i)));
        if (!entry)
            continue;
        KSmartPtr<KString> name = entry->name();
        VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(entry);
        RFBServerSettings* server = kQueryClass<RFBServerSettings>(entry);
        KSmartPtr<KString> protocol =
            server ? protocolName(server->stringForKey(KString::constantString("connectionType"))) : nullptr;
        if (html) {
            if (cloud) {
                std::string connections;
                KSmartPtr<KMutableArray> offered = cloud->connections();
                for (uint64_t c = 0; offered && c < offered->count(); ++c) {
                    auto* connection = kQueryClass<VLServerInfoConnection>(offered->objectPointerAtIndex(c));
                    if (!connection)
                        continue;
                    KSmartPtr<KString> each = protocolName(connection->connectionType());
                    connections += htmlEscaped(utf8(each));
                    if (connection->port() > 0)
                        connections += std::to_string(connection->port());
                    connections += " ";
                }
                appendAll(page, {"<tr><td>cloud</td><td>", htmlEscaped(utf8(name)), "</td><td>",
                                 htmlEscaped(utf8(cloud->agentMachineUID())), "</td><td>", connections,
                                 "</td><td><a href=\"/actions/\">actions</a></td></tr>"});
            } else {
                appendAll(page, {"<tr><td>connection</td><td>", htmlEscaped(utf8(name)), "</td><td>",
                                 htmlEscaped(utf8(entry->serverUid())), "</td><td>", htmlEscaped(utf8(protocol)),
                                 "</td></tr>"});
            }
            continue;
        }
        KSmartPtr<KMutableDictionary> row = KMutableDictionary::dictionary();
        if (name)
            row->setObjectForKey(name, KString::constantString("name"));
        if (cloud) {
            row->setObjectForKey(KString::constantString("cloud"), KString::constantString("type"));
            if (KSmartPtr<KString> machine = cloud->stringForKey(KString::constantString("agent.machineUID")))
                row->setObjectForKey(machine, KString::constantString("computer_id"));
            row->setObjectForKey(connectionList(cloud), KString::constantString("connections"));
        } else {
            if (KSmartPtr<KString> uid = entry->serverUid())
                row->setObjectForKey(uid, KString::constantString("uid"));
            row->setObjectForKey(KString::constantString("connection"), KString::constantString("type"));
            if (protocol)
                row->setObjectForKey(protocol, KString::constantString("protocol"));
        }
        rows->addObject(row);
    }
    if (html)
        return htmlResponse(page + "</table></body></html>");
    return jsonResponse(rows, 200);
}

KSmartPtr<KHTTPResponse> WDispatcher::putGroup(const std::vector<std::string>& arguments, KDictionary* fields) {
    KString* name = stringMember(fields, "name");
    if (!arguments.empty()) {
        KSmartPtr<VLNetScanner> found = m_serverList->scannerWithUID(text(arguments[0]));
        if (!kQueryClass<VLNetScannerStored>(found))
            return errorResponse("No group with this UID", 404, nullptr);
        if (!name)
            return errorResponse("No new name specified", 400, nullptr);
        logMessage(kModule, this, kLogDebug, "renaming a group");
        // Renamed in place, as the sidebar does: the windows that show the group hold this object.
        // The name goes under the stored group's own key, the one it shows and saves.
        found->setValueForKey(name, KString::constantString("kNetScannerStoredCategoryName"));
        m_serverList->updateScanner(found);
        return objectResponse(nullptr);
    }
    if (!name)
        return errorResponse("No new name specified", 400, nullptr);
    KSmartPtr<VLNetScannerStored> group = VLNetScannerStored::create(nullptr, name, m_serverList);
    if (!group)
        return errorResponse("Group not created", 500, nullptr);
    logMessage(kModule, this, kLogDebug, "adding a group");
    m_serverList->addScanners(KArray::arrayWithObject(group));
    return objectResponse(uidAnswer(group->uid()));
}

KSmartPtr<KHTTPResponse> WDispatcher::deleteGroup(const std::string& uid) {
    KSmartPtr<VLNetScanner> found = m_serverList->scannerWithUID(text(uid));
    if (!kQueryClass<VLNetScannerStored>(found))
        return errorResponse("No group with this UID", 404, nullptr);
    logMessage(kModule, this, kLogDebug, "removing a group");
    m_serverList->removeScanner(found);
    return objectResponse(nullptr);
}

KSmartPtr<KHTTPResponse> WDispatcher::applyFieldsAndSave(KDictionary* fields, VLCommonSettings* entry) {
    // The stored secrets are read in first: read later, they would replace what the body sets.
    if (RFBServerSettings* server = kQueryClass<RFBServerSettings>(entry))
        server->ensureCredentialsLoaded();
    KSmartPtr<KArray> keys = fields->allKeys();
    for (uint64_t i = 0; keys && i < keys->count(); ++i) {
        KString* key = kQueryClass<KString>(keys->objectPointerAtIndex(i));
        if (!key)
            continue;
        KSmartPtr<KObject> value = fields->objectForKey(key);
        if (kQueryClass<KNull>(value))
            value = nullptr;
        entry->setValueForKey(value, key);
    }
    KSmartPtr<KArray> invalid = entry->validate();
    if (invalid && invalid->count() > 0) {
        // Each problem as {"key", "message"}: the error objects themselves have no JSON form.
        KSmartPtr<KMutableArray> problems = KMutableArray::array();
        for (uint64_t i = 0; i < invalid->count(); ++i) {
            auto* error = kQueryClass<VLSettingsModelValidateError>(invalid->objectPointerAtIndex(i));
            if (!error)
                continue;
            KSmartPtr<KMutableDictionary> problem = KMutableDictionary::dictionary();
            if (KSmartPtr<KString> key = error->key())
                problem->setObjectForKey(key, KString::constantString("key"));
            if (KSmartPtr<KString> message = error->message())
                problem->setObjectForKey(message, KString::constantString("message"));
            problems->addObject(problem);
        }
        return errorResponse("Fields not validated", 400, problems);
    }
    KSmartPtr<KMutableSet> touched = m_serverList->saveServerSettings(entry);
    m_serverList->notifyScannersChanged(touched, true);
    return objectResponse(uidAnswer(entry->serverUid()));
}

KSmartPtr<KHTTPResponse> WDispatcher::createConnection(KDictionary* fields) {
    static const char* const kTypes[][2] = {{"vnc", "connectionTypeVNC"},
                                            {"rdp", "connectionTypeRDP"},
                                            {"vune", "connectionTypeVLP"},
                                            {"ssh", "connectionTypeSSH"}};
    KString* protocol = stringMember(fields, "protocol");
    const std::string wanted = protocol && protocol->UTF8String() ? protocol->UTF8String() : "";
    const char* type = nullptr;
    for (const auto& row : kTypes)
        if (wanted == row[0])
            type = row[1];
    KString* name = stringMember(fields, "name");
    KString* address = stringMember(fields, "address");
    if (!type || !name || !address)
        return errorResponse("Field 'protocol' is invalid", 400, nullptr);
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KString::constantString(type), name, address, m_serverList->keychain());
    if (!entry)
        return errorResponse("Field 'protocol' is invalid", 400, nullptr);
    entry->generateServerUid();
    // "protocol" is the interface's name of the type, not a setting of the entry.
    KSmartPtr<KMutableDictionary> settings = KMutableDictionary::dictionary();
    settings->addEntriesFromDictionary(fields);
    settings->removeObjectForKey(KString::constantString("protocol"));
    logMessage(kModule, this, kLogDebug, "creating a connection");
    return applyFieldsAndSave(settings, entry);
}

KSmartPtr<KHTTPResponse> WDispatcher::changeConnection(const std::vector<std::string>& arguments, KDictionary* fields) {
    KSmartPtr<VLCommonSettings> found = m_serverList->storedServerWithUID(text(arguments[0]));
    RFBServerSettings* stored = kQueryClass<RFBServerSettings>(found);
    if (!stored)
        return errorResponse("Connection not found", 404, nullptr);
    const bool credentials = arguments.size() == 2 && arguments[1] == "credentials";
    if (arguments.size() > 1 && !credentials)
        return errorResponse("Unknown subpath", 404, nullptr);
    if (credentials) {
        logMessage(kModule, this, kLogDebug, "storing a connection's credentials");
        return storeCredentials(stored, fields);
    }
    KSmartPtr<RFBServerSettings> copy = kQueryClass<RFBServerSettings>(stored->copy());
    if (!copy)
        return errorResponse("Connection not found", 404, nullptr);
    logMessage(kModule, this, kLogDebug, "changing a connection");
    return applyFieldsAndSave(fields, copy);
}

KSmartPtr<KHTTPResponse> WDispatcher::storeCredentials(RFBServerSettings* entry, KDictionary* fields) {
    KSmartPtr<RFBServerSettings> copy = entry ? kQueryClass<RFBServerSettings>(entry->copy()) : nullptr;
    if (!copy)
        return errorResponse("Connection not found", 404, nullptr);
    // The body replaces every stored credential at once; what it lacks is removed, and members
    // that are no secret of the entry are ignored. The stored ones are read in first, so that a
    // later read does not bring them back over the body's.
    copy->ensureCredentialsLoaded();
    KSmartPtr<KArray> secrets = copy->credentialKeys();
    for (uint64_t i = 0; secrets && i < secrets->count(); ++i) {
        KString* key = kQueryClass<KString>(secrets->objectPointerAtIndex(i));
        KSmartPtr<KObject> value = key && fields ? fields->objectForKey(key) : nullptr;
        if (kQueryClass<KNull>(value))
            value = nullptr;
        if (key)
            copy->setValueForKey(value, key);
    }
    KSmartPtr<KMutableSet> touched = m_serverList->saveServerSettings(copy);
    m_serverList->notifyScannersChanged(touched, true);
    return objectResponse(nullptr);
}

KSmartPtr<KHTTPResponse> WDispatcher::clearCredentials(RFBServerSettings* entry) {
    logMessage(kModule, this, kLogDebug, "clearing a connection's credentials");
    return storeCredentials(entry, nullptr);
}

KSmartPtr<KHTTPResponse> WDispatcher::deleteConnection(const std::vector<std::string>& arguments) {
    KSmartPtr<VLCommonSettings> found = m_serverList->storedServerWithUID(text(arguments[0]));
    RFBServerSettings* stored = kQueryClass<RFBServerSettings>(found);
    if (!stored)
        return errorResponse("Connection not found", 404, nullptr);
    if (arguments.size() == 2)
        return clearCredentials(stored);
    logMessage(kModule, this, kLogDebug, "removing a connection");
    m_serverList->removeServerWithUID(stored->serverUid());
    return objectResponse(nullptr);
}

// ---- Cloud computers.

KSmartPtr<KMutableArray> WDispatcher::connectionList(VLCloudSettings* computer) {
    static const std::pair<const char*, int64_t> kDefaultPorts[] = {{"connectionTypeVNC", 5900},
                                                                    {"connectionTypeRDP", 3389},
                                                                    {"connectionTypeSSH", 22},
                                                                    {"connectionTypeVLP", 5850}};
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    KSmartPtr<KMutableArray> connections = computer ? computer->connections() : nullptr;
    for (uint64_t i = 0; connections && i < connections->count(); ++i) {
        VLServerInfoConnection* connection = kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(i));
        if (!connection)
            continue;
        KSmartPtr<KString> type = connection->connectionType();
        KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
        if (KSmartPtr<KString> protocol = protocolName(type))
            item->setObjectForKey(protocol, KString::constantString("protocol"));
        int64_t standard = 0;
        for (const auto& row : kDefaultPorts)
            if (type && KString::stringsEqual(type, KString::constantString(row.first)))
                standard = row.second;
        if (connection->port() > 0 && connection->port() != standard)
            item->setObjectForKey(KNumber::numberWithLongLong(connection->port()), KString::constantString("port"));
        list->addObject(item);
    }
    return list;
}

KSmartPtr<RFBServerSettings> WDispatcher::computerConnection(VLCloudSettings* computer, const std::string& connection) {
    KSmartPtr<KString> string = text(connection);
    KSmartPtr<KString> address;
    KSmartPtr<VLServerInfoConnection> parsed;
    if (!computer || VLServerList::parseConnectionString(string, &address, &parsed) != 0 || !address ||
        !KString::stringsEqual(address, computer->agentMachineUID()))
        return nullptr;
    // Only a connection the computer offers has settings: asking for another one would make
    // (and then store) settings of a connection that does not exist.
    KSmartPtr<KString> wanted = VLCloudSettings::subSettingsKeyForConnection(parsed);
    KSmartPtr<KMutableArray> offered = computer->connections();
    bool found = false;
    for (uint64_t i = 0; offered && i < offered->count() && !found; ++i)
        found = KString::stringsEqual(VLCloudSettings::subSettingsKeyForConnection(
                                          kQueryClass<VLServerInfoConnection>(offered->objectPointerAtIndex(i))),
                                      wanted);
    if (!found)
        return nullptr;
    KSmartPtr<VLCloudSettings> owner;
    return m_serverList->findCloudSettingsForAddress(string, &owner);
}

KSmartPtr<KHTTPResponse> WDispatcher::getComputer(const std::vector<std::string>& arguments) {
    ComputerPath path;
    if (!parseComputerPath(arguments, &path))
        return errorResponse("Bad path", 404, nullptr);
    // Secrets go in through the interface and never come out.
    if (path.subresource == "credentials")
        return errorResponse("Credentials are write-only", 403, nullptr);
    if (!m_serverList)
        return errorResponse(kNoStorageText, 503, nullptr);
    KSmartPtr<VLCloudSettings> computer = m_serverList->storedServerWithMachineUID(text(path.machineID));
    // The action list of a computer the list does not hold is no list of actions, as for a
    // known computer that offers none.
    if (!computer && path.connection.empty() && path.subresource == "actions")
        return errorResponse("No actions", 400, nullptr);
    if (!computer)
        return errorResponse("Computer not found", 404, nullptr);
    if (!path.connection.empty()) {
        KSmartPtr<RFBServerSettings> settings = computerConnection(computer, path.connection);
        if (!settings)
            return errorResponse("Subsettings were not found", 404, nullptr);
        KSmartPtr<KArray> secrets = settings->credentialKeys();
        return objectResponse(connectionRecord(settings->allProperties(), secrets, true));
    }
    if (path.subresource == "actions") {
        KSmartPtr<KString> uid = computer->serverUid();
        return actionList(uid ? uid->UTF8String() : std::string(), true, 400, "No actions");
    }
    if (path.subresource == "connections")
        return jsonResponse(connectionList(computer), 200);
    return objectResponse(connectionRecord(computer->allProperties(), nullptr, false));
}

KSmartPtr<KHTTPResponse> WDispatcher::putComputer(const ComputerPath& path, KDictionary* fields) {
    KSmartPtr<VLCloudSettings> computer = m_serverList->storedServerWithMachineUID(text(path.machineID));
    if (!computer)
        return errorResponse("Machine not found", 404, nullptr);
    if (!path.connection.empty() || !path.subresource.empty()) {
        KSmartPtr<RFBServerSettings> settings =
            path.connection.empty() ? nullptr : computerConnection(computer, path.connection);
        if (!settings)
            return errorResponse("Subsettings not found", 404, nullptr);
        if (path.subresource == "credentials") {
            logMessage(kModule, this, kLogDebug, "storing a cloud connection's credentials");
            return storeCredentials(settings, fields);
        }
        // What names the connection comes from the cloud computer: changed here, the settings
        // would be stored for a connection it does not offer and be lost to this one.
        for (const char* key :
             {"connectionType", "address", "port", "rdp.port", "vlp.port", "agent.machineUID", "serverUid"})
            if (fields->objectForKey(KString::constantString(key)))
                return errorResponse("Connection address cannot be modified", 400, nullptr);
        KSmartPtr<RFBServerSettings> copy = kQueryClass<RFBServerSettings>(settings->copy());
        if (!copy)
            return errorResponse("Subsettings not found", 404, nullptr);
        logMessage(kModule, this, kLogDebug, "changing a cloud connection");
        return applyFieldsAndSave(fields, copy);
    }
    KSmartPtr<VLCloudSettings> copy = kQueryClass<VLCloudSettings>(computer->copy());
    if (!copy)
        return errorResponse("Machine not found", 404, nullptr);
    logMessage(kModule, this, kLogDebug, "changing a cloud computer");
    return applyFieldsAndSave(fields, copy);
}

KSmartPtr<KHTTPResponse> WDispatcher::deleteComputer(const std::vector<std::string>& arguments) {
    KSmartPtr<VLCloudSettings> computer = m_serverList->storedServerWithMachineUID(text(arguments[0]));
    if (!computer)
        return errorResponse("Wrong computer id", 404, nullptr);
    if (arguments.size() == 1) {
        logMessage(kModule, this, kLogDebug, "removing a cloud computer");
        m_serverList->removeServerWithUID(computer->serverUid());
        return objectResponse(nullptr);
    }
    // The second argument is the whole connection string ("m-1 VNC 5901").
    KSmartPtr<RFBServerSettings> settings = computerConnection(computer, arguments[1]);
    if (!settings)
        return errorResponse("Unknown computer subpath", 404, nullptr);
    if (arguments.size() > 3 || (arguments.size() == 3 && arguments[2] != "credentials"))
        return errorResponse("Unknown subsetting subpath", 404, nullptr);
    if (arguments.size() == 3)
        return clearCredentials(settings);
    logMessage(kModule, this, kLogDebug, "removing a cloud connection's settings");
    m_serverList->removeSubsettings(settings->serverUid());
    return objectResponse(nullptr);
}

// ---- Common credentials, SSH tunnel servers and RD gateways.

namespace {

// The three kinds of shared items, by the interface's names.
enum class SharedKind { Credential, SSHServer, RDGateway };

bool sharedKindFor(const std::string& resource, SharedKind* kind) {
    if (resource == "credentials")
        *kind = SharedKind::Credential;
    else if (resource == "sshserver" || resource == "sshservers")
        *kind = SharedKind::SSHServer;
    else if (resource == "rdgateway" || resource == "rdgateways")
        *kind = SharedKind::RDGateway;
    else
        return false;
    return true;
}

}  // namespace

KSmartPtr<KHTTPResponse> WDispatcher::sharedItemList(const std::string& resource) {
    SharedKind kind;
    KSmartPtr<VLServerStorage> storage = m_serverList->storage();
    if (!sharedKindFor(resource, &kind) || !storage)
        return errorResponse(kNoStorageText, 503, nullptr);
    KSmartPtr<KMutableArray> items = kind == SharedKind::Credential  ? storage->commonCredentials()
                                     : kind == SharedKind::SSHServer ? storage->sshServers()
                                                                     : storage->rdGateways();
    KSmartPtr<KMutableArray> records = KMutableArray::array();
    for (uint64_t i = 0; items && i < items->count(); ++i) {
        KObject* item = items->objectPointerAtIndex(i);
        KSmartPtr<KMutableDictionary> record;
        if (VLCommonCredential* credential = kQueryClass<VLCommonCredential>(item))
            record = credential->exportDictionary();
        else if (VLGatewaySettings* gateway = kQueryClass<VLGatewaySettings>(item))
            record = gateway->exportDictionary();
        if (!record)
            continue;
        // Secrets go in through the interface and never come out.
        for (const char* secret : {"password", "passphrase", "private_key"})
            record->removeObjectForKey(KString::constantString(secret));
        records->addObject(record);
    }
    return jsonResponse(records, 200);
}

KSmartPtr<KHTTPResponse> WDispatcher::putSharedItem(const std::string& resource,
                                                    const std::vector<std::string>& arguments, KDictionary* fields) {
    SharedKind kind;
    KSmartPtr<VLServerStorage> storage = m_serverList->storage();
    if (!sharedKindFor(resource, &kind) || !storage)
        return errorResponse(kNoStorageText, 503, nullptr);
    KSmartPtr<KString> uid = arguments.empty() ? nullptr : text(arguments[0]);
    KString* givenUID = stringMember(fields, "uid");
    KSmartPtr<KKeychain> keychain = m_serverList->keychain();
    KResult result = KResultOK;
    if (kind == SharedKind::Credential) {
        KSmartPtr<VLCommonCredential> credential =
            uid ? storage->commonCredentialWithUID(uid, true) : kNew<VLCommonCredential>(keychain.get());
        if (!credential)
            return errorResponse("No credentials with this UID", 404, nullptr);
        if (givenUID)
            credential->setUid(givenUID);
        if (credential->updateFromDictionary(fields) < 0)
            return errorResponse("Failure on credential import", 400, nullptr);
        result = storage->storeCommonCredential(credential);
        uid = uid ? nullptr : credential->uid();
        if (result >= 0)
            m_serverList->credentialObservers.notifyAll(m_serverList);
    } else {
        KSmartPtr<VLGatewaySettings> item;
        if (kind == SharedKind::SSHServer)
            item = uid ? KSmartPtr<VLGatewaySettings>(storage->sshServerWithUID(uid, true))
                       : KSmartPtr<VLGatewaySettings>(kNew<SSHServerSettings>(keychain.get()));
        else
            item = uid ? KSmartPtr<VLGatewaySettings>(storage->rdGatewayWithUID(uid, true))
                       : KSmartPtr<VLGatewaySettings>(kNew<RDGServerSettings>(keychain.get()));
        if (!item)
            return errorResponse("No sshserver/rdgateway with this UID", 404, nullptr);
        // Only a new item takes the body's UID: entries refer to a stored one by its UID, which a
        // change keeps, so that no entry is left pointing at an item that has gone.
        if (!uid && givenUID)
            item->setUid(givenUID);
        // A change writes the whole item: a member the body leaves out is removed, so that a
        // port left out falls back to the default and a tunnel without "auth_type" logs in with
        // its key. The secrets are the exception, as no list shows them: left out, they stay.
        KSmartPtr<KMutableDictionary> body = KMutableDictionary::dictionary();
        body->addEntriesFromDictionary(fields);
        static const char* const kSSHMembers[] = {"host", "port", "username", "auth_type"};
        static const char* const kGatewayMembers[] = {
            "host", "port", "domain", "bypass_local", "use_same_credentials", "username"};
        const bool tunnel = kind == SharedKind::SSHServer;
        const size_t count = tunnel ? std::size(kSSHMembers) : std::size(kGatewayMembers);
        for (size_t i = 0; uid && i < count; ++i) {
            KSmartPtr<KString> member = KString::constantString(tunnel ? kSSHMembers[i] : kGatewayMembers[i]);
            if (!body->objectForKey(member))
                body->setObjectForKey(KNull::null(), member);
        }
        if (item->importDictionary(body) < 0)
            return errorResponse("Failure on credential import", 400, nullptr);
        if (SSHServerSettings* ssh = kQueryClass<SSHServerSettings>(item)) {
            result = storage->storeSSHServer(ssh);
            if (result >= 0)
                m_serverList->sshServerObservers.notifyAll(m_serverList);
        } else if (RDGServerSettings* gateway = kQueryClass<RDGServerSettings>(item)) {
            result = storage->storeRDGateway(gateway);
            if (result >= 0)
                m_serverList->rdGatewayObservers.notifyAll(m_serverList);
        }
        uid = uid ? nullptr : item->uid();
    }
    if (result < 0)
        return errorResponse("Failure on credential import", 400, nullptr);
    logMessage(kModule, this, kLogDebug, "stored a shared item");
    return objectResponse(uid ? uidAnswer(uid) : nullptr);
}

KSmartPtr<KHTTPResponse> WDispatcher::deleteSharedItem(const std::string& resource, const std::string& uid) {
    SharedKind kind;
    if (!sharedKindFor(resource, &kind))
        return errorResponse("Unknown path", 404, nullptr);
    KSmartPtr<KString> key = text(uid);
    if (kind == SharedKind::Credential)
        return m_serverList->removeCommonCredential(key, true) < 0
                   ? errorResponse("Credentials not found", 404, nullptr)
                   : objectResponse(nullptr);
    if (kind == SharedKind::SSHServer)
        return m_serverList->removeSSHServer(key, true) < 0 ? errorResponse("SSH server not found", 404, nullptr)
                                                            : objectResponse(nullptr);
    return m_serverList->removeRDGateway(key, true) < 0 ? errorResponse("RD gateway not found", 404, nullptr)
                                                        : objectResponse(nullptr);
}
