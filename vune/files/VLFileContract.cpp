#include "files/VLFileContract.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KMutableData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {
const char kModule[] = "VLFileSendContract";

// True when a relative entry path names something beneath its root: no ".." component.
bool staysBeneathRoot(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

KSmartPtr<VLFileContract> VLFileContract::create() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    KSmartPtr<KObject> object =
        factory ? factory->createInstance(true, VLFileContract_statics::typeNameVal, 0) : nullptr;
    return KSmartPtr<VLFileContract>(kQueryClass<VLFileContract>(object));
}

void VLFileSendContract::setContractInfo(KDictionary* info) {
    m_openFiles.clear();
    m_paths = nullptr;
    m_info = info;
    if (info)
        m_paths = info->objectOfClassForKey<KArray>(KSTR("paths"));
}

KSmartPtr<KFileHandle> VLFileSendContract::openEntry(int32_t fileIndex) {
    KSmartPtr<KObject> object = m_paths->objectAtIndex(static_cast<uint64_t>(fileIndex));
    auto* entry = kQueryClass<KDictionary>(object);
    if (!entry || entry->objectForKey(KSTR("is_dir")) || entry->objectForKey(KSTR("is_sym")))
        return nullptr;
    KSmartPtr<KString> relative = entry->objectOfClassForKey<KString>(KSTR("path"));
    if (!relative || !KString::UTF8String(relative))
        return nullptr;
    KSmartPtr<KString> root = m_info ? m_info->objectOfClassForKey<KString>(KSTR("native_root")) : nullptr;
    const std::string rootText = root && KString::UTF8String(root) ? KString::UTF8String(root) : "";
    const std::string path = KString::UTF8String(relative);
    if (!staysBeneathRoot(path))
        return nullptr;
    std::string full = rootText.empty() ? path : rootText + (path.front() == '/' ? "" : "/") + path;
    // No link is followed at the last step, a FIFO does not block the open, and only a regular
    // file is kept.
    int descriptor = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (descriptor >= 0 && (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(descriptor);
        descriptor = -1;
    }
    if (descriptor < 0) {
        logMessage(kModule, this, kLogDebug, "Filed to open file for id: %d", fileIndex);
        return nullptr;
    }
    int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    return KFileHandle::fileHandleWithDescriptor(descriptor, true);
}

KSmartPtr<KData> VLFileSendContract::readBlock(int32_t fileIndex, int64_t offset, int64_t length) {
    if (!m_paths || fileIndex < 0 || static_cast<uint64_t>(fileIndex) >= m_paths->count())
        return nullptr;
    if (length <= 0 || length > kVLFileContractMaximumBlock || offset < 0)
        return nullptr;
    KSmartPtr<KFileHandle> file;
    auto open = m_openFiles.find(fileIndex);
    if (open != m_openFiles.end()) {
        file = open->second;
    } else {
        file = openEntry(fileIndex);
        if (!file)
            return nullptr;
        m_openFiles[fileIndex] = file;
    }
    if (file->seekToFileOffset(static_cast<uint64_t>(offset)) < 0) {
        logMessage(kModule, this, kLogDebug, "Filed to seek file for id: %d", fileIndex);
        return nullptr;
    }
    KSmartPtr<KMutableData> block = KMutableData::dataWithLength(static_cast<uint64_t>(length));
    if (!block)
        return nullptr;
    int64_t count = 0;
    KResult result = file->readBytes(block->mutableBytes(), static_cast<uint64_t>(length), &count);
    if (result == KResultEndOfStream) {
        m_openFiles.erase(fileIndex);
        return KData::dataWithBytes(nullptr, 0);
    }
    if (result < 0 || count <= 0)
        return nullptr;
    block->setLength(static_cast<uint64_t>(count));
    return block;
}
