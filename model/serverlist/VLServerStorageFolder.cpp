#include "serverlist/VLServerStorageFolder.h"

#include "cloud/KCloudFileStorage.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KString.h"
#include "system/KFileManager.h"

#include <unistd.h>

VLServerStorageFolder::VLServerStorageFolder() = default;

VLServerStorageFolder::~VLServerStorageFolder() {
    if (m_cloud)
        m_cloud->removeListenersWithTarget(this);
}

KSmartPtr<VLServerStorageFolder> VLServerStorageFolder::folderOfKind(int32_t kind) {
    KSmartPtr<VLServerStorageFolder> folder = kNew<VLServerStorageFolder>();
    if (kind == kindCloud) {
        KSmartPtr<KCloudFileStorage> cloud = KCloudFileStorage::createStorage(kindCloud);
        if (cloud)
            folder->attachCloud(cloud);
    }
    return folder;
}

void VLServerStorageFolder::attachCloud(KCloudFileStorage* cloud) {
    m_cloud = cloud;
    cloud->fileAddedListeners.push_back(kSelector(this, &VLServerStorageFolder::cloudFileAdded));
    cloud->fileChangedListeners.push_back(kSelector(this, &VLServerStorageFolder::cloudFileChanged));
    cloud->fileRemovedListeners.push_back(kSelector(this, &VLServerStorageFolder::cloudFileRemoved));
    cloud->errorListeners.push_back(kSelector(this, &VLServerStorageFolder::cloudFailed));
    cloud->stateListeners.push_back(kSelector(this, &VLServerStorageFolder::cloudStateChanged));
}

// Only files directly in the folder are the storage's; the rest of the mirror (the cloud
// keychain's files among them when it keeps them in a sub-folder) is not reported.
void VLServerStorageFolder::cloudFileAdded(KCloudFileStorage*, KString* path) {
    if (isSafeFileName(path))
        fileAddedObservers.notifyAll(this, path);
}

void VLServerStorageFolder::cloudFileChanged(KCloudFileStorage*, KString* path) {
    if (isSafeFileName(path))
        fileUpdatedObservers.notifyAll(this, path);
}

void VLServerStorageFolder::cloudFileRemoved(KCloudFileStorage*, KString* path) {
    if (isSafeFileName(path))
        fileRemovedObservers.notifyAll(this, path);
}

void VLServerStorageFolder::cloudFailed(KCloudFileStorage*, KResult code, KString* text) {
    errorObservers.notifyAll(this, code, text);
}

void VLServerStorageFolder::cloudStateChanged(KCloudFileStorage*) { stateChangedObservers.notifyAll(this, state()); }

bool VLServerStorageFolder::syncEnabled() const { return m_cloud ? m_cloud->isSyncEnabled() : m_syncEnabled; }

void VLServerStorageFolder::setSyncEnabled(bool enabled) {
    m_syncEnabled = enabled;
    if (m_cloud && m_cloud->isSyncEnabled() != enabled)
        m_cloud->setSyncEnabled(enabled, nullptr);
}

void VLServerStorageFolder::stop() {
    if (m_cloud && m_cloud->isSyncEnabled())
        m_cloud->setSyncEnabled(false, nullptr);
}

int32_t VLServerStorageFolder::state() const { return m_cloud ? m_cloud->state() : 3; }

KResult VLServerStorageFolder::setLocalPath(KString* path) {
    m_path = path;
    if (!path)
        return KResultInvalidArguments;
    if (m_cloud)
        return m_cloud->setLocalPath(path);
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!manager)
        return KResultFail;
    bool isDirectory = false;
    if (manager->fileExistsAtPath(path, &isDirectory))
        return isDirectory ? KResultOK : KResultFail;
    return manager->createDirectoryAtPath(path, true, nullptr);
}

void VLServerStorageFolder::setIgnoredNames(KArray* names) {
    m_ignoredNames = names;
    if (m_cloud)
        m_cloud->setIgnoredNames(names);
}

bool VLServerStorageFolder::isSafeFileName(KString* name) {
    if (!name || name->length() == 0)
        return false;
    if (KString::stringsEqual(name, KSTR(".")) || KString::stringsEqual(name, KSTR("..")))
        return false;
    for (uint64_t i = 0; i < name->length(); ++i) {
        const uint16_t unit = name->characterAtIndex(i);
        if (unit == '/' || unit == 0)
            return false;
    }
    return true;
}

KSmartPtr<KString> VLServerStorageFolder::pathForName(KString* name) {
    if (!m_path || !isSafeFileName(name))
        return nullptr;
    return m_path->stringByAppendingPathComponent(name);
}

KResult VLServerStorageFolder::contentsOfFolder(KString* folder, KSmartPtr<KMutableArray>& names) {
    names = nullptr;
    // Only the folder itself: items never live in sub-folders.
    if (!m_path || (folder && !KString::stringsEqual(folder, KSTR(".")) && !KString::stringsEqual(folder, KSTR("/"))))
        return KResultInvalidArguments;
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!manager)
        return KResultFail;
    KSmartPtr<KError> error;
    KSmartPtr<KMutableArray> listed = manager->contentsOfDirectoryAtPath(m_path, &error);
    if (!listed)
        return error && error->code() < 0 ? error->code() : KResultNotFound;
    names = KMutableArray::array();
    for (uint64_t i = 0; i < listed->count(); ++i) {
        KSmartPtr<KString> name = listed->stringAtIndex(i);
        if (!isSafeFileName(name) || (m_ignoredNames && m_ignoredNames->containsObject(name)))
            continue;
        bool isDirectory = false;
        // A symbolic link is not followed: what it points to lies outside the folder.
        KSmartPtr<KString> path = m_path->stringByAppendingPathComponent(name);
        if (manager->isSymbolicLinkAtPath(path) || !manager->fileExistsAtPath(path, false, &isDirectory) || isDirectory)
            continue;
        names->addObject(name);
    }
    return KResultOK;
}

KSmartPtr<KData> VLServerStorageFolder::dataForName(KString* name) {
    KSmartPtr<KString> path = pathForName(name);
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!path || !manager || manager->isSymbolicLinkAtPath(path))
        return nullptr;
    bool isDirectory = false;
    if (!manager->fileExistsAtPath(path, false, &isDirectory) || isDirectory)
        return nullptr;
    return manager->contentsAtPath(path);
}

KResult VLServerStorageFolder::setDataForName(KData* data, KString* name) {
    KSmartPtr<KString> path = pathForName(name);
    if (!path || !data)
        return KResultInvalidArguments;
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!manager)
        return KResultFail;
    // A link is replaced, never written through; a dangling one too, which the file manager
    // does not count as an item.
    if (manager->isSymbolicLinkAtPath(path))
        ::unlink(path->UTF8String());
    if (m_cloud)
        return m_cloud->writeData(data, name);
    return manager->createFileAtPath(path, data);
}

KResult VLServerStorageFolder::removeName(KString* name) {
    KSmartPtr<KString> path = pathForName(name);
    if (!path)
        return KResultInvalidArguments;
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!manager)
        return KResultFail;
    bool isDirectory = false;
    const bool link = manager->isSymbolicLinkAtPath(path);
    if (!link && (!manager->fileExistsAtPath(path, false, &isDirectory) || isDirectory))
        return KResultOK;
    if (m_cloud && !link)
        return m_cloud->removeItemAtPath(name);
    return manager->removeItemAtPath(path);
}

KSmartPtr<KDate> VLServerStorageFolder::modificationDateForName(KString* name) {
    KSmartPtr<KString> path = pathForName(name);
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!path || !manager)
        return nullptr;
    KSmartPtr<KMutableDictionary> attributes = manager->attributesOfItemAtPath(path);
    if (!attributes)
        return nullptr;
    return attributes->objectOfClassForKey<KDate>(KSTR(kKFileManagerFileModificationDate));
}
