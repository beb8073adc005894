// Feeds arbitrary TXT records to the Bonjour browser's attribute reader: the input is a DNS TXT
// rdata (length-prefixed strings), turned into avahi's string list as the stack hands it over.
// Every attribute must come from a string that holds "=", keys and values trimmed.
#include "FuzzQuiet.h"
#include "KAvahiNoMutableState.h"
#include "KeModulesRegistry.h"
#include "core/KString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeModulesClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<AvahiStringList*> entries;
    size_t withEquals = 0;
    for (size_t at = 0; at < size;) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        auto* entry = static_cast<AvahiStringList*>(std::calloc(1, sizeof(AvahiStringList) + length));
        entry->size = length;
        std::memcpy(entry->text, data + at + 1, length);
        if (length > 0 && std::memchr(entry->text, '=', length))
            ++withEquals;
        if (!entries.empty())
            entries.back()->next = entry;
        entries.push_back(entry);
        at += 1 + length;
    }
    KSmartPtr<KMutableDictionary> attributes =
        KAvahiNoMutableState::attributesFromTXT(entries.empty() ? nullptr : entries.front());
    if (attributes->count() > withEquals)
        std::abort();
    KSmartPtr<KMutableArray> keys = attributes->allKeys();
    for (uint64_t i = 0; i < keys->count(); ++i) {
        KSmartPtr<KString> key = keys->stringAtIndex(i);
        if (!key || !key->isEqual(key->stringByTrimmingWhitespace()))
            std::abort();
    }
    for (AvahiStringList* entry : entries)
        std::free(entry);
    return 0;
}
