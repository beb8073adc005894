// The keychain file's 16-byte key. It is made from the system's random source once and kept in
// a file beside the keychain that only this user may read or write (0600); later starts read
// it back. The key is never logged.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KData;
class KString;

namespace VLKeychainKeyFile {

constexpr size_t kKeyLength = 16;
// The key file's name inside the data folder.
constexpr char kFileName[] = "keychain.key";

// The key kept at `path`, made and stored there first when the file does not exist. Refuses
// (null, with the reason in `result`) a path that is a link, not a plain file, another user's,
// open to others, or of another length: such a file is not replaced, since a replaced key
// would lock the user out of the keychain.
KSmartPtr<KData> keyAtPath(KString* path, KResult* result);

}  // namespace VLKeychainKeyFile
