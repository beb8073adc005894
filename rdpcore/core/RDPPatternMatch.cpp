#include "RDPPatternMatch.h"

#include "core/KLog.h"

#include <cctype>
#include <cstring>

namespace {

bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

bool file_pattern_match(const char* name, const char* pattern) {
    if (name == nullptr || pattern == nullptr) {
        return false;
    }
    if (std::strchr(pattern, '~') != nullptr) {
        logMessage("RDPPatternMatch", nullptr, kLogWarn, "warning: unimplemented '~' pattern match\n");
        return true;
    }
    // Greedy matching that backs up only to the last "*": linear in practice and never
    // exponential, whatever the pattern.
    const char* n = name;
    const char* p = pattern;
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n != '\0') {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p != '\0' && (*p == '?' || sameLetter(*p, *n))) {
            p++;
            n++;
        } else if (star != nullptr) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') {
        p++;
    }
    return *p == '\0';
}
