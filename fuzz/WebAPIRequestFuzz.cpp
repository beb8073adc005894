// Feeds arbitrary bytes to the local HTTP control interface's request handling the way a client
// on this machine could: as the target, method, query and JSON body of an authorised request,
// which the router splits into a resource and its arguments, decodes (percent escapes, the body,
// the query) and hands to its resources, the cloud computers' path and connection-string parsing
// among them. Every request must get an answer with a status, and a parsed computer path must name
// the machine it was given.
#include "FuzzQuiet.h"
#include "KHTTPRequest.h"
#include "KHTTPRequestParser.h"
#include "KHTTPResponse.h"
#include "KeModulesRegistry.h"
#include "core/KString.h"
#include "webapi/WDispatcher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

WDispatcher* interface() {
    static KSmartPtr<WDispatcher> shared = [] {
        KSmartPtr<WDispatcher> made = kNew<WDispatcher>(nullptr, nullptr);
        made->setAuthCredentials(KString::constantString("u"), KString::constantString("p"));
        return made;
    }();
    return shared.get();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeModulesClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const char* const kMethods[] = {"GET", "PUT", "DELETE", "ACTION", "Action", "POST"};
    const char* method = kMethods[data[0] % (sizeof kMethods / sizeof kMethods[0])];
    // The rest: the target up to the first line feed, then the body.
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = rest.find('\n');
    std::string target = rest.substr(0, split);
    const std::string body = split == std::string::npos ? std::string() : rest.substr(split + 1);
    // The request line carries no blanks, control or 8-bit bytes (they travel percent-escaped);
    // the parser would refuse them before the interface sees the request.
    for (char& c : target)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f)
            c = '_';
    if (target.empty() || target[0] != '/')
        target.insert(0, "/");

    std::string wire = std::string(method) + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:0\r\n" +
                       "Authorization: Basic dTpw\r\nContent-Type: application/json\r\n" +
                       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    KHTTPParserLimits limits;
    limits.maxBodyBytes = 1 << 16;
    KHTTPRequestParser parser(limits);
    KSmartPtr<KHTTPRequest> request;
    uint64_t consumed = 0;
    if (parser.parse(wire, &request, &consumed) == KHTTPRequestParser::Complete && request) {
        KSmartPtr<KHTTPResponse> response = interface()->handleRequest(request);
        if (!response || response->status() < 200 || response->status() > 599)
            std::abort();
    }

    // The computer path on its own: the target's components as the arguments after "computer".
    std::vector<std::string> arguments;
    for (size_t start = 1; start <= target.size();) {
        size_t end = target.find('/', start);
        if (end == std::string::npos)
            end = target.size();
        arguments.push_back(target.substr(start, end - start));
        start = end + 1;
    }
    WDispatcher::ComputerPath path;
    if (WDispatcher::parseComputerPath(arguments, &path)) {
        if (path.machineID != arguments[0])
            std::abort();
        if (!path.connection.empty() &&
            path.connection.compare(0, path.machineID.size() + 1, path.machineID + " ") != 0)
            std::abort();
    }
    return 0;
}
