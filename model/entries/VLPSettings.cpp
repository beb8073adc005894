#include "entries/VLPSettings.h"

#include "core/KDebug.h"
#include "entries/VLFormItem.h"
#include "entries/VLPProtocol.h"
#include "entries/VLSettingsModelValidateError.h"
#include "system/KLocalize.h"

#include <initializer_list>

namespace {

const int64_t kDefaultPort = 5850;
const uint32_t kNoDisplay = 0xFFFFFFFFu;
const int32_t kDisplayModeKeyCount = 10;

// Payload keys of the keychain item.
const char* const kPayloadUsername = "vlpUsername";
const char* const kPayloadPassword = "vlpPassword";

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

// The size of a display-list entry; a missing or mistyped size reads as 0.
void displaySize(KDictionary* display, int32_t* width, int32_t* height) {
    *width = display ? display->intForKey(KSTR("width")) : 0;
    *height = display ? display->intForKey(KSTR("height")) : 0;
}

// A URL flag given as decimal text: any number other than 0 turns the option on.
void applyTextFlag(VLSettingsModel* settings, KDictionary* parameters, const char* name, const char* key) {
    KSmartPtr<KString> text = parameters->stringForKey(KSTR(name));
    if (text)
        settings->setBoolForKey(text->intValue() != 0, KSTR(key));
}

}  // namespace

// ---- Keys, lists and defaults.

bool VLPSettings::acceptsConnectionType(KString* type) { return isEqualText(type, "connectionTypeVLP"); }

void VLPSettings::addPersistentProperties(KMutableArray* keys) {
    keys->addObject(KSTR("vlp.port"));
    // A type that only asks for one session's rights is not kept past the session.
    if (isStorableAuthType(intForKey(KSTR("vlp.authType"))))
        keys->addObject(KSTR("vlp.authType"));
    // The cloud agent picks the transport itself.
    if (isEqualText(useAgentKind(), "agent.useAgentNone"))
        keys->addObject(KSTR("vlp.protocol"));
}

void VLPSettings::addDeviceProperties(KMutableArray* keys) {
    // The user's "don't store my password" choice is kept on the device: were it memory only,
    // the entry read back would answer true and save a password typed later against it.
    keys->addObject(KSTR("vlp.needStoreAuth"));
    for (const char* key : {"vlp.enableH264", "vlp.disableH264HWDec", "vlp.disableH264HWEnc", "vlp.enableHEVC",
                            "vlp.disableHEVCHWDec", "vlp.disableHEVCHWEnc", "vlp.enableScaling", "vlp.enableSound",
                            "vlp.qualityLevel", "vlp.activeDisplayID", "vlp.enablePrinting", "vlp.keyboardMode"})
        keys->addObject(KSTR(key));
}

KSmartPtr<KObject> VLPSettings::defaultValueForKeyInternal(KString* key) { return defaultValueInTable(kDefaults, key); }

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

KSmartPtr<KArray> VLPSettings::credentialKeys() {
    KSmartPtr<KMutableArray> keys = KMutableArray::arrayWithArray(RFBServerSettings::credentialKeys());
    keys->addObject(KSTR("vlp.username"));
    keys->addObject(KSTR("vlp.password"));
    return keys;
}

void VLPSettings::loadCredentialsInternal(KDictionary* credentials) {
    if (!credentials)
        return;
    KSmartPtr<KString> username = credentials->stringForKey(KSTR(kPayloadUsername));
    KSmartPtr<KString> password = credentials->stringForKey(KSTR(kPayloadPassword));
    if (username)
        setValueForKey(username, KSTR("vlp.username"));
    if (password)
        setValueForKey(password, KSTR("vlp.password"));
}

void VLPSettings::saveCredentialsInternal(KMutableDictionary* credentials) {
    if (!credentials || !needStoreAuth())
        return;
    const int32_t type = intForKey(KSTR("vlp.authType"));
    if (type == VLPAuthSystemLogon) {
        KSmartPtr<KString> username = stringForKey(KSTR("vlp.username"));
        if (username)
            credentials->setObjectForKey(username, KSTR(kPayloadUsername));
    } else if (type != VLPAuthAccessCode) {
        return;
    }
    KSmartPtr<KString> password = stringForKey(KSTR("vlp.password"));
    if (password)
        credentials->setObjectForKey(password, KSTR(kPayloadPassword));
}

bool VLPSettings::needStoreAuth() {
    return boolForKey(KSTR("vlp.needStoreAuth")) && isStorableAuthType(intForKey(KSTR("vlp.authType")));
}

void VLPSettings::setNeedStoreAuth(bool flag) {
    markCredentialsChanged();
    setBoolForKey(flag, KSTR("vlp.needStoreAuth"));
}

void VLPSettings::clearAuthInfo() {
    markCredentialsChanged();
    setValueForKey(nullptr, KSTR("vlp.authType"));
    setValueForKey(nullptr, KSTR("vlp.username"));
    setValueForKey(nullptr, KSTR("vlp.password"));
}

void VLPSettings::clearUnstoredAuthInfo() {
    RFBServerSettings::clearUnstoredAuthInfo();
    if (!needStoreAuth())
        clearAuthInfo();
}

KSmartPtr<KString> VLPSettings::authUsername() {
    ensureCredentialsLoaded();
    return stringForKey(KSTR("vlp.username"));
}

// ---- Connection.

int64_t VLPSettings::port() {
    KSmartPtr<KNumber> number = numberForKey(KSTR("vlp.port"));
    return number ? number->longLongValue() : kDefaultPort;
}

void VLPSettings::setPort(int64_t port) { setLongLongForKey(port, KSTR("vlp.port")); }

KSmartPtr<KString> VLPSettings::protocolName() { return KSTR("VUNE"); }

void VLPSettings::setHostOS(KString* os) { storeDirect(os, "hostOS"); }

void VLPSettings::applyURLParameters(KDictionary* parameters) {
    if (!parameters)
        return;
    KSmartPtr<KNumber> port = parameters->objectOfClassForKey<KNumber>(KSTR("urlPort"));
    if (!port)
        port = parameters->numberForKey(KSTR("port"));
    if (port)
        setIntForKey(port->intValue(), KSTR("vlp.port"));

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

    applyTextFlag(this, parameters, "scaling", "vlp.enableScaling");
    applyTextFlag(this, parameters, "sound", "vlp.enableSound");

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

bool VLPSettings::hasDisplayChoice() {
    KSmartPtr<KArray> list = displayList();
    return list && list->count() > 2;
}

KSmartPtr<KArray> VLPSettings::displayList() {
    KSmartPtr<KObject> list = valueForKey(KSTR("vlp.display.list"));
    return KSmartPtr<KArray>(kQueryClass<KArray>(list));
}

void VLPSettings::setDisplayList(KArray* list) {
    debugPrintObject(list);
    storeDirect(list, "vlp.display.list");
}

uint32_t VLPSettings::activeDisplayID() {
    KSmartPtr<KNumber> number = numberForKey(KSTR("vlp.activeDisplayID"));
    return number ? number->unsignedIntValue() : kNoDisplay;
}

void VLPSettings::setActiveDisplayID(uint32_t displayID) {
    storeDirect(KNumber::numberWithUnsignedInt(displayID), "vlp.activeDisplayID");
}

KSmartPtr<KArray> VLPSettings::displayNames() {
    KSmartPtr<KArray> list = displayList();
    if (!list)
        return nullptr;
    KSmartPtr<KMutableArray> names = KMutableArray::array();
    for (uint64_t i = 0; i < list->count(); ++i) {
        int32_t width = 0;
        int32_t height = 0;
        displaySize(kQueryClass<KDictionary>(list->objectPointerAtIndex(i)), &width, &height);
        // The server lists its displays combined first, then side by side, then one by one.
        if (i == 0)
            names->addObject(
                KString::stringWithFormat(klocalize("Combined %dx%d", "VLP display selector"), width, height));
        else if (i == 1)
            names->addObject(
                KString::stringWithFormat(klocalize("Splitted %dx%d", "VLP display selector"), width, height));
        else
            names->addObject(KString::stringWithFormat(klocalize("Display %d: %dx%d", "VLP display selector"),
                                                       static_cast<int32_t>(i - 1), width, height));
    }
    return names;
}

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

KSmartPtr<KDictionary> VLPSettings::activeDisplayDescription() {
    KSmartPtr<KArray> list = displayList();
    KSmartPtr<KMutableArray> values = KMutableArray::array();
    KSmartPtr<KMutableArray> labels = KMutableArray::array();
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        KDictionary* display = kQueryClass<KDictionary>(list->objectPointerAtIndex(i));
        KSmartPtr<KNumber> displayID = display ? display->numberForKey(KSTR("displayId")) : nullptr;
        // The editor pairs values and labels by position: an entry that cannot be chosen gets
        // no label either, or every later label would name the next display's identifier.
        if (!displayID)
            continue;
        values->addObject(displayID);
        int32_t width = 0;
        int32_t height = 0;
        displaySize(display, &width, &height);
        if (i == 0)
            labels->addObject(
                KString::stringWithFormat(klocalize("Combined %dx%d", "VLP display selector"), width, height));
        else
            labels->addObject(KString::stringWithFormat(klocalize("Display %d: %dx%d", "VLP display selector"),
                                                        static_cast<int32_t>(i), width, height));
    }
    return selectFormItem(values, labels);
}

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
    if (isEqualText(key, "vlp.activeDisplayID"))
        return activeDisplayDescription();
    if (isEqualText(key, "vlp.keyboardMode"))
        return selectFormItem({"vlp.keyboardModeUnicode", "vlp.keyboardModeKeysyms"});
    return RFBServerSettings::formDescription(key);
}

KSmartPtr<KArray> VLPSettings::validate() {
    KSmartPtr<KMutableArray> errors = KMutableArray::array();
    KSmartPtr<KMutableArray> common = validateCommon();
    if (common)
        errors->addObjectsFromArray(common);
    // The cloud agent reaches the service on its own port.
    const int64_t value = port();
    if (!isEqualText(useAgentKind(), "agent.useCloud") && (value < 1 || value > 65535))
        addValidateError(errors, this, KSTR("vlp.port"), KSTR("errorServerPort"));
    return errors;
}
