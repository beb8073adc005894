// Remote Desktop connection files turned into the settings of a new RDP entry: the text form
// (one "name:type:value" setting a line, in UTF-16 or UTF-8) and the bookmark form (an XML
// property list whose root dictionary holds keys such as "ConnectionString" and "DesktopSize").
// Nothing is stored here; the caller saves the entry it receives.
//
// The file comes from outside. It may choose the computer, its gateway and how the session looks,
// but it does not share this computer's disks, printers or microphone with the remote side: a
// line that would turn one of them on is passed over with a warning, and the user turns it on in
// the entry's settings.
#pragma once

#include "core/KResult.h"
#include "entries/RFBServerSettings.h"

class KData;
class KDictionary;
class KKeychain;
class KMutableDictionary;
class KNumber;
class KString;

// Files above this size are refused with KResultFileTooLarge before any parsing.
enum : uint64_t { kRDPFileImportMaxBytes = 1024 * 1024 };

// The settings of the file's entry, named `name`, its credentials kept in `keychain`. 0 once
// settings were made; KResultInvalidArguments for null data or a null out reference;
// KResultFileTooLarge above kRDPFileImportMaxBytes; KResultFail when no form of the data names
// a computer. On failure `settings` is left as it was.
KResult importRDPConnectionFile(KString* name, KData* data, KSmartPtr<RFBServerSettings>* settings,
                                KKeychain* keychain);

// The settings of a text file by their lower-cased, trimmed names: KNumber for type "i" (signed
// 32-bit), KString for type "s"; lines of any other type or that do not parse are passed over,
// and a later line replaces an earlier one of the same name. A leading byte-order mark is not
// part of the first name. Never null.
KSmartPtr<KMutableDictionary> parseRDPFileLines(KString* text);

// The entry for a parsed text file (`bookmark` false) or a bookmark dictionary (`bookmark`
// true). 0 and `settings` set, or KResultFail (and `settings` untouched) without an address.
KResult applyRDPFileSettings(KString* name, KDictionary* values, KSmartPtr<RFBServerSettings>* settings, bool bookmark,
                             KKeychain* keychain);

// "host" or "host:port"; an IPv6 literal is written in brackets ("[address]:port") and keeps them
// as the host, as in a URL. `host` is always set (possibly empty); `port` only when the text
// names a port from 1 to 65535.
void splitRDPFullAddress(KString* text, KSmartPtr<KString>* host, KSmartPtr<KNumber>* port);

// Only when a user is present and the domain is not: "user@domain" and "DOMAIN\user" are split.
void splitRDPUserDomain(KSmartPtr<KString>* domain, KSmartPtr<KString>* user);

// "rdp.desktopSizeProfile" for the size (a named profile for the well-known sizes, else the
// custom one), then "rdp.desktopWidth" and "rdp.desktopHeight".
void rdpDesktopSizeProfile(int32_t width, int32_t height, RFBServerSettings* settings);
