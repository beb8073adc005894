// The clipboard file indexator's root over paths as a copy may name them (one a line, "/" and
// "\" both separating): the root must be a whole-component prefix of every item's folder, so
// that no relative path is cut inside a name.
#include "FuzzQuiet.h"

#include "KeFoundationRegistry.h"
#include "clipboard/VLPClipboardFileIndexator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    static bool registered = (registerKeFoundationClasses(), true);
    (void)registered;
    std::string input(reinterpret_cast<const char*>(data), size);
    auto paths = kNew<KMutableArray>();
    size_t start = 0;
    while (start <= input.size() && paths->count() < 64) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        KSmartPtr<KString> path = KString::stringWithUTF8String(input.substr(start, end - start).c_str());
        if (path && KString::UTF8String(path))
            paths->addObject(path);
        start = end + 1;
    }
    KSmartPtr<KString> root = VLPClipboardFileIndexator::commonRoot(paths);
    if (!root)
        return 0;
    std::string prefix = KString::UTF8String(root);
    for (uint64_t i = 0; i < paths->count(); ++i) {
        KSmartPtr<KObject> object = paths->objectAtIndex(i);
        std::string path = KString::UTF8String(kQueryClass<KString>(object));
        if (path.compare(0, prefix.size(), prefix) != 0)
            abort();
        if (path.size() > prefix.size() && !prefix.empty() && path[prefix.size()] != '/' && path[prefix.size()] != '\\')
            abort();
    }
    return 0;
}
