#include "application/KFileStorage.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDebug.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "core/KStringCharacters.h"
#include "system/KFileManager.h"

#include <string>
#include <vector>

namespace {

bool isLetterOrDigit(uint32_t unit) {
    return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') || (unit >= '0' && unit <= '9');
}

bool isPlainPunctuation(uint32_t unit) { return unit == ' ' || unit == '-' || unit == '.' || unit == '_'; }

// Only the lower-case digits the encoder writes: "%2F" is not the name of "/", so that each
// key keeps exactly one name.
int hexValue(uint16_t unit) { return unit >= 'A' && unit <= 'F' ? -1 : hexDigitValue(unit); }

bool readHex(const uint16_t* units, uint64_t count, uint32_t& value) {
    value = 0;
    for (uint64_t i = 0; i < count; i++) {
        const int digit = hexValue(units[i]);
        if (digit < 0)
            return false;
        value = value * 16 + uint32_t(digit);
    }
    return true;
}

KSmartPtr<KFileManager> fileManager() { return KFileManager::defaultManager(); }

bool isNonDirectoryAt(KFileManager* manager, KString* path) {
    bool isDirectory = false;
    return path && manager->fileExistsAtPath(path, false, &isDirectory) && !isDirectory;
}

}  // namespace

KFileStorage::KFileStorage() = default;

KFileStorage::~KFileStorage() = default;

KResult KFileStorage::setDirectory(KString* path) {
    if (!path)
        return KResultInvalidArguments;
    m_directory = path;
    KSmartPtr<KFileManager> manager = fileManager();
    if (!manager)
        return KResultFail;
    bool isDirectory = false;
    if (!manager->fileExistsAtPath(path, &isDirectory) || !isDirectory)
        return manager->createDirectoryAtPath(path, true, nullptr);
    return KResultOK;
}

KSmartPtr<KString> KFileStorage::fileNameForKey(KString* key, bool strict) {
    if (!key)
        return nullptr;
    const uint64_t length = key->length();
    if (length == 0)
        return KString::stringWithUTF8String("%");
    const uint16_t* units = key->characters();
    // As names, "." and ".." are the directory and its parent.
    const bool onlyDots = length <= 2 && units[0] == '.' && units[length - 1] == '.';
    std::string name;
    name.reserve(length);
    for (uint64_t i = 0; i < length; i++) {
        const uint16_t unit = units[i];
        if (isLetterOrDigit(unit) || (!strict && !onlyDots && isPlainPunctuation(unit))) {
            name += char(unit);
        } else if (unit < 0x100) {
            name += '%';
            name += hexDigit(unit >> 4);
            name += hexDigit(unit);
        } else {
            name += "%u";
            for (int shift = 12; shift >= 0; shift -= 4)
                name += hexDigit(unit >> shift);
        }
    }
    return KString::stringWithUTF8String(name.c_str());
}

KSmartPtr<KString> KFileStorage::keyForFileName(KString* fileName) {
    if (!fileName)
        return nullptr;
    const uint64_t length = fileName->length();
    const uint16_t* units = fileName->characters();
    std::vector<uint16_t> key;
    key.reserve(length);
    uint64_t i = 0;
    while (i < length) {
        const uint16_t unit = units[i];
        uint32_t value = 0;
        if (isLetterOrDigit(unit) || isPlainPunctuation(unit)) {
            key.push_back(unit);
            i += 1;
        } else if (unit != '%') {
            return nullptr;
        } else if (i + 1 < length && units[i + 1] == 'u') {
            if (length - i < 6 || !readHex(units + i + 2, 4, value))
                return nullptr;
            key.push_back(uint16_t(value));
            i += 6;
        } else if (length - i >= 3 && readHex(units + i + 1, 2, value)) {
            key.push_back(uint16_t(value));
            i += 3;
        } else if (length == 1) {
            break;  // "%", the empty key
        } else {
            return nullptr;
        }
    }
    if (length == 0)
        return nullptr;
    KSmartPtr<KMutableString> decoded = KMutableString::mutableString();
    if (!key.empty())
        decoded->appendCharacters(key.data(), key.size());
    // Only the names the encoder writes: a name with an escape where none is needed, or a
    // literal where one is, belongs to no key.
    if (KString::stringsEqual(fileNameForKey(decoded, false), fileName) ||
        KString::stringsEqual(fileNameForKey(decoded, true), fileName))
        return decoded;
    return nullptr;
}

KSmartPtr<KString> KFileStorage::pathForKey(KString* key, bool strict) {
    if (!m_directory || !key)
        return nullptr;
    return m_directory->stringByAppendingPathComponent(fileNameForKey(key, strict));
}

// A directory is never a key's file, even under a key's name: removing or replacing the key
// must not take a tree with it.
KSmartPtr<KString> KFileStorage::existingPathForKey(KString* key) {
    KSmartPtr<KFileManager> manager = fileManager();
    if (!manager)
        return nullptr;
    KSmartPtr<KString> plain = pathForKey(key, false);
    if (isNonDirectoryAt(manager, plain))
        return plain;
    KSmartPtr<KString> strict = pathForKey(key, true);
    if (!KString::stringsEqual(strict, plain) && isNonDirectoryAt(manager, strict))
        return strict;
    return nullptr;
}

KSmartPtr<KData> KFileStorage::dataForKey(KString* key) {
    KSmartPtr<KString> path = existingPathForKey(key);
    KSmartPtr<KFileManager> manager = fileManager();
    if (!path || !manager)
        return nullptr;
    return manager->contentsAtPath(path);
}

KResult KFileStorage::setDataForKey(KData* data, KString* key) {
    if (!key)
        return KResultInvalidArguments;
    KSmartPtr<KString> plain = pathForKey(key, false);
    if (!plain)
        return KResultNotReady;
    KSmartPtr<KFileManager> manager = fileManager();
    if (!manager)
        return KResultFail;
    // A link is replaced by a file, never written through: its target may lie anywhere.
    if (manager->isSymbolicLinkAtPath(plain))
        manager->removeItemAtPath(plain);
    // The file manager replaces the file through a temporary one, so the old data stays until
    // the new data is safely there; removing it first would lose it on a failed write.
    const KResult result = manager->createFileAtPath(plain, data);
    // Null data truncates the plain file, which then stands for the key as well.
    if (result >= 0 || !data) {
        KSmartPtr<KString> strict = pathForKey(key, true);
        if (!KString::stringsEqual(strict, plain) && isNonDirectoryAt(manager, strict))
            manager->removeItemAtPath(strict);
    }
    return result;
}

KResult KFileStorage::removeDataForKey(KString* key) {
    KSmartPtr<KFileManager> manager = fileManager();
    if (!manager)
        return KResultFail;
    // Both names go: a strict file left behind would bring the removed data back.
    KResult result = KResultOK;
    KSmartPtr<KString> plain = pathForKey(key, false);
    if (isNonDirectoryAt(manager, plain))
        result = manager->removeItemAtPath(plain);
    KSmartPtr<KString> strict = pathForKey(key, true);
    if (!KString::stringsEqual(strict, plain) && isNonDirectoryAt(manager, strict)) {
        const KResult removed = manager->removeItemAtPath(strict);
        if (result >= 0)
            result = removed;
    }
    return result;
}

KSmartPtr<KDate> KFileStorage::modificationDateForKey(KString* key) {
    KSmartPtr<KString> path = existingPathForKey(key);
    KSmartPtr<KFileManager> manager = fileManager();
    if (!path || !manager)
        return nullptr;
    KSmartPtr<KMutableDictionary> attributes = manager->attributesOfItemAtPath(path);
    if (!attributes)
        return nullptr;
    return attributes->objectOfClassForKey<KDate>(KSTR(kKFileManagerFileModificationDate));
}

KSmartPtr<KMutableArray> KFileStorage::contents() {
    KSmartPtr<KFileManager> manager = fileManager();
    KSmartPtr<KMutableArray> names = manager && m_directory ? manager->contentsOfDirectoryAtPath(m_directory) : nullptr;
    debugPrintObject(names.get());
    return names;
}
