/*
 * Counts local trees, turns results into the status numbers of the wire and tests the names of
 * single items. One VLPFTStats and one last path go by reference through the whole recursion, so
 * several roots add up in the same totals and a caller can name the item at which the walk
 * stopped. The walk asks both the thread and the cancellator whether to go on, and a negative
 * result travels straight up through the levels.
 */
#include "files/VLPFTUtils.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "system/KDirectoryEnumerator.h"
#include "system/KFileManager.h"

namespace {
const char kModule[] = "VLPFTUtils";
}

KResult VLPFTUtils::statsAtPath(KString* path, VLPFTStats& stats, KSmartPtr<KString>& lastPath,
                                MVLPFileCancellator* cancellator) {
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!manager || !path)
        return KResultFail;
    bool isLink = manager->isSymbolicLinkAtPath(path);
    // Set before the checks that can fail, so after an error the caller holds the path that caused
    // it; runSendSession hands it to the completion.
    lastPath = path;
    if (KThread::isCurrentThreadCancelled())
        return KResultCancelled;
    MVLPFTUtilsStatsProgress* progress = kQueryClass<MVLPFTUtilsStatsProgress>(cancellator);
    // Returning here, ahead of the folder branch, keeps a link that points back up its own tree
    // from making the recursion endless.
    if (isLink) {
        stats.symlinks += 1;
        return KResultOK;
    }
    bool isDirectory = false;
    if (!manager->fileExistsAtPath(path, &isDirectory))
        return KResultFail;
    if (isDirectory) {
        KSmartPtr<KDirectoryEnumerator> enumerator;
        KResult opened = manager->enumeratorAtPath(path, enumerator);
        if (opened < 0)
            return opened;
        for (KSmartPtr<KObject> object = enumerator->nextObject(); object; object = enumerator->nextObject()) {
            KString* name = kQueryClass<KString>(object);
            if (!name)
                continue;
            if (cancellator && cancellator->isCancelled())
                return KResultCancelled;
            KSmartPtr<KString> child =
                KMutableString::mutableStringWithString(path->stringByAppendingPathComponent(name));
            KResult result = statsAtPath(child, stats, lastPath, cancellator);
            if (result < 0)
                return result;
        }
        // Counted once its contents are: a folder with files of 10 and 20 bytes adds 2 files, 30
        // bytes and then 1 folder. If the walk stops inside, the folder itself is left out.
        stats.folders += 1;
        return opened;
    }
    KSmartPtr<KError> error;
    KSmartPtr<KMutableDictionary> attributes = manager->attributesOfItemAtPath(path, &error);
    if (!attributes) {
        KResult code = error ? error->code() : KResultFail;
        logMessage(kModule, nullptr, kLogInfo, "attributes retrieving error: %s", resultDescription(code));
        return code;
    }
    KSmartPtr<KNumber> size = attributes->objectOfClassForKey<KNumber>(KSTR(kKFileManagerFileSize));
    // Without a size attribute the file adds 0 bytes but still counts as a file.
    stats.bytes += size ? size->longLongValue() : 0;
    stats.files += 1;
    if (progress)
        progress->statsProgress(stats);
    return KResultOK;
}

KResult VLPFTUtils::statsForPaths(KArray* paths, VLPFTStats& stats, KSmartPtr<KString>& lastPath,
                                  MVLPFileCancellator* cancellator) {
    if (!paths)
        return KResultOK;
    KResult result = KResultOK;
    for (uint64_t i = 0; i < paths->count(); ++i) {
        KSmartPtr<KObject> element = paths->objectAtIndex(i);
        KString* path = kQueryClass<KString>(element);
        if (!path)
            continue;
        if (cancellator && cancellator->isCancelled())
            return KResultCancelled;
        result = statsAtPath(path, stats, lastPath, cancellator);
        if (result < 0)
            return result;
    }
    return result;
}

int32_t VLPFTUtils::wireStatusForResult(KResult result) {
    // Two results share -4, so the way back through statusFromWire loses detail: access denied and
    // no permission both return as KResultNoPermission.
    static const struct {
        KResult result;
        int32_t status;
    } table[] = {
        {KResultOK, 0},
        {KResultFileNoSpace, -11},
        {KResultFileQuotaExceeded, -10},
        {KResultFileNoSuchFile, -9},
        {KResultFileExists, -8},
        {KResultFileAccessDenied, -4},
        {KResultNoPermission, -4},
        {KResultEndOfStream, -2},
        {KResultFileStatusUnnamed, -13},
        {KResultBadDescriptor, -3},
        {KResultNotFound, -12},
        {KResultNotImplemented, -7},
        {KResultInvalidArguments, -5},
        {KResultCancelled, -14},
    };
    for (const auto& row : table) {
        if (row.result == result)
            return row.status;
    }
    return -1;
}

bool VLPFTUtils::isValidFileName(KString* name) {
    if (!name)
        return false;
    // The trimmed copy serves the blank test alone; the later tests see the name as given, so " a"
    // passes with its space.
    KSmartPtr<KString> trimmed = name->stringByTrimmingWhitespace();
    if (!trimmed || trimmed->length() == 0)
        return false;
    if (KString::stringsEqual(name, KSTR(".")) || KString::stringsEqual(name, KSTR("..")))
        return false;
    return trimmed->rangeOfString(KSTR("/")).length == 0;
}
