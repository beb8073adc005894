/*
 * Holds what the Linux contexts share: starting a context through a supplied function, and reading
 * the driver's version text and word lists. startOpenGL records the parameters and the result, and
 * cleans up on failure. The two text helpers are static and need no current context, whereas
 * glVersion does.
 */
#include "gl/KGLLinuxContext.h"

#include "gl/KGLOpenGLCalls.h"

#include "core/KDebug.h"

#include <cstdlib>
#include <cstring>

KGLLinuxContext::KGLLinuxContext() : KInherits(kglOpenGLFunctionTable()) { contextInfo.reset(); }

KGLLinuxContext::~KGLLinuxContext() = default;

bool KGLLinuxContext::startOpenGL(const KGLDisplayParameters& info, const std::function<int32_t()>& create,
                                  const char* kind) {
    m_parameters = info;
    m_createResult = create();
    if (m_createResult == 0)
        return true;
    // Called from a constructor, this reaches the override of the class under construction, not
    // one of a class derived from it.
    releaseContext();
    if (debugVerbose())
        debugPrint("Cannot initialize %s opengl context.", kind);
    return false;
}

void KGLLinuxContext::glVersion(int32_t* major, int32_t* minor) {
    *major = 0;
    *minor = 0;
    if (!isValid())
        return;
    // glGetString gives null on an error, which parseVersion turns into 0, 0.
    parseVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)), major, minor);
}

void KGLLinuxContext::parseVersion(const char* version, int32_t* major, int32_t* minor) {
    *major = 0;
    *minor = 0;
    if (!version)
        return;
    const char* dot = std::strchr(version, '.');
    if (!dot)
        return;
    // The digit test comes first because strtol would also accept leading blanks and a sign.
    // "3.10" gives 3 and 10.
    auto leadingNumber = [](const char* text) -> int32_t {
        if (*text < '0' || *text > '9')
            return 0;
        return int32_t(std::strtol(text, nullptr, 10));
    };
    *major = leadingNumber(version);
    *minor = leadingNumber(dot + 1);
}

bool KGLLinuxContext::listHasWord(const char* list, const char* name) {
    // An empty name would match everywhere, and a name with a blank could match across two words.
    if (!list || !name || !*name || std::strchr(name, ' '))
        return false;
    const size_t length = std::strlen(name);
    // A hit inside a longer word does not end the search: for "ab" in "abc ab" the first hit is
    // followed by 'c', so the search resumes one character later and finds the last word.
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}
