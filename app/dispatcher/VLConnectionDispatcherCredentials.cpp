// Credentials and RDP redirection options that come with a connection request (a URL or a
// request of the local HTTP interface), written into the settings the session is opened with.
// Neither identities nor secrets reach the log; option values come from outside and are logged
// only cut and escaped.
#include "dispatcher/VLConnectionDispatcher.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KNumber.h"
#include "core/KRange.h"
#include "core/KString.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLPProtocol.h"

namespace {

const char* kModule = "Dispatcher";

KSmartPtr<KString> stringIn(KDictionary* dictionary, const char* key) {
    KSmartPtr<KObject> value =
        dictionary ? dictionary->objectForKey(KString::stringWithUTF8String(key).get()) : nullptr;
    return KSmartPtr<KString>(kQueryClass<KString>(value));
}

bool isEmpty(KString* text) { return !text || text->length() == 0; }

bool is(KString* text, const char* literal) { return text && KString::stringsEqual(text, KSTR(literal)); }

void setString(RFBServerSettings* settings, const char* key, KString* value) {
    settings->setValueForKey(value, KSTR(key).get());
}

void setString(RFBServerSettings* settings, const char* key, const char* value) {
    settings->setValueForKey(KSTR(value).get(), KSTR(key).get());
}

// The option under "rdp_<name>" first, then under its plain name.
KSmartPtr<KString> rdpOption(KDictionary* options, const char* name) {
    KSmartPtr<KString> value = stringIn(options, (std::string("rdp_") + name).c_str());
    return value ? value : stringIn(options, name);
}

struct OptionValue {
    const char* value;
    const char* stored;
};

const OptionValue kSoundValues[] = {
    {"none", "rdp.redirectSoundNone"},
    {"play_on_computer", "rdp.redirectSoundPlayOnComputer"},
    {"dynamic_quality", "rdp.redirectSoundQualityDynamic"},
    {"this_computer", "rdp.redirectSoundQualityDynamic"},
    {"medium_quality", "rdp.redirectSoundQualityMedium"},
    {"high_quality", "rdp.redirectSoundQualityHigh"},
};

const OptionValue kFilesValues[] = {
    {"none", "rdp.redirectDisksMode.none"},
    {"all_files", "rdp.redirectDisksMode.allDisks"},
};

template <size_t N>
const char* storedValue(const OptionValue (&table)[N], KString* value) {
    for (const OptionValue& row : table)
        if (is(value, row.value))
            return row.stored;
    return nullptr;
}

}  // namespace

void VLConnectionDispatcher::splitDomainAndUser(KSmartPtr<KString>& identity, KSmartPtr<KString>& domain) {
    if (!identity)
        return;
    const KRange slash = identity->rangeOfString(KSTR("\\").get());
    if (slash.location == KNotFound)
        return;
    domain = identity->substringToIndex(slash.location);
    identity = identity->substringFromIndex(slash.location + 1);
}

KResult VLConnectionDispatcher::applyConnectionCredentials(RFBServerSettings* settings, KDictionary* rdpOptions,
                                                           KDictionary* credentials) {
    if (!settings)
        return KResultFail;
    bool error = false;
    KSmartPtr<KString> type = settings->stringForKey(KSTR("connectionType").get());
    KSmartPtr<KString> identity = stringIn(credentials, "identity");
    KSmartPtr<KString> secret = stringIn(credentials, "secret");

    if (is(type, "connectionTypeVNC")) {
        if (!credentials)
            return KResultOK;
        if (!isEmpty(identity) && secret) {
            logMessage(kModule, nullptr, kLogDebug, "has common credentials (id+secret)");
            settings->setIntForKey(RFBSecurityAppleDH, KSTR("securityType").get());
            setString(settings, "apple.username", identity);
            setString(settings, "apple.password", secret);
        } else if (isEmpty(identity) && secret) {
            logMessage(kModule, nullptr, kLogDebug, "has common credentials (secret)");
            settings->setIntForKey(RFBSecurityVncAuth, KSTR("securityType").get());
            setString(settings, "vncPassword", secret);
        } else {
            logMessage(kModule, nullptr, kLogWarn, "No username or password provided for SS auth");
            error = true;
        }
        return error ? KResultFail : KResultOK;
    }

    if (is(type, "connectionTypeRDP")) {
        if (credentials) {
            if (identity) {
                logMessage(kModule, nullptr, kLogDebug, "has common credentials (id+secret)");
                KSmartPtr<KString> user = identity;
                KSmartPtr<KString> domain;
                splitDomainAndUser(user, domain);
                setString(settings, "rdp.username", user);
                setString(settings, "rdp.password", secret);
                setString(settings, "rdp.domain", domain);
            } else {
                logMessage(kModule, nullptr, kLogWarn, "No username provided for RDP auth");
                error = true;
            }
        }
        if (!rdpOptions)
            return error ? KResultFail : KResultOK;
        if (KSmartPtr<KString> sound = rdpOption(rdpOptions, "audio_playback")) {
            if (const char* stored = storedValue(kSoundValues, sound)) {
                setString(settings, "rdp.redirectSound", stored);
            } else {
                logMessage(kModule, nullptr, kLogWarn, "Bad sound quality value %s", logSafeText(sound).c_str());
                error = true;
            }
        }
        if (KSmartPtr<KString> recording = rdpOption(rdpOptions, "audio_recording"))
            setString(settings, "rdp.redirectSoundRecording", recording);
        if (KSmartPtr<KString> files = rdpOption(rdpOptions, "redirect_files")) {
            if (const char* stored = storedValue(kFilesValues, files)) {
                setString(settings, "rdp.redirectFilesMode", stored);
            } else {
                logMessage(kModule, nullptr, kLogWarn, "Bad redirect files value %s", logSafeText(files).c_str());
                error = true;
            }
        }
        if (KSmartPtr<KString> printers = rdpOption(rdpOptions, "redirect_printers"))
            setString(settings, "rdp.redirectPrinters", printers);
        if (KSmartPtr<KString> depth = rdpOption(rdpOptions, "color_depth")) {
            if (is(depth, "16") || is(depth, "high_color")) {
                settings->setValueForKey(KNumber::numberWithInt(16).get(), KSTR("rdp.colorDepth").get());
            } else if (is(depth, "32") || is(depth, "true_color")) {
                settings->setValueForKey(KNumber::numberWithInt(32).get(), KSTR("rdp.colorDepth").get());
            } else {
                logMessage(kModule, nullptr, kLogWarn, "Bad color depth value %s", logSafeText(depth).c_str());
                error = true;
            }
        }
        return error ? KResultFail : KResultOK;
    }

    if (is(type, "connectionTypeVLP")) {
        if (!credentials)
            return KResultOK;
        if (!isEmpty(identity) && secret) {
            logMessage(kModule, nullptr, kLogDebug, "has common credentials (id+secret)");
            settings->setIntForKey(VLPAuthSystemLogon, KSTR("vlp.authType").get());
            setString(settings, "vlp.username", identity);
            setString(settings, "vlp.password", secret);
        } else if (isEmpty(identity) && secret) {
            logMessage(kModule, nullptr, kLogDebug, "has common credentials (secret)");
            settings->setIntForKey(VLPAuthAccessCode, KSTR("vlp.authType").get());
            setString(settings, "vlp.password", secret);
        } else {
            logMessage(kModule, nullptr, kLogWarn, "No username or password provided for VUNE auth");
            error = true;
        }
        return error ? KResultFail : KResultOK;
    }
    return KResultOK;
}
