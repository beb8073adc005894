// VNC location files (".vncloc"): an XML property list whose root dictionary holds the
// computer's VNC URL under "URL". Only the URL's host and port are taken; its user, password,
// path and query are not, and every other key of the file is ignored.
#pragma once

#include "core/KResult.h"
#include "entries/RFBServerSettings.h"

class KData;
class KKeychain;
class KString;

// Files above this size are refused before any parsing.
enum : uint64_t { kConnectionInfoMaxBytes = 1024 * 1024 };

// New VNC settings named `name` for the file's computer, their credentials kept in `keychain`,
// with the URL's port when the URL names one (else the entry's default). 0 and `settings` set;
// KResultFail for a file larger than kConnectionInfoMaxBytes, one that is not an XML property
// list with a dictionary at its root, or one whose "URL" is missing, not a string, not a URL or
// without a host; KResultInvalidArguments for a null out reference. On failure `settings` is
// left as it was. Nothing is logged.
KResult serverSettingsFromConnectionInfo(KString* name, KData* data, KKeychain* keychain,
                                         KSmartPtr<RFBServerSettings>* settings);
