// Reads arbitrary bytes as a listing reply of the Dropbox-style file storage (JSON) and takes
// every entry the way the mirror does: its kind, its content hash and the place beneath the
// mirror its path names. A path the storage accepts is relative, has no empty, "." or ".."
// component and no backslash, so it can never name anything outside the mirror.
#include "FuzzQuiet.h"
#include "KeFoundationRegistry.h"
#include "cloud/KCloudFileStorageDropbox.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "serialization/KJSON.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeFoundationClasses();
    quietFuzzLog();
    return 0;
}

namespace {

void checkPath(const std::string& display) {
    const std::string relative = KCloudFileStorageDropbox::relativePathFromServer(display);
    if (relative.empty())
        return;
    if (relative[0] == '/' || relative.back() == '/' || relative.find("//") != std::string::npos ||
        relative.find('\\') != std::string::npos || display != "/" + relative)
        std::abort();
    size_t begin = 0;
    while (begin <= relative.size()) {
        size_t end = relative.find('/', begin);
        if (end == std::string::npos)
            end = relative.size();
        const std::string component = relative.substr(begin, end - begin);
        if (component.empty() || component == "." || component == "..")
            std::abort();
        begin = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KSmartPtr<KString> text = KString::stringWithBytes(data, size, KStringEncodingUTF8);
    if (!text)
        return 0;
    KSmartPtr<KObject> parsed;
    if (KJSON::parseString(text, parsed) < 0)
        return 0;
    KDictionary* reply = kQueryClass<KDictionary>(parsed.get());
    if (!reply)
        return 0;
    KSmartPtr<KArray> entries = reply->arrayForKey(KSTR("entries"));
    for (uint64_t i = 0; entries && i < entries->count(); i++) {
        KDictionary* dictionary = kQueryClass<KDictionary>(entries->objectPointerAtIndex(i));
        if (!dictionary)
            continue;
        KSmartPtr<KCloudDropboxEntry> entry = kNew<KCloudDropboxEntry>(dictionary);
        if (entry->isDeleted() && entry->isFolder())
            std::abort();
        entry->contentHash();
        KSmartPtr<KString> display = entry->pathDisplay();
        if (display)
            checkPath(display->UTF8String());
    }
    checkPath(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
