/*
 * Reads and writes whole files through a KFileHandle. Reading opens the file, learns its size by
 * seeking to the end, allocates a buffer, seeks back and fills it with one read; anything short of
 * the full size is a failure. Writing truncates the file and does one write, then closes
 * explicitly to learn the result. The short existence check passes to the virtual overload that a
 * subclass supplies.
 */
#include "KFileManager.h"

#include "KClassFactory.h"
#include "KData.h"
#include "KDebug.h"
#include "KFileHandle.h"

namespace {

// Whole-file reads go through one read call and a 32-bit-sized buffer.
const uint64_t kLargestWholeFile = 0x7FFFFFFE;

} // namespace

KSmartPtr<KData> KFileManager::contentsAtPath(KString* path) {
    KSmartPtr<KMutableData> data;
    // A buffer may have been allocated or partly filled by then; it is dropped with `data`.
    if (contentsAtPath(path, data) < 0)
        return nullptr;
    return data;
}

KResult KFileManager::contentsAtPath(KString* path, KSmartPtr<KMutableData>& data) {
    KSmartPtr<KFileHandle> handle;
    KResult r = KFileHandle::openForReadingAtPath(path, handle);
    if (r < 0)
        return r;
    // A failing length query answers -1, which as unsigned is too large as well.
    const uint64_t size = uint64_t(handle->seekToEndOfFile());
    if (size > kLargestWholeFile)
        return KResultFileTooLarge;
    data = KMutableData::dataWithLength(size);
    // Returning here matters: readBytes with size 0 would report the end of the stream for an
    // empty file.
    if (size == 0)
        return KResultOK;
    // The size query left the offset at the end, where a read would get nothing.
    r = handle->seekToFileOffset(0);
    if (r < 0)
        return r;
    int64_t count = 0;
    r = handle->readBytes(data->mutableBytes(), size, &count);
    if (r < 0)
        return r;
    if (uint64_t(count) < size) {
        if (debugLevel() > 2)
            debugPrint("file read less bytes %lld than requested %lld", (long long)count, (long long)size);
        return KResultFail;
    }
    return r;
}

KResult KFileManager::createFileAtPath(KString* path, KData* data) {
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleForWritingAtPath(path);
    // The open above has already truncated the file when null data is refused.
    if (!handle || !data)
        return KResultFail;
    const uint64_t length = data->length();
    int64_t written = 0;
    KResult r = handle->writeBytes(data->bytes(), length, &written);
    if (r < 0)
        return r;
    if (written < 0 || uint64_t(written) != length)
        return KResultFail;
    // Network and quota-limited file systems may report a lost write only when the file closes.
    return handle->closeFile() < 0 ? KResultFail : KResultOK;
}

bool KFileManager::fileExistsAtPath(KString* path, bool* isDirectory) {
    return fileExistsAtPath(path, true, isDirectory);
}

KSmartPtr<KFileManager> KFileManager::defaultManager() {
    KSmartPtr<KObject> shared =
        KClassFactory::shared()->sharedInstance(true, KFileManager_statics::typeNameVal);
    return kQueryClass<KFileManager>(shared);
}
