/*
 * Keeps the settings of a VNC entry as key and value pairs in m_values, with tables that name the
 * keys to keep, the secret ones and their defaults. Typed getters and setters are thin wrappers
 * over those keys. Three keys get special treatment in setValueForKey, which then fills in
 * defaults and normalizes, while the setters built on storeDirect, storeFlag or m_values do not
 * pass through it. Preferred encodings are stored by number but read by name, so both directions
 * convert. The security type decides which login is loaded from or saved to the credentials
 * dictionary, so it must be right before either happens.
 */
#include "entries/RFBSettings.h"

#include "entries/RFBProtocol.h"
#include "system/KLocalize.h"

namespace {

// A null string equals nothing, so a missing setting or a value of the wrong class gives false
// here and callers need no null check of their own.
bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

bool keyIs(KString* key, const char* name) { return isEqualText(key, name); }

// The encodings a user may choose, by their stored names. Ultra is UltraVNC's own encoding, so
// the default list does not ask every server for it.
const int32_t kChoosableEncodings[] = {RFBEncodingRRE,   RFBEncodingCoRRE,   RFBEncodingHextile, RFBEncodingZlib,
                                       RFBEncodingTight, RFBEncodingZlibHex, RFBEncodingUltra,   RFBEncodingZRLE};
// The order counts: defaultEncodings copies it and namedEncodings keeps it, so readers of an entry
// without its own list meet Zlib first and RRE last. Each number here must also be in
// kChoosableEncodings, or nameOfEncoding would give null and the pair would vanish on reading.
const int32_t kDefaultEncodings[] = {RFBEncodingZlib,    RFBEncodingZRLE,  RFBEncodingZlibHex, RFBEncodingTight,
                                     RFBEncodingHextile, RFBEncodingCoRRE, RFBEncodingRRE};

// Gates both nameOfEncoding and encodingName, so an encoding missing from kChoosableEncodings can
// be neither read nor written by name, even if the protocol's own table knows it.
bool isChoosableEncoding(int32_t number) {
    for (int32_t choosable : kChoosableEncodings)
        if (choosable == number)
            return true;
    return false;
}

// No type chosen yet: the session asks when it needs one.
const int32_t kSecurityAskIfNeeded = -1;

// Held as an unsigned value because 4294967295 is above the largest int32_t; its default below
// therefore has the kind Unsigned and not Integer.
const uint32_t kNoDisplayChosen = 0xFFFFFFFFu;
const int32_t kStandardPort = 5900;
// Used by ardPort when the entry stores none. It is separate from the VNC port, which has its own
// key and default.
const int64_t kStandardArdPort = 3283;

using DefaultValue = RFBServerSettings::DefaultValue;

// A Text entry uses the last column, the other kinds use the number, and a flag is written as 0 or
// 1. The preferred encodings are absent because their default is a list, which
// defaultValueForKeyInternal builds. The two frame buffer limits repeat the constants in the
// class, so change both places together.
const DefaultValue kDefaults[] = {
    {"serverType", DefaultValue::Text, 0, "serverType.auto"},
    {"vnc.keyboardMode", DefaultValue::Text, 0, "vnc.keyboardModeUnicode"},
    {"vnc.keyboardType", DefaultValue::Text, 0, "vnc.keyboardTypeANSI"},
    {"apple.qualityLevel", DefaultValue::Text, 0, "apple.qualityLevelHigh"},
    {"apple.encryptionMode", DefaultValue::Text, 0, "apple.encryptionMode.passwordsAndKeys"},
    {"apple.displayType", DefaultValue::Text, 0, "apple.hardwareDisplay"},
    {"needStoreAuth", DefaultValue::Flag, 1, nullptr},
    {"wantsCursorBitmap", DefaultValue::Flag, 1, nullptr},
    {"wantsCursorPosition", DefaultValue::Flag, 1, nullptr},
    {"apple.serverScalingEnabled", DefaultValue::Flag, 1, nullptr},
    {"apple.autoUpdateFramebuffer", DefaultValue::Flag, 1, nullptr},
    {"apple.keyboardModeSendClipboard", DefaultValue::Flag, 0, nullptr},
    {"clipboard.isAutoSyncEnabled", DefaultValue::Flag, 1, nullptr},
    {"securityType", DefaultValue::Integer, kSecurityAskIfNeeded, nullptr},
    {"generic.preferredBpp", DefaultValue::Integer, 16, nullptr},
    {"apple.activeDisplayID", DefaultValue::Unsigned, kNoDisplayChosen, nullptr},
    // Larger than any real screen, small enough that a server cannot make the client take gigabytes.
    {"vnc.maximumFramebufferSide", DefaultValue::Integer, 16384, nullptr},
    {"vnc.maximumFramebufferPixels", DefaultValue::Integer, 256 * 1024 * 1024, nullptr},
    // VeNCrypt Plain without TLS sends the password in clear: only when the entry says so.
    {"vnc.allowUnencryptedPasswords", DefaultValue::Flag, 0, nullptr},
};

// No key stands in more than one of the persistent, device and secret lists. A login belongs in
// kSecretKeys alone, so that it is not listed among the ordinary settings.
const RFBServerSettings::FileKey kPersistentKeys[] = {
    {"port", nullptr},
    {"ard.port", nullptr},
    {"securityType", nullptr},
    {"serverType", nullptr},
    {"hostOS", nullptr},
    {"vnc.keyboardMode", nullptr},
    {"apple.keyboardModeSendClipboard", nullptr},
    {"apple.autoUpdateFramebuffer", nullptr},
    {"droid.keyboardType", nullptr},
    {"serverKeyboardLayout", nullptr},
    {"wantsCursorBitmap", nullptr},
    {"wantsCursorPosition", nullptr},
};

const char* const kDeviceKeys[] = {"generic.preferredEncodings", "generic.preferredBpp", "apple.qualityLevel",
                                   "apple.serverScalingEnabled", "apple.encryptionMode", "vnc.keyboardType",
                                   "apple.activeDisplayID",
                                   // The user's "don't store my password" has to outlive the session, or the next
                                   // password typed for this computer would land in the keychain against that choice.
                                   // It stays on the device because the keychain item it governs does too.
                                   "needStoreAuth",
                                   // The server certificates the user accepted for this computer.
                                   "vnc.certStore"};

// These are the names used inside m_values. The credentials dictionary spells most of them
// differently, for example "appleUsername" for "apple.username", and the load and save methods
// translate between the two.
const char* const kSecretKeys[] = {"vncPassword",    "apple.username", "apple.password", "ultra.username",
                                   "ultra.password", "plain.username", "plain.password"};

// The keychain item's keys follow the security type (loadCredentialsInternal).
const RFBServerSettings::ProtocolKeys kProtocolKeys = {
    "connectionTypeVNC", "VNC", "port", kStandardPort, "needStoreAuth", kPersistentKeys, kDeviceKeys, kDefaults,
    kSecretKeys,         {},    {},
};

// Builds pairs of the stored shape, [number, enabled], and not the named shape. That lets
// valueForKey send a stored list and the default list through the same conversion.
KSmartPtr<KMutableArray> defaultEncodings() {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (int32_t number : kDefaultEncodings) {
        KSmartPtr<KMutableArray> pair = KMutableArray::array();
        pair->addObject(KNumber::numberWithInt(number));
        pair->addObject(KNumber::trueNumber());
        list->addObject(pair);
    }
    return list;
}

// Both namedEncodings and numberedEncodings make their pairs here, so the two shapes differ in
// their first element only: a name for readers, a number in storage.
KSmartPtr<KArray> pairOf(KObject* first, KObject* second) {
    KSmartPtr<KMutableArray> pair = KMutableArray::array();
    pair->addObject(first);
    pair->addObject(second);
    return pair;
}

}  // namespace

// ---- Reading and writing.

KSmartPtr<KObject> RFBSettings::valueForKey(KString* key) {
    // The stored numbers are what the file keeps; everyone who reads the list wants names.
    if (keyIs(key, "generic.preferredEncodings")) {
        // Reads m_values directly, because a call to valueForKey for this key would come back to
        // this branch. The fallback to the default has to be made by hand for the same reason.
        KSmartPtr<KObject> stored = m_values->objectForKey(key);
        if (!stored)
            stored = defaultValueForKeyInternal(key);
        // A stored value that is not an array turns into null here and reaches the reader as an
        // empty list. It does not bring back the default list, since something was stored.
        return namedEncodings(kQueryClass<KArray>(stored));
    }
    return RFBServerSettings::valueForKey(key);
}

// Turns [number, enabled] pairs into [name, enabled] pairs in the same order. The result is never
// null, and disabled encodings stay in it with their flag, so a reader has to look at the second
// element before using a name.
KSmartPtr<KArray> RFBSettings::namedEncodings(KArray* stored) {
    KSmartPtr<KMutableArray> named = KMutableArray::array();
    if (!stored)
        return named;
    for (uint64_t i = 0; i < stored->count(); ++i) {
        KArray* pair = kQueryClass<KArray>(stored->objectPointerAtIndex(i));
        // A damaged pair is skipped alone, and the rest of the list still gets through. Elements
        // after the second are ignored.
        if (!pair || pair->count() < 2)
            continue;
        KNumber* number = kQueryClass<KNumber>(pair->objectPointerAtIndex(0));
        KNumber* enabled = kQueryClass<KNumber>(pair->objectPointerAtIndex(1));
        KSmartPtr<KString> name = number ? nameOfEncoding(number->intValue()) : nullptr;
        // A number without a name (a name the table did not know when it was written) cannot
        // be asked for by name, so the readers never see it.
        if (!name || !enabled)
            continue;
        named->addObject(pairOf(name, enabled));
    }
    return named;
}

// The reverse of namedEncodings. It gives null when the value is not an array, but an empty list
// when it is an array without usable pairs, so "no list" and "nothing in the list" stay apart.
KSmartPtr<KMutableArray> RFBSettings::numberedEncodings(KObject* value) {
    KArray* named = kQueryClass<KArray>(value);
    if (!named)
        return nullptr;
    KSmartPtr<KMutableArray> stored = KMutableArray::array();
    for (uint64_t i = 0; i < named->count(); ++i) {
        KArray* pair = kQueryClass<KArray>(named->objectPointerAtIndex(i));
        if (!pair || pair->count() < 2)
            continue;
        KNumber* enabled = kQueryClass<KNumber>(pair->objectPointerAtIndex(1));
        if (!enabled)
            continue;
        // A name that is missing or cannot be chosen becomes -1 and its pair is still stored. On
        // reading, nameOfEncoding(-1) gives null and namedEncodings leaves the pair out, so the
        // bad name costs one entry and not the whole list.
        int32_t number = encodingName(kQueryClass<KString>(pair->objectPointerAtIndex(0)));
        stored->addObject(pairOf(KNumber::numberWithInt(number), enabled));
    }
    return stored;
}

// The encodings, the depth and the server type are handled here; every other key returns from the
// base class and skips the two calls at the end. Setters that need these conversions must come
// through this method.
KResult RFBSettings::setValueForKey(KObject* value, KString* key) {
    if (keyIs(key, "generic.preferredEncodings")) {
        m_values->setValueForKey(numberedEncodings(value), key);
    } else if (keyIs(key, "generic.preferredBpp")) {
        KNumber* bpp = kQueryClass<KNumber>(value);
        // Null and values that are not numbers count as 0 and so remove the key, as does an
        // unsupported depth: 24 is dropped, while 8, 16 and 32 are kept.
        int32_t bits = bpp ? bpp->intValue() : 0;
        // Anything else would make the VNC client ask the server for a pixel format it cannot
        // build; without the key the default of 16 applies.
        if (bits == 8 || bits == 16 || bits == 32)
            m_values->setObjectForKey(bpp, key);
        else
            m_values->removeObjectForKey(key);
    } else if (keyIs(key, "serverType")) {
        // The names are compared exactly, and some carry the "serverType." prefix while others do
        // not. A type other than the three tested here leaves the host OS as it was, so an earlier
        // choice survives a change to, say, "serverType.auto".
        KString* type = kQueryClass<KString>(value);
        if (type) {
            m_values->setObjectForKey(type, key);
            if (isEqualText(type, "x11vnc"))
                setHostOS(KSTR("linux"));
            else if (isEqualText(type, "apple") || isEqualText(type, "serverType.vine"))
                setHostOS(KSTR("macosx"));
        } else {
            m_values->removeObjectForKey(key);
        }
    } else {
        return RFBServerSettings::setValueForKey(value, key);
    }
    // Normalizing comes after the write, so it judges the new value together with the old ones.
    // Switching an entry with 8 bits per pixel to "apple" thus raises it to 16 in the same call.
    applyDefaults();
    normalizeValues();
    return 0;
}

void RFBSettings::normalizeValues() {
    // Apple servers offer no 8-bit pixel format, and their form does not offer one either.
    if (isAppleServer()) {
        // setPreferredBpp goes through setValueForKey, which calls this method again. The
        // recursion ends after one step: with 8 stored, 16 is written, and the inner call reads 16
        // and passes this test by. Writing back a value that still met the condition would never
        // end.
        KSmartPtr<KNumber> bpp = preferredBpp();
        if (bpp && bpp->intValue() == 8)
            setPreferredBpp(KNumber::numberWithInt(16));
    }
    RFBServerSettings::normalizeValues();
}

// ---- Operations of the entry base.

const char* const RFBSettings::kAcceptedCertificatesKey = "vnc.certStore";

const RFBServerSettings::ProtocolKeys* RFBSettings::protocolKeys() { return &kProtocolKeys; }

KSmartPtr<KObject> RFBSettings::defaultValueForKeyInternal(KString* key) {
    // A new list on every request: callers may keep or change what they get.
    if (keyIs(key, "generic.preferredEncodings"))
        return defaultEncodings();
    return RFBServerSettings::defaultValueForKeyInternal(key);
}

// Copies the login of the current security type out of the credentials dictionary into the entry.
// Other logins in the dictionary are ignored, and so is everything when the type is still "ask if
// needed". What the dictionary lacks leaves the entry's values alone.
void RFBSettings::loadCredentialsInternal(KDictionary* credentials) {
    if (!credentials)
        return;
    switch (securityType()) {
    case RFBSecurityVncAuth: {
        KSmartPtr<KString> password = credentials->stringForKey(KSTR("vncPassword"));
        if (password)
            setVncPassword(password);
        break;
    }
    case RFBSecurityAppleDH: {
        // The user name decides: a password without one is not taken, while a name without a
        // password is, with null passed on for the password. The Ultra and plain logins below
        // follow the same rule.
        KSmartPtr<KString> username = credentials->stringForKey(KSTR("appleUsername"));
        if (username)
            setAppleUsername(username, credentials->stringForKey(KSTR("applePassword")));
        break;
    }
    case RFBSecurityUltraMSLogonII: {
        KSmartPtr<KString> username = credentials->stringForKey(KSTR("ultraUsername"));
        if (username)
            setUltraUsername(username, credentials->stringForKey(KSTR("ultraPassword")));
        break;
    }
    case RFBSecurityTLSPlain:
    case RFBSecurityX509Plain: {
        KSmartPtr<KString> username = credentials->stringForKey(KSTR("plainUsername"));
        if (username)
            setPlainCredentials(username, credentials->stringForKey(KSTR("plainPassword")));
        break;
    }
    default:
        break;
    }
}

// Writes the login under the same names loadCredentialsInternal reads. A security type added to
// one switch needs the same keys in the other, or its login would be saved and never found.
void RFBSettings::saveCredentialsInternal(KMutableDictionary* credentials) {
    // needStoreAuth is asked before any password is fetched, so a user who declined storing gets
    // nothing written into the dictionary.
    if (!credentials || !needStoreAuth())
        return;
    KSmartPtr<KString> username;
    KSmartPtr<KString> password;
    const char* usernameKey = nullptr;
    const char* passwordKey = nullptr;
    switch (securityType()) {
    // This login has no user name, so it is written here and leaves before the check below, which
    // wants both halves.
    case RFBSecurityVncAuth: {
        KSmartPtr<KString> vnc = vncPassword();
        if (vnc)
            credentials->setObjectForKey(vnc, KSTR("vncPassword"));
        return;
    }
    case RFBSecurityAppleDH:
        username = appleUsername();
        password = applePassword();
        usernameKey = "appleUsername";
        passwordKey = "applePassword";
        break;
    case RFBSecurityUltraMSLogonII:
        username = ultraUsername();
        password = ultraPassword();
        usernameKey = "ultraUsername";
        passwordKey = "ultraPassword";
        break;
    // The alternate plain type loads this login, so it has to save it too, or the login typed
    // for such a server would be gone after the next start.
    case RFBSecurityTLSPlain:
    case RFBSecurityX509Plain:
        username = plainUsername();
        password = plainPassword();
        usernameKey = "plainUsername";
        passwordKey = "plainPassword";
        break;
    default:
        return;
    }
    // Half a login is not saved: a user name with a null password writes neither key. An empty
    // password is not null and passes.
    if (!username || !password)
        return;
    credentials->setObjectForKey(username, KSTR(usernameKey));
    credentials->setObjectForKey(password, KSTR(passwordKey));
}

// The stored flag alone is not enough. The two types where the user at the server is asked report
// false whatever the flag says, so saveCredentialsInternal writes nothing for them.
bool RFBSettings::needStoreAuth() {
    int32_t type = securityType();
    return boolForKey(KSTR("needStoreAuth")) && type != RFBSecurityAppleAskUser &&
           type != RFBSecurityAppleAskUserEncrypted;
}

// The negative type removes the key, so the choice of type is open again for the next attempt.
// User names are kept on purpose of the calls made here: passwords alone are set to null, and a
// login form can still show the name.
void RFBSettings::clearAuthInfo() {
    setSecurityType(kSecurityAskIfNeeded);
    setVncPassword(nullptr);
    setApplePassword(nullptr);
    setUltraPassword(nullptr);
    setPlainPassword(nullptr);
}

// At most one login is taken from the URL, in the order VNC, Apple, Ultra, Unix: a URL with both
// "vncPassword" and "appleUsername" ends up with VNC authentication. Apart from VNC, the user name
// selects the branch, so a password alone changes nothing. The port is applied in every case.
void RFBSettings::applyURLParameters(KDictionary* parameters) {
    if (!parameters)
        return;
    applyURLPort(parameters, "port");

    KSmartPtr<KString> vnc = parameters->stringForKey(KSTR("vncPassword"));
    KSmartPtr<KString> appleUser = parameters->stringForKey(KSTR("appleUsername"));
    KSmartPtr<KString> applePass = parameters->stringForKey(KSTR("applePassword"));
    KSmartPtr<KString> ultraUser = parameters->stringForKey(KSTR("ultraUsername"));
    KSmartPtr<KString> ultraPass = parameters->stringForKey(KSTR("ultraPassword"));
    KSmartPtr<KString> unixUser = parameters->stringForKey(KSTR("unixUsername"));
    KSmartPtr<KString> unixPass = parameters->stringForKey(KSTR("unixPassword"));
    // The stored credentials are read first so that a later lazy load cannot overwrite what the
    // URL brought.
    if (vnc) {
        // The load also has to come before setSecurityType, in each branch:
        // loadCredentialsInternal picks its keys by the current type, and under the new type it
        // would look for a different login than the one the entry was saved with.
        ensureCredentialsLoaded();
        setSecurityType(RFBSecurityVncAuth);
        setVncPassword(vnc);
    } else if (appleUser) {
        ensureCredentialsLoaded();
        setSecurityType(RFBSecurityAppleDH);
        setAppleUsername(appleUser, applePass);
    } else if (ultraUser) {
        ensureCredentialsLoaded();
        setSecurityType(RFBSecurityUltraMSLogonII);
        setUltraUsername(ultraUser, ultraPass);
    } else if (unixUser) {
        // The "unix" names of the URL fill the plain login, which the entry keeps under
        // "plain.username" and "plain.password".
        ensureCredentialsLoaded();
        setSecurityType(RFBSecurityTLSPlain);
        setPlainCredentials(unixUser, unixPass);
    }
    RFBServerSettings::applyURLParameters(parameters);
}

KSmartPtr<KString> RFBSettings::authUsername() {
    switch (securityType()) {
    case RFBSecurityAppleDH:
        return appleUsername();
    case RFBSecurityUltraMSLogonII:
        return ultraUsername();
    case RFBSecurityTLSPlain:
        return plainUsername();
    default:
        return nullptr;
    }
}

// ---- Displays.

namespace {

// Index 0 stands for all displays together and real displays count from 1. Before translation,
// index 0 at 3840x1080 gives "Combined: 3840x1080" and index 2 at 1920x1080 gives "Display 2:
// 1920x1080". The cast is needed because %d expects an int and the index has 64 bits.
KSmartPtr<KString> displayName(uint64_t index, int32_t width, int32_t height) {
    if (index == 0)
        return KString::stringWithFormat(klocalize("Combined: %dx%d", "Apple display selector"), width, height);
    return KString::stringWithFormat(klocalize("Display %d: %dx%d", "Apple display selector"),
                                     static_cast<int32_t>(index), width, height);
}

// Puts the size in brackets, as in "Display 2 (1920x1080)". Only the word is translated here; the
// number and size are appended in a fixed order, whereas displayName leaves the whole pattern to
// the translation.
KSmartPtr<KString> displayChoiceLabel(uint64_t index, int32_t width, int32_t height) {
    KSmartPtr<KMutableString> label = KMutableString::mutableString();
    if (index == 0) {
        label->appendString(klocalize("Combined", "Combined display"));
    } else {
        label->appendString(klocalize("Display", "Display"));
        label->appendUTF8Format(" %d", static_cast<int32_t>(index));
    }
    label->appendUTF8Format(" (%dx%d)", width, height);
    return label;
}

// Both functions must treat index 0 as the combined display, since the same table hands them out
// side by side.
const RFBServerSettings::DisplayKeys kDisplayKeys = {"apple.display.list", "apple.activeDisplayID", false, displayName,
                                                     displayChoiceLabel};

}  // namespace

const RFBServerSettings::DisplayKeys* RFBSettings::displayKeys() { return &kDisplayKeys; }

// Follows isAppleServer, so the name changes as soon as the server type does.
KSmartPtr<KString> RFBSettings::protocolName() { return isAppleServer() ? KSTR("Screen Sharing") : KSTR("VNC"); }

// ---- Security type and credentials.

int32_t RFBSettings::securityType() {
    KSmartPtr<KNumber> number = numberForKey(KSTR("securityType"));
    return number ? number->intValue() : kSecurityAskIfNeeded;
}

bool RFBSettings::hasSecurityType() { return !valueForKey(KSTR("securityType")).isNull(); }

// Writes to m_values directly, so neither defaults nor normalizing run. Zero is stored like any
// other type; just the negative numbers remove the key.
KResult RFBSettings::setSecurityType(int32_t type) {
    if (type < 0)
        m_values->removeObjectForKey(KSTR("securityType"));
    else
        m_values->setObjectForKey(KNumber::numberWithInt(type), KSTR("securityType"));
    return 0;
}

// Gives null when nothing is stored or the value is not an array, so callers have to check before
// counting.
KSmartPtr<KArray> RFBSettings::supportedSecurityTypes() {
    KSmartPtr<KObject> types = valueForKey(KSTR("supportedSecurityTypes"));
    return KSmartPtr<KArray>(kQueryClass<KArray>(types));
}

void RFBSettings::setSupportedSecurityTypes(KArray* types) { storeDirect(types, "supportedSecurityTypes"); }

KSmartPtr<KString> RFBSettings::vncPassword() { return credentialString("vncPassword"); }

// An empty password counts as none. This reads through stringForKey, not through credentialString
// as vncPassword does.
bool RFBSettings::hasVncPassword() {
    KSmartPtr<KString> password = stringForKey(KSTR("vncPassword"));
    return password && password->length() > 0;
}

void RFBSettings::setVncPassword(KString* password) { storeCredential(password, "vncPassword"); }

KSmartPtr<KString> RFBSettings::appleUsername() { return credentialString("apple.username"); }

KSmartPtr<KString> RFBSettings::applePassword() { return credentialString("apple.password"); }

void RFBSettings::setApplePassword(KString* password) { storeCredential(password, "apple.password"); }

// Sets both halves in one call, so a new user name is not left beside the previous user's password
// by a caller who forgot the second step. The Ultra and plain versions work alike.
void RFBSettings::setAppleUsername(KString* username, KString* password) {
    storeCredential(username, "apple.username");
    setApplePassword(password);
}

KSmartPtr<KString> RFBSettings::ultraUsername() { return credentialString("ultra.username"); }

KSmartPtr<KString> RFBSettings::ultraPassword() { return credentialString("ultra.password"); }

void RFBSettings::setUltraPassword(KString* password) { storeCredential(password, "ultra.password"); }

void RFBSettings::setUltraUsername(KString* username, KString* password) {
    storeCredential(username, "ultra.username");
    setUltraPassword(password);
}

KSmartPtr<KString> RFBSettings::plainUsername() { return credentialString("plain.username"); }

KSmartPtr<KString> RFBSettings::plainPassword() { return credentialString("plain.password"); }

void RFBSettings::setPlainPassword(KString* password) { storeCredential(password, "plain.password"); }

void RFBSettings::setPlainCredentials(KString* username, KString* password) {
    storeCredential(username, "plain.username");
    storeCredential(password, "plain.password");
}

// ---- Kind of server.

KSmartPtr<KString> RFBSettings::serverType() { return stringForKey(KSTR("serverType")); }

// Has to go through setValueForKey, which also picks the host OS and corrects the depth for an
// Apple server; storing the key directly would skip both.
void RFBSettings::setServerType(KString* type) { setValueForKey(type, KSTR("serverType")); }

// Both conditions count: an entry whose dictionary has no "connectionType" is not an Apple server
// even if its server type says "apple". The connection type is read straight from m_values,
// without a default.
bool RFBSettings::isAppleServer() {
    KSmartPtr<KString> connectionType = m_values->stringForKey(KSTR("connectionType"));
    return isEqualText(connectionType, "connectionTypeVNC") && isEqualText(serverType(), "apple");
}

bool RFBSettings::isAppleServer10_4() {
    KSmartPtr<KNumber> flag = numberForKey(KSTR("apple.appleServer10_4"));
    return flag && flag->boolValue();
}

void RFBSettings::setAppleServer10_4(bool flag) { storeFlag(flag, "apple.appleServer10_4"); }

// An Apple server without the 10.4 flag counts as a later one, including one for which the flag
// has not been set yet.
bool RFBSettings::isAppleServerAfter10_4() { return isAppleServer() && !isAppleServer10_4(); }

void RFBSettings::setHostOS(KString* os) { storeDirect(os, "hostOS"); }

int64_t RFBSettings::ardPort() {
    KSmartPtr<KNumber> number = numberForKey(KSTR("ard.port"));
    return number ? number->longLongValue() : kStandardArdPort;
}

void RFBSettings::setArdPort(int64_t port) { setLongLongForKey(port, KSTR("ard.port")); }

bool RFBSettings::allowsUnencryptedPasswords() { return boolForKey(KSTR("vnc.allowUnencryptedPasswords")); }
void RFBSettings::setAllowsUnencryptedPasswords(bool flag) { storeFlag(flag, "vnc.allowUnencryptedPasswords"); }

// Zero and negative values fall back to the default, so the limit cannot be switched off that way:
// 0 gives 16384, 8192 stays 8192. There is no upper bound on a stored value.
int64_t RFBSettings::maximumFramebufferSide() {
    KSmartPtr<KNumber> number = numberForKey(KSTR("vnc.maximumFramebufferSide"));
    return number && number->longLongValue() > 0 ? number->longLongValue() : kDefaultMaximumFramebufferSide;
}

// With the default side this limit adds nothing, as 16384 x 16384 is exactly 268435456 pixels. It
// matters once the side is raised: at 20000, a square picture would have 400000000 pixels and
// exceed it.
int64_t RFBSettings::maximumFramebufferPixels() {
    KSmartPtr<KNumber> number = numberForKey(KSTR("vnc.maximumFramebufferPixels"));
    return number && number->longLongValue() > 0 ? number->longLongValue() : kDefaultMaximumFramebufferPixels;
}

// ---- Encodings and depth.

KSmartPtr<KArray> RFBSettings::preferredEncodings() {
    KSmartPtr<KObject> list = valueForKey(KSTR("generic.preferredEncodings"));
    return KSmartPtr<KArray>(kQueryClass<KArray>(list));
}

// Null removes the user's list, after which valueForKey answers with the default one. An empty
// array is different: it is stored and reads back as an empty list. The encodings are expected as
// [name, enabled] pairs, the form preferredEncodings returns.
KResult RFBSettings::setPreferredEncodings(KArray* encodings) {
    if (encodings)
        setValueForKey(encodings->copy(), KSTR("generic.preferredEncodings"));
    else
        m_values->removeObjectForKey(KSTR("generic.preferredEncodings"));
    return 0;
}

KSmartPtr<KArray> RFBSettings::supportedEncodings() {
    KSmartPtr<KObject> list = valueForKey(KSTR("supportedEncodings"));
    return KSmartPtr<KArray>(kQueryClass<KArray>(list));
}

void RFBSettings::setSupportedEncodings(KArray* encodings) { storeDirect(encodings, "supportedEncodings"); }

KSmartPtr<KNumber> RFBSettings::preferredBpp() { return numberForKey(KSTR("generic.preferredBpp")); }

// Gives 0 when no number is found, a value setValueForKey would never store, so callers can tell
// it from a real depth.
int32_t RFBSettings::preferredBppValue() {
    KSmartPtr<KNumber> bpp = preferredBpp();
    return bpp ? bpp->intValue() : 0;
}

// An unsupported depth or null removes the stored one instead of failing, and nothing is reported
// back to the caller.
void RFBSettings::setPreferredBpp(KNumber* bpp) { setValueForKey(bpp, KSTR("generic.preferredBpp")); }

KSmartPtr<KString> RFBSettings::nameOfEncoding(int32_t number) {
    if (!isChoosableEncoding(number))
        return nullptr;
    return KSTR(rfbEncodingName(number));
}

// Null, an unknown name and a known encoding that the user may not choose all give -1. The null
// test has to stay first, because the name is used right after it.
int32_t RFBSettings::encodingName(KString* name) {
    int32_t number = 0;
    if (!name || !rfbEncodingFromName(name->UTF8String(), &number) || !isChoosableEncoding(number))
        return -1;
    return number;
}

// ---- Apple Screen Sharing options.

KSmartPtr<KString> RFBSettings::appleQualityLevel() { return stringForKey(KSTR("apple.qualityLevel")); }
void RFBSettings::setAppleQualityLevel(KString* level) { setValueForKey(level, KSTR("apple.qualityLevel")); }
bool RFBSettings::isAppleServerScalingEnabled() { return boolForKey(KSTR("apple.serverScalingEnabled")); }
void RFBSettings::setAppleServerScalingEnabled(bool flag) { storeFlag(flag, "apple.serverScalingEnabled"); }
bool RFBSettings::isAppleAutoUpdateFramebuffer() { return boolForKey(KSTR("apple.autoUpdateFramebuffer")); }
void RFBSettings::setAppleAutoUpdateFramebuffer(bool flag) { storeFlag(flag, "apple.autoUpdateFramebuffer"); }
bool RFBSettings::appleKeyboardModeSendClipboard() { return boolForKey(KSTR("apple.keyboardModeSendClipboard")); }
void RFBSettings::setAppleKeyboardModeSendClipboard(bool flag) { storeFlag(flag, "apple.keyboardModeSendClipboard"); }
bool RFBSettings::isAppleDisplayTypeSupported() { return boolForKey(KSTR("apple.displayTypeSupported")); }
void RFBSettings::setAppleDisplayTypeSupported(bool flag) { storeFlag(flag, "apple.displayTypeSupported"); }
KSmartPtr<KString> RFBSettings::appleDisplayType() { return stringForKey(KSTR("apple.displayType")); }

void RFBSettings::setAppleDisplayType(KString* type) {
    if (type)
        storeDirect(type, "apple.displayType");
}

KSmartPtr<KString> RFBSettings::appleEncryptionMode() { return stringForKey(KSTR("apple.encryptionMode")); }
// Stored without a check of the text, unlike the depth, so a caller has to pass one of the mode
// names the readers compare with.
void RFBSettings::setAppleEncryptionMode(KString* mode) { storeDirect(mode, "apple.encryptionMode"); }

// ---- Cursor, keyboard and what the client learned.

bool RFBSettings::wantsCursorBitmap() { return boolForKey(KSTR("wantsCursorBitmap")); }
void RFBSettings::setWantsCursorBitmap(bool flag) { storeFlag(flag, "wantsCursorBitmap"); }
bool RFBSettings::wantsCursorPosition() { return boolForKey(KSTR("wantsCursorPosition")); }
void RFBSettings::setWantsCursorPosition(bool flag) { storeFlag(flag, "wantsCursorPosition"); }
bool RFBSettings::isFileTransferAvailable() { return boolForKey(KSTR("fileTransfer.isFileTransferAvailable")); }
void RFBSettings::setFileTransferAvailable(bool flag) { storeFlag(flag, "fileTransfer.isFileTransferAvailable"); }
bool RFBSettings::isDraggingAvailable() { return boolForKey(KSTR("isDraggingAvailable")); }
void RFBSettings::setDraggingAvailable(bool flag) { storeFlag(flag, "isDraggingAvailable"); }
KSmartPtr<KString> RFBSettings::vncKeyboardMode() { return stringForKey(KSTR("vnc.keyboardMode")); }
void RFBSettings::setVncKeyboardMode(KString* mode) { storeDirect(mode, "vnc.keyboardMode"); }
