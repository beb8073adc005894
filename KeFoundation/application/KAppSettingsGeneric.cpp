#include "application/KAppSettingsGeneric.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "system/KFileManager.h"

KAppSettingsGeneric::KAppSettingsGeneric() = default;

KAppSettingsGeneric::~KAppSettingsGeneric() = default;

KResult KAppSettingsGeneric::loadFromFile(KString* path) {
    // The file is read without the lock; only the exchange of the values takes it.
    KSmartPtr<KMutableDictionary> values;
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    KSmartPtr<KData> bytes = manager && path ? manager->contentsAtPath(path) : nullptr;
    if (bytes) {
        KSmartPtr<KObject> root = KPropertyList::propertyListWithData(bytes);
        if (KDictionary* dictionary = kQueryClass<KDictionary>(root)) {
            KSmartPtr<KObject> copy = dictionary->mutableCopy();
            values = kQueryClass<KMutableDictionary>(copy);
        }
    }
    if (!values)
        values = KMutableDictionary::mutableDictionary();

    KLocker<KRecursiveMutex> lock(m_mutex);
    m_path = path;
    m_values = values;
    return KResultOK;
}

KSmartPtr<KObject> KAppSettingsGeneric::objectForKey(KString* key) {
    if (!key)
        return nullptr;
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_values ? m_values->objectForKey(key) : nullptr;
}

void KAppSettingsGeneric::setObjectForKey(KObject* object, KString* key) {
    if (!key)
        return;
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    // A mutable key changed later by its owner would be lost inside the dictionary.
    KSmartPtr<KObject> storedKey = key->copy();
    if (!storedKey)
        storedKey = key;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_values)
        m_values = KMutableDictionary::mutableDictionary();
    m_values->setObjectForKey(object, storedKey);
}

void KAppSettingsGeneric::removeObjectForKey(KString* key) {
    if (!key)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_values)
        m_values->removeObjectForKey(key);
}

KResult KAppSettingsGeneric::save() {
    KLocker<KRecursiveMutex> saving(m_saveMutex);
    KSmartPtr<KString> path;
    KSmartPtr<KData> encoded;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!m_path)
            return KResultInvalidArguments;
        path = m_path;
        encoded = KPropertyListWriter::dataWithPropertyList(m_values ? m_values.get() : nullptr);
    }
    // A value the property list cannot hold fails the encoding; writing nothing then would
    // empty the file and lose every setting.
    if (!encoded)
        return KResultFail;
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!manager)
        return KResultFail;
    return manager->createFileAtPath(path, encoded);
}
