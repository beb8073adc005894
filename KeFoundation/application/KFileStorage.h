// Data blobs by key in one directory, one file per key: the server storage keeps its per-item
// files this way. A key is any string; its file name is made of ASCII letters, digits, space,
// "-", ".", "_" and escapes, so the storage can be listed and handled with plain file tools.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KData;
class KDate;
class KMutableArray;
class KString;

K_CLASS_STATICS(KFileStorage);

// File names. Each UTF-16 unit of the key, in order:
// - an ASCII letter or digit is itself;
// - space, "-", "." and "_" are themselves in the plain name, escaped in the strict one;
// - any other unit below 0x100 is "%" and two lower-case hex digits ("/" is "%2f", "é" "%e9");
// - a unit from 0x100 up is "%u" and four lower-case hex digits (U+20AC is "%u20ac").
// The keys "." and ".." are all escapes ("%2e", "%2e%2e") and the empty key is "%", so that
// no key names the directory, its parent or anything outside it, and every file name comes
// from at most one key. New files get the plain name; files under the strict name, which
// older versions wrote, are still read, replaced and removed.
//
// No locking: the owner serialises its calls.
class KFileStorage : public KInherits<KObject, KFileStorage_statics::typeNameVal> {
public:
    KFileStorage();
    ~KFileStorage() override;

    // Creates the directory, with missing parents, when it is not there; a regular file in its
    // place fails the creation.
    KResult setDirectory(KString* path);

    // Null for a null key.
    static KSmartPtr<KString> fileNameForKey(KString* key, bool strict);
    // The key whose plain or strict name this is; null for names no key maps to.
    static KSmartPtr<KString> keyForFileName(KString* fileName);

    // Null without a directory or key.
    KSmartPtr<KString> pathForKey(KString* key, bool strict);
    // The plain path when something other than a directory is there, else the strict one,
    // else null. A symbolic link counts as itself, whatever it points to.
    KSmartPtr<KString> existingPathForKey(KString* key);
    // Null when the key has no file or it cannot be read.
    KSmartPtr<KData> dataForKey(KString* key);
    // Replaces the key's file atomically: a failed write leaves the old data. A file under the
    // strict name goes once the plain one is written. Null data leaves an empty file and
    // answers -1. KResultNotReady without a directory.
    KResult setDataForKey(KData* data, KString* key);
    // 0 when the key has no file. Never removes a directory.
    KResult removeDataForKey(KString* key);
    KSmartPtr<KDate> modificationDateForKey(KString* key);
    // The names (not keys) in the directory, including names no key maps to; null when the
    // directory cannot be listed. The listing's description (or "NULL") also goes to the debug
    // output, without a line feed.
    KSmartPtr<KMutableArray> contents();

private:
    KSmartPtr<KString> m_directory;
};
