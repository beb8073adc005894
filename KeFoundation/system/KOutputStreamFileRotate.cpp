/*
 * Appends bytes to a file and renames it aside once its counted size passes the limit. write opens
 * the file if none is open, writes, adds to m_currentSize and leaves the decision to
 * rotateIfNeeded; openFile applies the same check to a file that already exists. openWithPath and
 * write take the mutex, and the private helpers rely on it being held. A null m_current means that
 * the next write has to open the file.
 */
#include "system/KOutputStreamFileRotate.h"

#include "core/KDebug.h"
#include "core/KDictionary.h"
#include "core/KFileHandle.h"
#include "core/KFileOutputStream.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "system/KFileManager.h"

KOutputStreamFileRotate::KOutputStreamFileRotate()
    : m_maximumSize(kDefaultMaximumSize),
      m_keptFiles(kDefaultKeptFiles),
      m_currentSize(0),
      m_fileManager(KFileManager::defaultManager()) {}

KOutputStreamFileRotate::~KOutputStreamFileRotate() = default;

KSmartPtr<KOutputStreamFileRotate> KOutputStreamFileRotate::init() { return kNew<KOutputStreamFileRotate>(); }

KResult KOutputStreamFileRotate::openWithPath(KString* path, int64_t maximumSize, int64_t keptFiles) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_path = path;
    m_maximumSize = maximumSize;
    m_keptFiles = keptFiles;
    // Dropped before opening, so that a failed open cannot leave a stream to the former path in
    // use.
    m_current = nullptr;
    return openFile();
}

KSmartPtr<KString> KOutputStreamFileRotate::numberedPath(int64_t number) {
    return m_path->stringByAppendingFormat(KSTR(".%lld"), static_cast<long long>(number));
}

KResult KOutputStreamFileRotate::openFile() {
    if (!m_path || !m_fileManager)
        return KResultFail;
    if (KSmartPtr<KMutableDictionary> attributes = m_fileManager->attributesOfItemAtPath(m_path)) {
        KNumber* size = kQueryClass<KNumber>(attributes->objectForKey(KSTR(kKFileManagerFileSize)));
        m_currentSize = size ? size->longLongValue() : 0;
        KSmartPtr<KFileOutputStream> stream =
            KFileOutputStream::outputStreamWithFileHandle(KFileHandle::fileHandleForAppendingAtPath(m_path));
        if (!stream)
            return KResultFail;
        m_current = stream;
        // A file found already above the limit is rotated here, before any new byte goes into it.
        return rotateIfNeeded();
    }
    m_currentSize = 0;
    m_current = KOutputStream::outputStreamToFileAtPath(m_path);
    return m_current ? KResultOK : KResultFail;
}

KResult KOutputStreamFileRotate::rotateIfNeeded() {
    // A size equal to the limit stays: with a limit of 100, 100 bytes are kept and 101 rotate.
    if (m_currentSize <= m_maximumSize)
        return KResultOK;
    // Let go before the rename, or later writes could follow the file to its new name.
    m_current = nullptr;
    if (shiftFrom(1) < 0)
        return KResultFail;
    // If this move fails, P.1 is already free, so the shift of the next attempt ends at once.
    if (m_fileManager->moveItemAtPath(m_path, numberedPath(1)) < 0)
        return KResultFail;
    m_currentSize = 0;
    m_current = KOutputStream::outputStreamToFileAtPath(m_path);
    return m_current ? KResultOK : KResultFail;
}

// Makes room for P.number by moving it (and whatever is above it) up one; a gap in the numbers
// ends the shift, so files above the gap stay where they are.
KResult KOutputStreamFileRotate::shiftFrom(int64_t number) {
    KSmartPtr<KString> path = numberedPath(number);
    if (!m_fileManager->fileExistsAtPath(path, nullptr))
        return KResultOK;
    if (number < m_keptFiles) {
        // The highest number goes first, so no move meets an occupied name. With 3 kept files and
        // P.1 to P.3 present, P.3 is deleted, then P.2 becomes P.3 and P.1 becomes P.2.
        KResult result = shiftFrom(number + 1);
        if (result != KResultOK)
            return result;
        return m_fileManager->moveItemAtPath(path, numberedPath(number + 1));
    }
    return m_fileManager->removeItemAtPath(path);
}

KResult KOutputStreamFileRotate::write(const void* bytes, uint64_t length) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_current) {
        KResult opened = openFile();
        if (opened < 0)
            debugPrintTimestamped(KSTR("Failed to open log file at %K"), static_cast<KObject*>(m_path.get()));
        if (!m_current)
            return opened < 0 ? opened : KResultFail;
    }
    KResult result = m_current->write(bytes, length);
    if (result != KResultOK) {
        // Reopening on the next write reads the size from the file again, so a partly written
        // block is not miscounted.
        m_current = nullptr;
        return result;
    }
    m_bytesWritten += length;
    m_currentSize += static_cast<int64_t>(length);
    return rotateIfNeeded();
}
