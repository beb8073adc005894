#include "dispatcher/VLInitDialogController.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KResult.h"
#include "core/KString.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLQtInitDialog.h"
#include "entries/RFBServerSettings.h"
#include "forms/VLKeyStrings.h"
#include "system/KLocalize.h"

#include <string>

namespace {

const char* kModule = "InitDlgCtrl";

QString qText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

int32_t intValue(KDictionary* answer, const char* key) {
    KNumber* number = kQueryClass<KNumber>(answer->objectForKey(KSTR(key)));
    return number ? number->intValue() : 0;
}

bool boolValue(KDictionary* answer, const char* key) {
    KNumber* number = kQueryClass<KNumber>(answer->objectForKey(KSTR(key)));
    return number && number->boolValue();
}

KString* stringValue(KDictionary* answer, const char* key) {
    return kQueryClass<KString>(answer->objectForKey(KSTR(key)));
}

}  // namespace

VLInitDialogController::VLInitDialogController(VLConnectionDispatcher* dispatcher, RFBServerSettings* settings)
    : m_dispatcher(dispatcher), m_settings(settings) {
    logMessage(kModule, this, kLogDebug, "ctor, settings {%p}.", static_cast<void*>(settings));
    m_dialog.reset(new VLQtInitDialog(this, settings));
}

VLInitDialogController::~VLInitDialogController() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    closeDialog();
    // The Qt half may be the caller of this destruction (a button's slot): it goes once its
    // slot returned.
    m_dialog.release()->deleteLater();
}

void VLInitDialogController::showDialog() { m_dialog->showDialog(); }
void VLInitDialogController::hideDialog() { m_dialog->hideDialog(); }
void VLInitDialogController::closeDialog() { m_dialog->closeDialog(); }

void VLInitDialogController::showConnecting() {
    m_dialog->showProgressLabel(klocalizeQString("Connecting...", "[qt] Init Dialog - label"));
}

void VLInitDialogController::showReconnecting() {
    m_dialog->showProgressLabel(klocalizeQString("Reconnecting", "[qt] Init Dialog - label"));
}

void VLInitDialogController::showAuthenticating() {
    m_dialog->showProgressLabel(klocalizeQString("Authenticating...", "[qt] Init Dialog - label"));
}

void VLInitDialogController::showProgress(KString* text) { m_dialog->showProgress(qText(text)); }
void VLInitDialogController::setProgress(int32_t percent) { m_dialog->setProgress(percent); }

void VLInitDialogController::showError(KString* text, bool allowReconnect) {
    logMessage(kModule, this, kLogDebug, "showing error: %s",
               text && text->UTF8String() ? text->UTF8String() : "(null)");
    m_dialog->showError(qText(text), allowReconnect);
}

void VLInitDialogController::showAuthError(int32_t code, KString* text) {
    m_dialog->showAuthError(qText(VLKeyStrings::localizedErrorMessage(code, text)));
}

void VLInitDialogController::requestSecurityType(KArray* types) { m_dialog->requestSecurityType(types); }

void VLInitDialogController::requestSessionSelect(KString* consoleUser, KString* userLoggingIn, bool wouldAsk,
                                                  bool wouldLogin) {
    m_dialog->requestSessionSelect(consoleUser, userLoggingIn, wouldAsk, wouldLogin);
}

void VLInitDialogController::sessionSelectFailed() { m_dialog->showDeclined(); }

void VLInitDialogController::requestCertificateAcceptance(KDictionary* fields, KString* reason) {
    m_dialog->requestCertificateAcceptance(fields, qText(reason));
}

void VLInitDialogController::requestRDPAuth(KString* user, KString* password, KString* domain, bool save,
                                            bool gateway) {
    m_dialog->requestRDPAuth(user, password, domain, gateway, save);
}

void VLInitDialogController::requestRDPCertificateAcceptance(KString* host, KSSLCertificate* certificate,
                                                             bool changed) {
    m_dialog->requestRDPCertificateAcceptance(host, certificate, changed);
}

void VLInitDialogController::requestSSHPassword(bool passphrase) { m_dialog->requestSSHPassword(passphrase); }

void VLInitDialogController::requestVLPAuth(KArray* types) { m_dialog->requestVLPAuth(types); }

void VLInitDialogController::requestVLPSessionSelect(KArray* sessions) {
    KSmartPtr<KArray> list = sessionListForRequester(sessions);
    m_dialog->requestVLPSessionSelect(list.get());
}

KSmartPtr<KArray> VLInitDialogController::sessionListForRequester(KArray* sessions) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (uint64_t i = 0; sessions && i < sessions->count(); ++i) {
        KDictionary* session = kQueryClass<KDictionary>(sessions->objectPointerAtIndex(i));
        if (!session)
            continue;
        KSmartPtr<KString> domain = session->stringForKey(KSTR("domain"));
        KSmartPtr<KString> username = session->stringForKey(KSTR("username"));
        KSmartPtr<KString> longUsername = session->stringForKey(KSTR("longUsername"));
        KSmartPtr<KString> sessionID = session->stringForKey(KSTR("sessionID"));
        const bool isConsole = boolValue(session, "isConsole");
        const bool isRoot = boolValue(session, "isRoot");
        const bool isNew = KString::stringsEqual(sessionID, KSTR("__newSession__"));
        std::string name;
        if (isNew) {
            KSmartPtr<KString> text = klocalize("Create new session", nullptr);
            name = text && text->UTF8String() ? text->UTF8String() : "";
        } else {
            const bool longName = longUsername && !KString::stringsEqual(longUsername, username);
            if (longName)
                name += std::string(longUsername->UTF8String()) + " (";
            if (username) {
                if (domain)
                    name += std::string(domain->UTF8String()) + "\\";
                name += username->UTF8String();
            }
            if (longName)
                name += ")";
        }
        KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
        item->setObjectForKey(KString::stringWithUTF8String(name.c_str()), KSTR("name"));
        if (sessionID)
            item->setObjectForKey(sessionID, KSTR("sessionID"));
        item->setObjectForKey(KNumber::numberWithBool(isConsole), KSTR("isConsole"));
        item->setObjectForKey(KNumber::numberWithBool(isNew), KSTR("isNew"));
        item->setObjectForKey(KNumber::numberWithBool(isRoot), KSTR("isRoot"));
        list->addObject(item);
    }
    return list;
}

void VLInitDialogController::showLogonNotice(int32_t code) {
    if (m_dialog->formName() == std::string("progress"))
        m_dialog->showProgressLabel(QString::fromUtf8(resultDescription(code)));
}

std::string VLInitDialogController::formName() const { return m_dialog->formName(); }

void VLInitDialogController::dialogAction(KDictionary* answer) {
    if (!answer)
        return;
    // The answer may end the record that holds this controller.
    KSmartPtr<VLInitDialogController> held(this);
    const int32_t action = intValue(answer, "action");
    logMessage(kModule, this, kLogDebug, "dialog action: %d.", action);
    switch (action) {
    case kVLInitDialogActionReconnect:
        m_dispatcher->initDialogReconnect(this);
        break;
    case kVLInitDialogActionVNCCredentials:
        m_dispatcher->initDialogConnect(this, intValue(answer, "selectedSecurityType"), stringValue(answer, "username"),
                                        stringValue(answer, "password"), boolValue(answer, "storeAuth"));
        break;
    case kVLInitDialogActionSessionGuest:
        m_dispatcher->initDialogSessionSelect(this, false);
        break;
    case kVLInitDialogActionSessionVirtual:
        m_dispatcher->initDialogSessionSelect(this, true);
        break;
    case kVLInitDialogActionSessionRetry:
        m_dispatcher->initDialogSessionSelectRetry(this);
        break;
    case kVLInitDialogActionCertificateAccepted:
        m_dispatcher->initDialogCertificateAccepted(this);
        break;
    case kVLInitDialogActionRDPCredentials:
        m_dispatcher->initDialogRDPAuth(this, stringValue(answer, "username"), stringValue(answer, "password"),
                                        stringValue(answer, "domain"), boolValue(answer, "storeAuth"));
        break;
    case kVLInitDialogActionSSHPassword:
        m_dispatcher->initDialogSSHPasswordReady(this, stringValue(answer, "password"), boolValue(answer, "storeAuth"));
        break;
    case kVLInitDialogActionSSHPassphrase:
        m_dispatcher->initDialogSSHKeyPassphraseReady(this, stringValue(answer, "password"),
                                                      boolValue(answer, "storeAuth"));
        break;
    case kVLInitDialogActionGatewayCredentials:
        m_dispatcher->initDialogRDPGatewayAuth(this, stringValue(answer, "username"), stringValue(answer, "password"),
                                               stringValue(answer, "domain"), boolValue(answer, "storeAuth"));
        break;
    case kVLInitDialogActionVUNECredentials:
        m_dispatcher->initDialogVLPAuthDataReady(this, intValue(answer, "selectedAuthType"),
                                                 stringValue(answer, "username"), stringValue(answer, "password"),
                                                 boolValue(answer, "storeAuth"));
        break;
    case kVLInitDialogActionVUNESession:
        m_dispatcher->initDialogVLPSessionSelected(this, stringValue(answer, "sessionID"));
        break;
    default:
        break;
    }
}

void VLInitDialogController::cancelAction() {
    KSmartPtr<VLInitDialogController> held(this);
    logAction(kModule, this, "cancel.");
    closeDialog();
    m_dispatcher->initDialogCancel(this);
}

void VLInitDialogController::closeAction() {
    KSmartPtr<VLInitDialogController> held(this);
    logAction(kModule, this, "close.");
    closeDialog();
    m_dispatcher->initDialogClose(this);
}

void VLInitDialogController::certificateRefused() {
    KSmartPtr<VLInitDialogController> held(this);
    m_dispatcher->initDialogCertificateRefused(this);
}
