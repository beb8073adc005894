/*
 * Answers existence with one stat or lstat call, so any failure of that call, such as a denied
 * directory, reads as absent.
 */
#include "KFileManagerPosix.h"

#include "KString.h"

#include <sys/stat.h>

bool KFileManagerPosix::fileExistsAtPath(KString* path, bool traverseLink, bool* isDirectory) {
    if (!path)
        return false;
    struct stat info;
    const char* p = path->UTF8String();
    if ((traverseLink ? ::stat(p, &info) : ::lstat(p, &info)) != 0)
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode);
    return true;
}
