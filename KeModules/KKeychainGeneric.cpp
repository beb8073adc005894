/*
 * Keeps the keychain items as one array in memory and writes the whole array back through save()
 * after a change. setKeychainFilePath has to come first: it loads the items, then the info file,
 * and either opens the data key with the file key or leaves it locked until unlockWithPassword.
 * Queries and new items pass through fileQuery into the file's attribute names, and
 * attributesOfItem maps them back. Payloads take their own path, sealed in fileItem and opened in
 * decrypt. Both files reach the disk through writeWithRotation.
 */
#include "KKeychainGeneric.h"

#include "KKeychainKeyWrap.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KSHA.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "streams/KByteReader.h"
#include "system/KDescriptorIO.h"
#include "system/KFileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

const char kModule[] = "KKeychainGeneric";

const char kFileClass[] = "kKKeychainGenericClass";
const char kFileClassGenericPassword[] = "kKKeychainGenericClassGenericPassword";
const char kFileData[] = "kKKeychainGenericData";
// Marks a payload sealed under the data key. decrypt tests this mark before the older one below;
// an item with neither mark holds its payload as plain bytes.
const char kFileEncrypted2[] = "kKKeychainGenericIsEncrypted2";
const char kFileEncrypted[] = "kKKeychainGenericIsEncrypted";
// These two names are looked for while a file is opened and moved to their present forms there, so
// the rest of the code deals with the present names alone.
const char kOldAccount[] = "KKeychainAttrAccount";
const char kOldLabel[] = "KKeychainAttrLabel";

// Interface key -> file key.
struct KeyPair {
    const char* attribute;
    const char* file;
};
// The table serves both directions: fileQuery maps left to right, attributesOfItem right to left.
// An attribute without a row is dropped on the way in and on the way out. The right-hand names are
// stored in existing files, so changing one would make the values saved under it unknown.
const KeyPair kKeys[] = {
    {kKKeychainAttrClass, kFileClass},
    {kKKeychainAttrData, kFileData},
    {kKKeychainAttrService, "kKKeychainGenericService"},
    {kKKeychainAttrServer, "kKKeychainGenericServer"},
    {kKKeychainAttrAccount, "kKKeychainGenericAccount"},
    {kKKeychainAttrGeneric, "kKKeychainGenericGeneric"},
    {kKKeychainAttrLabel, "kKKeychainGenericLabel"},
};

// The legacy payload's length mask.
constexpr uint32_t kLegacyLengthMask = 0x5a3c96e1;

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

std::string utf8(KString* text) { return text ? text->UTF8String() : std::string(); }

// The key that wraps the data key when no password is set: made from the file key, which the
// caller keeps in a file of this user's only.
std::vector<uint8_t> fileKeyEncryptionKey(const std::vector<uint8_t>& fileKey) {
    static const char kLabel[] = "keychain data key wrapping";
    KSmartPtr<KSHA> sha = KSHA::sha256();
    sha->update(kLabel, sizeof kLabel);
    sha->update(fileKey.data(), fileKey.size());
    KSmartPtr<KData> digest = sha->digest();
    return std::vector<uint8_t>(static_cast<const uint8_t*>(digest->bytes()),
                                static_cast<const uint8_t*>(digest->bytes()) + digest->length());
}

// True when the file or one of its numbered generations exists: a save cut short between its
// renames leaves the file itself missing for a moment, and its previous contents under ".1".
bool existsInSomeGeneration(KFileManager* files, KString* path, int generations) {
    bool isFolder = false;
    if (files->fileExistsAtPath(path, &isFolder))
        return true;
    for (int i = 1; i < generations; i++) {
        if (files->fileExistsAtPath(path->stringByAppendingString(KString::stringWithUTF8Format(".%d", i).get()).get(),
                                    &isFolder))
            return true;
    }
    return false;
}

}  // namespace

KKeychainGeneric::KKeychainGeneric() = default;

// The body runs before the vectors release their memory, so the key bytes can still be reached
// here. A new member that holds key bytes needs its own line.
KKeychainGeneric::~KKeychainGeneric() {
    KKeychainKeyWrap::wipe(m_fileKey);
    KKeychainKeyWrap::wipe(m_fileKek);
    KKeychainKeyWrap::wipe(m_kek);
    KKeychainKeyWrap::wipe(m_dataKey);
}

KResult KKeychainGeneric::writeWithRotation(KString* path, KData* data, int generations) {
    if (!path || !data)
        return KResultInvalidArguments;
    const std::string file = utf8(path);
    const std::string temporary = file + ".new";
    // A leftover from an interrupted save would make the exclusive open below fail. O_EXCL in turn
    // ensures that the file is newly created, so the 0600 mode applies to it and no existing file
    // or link is written through.
    unlink(temporary.c_str());
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return KResultFail;
    // The fsync comes before any rename. Without it a power loss could leave the final name
    // pointing at contents that never reached the disk, with the good generation already moved
    // aside.
    const bool written =
        kdescriptor::writeAll(descriptor, data->bytes(), size_t(data->length())) && fsync(descriptor) == 0;
    close(descriptor);
    if (!written) {
        unlink(temporary.c_str());
        return KResultFail;
    }
    auto name = [&](int i) { return i == 0 ? file : file + "." + std::to_string(i); };
    // Runs from the oldest to the newest, because rename replaces its target: going upwards would
    // overwrite ".1" before it had moved on. With 5 generations, ".4" is removed, ".3" becomes
    // ".4", and so on until the file itself becomes ".1". Gaps in the series are skipped.
    for (int i = generations - 1; i >= 0; i--) {
        struct stat info;
        if (lstat(name(i).c_str(), &info) != 0)
            continue;
        if (i == generations - 1) {
            unlink(name(i).c_str());
        } else if (rename(name(i).c_str(), name(i + 1).c_str()) != 0) {
            logMessage(kModule, nullptr, kLogDebug, "Failed to rename %s to %s", name(i).c_str(), name(i + 1).c_str());
        }
    }
    // Between the last step of the loop and this rename nothing exists under the plain name. A
    // stop at that point is why loading looks at the numbered generations as well.
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return KResultFail;
    }
    return KResultOK;
}

// Builds the file form of a query, and fileItem uses it for new items too. Absent attributes are
// left out rather than stored as null, so they put no condition on a search. Whatever class the
// caller gave becomes the file's generic password class.
KSmartPtr<KMutableDictionary> KKeychainGeneric::fileQuery(KDictionary* query) {
    KSmartPtr<KMutableDictionary> normalized = normalizedAttributes(query, kModule);
    KSmartPtr<KMutableDictionary> mapped = KMutableDictionary::dictionary();
    for (const KeyPair& pair : kKeys) {
        KSmartPtr<KObject> value = normalized->objectForKey(key(pair.attribute).get());
        if (!value)
            continue;
        // This compares pointers, not text, so it relies on kKeys being filled from the same
        // constant.
        if (pair.attribute == kKKeychainAttrClass)
            value = key(kFileClassGenericPassword);
        mapped->setObjectForKey(value.get(), key(pair.file).get());
    }
    return mapped;
}

// The inverse of fileQuery, looking each stored name up in kKeys. The two encryption marks have no
// row there, so they are logged as unknown and stay out of the result, as does any other foreign
// entry. A class value that is not the generic password one costs the item its class attribute,
// while its other attributes are still returned.
KSmartPtr<KDictionary> KKeychainGeneric::attributesOfItem(KDictionary* fileItem) {
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    KDictionaryIterator iterator(fileItem, true);
    KSmartPtr<KObject> value;
    while (KSmartPtr<KObject> name = iterator.nextKeyWithValue(value)) {
        const KeyPair* known = nullptr;
        for (const KeyPair& pair : kKeys) {
            if (name->isEqual(key(pair.file).get())) {
                known = &pair;
                break;
            }
        }
        if (!known) {
            KString* text = kQueryClass<KString>(name);
            logMessage(kModule, nullptr, kLogInfo, "Unknown attribute %s", text ? text->UTF8String() : "(null)");
            continue;
        }
        // The payload stays inside: attributes never carry it.
        if (known->attribute == kKKeychainAttrData)
            continue;
        if (known->attribute == kKKeychainAttrClass) {
            if (!value->isEqual(key(kFileClassGenericPassword).get())) {
                KString* text = kQueryClass<KString>(value);
                logMessage(kModule, nullptr, kLogInfo, "Unknown class attribute value %s",
                           text ? text->UTF8String() : "(null)");
                continue;
            }
            value = key(kKKeychainClassGenericPassword);
        }
        attributes->setObjectForKey(value.get(), key(known->attribute).get());
    }
    return attributes;
}

// Returns null with the reason in *result when the payload cannot be sealed. An item without a
// payload is valid: it is returned with KResultOK and no encryption mark, and decrypt later yields
// null data for it, also with KResultOK.
KSmartPtr<KMutableDictionary> KKeychainGeneric::fileItem(KDictionary* attributes, KResult* result) {
    KSmartPtr<KMutableDictionary> normalized = normalizedAttributes(attributes, kModule);
    // fileQuery copies the payload over unencrypted along with the other attributes. Each path
    // below that returns an item must therefore remove that entry or replace it with the sealed
    // bytes, or the secret would be written in the clear.
    KSmartPtr<KMutableDictionary> item = fileQuery(normalized.get());
    // Set regardless of the input, since the attributes may come without a class and fileQuery
    // adds none of its own.
    item->setObjectForKey(key(kFileClassGenericPassword).get(), key(kFileClass).get());
    KSmartPtr<KData> payload = normalized->objectOfClassForKey<KData>(key(kKKeychainAttrData).get());
    *result = KResultOK;
    if (!payload) {
        item->removeObjectForKey(key(kFileData).get());
        logMessage(kModule, nullptr, kLogDebug, "setting item without data");
        return item;
    }
    KSmartPtr<KData> sealed = KKeychainKeyWrap::encryptPayload(payload.get(), m_dataKey);
    if (!sealed) {
        logMessage(kModule, nullptr, kLogWarn, "New key not set while trying to encrypt keychain new!");
        *result = KResultFail;
        return nullptr;
    }
    item->setObjectForKey(sealed.get(), key(kFileData).get());
    item->setObjectForKey(KNumber::trueNumber().get(), key(kFileEncrypted2).get());
    return item;
}

// Picks the format by the item's marks: data key first, then the file key format, then plain
// bytes. The last case also covers an item without a payload, so callers must expect KResultOK
// together with null data.
KResult KKeychainGeneric::decrypt(KDictionary* fileItem, KSmartPtr<KData>& data) {
    KSmartPtr<KData> stored = fileItem->objectOfClassForKey<KData>(key(kFileData).get());
    if (fileItem->boolForKey(key(kFileEncrypted2).get())) {
        if (m_dataKey.empty()) {
            logMessage(kModule, nullptr, kLogWarn, "New key not set while trying to decrypt keychain new!");
            return KResultFail;
        }
        return KKeychainKeyWrap::decryptPayload(stored.get(), m_dataKey, data);
    }
    if (fileItem->boolForKey(key(kFileEncrypted).get())) {
        // The older format: a masked length, then AES-128 blocks under the file key.
        if (!stored || stored->length() < 4 || m_fileKey.size() != 16)
            return KResultInsufficientData;
        const auto* bytes = static_cast<const uint8_t*>(stored->bytes());
        const uint32_t length = KByteReader(bytes, stored->length()).u32leAt(0) ^ kLegacyLengthMask;
        // Rounds up to whole 16-byte blocks: a length of 20 gives 35 / 16 * 16 = 32, so at least
        // 36 stored bytes are needed with the 4-byte prefix. The sum is made in 64 bits because in
        // 32 bits a length of 0xFFFFFFFF would wrap to 14, round to 0 and pass the size check
        // below.
        const uint64_t rounded = (uint64_t(length) + 15) / 16 * 16;
        if (stored->length() < 4 + rounded)
            return KResultInsufficientData;
        KSmartPtr<KAESCryptorECB> cryptor = KAESCryptorECB::cryptorWithKey(m_fileKey.data(), 128);
        std::vector<uint8_t> plain(bytes + 4, bytes + 4 + rounded);
        // A length of 0 leaves no blocks, so the cryptor is not called and the result is empty
        // data. Decryption is in place, over the vector's copy, which leaves the stored item
        // unchanged.
        if (!cryptor || (rounded && cryptor->decryptBytes(plain.data(), rounded, plain.data()) != 0))
            return KResultFail;
        // Takes the true length, not the rounded one, so the padding is cut off: 20 of 32 bytes in
        // the example above. The cleanse that follows must come after this line, as it clears the
        // bytes read here.
        data = KData::dataWithBytes(plain.data(), length);
        OPENSSL_cleanse(plain.data(), plain.size());
        return KResultOK;
    }
    data = stored;
    return KResultOK;
}

KResult KKeychainGeneric::copyItemAttributes(KDictionary* query, KSmartPtr<KDictionary>& attributes) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KDictionary* item = firstItemMatching(m_items, fileQuery(query));
    if (!item)
        return KResultNotFound;
    attributes = attributesOfItem(item);
    return KResultOK;
}

// Finding nothing is not an error here: the caller gets an empty array and KResultOK, also before
// a file was opened, when m_items is null. copyItemAttributes returns KResultNotFound in both
// cases.
KResult KKeychainGeneric::copyAllItemAttributes(KDictionary* query, KSmartPtr<KArray>& items) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KMutableDictionary> wanted = fileQuery(query);
    KSmartPtr<KMutableArray> found = KMutableArray::array();
    for (uint64_t i = 0; m_items && i < m_items->count(); i++) {
        KDictionary* item = kQueryClass<KDictionary>(m_items->objectPointerAtIndex(i));
        if (item && itemMatchesQuery(item, wanted.get()))
            found->addObject(attributesOfItem(item).get());
    }
    items = found;
    return KResultOK;
}

KResult KKeychainGeneric::copyItemData(KDictionary* query, KSmartPtr<KData>& data) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KDictionary* item = firstItemMatching(m_items, fileQuery(query));
    return item ? decrypt(item, data) : KResultNotFound;
}

// Removes each matching item, then saves once. When nothing matches, the result is KResultOK and
// the disk is not touched, so a needless save does not push out the oldest backup.
KResult KKeychainGeneric::deleteItems(KDictionary* query) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!isWritable())
        return KResultNoPermission;
    KSmartPtr<KMutableDictionary> wanted = fileQuery(query);
    bool removed = false;
    // Walks from the end so that a removal shifts only entries already visited. The index is
    // unsigned, and testing it before the decrement ends the loop at 0 without using a wrapped
    // value. isWritable has already ensured that m_items is not null.
    for (uint64_t i = m_items->count(); i-- > 0;) {
        KDictionary* item = kQueryClass<KDictionary>(m_items->objectPointerAtIndex(i));
        if (item && itemMatchesQuery(item, wanted.get())) {
            m_items->removeObjectAtIndex(i);
            removed = true;
        }
    }
    return removed ? save() : KResultOK;
}

// Replaces rather than merges: the matching items go and one item built from the attributes takes
// their place at the end of the list. Nothing is carried over from the old ones, so the caller
// must pass the complete set. Two matches among five items leave four; no match leaves six.
KResult KKeychainGeneric::updateItem(KDictionary* query, KDictionary* attributes) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!isWritable())
        return KResultNoPermission;
    // The new item is complete before anything is removed, so that a failure loses nothing.
    KResult result = KResultOK;
    KSmartPtr<KMutableDictionary> item = fileItem(attributes, &result);
    if (!item)
        return result;
    KSmartPtr<KMutableDictionary> wanted = fileQuery(query);
    for (uint64_t i = m_items->count(); i-- > 0;) {
        KDictionary* existing = kQueryClass<KDictionary>(m_items->objectPointerAtIndex(i));
        if (existing && itemMatchesQuery(existing, wanted.get()))
            m_items->removeObjectAtIndex(i);
    }
    m_items->addObject(item.get());
    return save();
}

// Works on a second array, so an error halfway through leaves m_items as it was. Entries that are
// not dictionaries, or have no payload, are carried over at their position, which keeps the order.
// Payloads of either older format come out sealed under the data key.
KResult KKeychainGeneric::transformPayloads(const std::function<KSmartPtr<KData>(KData*)>& transform) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!isWritable())
        return KResultNoPermission;
    KSmartPtr<KMutableArray> rebuilt = KMutableArray::array();
    for (uint64_t i = 0; i < m_items->count(); i++) {
        KDictionary* item = kQueryClass<KDictionary>(m_items->objectPointerAtIndex(i));
        if (!item || !item->objectForKey(key(kFileData).get())) {
            rebuilt->addObject(m_items->objectPointerAtIndex(i));
            continue;
        }
        KSmartPtr<KData> payload;
        KResult result = decrypt(item, payload);
        if (result != KResultOK)
            return result;
        // decrypt can succeed with a null payload, for instance when an unmarked item's data value
        // is not a KData. The transform is not called then, and the whole operation fails.
        KSmartPtr<KData> turned = payload ? transform(payload.get()) : nullptr;
        KSmartPtr<KData> sealed = turned ? KKeychainKeyWrap::encryptPayload(turned.get(), m_dataKey) : nullptr;
        if (!sealed)
            return KResultFail;
        KSmartPtr<KMutableDictionary> copy = kQueryClass<KMutableDictionary>(item->mutableCopy().get());
        // The mark of the old format has to go along with the old bytes, so that the item names
        // just the format it is now in.
        copy->removeObjectForKey(key(kFileEncrypted).get());
        copy->setObjectForKey(sealed.get(), key(kFileData).get());
        copy->setObjectForKey(KNumber::trueNumber().get(), key(kFileEncrypted2).get());
        rebuilt->addObject(copy.get());
    }
    // save() serializes m_items, so the new array must be in place before the call. The old one is
    // held until the result is known and put back if the write failed, which keeps memory in line
    // with the request's failure.
    KSmartPtr<KMutableArray> previous = m_items;
    m_items = rebuilt;
    KResult result = save();
    if (result != KResultOK)
        m_items = previous;
    return result;
}

// Tries the file and then ".1" to ".4", newest first, and stops at the first that parses to an
// array. A missing generation and a damaged one are both passed over. With root null for a damaged
// one, no caller sees a half-accepted value.
KResult KKeychainGeneric::loadWithBackups(KSmartPtr<KObject>& root) {
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    for (int i = 0; i < kGenerations; i++) {
        KSmartPtr<KString> path =
            i == 0 ? m_path : m_path->stringByAppendingString(KString::stringWithUTF8Format(".%d", i).get());
        KSmartPtr<KData> bytes = files->contentsAtPath(path.get());
        if (!bytes) {
            logMessage(kModule, nullptr, kLogInfo, "Keychain plist can't load data %K", path.get());
            continue;
        }
        root = KPropertyList::propertyListWithData(bytes.get());
        // A root that is not a list of items is as damaged as bytes that do not parse: an older
        // generation may still hold the items.
        if (!root || !kQueryClass<KArray>(root.get())) {
            logMessage(kModule, nullptr, kLogDebug, "Plist is corrupted at %K", path.get());
            root = nullptr;
            continue;
        }
        if (i > 0)
            logMessage(kModule, nullptr, kLogInfo, "Using backup keychain at %K", path.get());
        return KResultOK;
    }
    return KResultFail;
}

KResult KKeychainGeneric::save() {
    logMessage(kModule, nullptr, kLogDebug, "saving");
    // Serializing comes first, so a list that cannot be written fails before any generation on
    // disk is moved.
    KSmartPtr<KData> bytes = KPropertyListWriter::dataWithPropertyList(m_items.get());
    if (!bytes) {
        logMessage(kModule, nullptr, kLogInfo, "keychain cannot serialize");
        logMessage(kModule, nullptr, kLogInfo, "keychain save failed");
        return KResultFail;
    }
    KResult result = writeWithRotation(m_path.get(), bytes.get(), kGenerations);
    if (result < 0)
        logMessage(kModule, nullptr, kLogInfo, "keychain save failed");
    return result;
}

// Accepts files without a version or with one up to 2. The members are assigned only after version
// and key type have passed, so a refused file leaves the previous values alone and the caller can
// go on to a backup.
KResult KKeychainGeneric::readInfo(KString* path) {
    KSmartPtr<KData> bytes = KFileManager::defaultManager()->contentsAtPath(path);
    KSmartPtr<KObject> root = bytes ? KPropertyList::propertyListWithData(bytes.get()) : nullptr;
    KDictionary* info = kQueryClass<KDictionary>(root.get());
    if (!info)
        return KResultFail;
    KSmartPtr<KNumber> version = info->numberForKey(key("version").get());
    if (version && version->longLongValue() > 2) {
        logMessage(kModule, nullptr, kLogInfo, "keychain info of a newer version at %K, not used", path);
        // Kept apart from KResultFail because setKeychainFilePath stops at this result instead of
        // trying older generations.
        return KResultNotSupported;
    }
    KSmartPtr<KString> type = info->stringForKey(key("keytype").get());
    if (!type || utf8(type.get()) != "aes256") {
        logMessage(kModule, nullptr, kLogInfo, "Unknown key type %K", type.get());
        return KResultFail;
    }
    m_wrapped = info->objectOfClassForKey<KData>(key("secret").get());
    m_salt = info->objectOfClassForKey<KData>(key("salt").get());
    KSmartPtr<KNumber> iterations = info->numberForKey(key("iterations").get());
    // A missing count becomes 0, which unlockWithPassword takes, like a missing salt, as the sign
    // of the older password derivation.
    m_iterations = iterations ? int32_t(iterations->longLongValue()) : 0;
    return KResultOK;
}

// Stores the data key wrapped under the current m_kek. Callers must set m_kek, m_salt,
// m_iterations, m_passwordProtected and m_infoPath beforehand, since the file is made from them.
KResult KKeychainGeneric::writeInfo() {
    if (m_dataKey.empty() || m_kek.empty() || !m_infoPath)
        return KResultFail;
    KSmartPtr<KData> wrapped = KKeychainKeyWrap::wrap(m_dataKey, m_kek);
    if (!wrapped)
        return KResultFail;
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    info->setObjectForKey(KNumber::numberWithInt(2).get(), key("version").get());
    info->setObjectForKey(key("aes256").get(), key("keytype").get());
    info->setObjectForKey(wrapped.get(), key("secret").get());
    // An info file under the file key carries neither salt nor count, because that key is not
    // derived from a password.
    if (m_passwordProtected && m_salt) {
        info->setObjectForKey(m_salt.get(), key("salt").get());
        info->setObjectForKey(KNumber::numberWithInt(m_iterations).get(), key("iterations").get());
    }
    KSmartPtr<KData> bytes = KPropertyListWriter::dataWithPropertyList(info.get());
    KResult result = bytes ? writeWithRotation(m_infoPath.get(), bytes.get(), kGenerations) : KResultFail;
    // Updated only after the write succeeded, so a failed write leaves the previously wrapped key
    // in memory.
    if (result == KResultOK)
        m_wrapped = wrapped;
    return result;
}

// Loads the items first and sets up the keys second. Success does not yet mean writable: with a
// password set the call returns KResultOK while the data key is still unknown, so callers need
// isWritable or isPasswordProtected to tell.
KResult KKeychainGeneric::setKeychainFilePath(KString* path, KData* fileKey, KString* infoPath) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!path)
        return KResultInvalidArguments;
    m_path = path;
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    KSmartPtr<KMutableArray> items;
    bool isFolder = false;
    if (existsInSomeGeneration(files, path, kGenerations)) {
        KSmartPtr<KObject> root;
        KResult loaded = loadWithBackups(root);
        logMessage(kModule, nullptr, kLogDebug, "existing %K", path);
        if (loaded != KResultOK) {
            logMessage(kModule, nullptr, kLogInfo, "keychain file corrupted, %d", loaded);
            return KResultFail;
        }
        items = kQueryClass<KMutableArray>(root->mutableCopy().get());
        // Older attribute names, rewritten with the next save.
        for (uint64_t i = 0; items && i < items->count(); i++) {
            KDictionary* item = kQueryClass<KDictionary>(items->objectPointerAtIndex(i));
            if (!item)
                continue;
            KSmartPtr<KMutableDictionary> copy = kQueryClass<KMutableDictionary>(item->mutableCopy().get());
            const std::pair<const char*, const char*> renames[] = {{kOldAccount, "kKKeychainGenericAccount"},
                                                                   {kOldLabel, "kKKeychainGenericLabel"}};
            // Queries from fileQuery carry the present names, so a value left under an old name
            // could not be matched by account or label. If an item has both names, the value of
            // the old one wins.
            for (const auto& rename : renames) {
                if (KSmartPtr<KObject> value = copy->objectForKey(key(rename.first).get())) {
                    copy->setObjectForKey(value.get(), key(rename.second).get());
                    copy->removeObjectForKey(key(rename.first).get());
                }
            }
            items->removeObjectAtIndex(i);
            items->insertObjectAtIndex(copy.get(), i);
        }
    } else {
        logMessage(kModule, nullptr, kLogDebug, "new %K", path);
        items = KMutableArray::array();
    }
    // The items read stay readable when the key is refused; writes wait for a data key.
    m_items = items;
    // The length must be exactly 16 bytes, because the key also serves as the AES-128 key for
    // older payloads in decrypt.
    if (!fileKey || fileKey->length() != 16) {
        logMessage(kModule, nullptr, kLogInfo, "failed to set key, failing");
        return KResultFail;
    }
    const auto* keyBytes = static_cast<const uint8_t*>(fileKey->bytes());
    m_fileKey.assign(keyBytes, keyBytes + 16);
    m_fileKek = fileKeyEncryptionKey(m_fileKey);
    // Without an info path this call sets up no data key. Plain payloads and those under the file
    // key can be read, but the call does not make the keychain writable.
    if (!infoPath)
        return KResultOK;
    if (existsInSomeGeneration(files, infoPath, kGenerations)) {
        // The data key is in no other place: a damaged info file gives way to its newest backup.
        // One of a newer version is not damaged: an older generation may hold a key it replaced.
        KResult result = readInfo(infoPath);
        // Goes on only while the result is a plain failure. If the info file is damaged, ".1" is
        // missing and ".2" is good, the first round keeps the failure, the second reads ".2" and
        // the loop ends.
        for (int i = 1; result != KResultOK && result != KResultNotSupported && i < kGenerations; i++) {
            KSmartPtr<KString> backup =
                infoPath->stringByAppendingString(KString::stringWithUTF8Format(".%d", i).get());
            if (files->fileExistsAtPath(backup.get(), &isFolder) && (result = readInfo(backup.get())) == KResultOK)
                logMessage(kModule, nullptr, kLogInfo, "Using backup keychain info at %K", backup.get());
        }
        if (result != KResultOK)
            return KResultFail;
        m_infoPath = infoPath;
        // The info file does not say which kind of key wraps the data key, so the file key is
        // simply tried. If it fits, no password is set; otherwise m_dataKey stays for
        // unlockWithPassword to supply.
        if (KKeychainKeyWrap::unwrap(m_wrapped.get(), m_fileKek, m_dataKey) == KResultOK) {
            m_kek = m_fileKek;
            m_passwordProtected = false;
        } else {
            // Wrapped under a password: the keychain reads and writes once it is unlocked.
            m_passwordProtected = true;
        }
        return KResultOK;
    }
    logMessage(kModule, nullptr, kLogDebug, "don't have keychain info, creating new");
    m_dataKey = KKeychainKeyWrap::newKey();
    if (m_dataKey.empty()) {
        logMessage(kModule, nullptr, kLogInfo, "Failed to generate random");
        return KResultFail;
    }
    logMessage(kModule, nullptr, kLogDebug, "Key is generated, saving as info.keychain");
    m_kek = m_fileKek;
    // writeInfo needs the path, the data key and m_kek in place, so all three are set before the
    // call. On failure the path is cleared again, which makes isWritable false.
    m_infoPath = infoPath;
    KResult result = writeInfo();
    if (result != KResultOK) {
        // A data key that is on no disk would lock out every item written with it.
        KKeychainKeyWrap::wipe(m_dataKey);
        m_infoPath = nullptr;
    }
    return result;
}

// Needs the wrapped key that readInfo or writeInfo left in m_wrapped. The key is unwrapped into a
// local vector, so a wrong password returns the error and leaves the current keys untouched.
KResult KKeychainGeneric::unlockWithPassword(KString* password) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!password || password->length() == 0 || !m_wrapped)
        return KResultFail;
    // Either value missing points to the older derivation: an info file without "iterations" gives
    // 0, which is below 1.
    const bool legacy = !m_salt || m_iterations < 1;
    std::vector<uint8_t> kek = legacy ? KKeychainKeyWrap::deriveLegacy(password)
                                      : KKeychainKeyWrap::derive(password, m_salt.get(), m_iterations);
    std::vector<uint8_t> dataKey;
    KResult result = KKeychainKeyWrap::unwrap(m_wrapped.get(), kek, dataKey);
    if (result != KResultOK)
        return result;
    m_dataKey = dataKey;
    m_kek = kek;
    // Must be set before writeInfo below, which stores salt and count only for a protected
    // keychain. Without them the next unlock would choose the older derivation and fail to open a
    // key wrapped under the stronger one.
    m_passwordProtected = true;
    if (legacy) {
        // The weak derivation is replaced at once by a salted one of the full count.
        m_salt = KKeychainKeyWrap::newSalt();
        m_iterations = KKeychainKeyWrap::kIterations;
        std::vector<uint8_t> stronger = KKeychainKeyWrap::derive(password, m_salt.get(), m_iterations);
        if (!stronger.empty()) {
            m_kek = stronger;
            writeInfo();
        }
    }
    return KResultOK;
}

// Wraps the same data key under another key, so no item has to be encrypted again. The keychain
// must be unlocked already. A non-empty password derives a new key with a fresh salt, null goes
// back to the file key, and an empty string leaves kek empty and is refused before any member
// changes.
KResult KKeychainGeneric::changePassword(KString* password) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_kek.empty() || !m_wrapped || m_dataKey.empty())
        return KResultFail;
    std::vector<uint8_t> kek;
    KSmartPtr<KData> salt;
    if (password && password->length() > 0) {
        salt = KKeychainKeyWrap::newSalt();
        kek = KKeychainKeyWrap::derive(password, salt.get(), KKeychainKeyWrap::kIterations);
    } else if (!password) {
        kek = m_fileKek;
    }
    if (kek.empty())
        return KResultFail;
    m_kek = kek;
    m_salt = salt;
    m_iterations = salt ? KKeychainKeyWrap::kIterations : 0;
    m_passwordProtected = salt != nullptr;
    KResult result = writeInfo();
    if (result == KResultOK)
        logMessage(kModule, nullptr, kLogDebug, "password changed successfully");
    return result;
}

bool KKeychainGeneric::isPasswordProtected() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // True from the open on when the file key does not open the info file, also before the
    // password unlocked it: a locked keychain is a protected one.
    return m_passwordProtected;
}

bool KKeychainGeneric::hasDataKey() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return !m_dataKey.empty();
}

// Asks for three things: a loaded list, a data key to seal with, and an info path, which stands
// for a data key that has its place on disk. The writing methods call this with the mutex already
// held, so the mutex has to be recursive.
bool KKeychainGeneric::isWritable() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_items && !m_dataKey.empty() && m_infoPath;
}

// "closed" means not writable, so it also appears for a loaded keychain that still waits for its
// password.
KSmartPtr<KString> KKeychainGeneric::description() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return KString::stringWithUTF8Format("<KKeychainGeneric: %llu items%s>",
                                         m_items ? (unsigned long long)m_items->count() : 0ULL,
                                         isWritable() ? "" : ", closed");
}
