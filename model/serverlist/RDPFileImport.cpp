#include "serverlist/RDPFileImport.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KPropertyListXMLReader.h"

#include <cctype>
#include <string>

namespace {

const char* const kModule = "RDPFileImport";
const uint16_t kByteOrderMark = 0xFEFF;

bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

bool isNonEmpty(KString* string) { return string && string->length() > 0; }

// A port as a file writes it: decimal digits naming 1 to 65535.
bool parsePort(KString* text, int32_t* port) {
    int32_t value = 0;
    if (!text || text->getIntValue(&value, 10) != 0 || value < 1 || value > 65535)
        return false;
    *port = value;
    return true;
}

KSmartPtr<KString> withoutByteOrderMark(KString* text) {
    if (text && text->length() > 0 && text->characterAtIndex(0) == kByteOrderMark)
        return text->substringFromIndex(1);
    return text;
}

// Names whose values are secrets or name the user; their values stay out of the log.
bool isSecretName(KString* name) {
    std::string key = name->stdString(KStringEncodingUTF8);
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"password", "passwd", "passphrase", "token", "secret", "ticket", "user", "domain"})
        if (key.find(word) != std::string::npos)
            return true;
    return false;
}

void logUnknownParameter(KString* name, KObject* value) {
    const std::string shownName = logSafeText(name);
    if (isSecretName(name)) {
        logMessage(kModule, nullptr, kLogDebug, "unknown parameter %s with value <REDACTED>", shownName.c_str());
    } else if (KString* text = kQueryClass<KString>(value)) {
        logMessage(kModule, nullptr, kLogDebug, "unknown parameter %s with value %s", shownName.c_str(),
                   logSafeText(text).c_str());
    } else if (KNumber* number = kQueryClass<KNumber>(value)) {
        logMessage(kModule, nullptr, kLogDebug, "unknown parameter %s with value %d", shownName.c_str(),
                   number->intValue());
    } else {
        logMessage(kModule, nullptr, kLogDebug, "unknown parameter %s fook", shownName.c_str());
    }
}

void logNotShared(KString* name) {
    logMessage(kModule, nullptr, kLogWarn, "file parameter %s not applied: sharing needs the user's confirmation",
               logSafeText(name).c_str());
}

// What a key of the file does to the settings.
enum class Effect {
    Flag,          // the number's truth value
    InvertedFlag,  // its negation
    Shared,        // a flag that shares a local resource: only turning it off is taken
    ZeroOrOne,     // the truth value as the integer 0 or 1
    Integer,       // the number itself
    BookmarkColorDepth,
    SoundMode,
    DriveMode,
    Text,
    DesktopSize,
    DesktopWidth,
    DesktopHeight,
    Gateway,
    Ignored,  // known, and passed over without a word
};

struct KeyRule {
    const char* name;
    Effect effect;
    const char* settingsKey;
};

const KeyRule kRules[] = {
    {"redirectprinters", Effect::Shared, "rdp.redirectPrinters"},
    {"PrinterRedirection", Effect::Shared, "rdp.redirectPrinters"},
    {"redirectdrives", Effect::Ignored, nullptr},
    {"DriveRedirectionMode", Effect::DriveMode, "rdp.redirectFilesMode"},
    {"DesktopSize", Effect::DesktopSize, nullptr},
    {"desktopwidth", Effect::DesktopWidth, nullptr},
    {"desktopheight", Effect::DesktopHeight, nullptr},
    {"compression", Effect::ZeroOrOne, "rdp.compression"},
    {"session bpp", Effect::Integer, "rdp.colorDepth"},
    {"ColorDepth", Effect::BookmarkColorDepth, "rdp.colorDepth"},
    {"audiomode", Effect::SoundMode, "rdp.redirectSound"},
    {"AudioRedirectionMode", Effect::SoundMode, "rdp.redirectSound"},
    {"audioqualitymode", Effect::Ignored, nullptr},
    {"audiocapturemode", Effect::Shared, "rdp.redirectSoundRecording"},
    {"disable wallpaper", Effect::InvertedFlag, "rdp.enableWallpaper"},
    {"Wallpaper", Effect::Flag, "rdp.enableWallpaper"},
    {"allow font smoothing", Effect::Flag, "rdp.enableFontSmoothing"},
    {"FontSmoothing", Effect::Flag, "rdp.enableFontSmoothing"},
    {"allow desktop composition", Effect::Flag, "rdp.enableDesktopComposition"},
    {"disable full window drag", Effect::InvertedFlag, "rdp.enableFullWindowDrag"},
    {"FullWindowDrag", Effect::Flag, "rdp.enableFullWindowDrag"},
    {"disable menu anims", Effect::InvertedFlag, "rdp.enableMenuAnimations"},
    {"MenuAnimations", Effect::Flag, "rdp.enableMenuAnimations"},
    {"disable themes", Effect::InvertedFlag, "rdp.enableTheming"},
    {"Themes", Effect::Flag, "rdp.enableTheming"},
    {"disable cursor setting", Effect::InvertedFlag, "rdp.enableCursorSettings"},
    {"connect to console", Effect::Flag, "rdp.consoleSession"},
    {"alternate shell", Effect::Text, "rdp.alternateShell"},
    {"shell working directory", Effect::Text, "rdp.shellWorkingDirectory"},
    {"remoteapplicationmode", Effect::Flag, "rdp.remoteAppMode"},
    {"RemoteApplication", Effect::Flag, "rdp.remoteAppMode"},
    {"remoteapplicationprogram", Effect::Text, "rdp.remoteAppProgram"},
    {"ApplicationPath", Effect::Text, "rdp.remoteAppProgram"},
    {"remoteapplicationcmdline", Effect::Text, "rdp.remoteAppCmdLine"},
    {"gatewayhostname", Effect::Gateway, nullptr},
};

const KeyRule* ruleForName(KString* name) {
    for (const KeyRule& rule : kRules)
        if (isEqualText(name, rule.name))
            return &rule;
    return nullptr;
}

bool needsNumber(Effect effect) {
    switch (effect) {
    case Effect::Text:
    case Effect::Gateway:
    case Effect::DesktopSize:
    case Effect::Ignored:
        return false;
    default:
        return true;
    }
}

const char* soundModeValue(int32_t mode) {
    switch (mode) {
    case 0:
        return "rdp.redirectSoundQualityDynamic";
    case 1:
        return "rdp.redirectSoundPlayOnComputer";
    case 2:
        return "rdp.redirectSoundNone";
    default:
        return nullptr;
    }
}

// The desktop width and height of the text form, taken together once every key was seen.
struct DesktopSizeSeen {
    int32_t width = 0;
    int32_t height = 0;
};

void applyRule(const KeyRule& rule, KString* name, KObject* value, RFBServerSettings* settings, DesktopSizeSeen* seen) {
    KNumber* number = kQueryClass<KNumber>(value);
    KString* text = kQueryClass<KString>(value);
    if (needsNumber(rule.effect) && !number)
        return;
    KSmartPtr<KString> key = rule.settingsKey ? KSTR(rule.settingsKey) : nullptr;
    switch (rule.effect) {
    case Effect::Flag:
        settings->setBoolForKey(number->boolValue(), key);
        break;
    case Effect::InvertedFlag:
        settings->setBoolForKey(!number->boolValue(), key);
        break;
    case Effect::Shared:
        if (number->boolValue())
            logNotShared(name);
        else
            settings->setBoolForKey(false, key);
        break;
    case Effect::ZeroOrOne:
        settings->setIntForKey(number->boolValue() ? 1 : 0, key);
        break;
    case Effect::Integer:
        settings->setIntForKey(number->intValue(), key);
        break;
    case Effect::BookmarkColorDepth:
        settings->setIntForKey(number->intValue() == 1 ? 16 : 32, key);
        break;
    case Effect::SoundMode:
        if (const char* mode = soundModeValue(number->intValue()))
            settings->setValueForKey(KString::stringWithUTF8String(mode), key);
        break;
    case Effect::DriveMode:
        // All disks (1), the home folder (2) and the documents folder (3) alike share files.
        if (number->intValue() >= 1 && number->intValue() <= 3)
            logNotShared(name);
        break;
    case Effect::Text:
        if (text)
            settings->setValueForKey(text, key);
        break;
    case Effect::DesktopSize: {
        KDictionary* size = kQueryClass<KDictionary>(value);
        KSmartPtr<KNumber> width = size ? size->numberForKey(KSTR("DesktopWidth")) : nullptr;
        KSmartPtr<KNumber> height = size ? size->numberForKey(KSTR("DesktopHeight")) : nullptr;
        // A desktop of no (or a negative) width or height is no size a session can open with: the
        // settings keep theirs, as they do for the text form's sizes.
        if (width && height && width->intValue() > 0 && height->intValue() > 0)
            rdpDesktopSizeProfile(width->intValue(), height->intValue(), settings);
        break;
    }
    case Effect::DesktopWidth:
        seen->width = number->intValue();
        break;
    case Effect::DesktopHeight:
        seen->height = number->intValue();
        break;
    case Effect::Gateway: {
        if (!text)
            break;
        KSmartPtr<KString> host;
        KSmartPtr<KNumber> port;
        splitRDPFullAddress(text, &host, &port);
        // A gateway without a host cannot be reached: turning it on would only make every
        // connection of the entry fail.
        if (!isNonEmpty(host))
            break;
        settings->setValueForKey(host, KSTR("rdp.tsgHost"));
        if (port)
            settings->setIntForKey(port->intValue(), KSTR("rdp.tsgPort"));
        settings->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
        break;
    }
    case Effect::Ignored:
        break;
    }
}

// The entry for the address of the file, or null (and a failure) when it names none.
KSmartPtr<RFBServerSettings> settingsForAddress(KString* name, KDictionary* values, KKeychain* keychain) {
    KSmartPtr<KString> fullAddress = values->stringForKey(KSTR("full address"));
    if (fullAddress) {
        KSmartPtr<KString> host;
        KSmartPtr<KNumber> port;
        splitRDPFullAddress(fullAddress, &host, &port);
        if (isNonEmpty(host)) {
            int32_t portValue = 3389;
            if (port) {
                portValue = port->intValue();
            } else if (KSmartPtr<KNumber> serverPort = values->numberForKey(KSTR("server port"))) {
                if (serverPort->intValue() >= 1 && serverPort->intValue() <= 65535)
                    portValue = serverPort->intValue();
            }
            KSmartPtr<RFBServerSettings> settings =
                RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeRDP"), name, host, keychain);
            settings->setPort(portValue);
            return settings;
        }
        return nullptr;
    }
    KSmartPtr<KString> connection = values->stringForKey(KSTR("ConnectionString"));
    if (!isNonEmpty(connection))
        return nullptr;
    const KRange colon = connection->rangeOfString(KSTR(":"));
    if (colon.location == KNotFound)
        return RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeRDP"), name, connection, keychain);
    KSmartPtr<KString> host = connection->substringToIndex(colon.location);
    KSmartPtr<KString> portText = connection->substringFromIndex(colon.location + 1);
    int32_t port = 0;
    // A port that is not one (empty, text, out of range) names no computer to reach.
    if (!isNonEmpty(host) || !parsePort(portText, &port))
        return nullptr;
    KSmartPtr<RFBServerSettings> settings =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeRDP"), name, host, keychain);
    settings->setPort(port);
    return settings;
}

KSmartPtr<KString> firstString(KDictionary* values, const char* first, const char* second) {
    KSmartPtr<KString> value = values->stringForKey(KSTR(first));
    return value ? value : values->stringForKey(KSTR(second));
}

}  // namespace

KResult importRDPConnectionFile(KString* name, KData* data, KSmartPtr<RFBServerSettings>* settings,
                                KKeychain* keychain) {
    if (!data || !settings)
        return KResultInvalidArguments;
    if (data->length() > kRDPFileImportMaxBytes)
        return KResultFileTooLarge;

    KResult result = KResultFail;
    KSmartPtr<KObject> root = KPropertyListXMLReader::propertyListWithXMLData(data);
    if (KDictionary* bookmark = kQueryClass<KDictionary>(root)) {
        result = applyRDPFileSettings(name, bookmark, settings, true, keychain);
        if (result >= 0)
            return result;
    }
    // The usual files are UTF-16 (machine order) with a byte-order mark; UTF-8 ones exist too.
    for (KStringEncoding encoding : {KStringEncodingUTF16, KStringEncodingUTF8}) {
        KSmartPtr<KString> text = KString::stringWithData(data, encoding);
        if (!text)
            continue;
        KSmartPtr<KMutableDictionary> values = parseRDPFileLines(text);
        if (values->count() == 0)
            continue;
        result = applyRDPFileSettings(name, values, settings, false, keychain);
        if (result >= 0)
            return result;
    }
    return result;
}

KSmartPtr<KMutableDictionary> parseRDPFileLines(KString* text) {
    KSmartPtr<KMutableDictionary> values = KMutableDictionary::mutableDictionary();
    KSmartPtr<KString> body = withoutByteOrderMark(text);
    if (!isNonEmpty(body))
        return values;
    KSmartPtr<KString> colonText = KSTR(":");
    KSmartPtr<KMutableArray> lines = body->componentsSeparatedByString(KSTR("\n"));
    for (uint64_t i = 0; i < lines->count(); ++i) {
        KString* line = kQueryClass<KString>(lines->objectPointerAtIndex(i));
        if (!line)
            continue;
        const uint64_t length = line->length();
        const KRange first = line->rangeOfString(colonText);
        if (first.location == KNotFound)
            continue;
        const uint64_t typeStart = first.location + 1;
        const KRange second = line->rangeOfStringInRange(colonText, 0, typeStart, length - typeStart);
        if (second.location == KNotFound)
            continue;
        KSmartPtr<KString> name = line->substringToIndex(first.location)->stringByTrimmingWhitespace();
        KSmartPtr<KString> type =
            line->substringWithRange(typeStart, second.location - typeStart)->stringByTrimmingWhitespace();
        KSmartPtr<KString> value = line->substringFromIndex(second.location + 1)->stringByTrimmingWhitespace();
        if (!isNonEmpty(name) || !isNonEmpty(type) || !isNonEmpty(value))
            continue;
        KSmartPtr<KString> key = name->lowercaseString();
        if (isEqualText(type, "i")) {
            int32_t number = 0;
            if (value->getIntValue(&number, 10) == 0)
                values->setObjectForKey(KNumber::numberWithInt(number), key);
        } else if (isEqualText(type, "s")) {
            values->setObjectForKey(value, key);
        }
    }
    return values;
}

KResult applyRDPFileSettings(KString* name, KDictionary* values, KSmartPtr<RFBServerSettings>* settings, bool bookmark,
                             KKeychain* keychain) {
    if (!values || !settings)
        return KResultInvalidArguments;
    KSmartPtr<RFBServerSettings> entry = settingsForAddress(name, values, keychain);
    if (!entry)
        return KResultFail;

    KSmartPtr<KString> domain = firstString(values, "Domain", "domain");
    KSmartPtr<KString> user = firstString(values, "UserName", "username");
    splitRDPUserDomain(&domain, &user);
    if (isNonEmpty(domain) || isNonEmpty(user))
        entry->ensureCredentialsLoaded();
    if (isNonEmpty(domain))
        entry->setValueForKey(domain, KSTR("rdp.domain"));
    if (isNonEmpty(user))
        entry->setValueForKey(user, KSTR("rdp.username"));

    if (bookmark)
        entry->setValueForKey(KSTR("rdp.performanceProfileCustom"), KSTR("rdp.performanceProfile"));

    DesktopSizeSeen seen;
    KSmartPtr<KMutableArray> keys = values->allKeys();
    for (uint64_t i = 0; i < keys->count(); ++i) {
        KObject* key = keys->objectPointerAtIndex(i);
        KString* keyName = kQueryClass<KString>(key);
        if (!keyName)
            continue;
        KSmartPtr<KObject> value = values->objectForKey(key);
        if (const KeyRule* rule = ruleForName(keyName))
            applyRule(*rule, keyName, value, entry, &seen);
        else
            logUnknownParameter(keyName, value);
    }
    if (seen.width > 0 && seen.height > 0)
        rdpDesktopSizeProfile(seen.width, seen.height, entry);

    *settings = entry;
    return 0;
}

void splitRDPFullAddress(KString* text, KSmartPtr<KString>* host, KSmartPtr<KNumber>* port) {
    if (!text) {
        *host = KSTR("");
        return;
    }
    KSmartPtr<KString> rest;
    if (text->hasPrefix(KSTR("["))) {
        const KRange close = text->rangeOfString(KSTR("]"));
        if (close.location != KNotFound) {
            *host = text->substringToIndex(close.location + 1);
            rest = text->substringFromIndex(close.location + 1);
            int32_t value = 0;
            if (rest->hasPrefix(KSTR(":")) && parsePort(rest->substringFromIndex(1), &value))
                *port = KNumber::numberWithInt(value);
            return;
        }
    }
    const KRange colon = text->rangeOfString(KSTR(":"));
    if (colon.location == KNotFound) {
        *host = text;
        return;
    }
    *host = text->substringToIndex(colon.location);
    int32_t value = 0;
    if (parsePort(text->substringFromIndex(colon.location + 1), &value))
        *port = KNumber::numberWithInt(value);
}

void splitRDPUserDomain(KSmartPtr<KString>* domain, KSmartPtr<KString>* user) {
    if (!isNonEmpty(*user) || isNonEmpty(*domain))
        return;
    KSmartPtr<KString> name = *user;
    KRange at = name->rangeOfString(KSTR("@"));
    if (at.location != KNotFound) {
        KSmartPtr<KString> before = name->substringToIndex(at.location);
        *domain = name->substringFromIndex(at.location + 1);
        *user = before;
        return;
    }
    KRange backslash = name->rangeOfString(KSTR("\\"));
    if (backslash.location != KNotFound) {
        KSmartPtr<KString> after = name->substringFromIndex(backslash.location + 1);
        *domain = name->substringToIndex(backslash.location);
        *user = after;
    }
}

void rdpDesktopSizeProfile(int32_t width, int32_t height, RFBServerSettings* settings) {
    struct Size {
        int32_t width;
        int32_t height;
    };
    static const Size kProfiles[] = {{2048, 1536}, {1920, 1080}, {1440, 900}, {1280, 1024}, {1280, 800},
                                     {1136, 640},  {1024, 768},  {1024, 640}, {960, 640},   {800, 600}};
    KSmartPtr<KString> profile = KSTR("rdp.desktopSizeProfileCustom");
    for (const Size& size : kProfiles)
        if (size.width == width && size.height == height)
            profile = KString::stringWithUTF8Format("rdp.desktopSizeProfile%dx%d", width, height);
    settings->setValueForKey(profile, KSTR("rdp.desktopSizeProfile"));
    settings->setIntForKey(width, KSTR("rdp.desktopWidth"));
    settings->setIntForKey(height, KSTR("rdp.desktopHeight"));
}
