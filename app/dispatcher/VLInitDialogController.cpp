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
#include "requesters/VLSessionRequest.h"
#include "system/KLocalize.h"

#include <string>

namespace {

const char* kModule = "InitDlgCtrl";

QString qText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

int32_t intValue(KDictionary* answer, const char* key) {
    KNumber* number = kQueryClass<KNumber>(answer->objectForKey(KSTR(key)));
    return number ? number->intValue() : 0;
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

void VLInitDialogController::ask(VLSessionRequest* request) {
    if (request)
        m_dialog->ask(request);
}

void VLInitDialogController::sessionSelectFailed() { m_dialog->showDeclined(); }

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
    case kVLInitDialogActionSessionRetry:
        m_dispatcher->initDialogSessionSelectRetry(this);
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

void VLInitDialogController::answerRequest(VLSessionRequest* request, const VLSessionAnswer& answer) {
    KSmartPtr<VLInitDialogController> held(this);
    m_dispatcher->initDialogAnswer(this, request, answer);
}
