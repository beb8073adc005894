#include "entries/VLPSettings.h"

#include "entries/VLFormItem.h"
#include "entries/VLPProtocol.h"
#include "system/KLocalize.h"

#include <initializer_list>

namespace {

const int64_t kDefaultPort = 5850;
const uint32_t kNoDisplay = 0xFFFFFFFFu;
const int32_t kDisplayModeKeyCount = 10;

// Keys of the keychain item.
const char* const kItemUsername = "vlpUsername";
const char* const kItemPassword = "vlpPassword";

const char* const kDisplayModeKeys[kDisplayModeKeyCount] = {
    "vlp.display0ModeID", "vlp.display1ModeID", "vlp.display2ModeID", "vlp.display3ModeID", "vlp.display4ModeID",
    "vlp.display5ModeID", "vlp.display6ModeID", "vlp.display7ModeID", "vlp.display8ModeID", "vlp.display9ModeID"};

bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

// What a VUNE entry answers for a key it holds no value for.
using DefaultValue = RFBServerSettings::DefaultValue;

const DefaultValue kDefaults[] = {
    {"vlp.protocol", DefaultValue::Text, 0, "vlp.protocol.tcp"},
    {"vlp.authType", DefaultValue::Integer, VLPAuthAskIfNeeded, nullptr},
    {"vlp.needStoreAuth", DefaultValue::Flag, 1, nullptr},
    {"vlp.enableH264", DefaultValue::Flag, 1, nullptr},
    {"vlp.disableH264HWDec", DefaultValue::Flag, 0, nullptr},
    {"vlp.disableH264HWEnc", DefaultValue::Flag, 0, nullptr},
    {"vlp.enableHEVC", DefaultValue::Flag, 1, nullptr},
    {"vlp.disableHEVCHWDec", DefaultValue::Flag, 0, nullptr},
    {"vlp.disableHEVCHWEnc", DefaultValue::Flag, 0, nullptr},
    {"vlp.enableScaling", DefaultValue::Flag, 1, nullptr},
    {"vlp.enableSound", DefaultValue::Flag, 1, nullptr},
    {"vlp.enablePrinting", DefaultValue::Flag, 0, nullptr},
    {"vlp.qualityLevel", DefaultValue::Text, 0, "vlp.qualityLevel.balanced"},
    {"vlp.keyboardMode", DefaultValue::Text, 0, "vlp.keyboardModeUnicode"},
    {"vlp.activeDisplayID", DefaultValue::Unsigned, kNoDisplay, nullptr},
    {"clipboard.isAutoSyncEnabled", DefaultValue::Flag, 1, nullptr},
};

// The server lists its displays combined first, then side by side, then one by one.
KSmartPtr<KString> displayName(uint64_t index, int32_t width, int32_t height) {
    if (index == 0)
        return KString::stringWithFormat(klocalize("Combined %dx%d", "VLP display selector"), width, height);
    if (index == 1)
        return KString::stringWithFormat(klocalize("Splitted %dx%d", "VLP display selector"), width, height);
    return KString::stringWithFormat(klocalize("Display %d: %dx%d", "VLP display selector"),
                                     static_cast<int32_t>(index - 1), width, height);
}

KSmartPtr<KString> displayChoiceLabel(uint64_t index, int32_t width, int32_t height) {
    if (index == 0)
        return KString::stringWithFormat(klocalize("Combined %dx%d", "VLP display selector"), width, height);
    return KString::stringWithFormat(klocalize("Display %d: %dx%d", "VLP display selector"),
                                     static_cast<int32_t>(index), width, height);
}

const RFBServerSettings::DisplayKeys kDisplayKeys = {"vlp.display.list", "vlp.activeDisplayID", true, displayName,
                                                     displayChoiceLabel};

// The auth type and the transport follow rules of their own (addPersistentProperties).
const RFBServerSettings::FileKey kPersistentKeys[] = {{"vlp.port", nullptr}};

const char* const kDeviceKeys[] = {
    // The user's "don't store my password" choice is kept on the device: were it memory only,
    // the entry read back would answer true and save a password typed later against it.
    "vlp.needStoreAuth",    "vlp.enableH264",       "vlp.disableH264HWDec", "vlp.disableH264HWEnc", "vlp.enableHEVC",
    "vlp.disableHEVCHWDec", "vlp.disableHEVCHWEnc", "vlp.enableScaling",    "vlp.enableSound",      "vlp.qualityLevel",
    "vlp.activeDisplayID",  "vlp.enablePrinting",   "vlp.keyboardMode"};

const char* const kSecretKeys[] = {"vlp.username", "vlp.password"};

// Saved by the auth type's rules (saveCredentialsInternal).
const RFBServerSettings::CredentialField kItemFields[] = {{kItemUsername, "vlp.username", nullptr, nullptr},
                                                          {kItemPassword, "vlp.password", nullptr, nullptr}};

const char* const kClearedKeys[] = {"vlp.authType", "vlp.username", "vlp.password"};

const RFBServerSettings::ProtocolKeys kProtocolKeys = {
    "connectionTypeVLP", "VUNE",    "vlp.port",  kDefaultPort, "vlp.needStoreAuth", kPersistentKeys,
    kDeviceKeys,         kDefaults, kSecretKeys, kItemFields,  kClearedKeys,
};

}  // namespace

// ---- Keys, lists and defaults.

const RFBServerSettings::ProtocolKeys* VLPSettings::protocolKeys() { return &kProtocolKeys; }

void VLPSettings::addPersistentProperties(KMutableArray* keys) {
    RFBServerSettings::addPersistentProperties(keys);
    // A type that only asks for one session's rights is not kept past the session.
    if (isStorableAuthType(intForKey(KSTR("vlp.authType"))))
        keys->addObject(KSTR("vlp.authType"));
    // The cloud agent picks the transport itself.
    if (isEqualText(useAgentKind(), "agent.useAgentNone"))
        keys->addObject(KSTR("vlp.protocol"));
}

// ---- Credentials.

bool VLPSettings::isStorableAuthType(int32_t type) {
    return type == VLPAuthAskIfNeeded || type == VLPAuthNone || type == VLPAuthAccessCode || type == VLPAuthSystemLogon;
}

bool VLPSettings::hasAvailableAuthType(KArray* types) {
    if (!types)
        return false;
    for (uint64_t i = 0; i < types->count(); ++i) {
        KNumber* type = kQueryClass<KNumber>(types->objectPointerAtIndex(i));
        if (type && type->intValue() != VLPAuthSessionToken && type->intValue() != VLPAuthUnavailable)
            return true;
    }
    return false;
}

void VLPSettings::saveCredentialsInternal(KMutableDictionary* credentials) {
    if (!credentials || !needStoreAuth())
        return;
    const int32_t type = intForKey(KSTR("vlp.authType"));
    if (type == VLPAuthSystemLogon) {
        KSmartPtr<KString> username = stringForKey(KSTR("vlp.username"));
        if (username)
            credentials->setObjectForKey(username, KSTR(kItemUsername));
    } else if (type != VLPAuthAccessCode) {
        return;
    }
    KSmartPtr<KString> password = stringForKey(KSTR("vlp.password"));
    if (password)
        credentials->setObjectForKey(password, KSTR(kItemPassword));
}

bool VLPSettings::needStoreAuth() {
    return boolForKey(KSTR("vlp.needStoreAuth")) && isStorableAuthType(intForKey(KSTR("vlp.authType")));
}

KSmartPtr<KString> VLPSettings::authUsername() { return credentialString("vlp.username"); }

// ---- Connection.

int64_t VLPSettings::port() {
    KSmartPtr<KNumber> number = numberForKey(KSTR("vlp.port"));
    return number ? number->longLongValue() : kDefaultPort;
}

void VLPSettings::setPort(int64_t port) { setLongLongForKey(port, KSTR("vlp.port")); }

void VLPSettings::setHostOS(KString* os) { storeDirect(os, "hostOS"); }

void VLPSettings::applyURLParameters(KDictionary* parameters) {
    if (!parameters)
        return;
    applyURLPort(parameters, "vlp.port", URLPortForm::NumberOnly);

    KSmartPtr<KString> username = parameters->stringForKey(KSTR("username"));
    KSmartPtr<KString> password = parameters->stringForKey(KSTR("password"));
    KSmartPtr<KString> accessCode = parameters->stringForKey(KSTR("accessCode"));
    KSmartPtr<KString> auth = parameters->stringForKey(KSTR("auth"));
    if (username) {
        // Loaded first, so that the stored item cannot later overwrite what the URL gave.
        ensureCredentialsLoaded();
        setIntForKey(VLPAuthSystemLogon, KSTR("vlp.authType"));
        setValueForKey(username, KSTR("vlp.username"));
        setValueForKey(password, KSTR("vlp.password"));
    } else if (accessCode) {
        ensureCredentialsLoaded();
        setIntForKey(VLPAuthAccessCode, KSTR("vlp.authType"));
        setValueForKey(accessCode, KSTR("vlp.password"));
    } else if (auth) {
        ensureCredentialsLoaded();
        if (isEqualText(auth, "askObserve"))
            setIntForKey(VLPAuthAskObserve, KSTR("vlp.authType"));
        else if (isEqualText(auth, "askControl"))
            setIntForKey(VLPAuthAskControl, KSTR("vlp.authType"));
        else if (isEqualText(auth, "askFT"))
            setIntForKey(VLPAuthAskFileTransfer, KSTR("vlp.authType"));
    }

    applyBoolParameter(parameters, "scaling", "vlp.enableScaling");
    applyBoolParameter(parameters, "sound", "vlp.enableSound");

    KSmartPtr<KString> quality = parameters->stringForKey(KSTR("quality"));
    const char* level = nullptr;
    if (isEqualText(quality, "smooth"))
        level = "vlp.qualityLevel.smooth";
    else if (isEqualText(quality, "sharp"))
        level = "apple.qualityLevel.sharp";
    else if (isEqualText(quality, "balanced"))
        level = "vlp.qualityLevel.balanced";
    if (level)
        setValueForKey(KSTR(level), KSTR("vlp.qualityLevel"));

    RFBServerSettings::applyURLParameters(parameters);
}

// ---- Displays.

const RFBServerSettings::DisplayKeys* VLPSettings::displayKeys() { return &kDisplayKeys; }

KSmartPtr<KString> VLPSettings::displayModeIDKey(int32_t index) {
    if (index < 0 || index >= kDisplayModeKeyCount)
        return nullptr;
    return KSTR(kDisplayModeKeys[index]);
}

int32_t VLPSettings::displayModeIDs(KString* key) {
    for (int32_t i = 0; i < kDisplayModeKeyCount; ++i)
        if (isEqualText(key, kDisplayModeKeys[i]))
            return i;
    return -1;
}

KSmartPtr<KNumber> VLPSettings::displayModeID(int32_t index) {
    KSmartPtr<KString> key = displayModeIDKey(index);
    if (!key)
        return nullptr;
    return m_values->numberForKey(key);
}

void VLPSettings::setDisplayModeID(int32_t index, uint32_t modeID) {
    KSmartPtr<KString> key = displayModeIDKey(index);
    if (key)
        storeDirect(KNumber::numberWithUnsignedInt(modeID), key);
}

// ---- Editor form and validation.

KSmartPtr<KDictionary> VLPSettings::formDescription(KString* key) {
    using namespace VLFormItem;
    if (isEqualText(key, "vlp.port"))
        return formItemWithPrompt(kTypeInt, KSTR("promptVLPPort"));
    if (isEqualText(key, "vlp.username"))
        return formItemWithPrompt(kTypeString, KSTR("promptVLPUsername"));
    if (isEqualText(key, "vlp.authType")) {
        KSmartPtr<KMutableArray> values = KMutableArray::array();
        for (int32_t type : {VLPAuthAskIfNeeded, VLPAuthNone, VLPAuthAccessCode, VLPAuthSystemLogon})
            values->addObject(KNumber::numberWithInt(type));
        return selectFormItem(values, localizedArray({{"Ask if needed", "VLP auth ask if needed"},
                                                      {"No authentication", "VLP auth no auth"},
                                                      {"Access code", "VLP auth access code"},
                                                      {"Remote workload credentials", "VLP auth system logon"}}));
    }
    if (isEqualText(key, "vlp.qualityLevel"))
        return selectFormItem({"vlp.qualityLevel.smooth", "vlp.qualityLevel.balanced", "apple.qualityLevel.sharp"});
    if (isEqualText(key, "vlp.keyboardMode"))
        return selectFormItem({"vlp.keyboardModeUnicode", "vlp.keyboardModeKeysyms"});
    return RFBServerSettings::formDescription(key);
}

KSmartPtr<KArray> VLPSettings::validate() {
    KSmartPtr<KMutableArray> errors = validateCommon();
    // The cloud agent reaches the service on its own port.
    if (!isEqualText(useAgentKind(), "agent.useCloud"))
        addPortError(errors, port(), "vlp.port");
    return errors;
}
