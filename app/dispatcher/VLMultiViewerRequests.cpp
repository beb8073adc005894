/*
 * Converts between typed session requests and answers and the dictionaries that the multi-viewer's
 * dialog and its delegate exchange. One table drives the answers: the row of a request type names
 * its dictionary keys and its delegate operation, so reading and writing use the same names. On
 * the way in, a dictionary yields the typed request it holds or one built from its keys. On the
 * way out, a typed answer becomes a dictionary for the kind's operation, and the controller turns
 * it back with answerOf. No state is kept between calls.
 */
#include "dispatcher/VLMultiViewerRequests.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/MVLMultiViewerFrontDelegate.h"
#include "dispatcher/VLRFBRequestAdapter.h"
#include "dispatcher/VLSSHRequestAdapter.h"
#include "dispatcher/VLVLPRequestAdapter.h"
#include "entries/RFBServerSettings.h"

namespace {

// The answer keys of one kind (null: the kind has no such key), and its delegate operation.
struct MultiViewerAnswerKeys {
    const char* method;
    const char* username;
    const char* password;
    const char* save;
    const char* shared;
    const char* ownSession;
    const char* sessionID;
    void (MVLMultiViewerFrontDelegate::*deliver)(KDictionary*);
};

// The row number is the request type's value, so the rows must keep the order of the
// kMultiViewerRequest constants. A moved row would read an answer under another kind's keys and
// deliver it to the wrong operation.
const MultiViewerAnswerKeys kMultiViewerAnswerKeys[] = {
    {"selectedSecurityType", "username", "password", "storeAuth", "useTheseCredentials", nullptr, nullptr,
     &MVLMultiViewerFrontDelegate::securityDataReady},
    {nullptr, nullptr, nullptr, nullptr, "rememberSelection", "useVirtual", nullptr,
     &MVLMultiViewerFrontDelegate::sessionSelected},
    {nullptr, nullptr, "sshPassphrase", "storeAuth", "useTheseCredentials", nullptr, nullptr,
     &MVLMultiViewerFrontDelegate::sshKeyPassphraseReady},
    {nullptr, nullptr, "sshPassword", "storeAuth", "useTheseCredentials", nullptr, nullptr,
     &MVLMultiViewerFrontDelegate::sshPasswordReady},
    {"vlpSelectedAuthType", "vlpUsername", "vlpPassword", "storeAuth", "useTheseCredentials", nullptr, nullptr,
     &MVLMultiViewerFrontDelegate::vlpAuthDataReady},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "selectedSessionID",
     &MVLMultiViewerFrontDelegate::vlpSessionSelected},
};

// The table has six rows: types 0 to 5 get one, while -1 or 6 gives null, which the callers treat
// as a kind without dictionary keys.
const MultiViewerAnswerKeys* answerKeysOf(int32_t type) {
    return type >= 0 && type < int32_t(sizeof kMultiViewerAnswerKeys / sizeof kMultiViewerAnswerKeys[0])
               ? &kMultiViewerAnswerKeys[type]
               : nullptr;
}

// A null key is normal: it marks a field the kind does not have, and reads as null here and as
// false in multiViewerFlag.
KObject* multiViewerValue(KDictionary* dictionary, const char* key) {
    return dictionary && key ? dictionary->objectForKey(KSTR(key)).get() : nullptr;
}

bool multiViewerFlag(KDictionary* dictionary, const char* key) {
    KNumber* number = kQueryClass<KNumber>(multiViewerValue(dictionary, key));
    return number && number->boolValue();
}

KString* multiViewerText(KDictionary* dictionary, const char* key) {
    return kQueryClass<KString>(multiViewerValue(dictionary, key));
}

}  // namespace

namespace VLMultiViewerRequests {

// A typed request the dictionary already holds is returned as it is, whatever the type. Otherwise
// one is built from the dictionary's keys; a type without a case gives null.
KSmartPtr<VLSessionRequest> typedRequestFor(int32_t type, KDictionary* request) {
    if (VLSessionRequest* held = kQueryClass<VLSessionRequest>(multiViewerValue(request, "request")))
        return held;
    KArray* offered = kQueryClass<KArray>(multiViewerValue(request, "availableTypes"));
    KSmartPtr<VLSessionRequest> made;
    switch (type) {
    case kMultiViewerRequestSecurity:
        made = VLRFBRequestAdapter::securityTypeRequest(nullptr, offered);
        made->setServerSettings(kQueryClass<RFBServerSettings>(multiViewerValue(request, "settings")));
        // As the controller makes it: no save switch for VNC and VUNE logins.
        made->setSaving(false, false);
        break;
    case kMultiViewerRequestSessionSelect:
        made = VLRFBRequestAdapter::sessionChoiceRequest(
            nullptr, multiViewerText(request, "userOnConsole"), multiViewerText(request, "userLoggingIn"),
            multiViewerFlag(request, "wouldAsk"), multiViewerFlag(request, "wouldLogin"));
        break;
    case kMultiViewerRequestSSHKeyPassphrase:
    case kMultiViewerRequestSSHPassword:
        made = VLSSHRequestAdapter::secretRequest(nullptr, type == kMultiViewerRequestSSHKeyPassphrase);
        // Unlike the login kinds, SSH secrets offer saving, with the switch preset from
        // "storeAuth".
        made->setSaving(true, multiViewerFlag(request, "storeAuth"));
        break;
    case kMultiViewerRequestVLPAuth:
        made = VLVLPRequestAdapter::authRequest(nullptr, offered);
        made->setSaving(false, false);
        break;
    case kMultiViewerRequestVLPSessionSelect:
        // The dictionary's sessions are the requester's already.
        made = VLVLPRequestAdapter::sessionRequest(nullptr, nullptr);
        made->setItems(kQueryClass<KArray>(multiViewerValue(request, "sessions")));
        break;
    default:
        break;
    }
    return made;
}

// Fills the fields whose keys the kind has. For an SSH password, "sshPassword" goes to password
// and "storeAuth" to save, while username is null and ownSession false. An unknown type gives a
// default answer.
VLSessionAnswer answerOf(int32_t type, KDictionary* data) {
    VLSessionAnswer answer;
    const MultiViewerAnswerKeys* keys = answerKeysOf(type);
    if (!keys)
        return answer;
    // Without a number under the key, method keeps the default of VLSessionAnswer.
    if (KNumber* method = kQueryClass<KNumber>(multiViewerValue(data, keys->method)))
        answer.method = method->intValue();
    answer.username = multiViewerText(data, keys->username);
    answer.password = multiViewerText(data, keys->password);
    answer.save = multiViewerFlag(data, keys->save);
    answer.shared = multiViewerFlag(data, keys->shared);
    answer.ownSession = multiViewerFlag(data, keys->ownSession);
    answer.sessionID = multiViewerText(data, keys->sessionID);
    return answer;
}

// The inverse of answerOf, with one difference: a null text is written as an empty string, so a
// null username comes back as an empty one. An unknown type gives an empty dictionary.
KSmartPtr<KDictionary> dictionaryOf(int32_t type, const VLSessionAnswer& answer) {
    KSmartPtr<KMutableDictionary> data = KMutableDictionary::dictionary();
    const MultiViewerAnswerKeys* keys = answerKeysOf(type);
    if (!keys)
        return data;
    auto setText = [&](const char* key, KString* text) {
        if (key)
            data->setObjectForKey(text ? static_cast<KObject*>(text) : KSTR("").get(), KSTR(key));
    };
    auto setFlag = [&](const char* key, bool value) {
        if (key)
            data->setObjectForKey(KNumber::numberWithBool(value), KSTR(key));
    };
    if (keys->method)
        data->setObjectForKey(KNumber::numberWithInt(answer.method), KSTR(keys->method));
    setText(keys->username, answer.username);
    setText(keys->password, answer.password);
    setFlag(keys->save, answer.save);
    setFlag(keys->shared, answer.shared);
    setFlag(keys->ownSession, answer.ownSession);
    // No session chosen: the key is missing.
    if (keys->sessionID && answer.sessionID)
        data->setObjectForKey(answer.sessionID, KSTR(keys->sessionID));
    return data;
}

// Kinds in the table reach their own delegate operation as a dictionary; other types go to
// requestAnswered as the typed answer. The dictionary is a temporary that is released after the
// call, so a delegate that wants to keep it must retain it.
void deliverAnswer(MVLMultiViewerFrontDelegate* delegate, int32_t type, const VLSessionAnswer& answer) {
    if (!delegate)
        return;
    if (const MultiViewerAnswerKeys* keys = answerKeysOf(type))
        (delegate->*(keys->deliver))(dictionaryOf(type, answer));
    else
        delegate->requestAnswered(answer);
}

}  // namespace VLMultiViewerRequests
