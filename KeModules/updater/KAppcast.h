// What an appcast offers: the first "item" of the first "channel" that has one, under a root of
// any name. Child elements with text are kept by name (a later one replaces an earlier one); the
// "enclosure" element's attributes give the offered build, its version text, the package URL and
// its length, and the package's signature. Appcasts come from the network: any bytes give an
// answer, never a crash.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class KData;

struct KAppcastOffer {
    // 0, or 2001 (not well-formed XML), 2002 (no channel with an item), 2003 (no enclosure, or
    // no "sparkle:version" or "sparkle:shortVersionString" in it).
    int32_t error = 0;
    int32_t build = 0;                          // "sparkle:version" as an integer
    std::string version;                        // "sparkle:shortVersionString"
    std::string packageURL;                     // "url", empty when missing
    int64_t packageLength = 0;                  // "length", 0 when missing
    std::string releaseNotesURL;                // the item's "sparkle:releaseNotesLink", empty when missing
    std::string signature;                      // the enclosure's "sparkle:edSignature" (Base64), empty when missing
    std::map<std::string, std::string> fields;  // the item's texts by element name
};

KAppcastOffer parseAppcast(KData* data);
