#include "dispatcher/VLInitDialogController.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "entries/RFBServerSettings.h"
#include "forms/VLKeyStrings.h"
#include "requesters/VLSessionRequest.h"
#include "system/KLocalize.h"

#include <string>
#include <vector>

namespace {

const char* kModule = "InitDlgCtrl";

QString qText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

int32_t intValue(KDictionary* answer, const char* key) {
    KNumber* number = kQueryClass<KNumber>(answer->objectForKey(KSTR(key)));
    return number ? number->intValue() : 0;
}

// The answer an action's dictionary holds under the keys that action reads (a missing string is
// null, a missing number 0).
VLSessionAnswer dialogActionAnswer(KDictionary* dictionary, const std::vector<std::string>& keys) {
    VLSessionAnswer answer;
    for (const std::string& key : keys) {
        KObject* value = dictionary->objectForKey(KSTR(key.c_str()));
        KString* text = kQueryClass<KString>(value);
        KNumber* number = kQueryClass<KNumber>(value);
        if (key == "storeAuth")
            answer.save = number && number->boolValue();
        else if (key == "selectedSecurityType" || key == "selectedAuthType")
            answer.method = number ? number->intValue() : 0;
        else if (key == "username")
            answer.username = text;
        else if (key == "password")
            answer.password = text;
        else if (key == "domain")
            answer.domain = text;
        else if (key == "sessionID")
            answer.sessionID = text;
    }
    return answer;
}

}  // namespace

VLInitDialogController::VLInitDialogController(VLConnectionDispatcher* dispatcher, RFBServerSettings* settings)
    : m_dispatcher(dispatcher), m_settings(settings) {
    logMessage(kModule, this, kLogDebug, "ctor, settings {%p}.", static_cast<void*>(settings));
    m_dialog.reset(new VLQtInitDialogController(this, settings));
}

VLInitDialogController::~VLInitDialogController() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    closeDialog();
    // The Qt half may be the caller of this destruction (a button's slot): it goes once its
    // slot returned.
    m_dialog.release()->deleteLater();
}

void VLInitDialogController::showNotice(KString* text, bool delayed) {
    if (!delayed) {
        m_pendingNotice = nullptr;
        m_dialog->showNotice(qText(text));
        return;
    }
    // One selector per call; only the text pending when one fires is shown, once.
    m_pendingNotice = text;
    performSelectorOnMainThreadAfterDelay(kBind(this, &VLInitDialogController::showPendingNotice).get(), 0.5);
}

void VLInitDialogController::showPendingNotice() {
    if (!m_pendingNotice)
        return;
    KSmartPtr<KString> text = m_pendingNotice;
    m_pendingNotice = nullptr;
    m_dialog->showNotice(qText(text));
}

void VLInitDialogController::showNoticeError(KString* text) {
    m_pendingNotice = nullptr;
    m_dialog->showNoticeError(qText(text));
}

void VLInitDialogController::hideNotice() {
    m_pendingNotice = nullptr;
    m_dialog->hideDialog();
}

void VLInitDialogController::setSettings(RFBServerSettings* settings) {
    m_settings = settings;
    m_dialog->setSettings(settings);
}

void VLInitDialogController::releaseDialog() {
    m_pendingNotice = nullptr;
    m_dialog->releaseDialog();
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
    m_dialog->showAuthError(code, qText(VLKeyStrings::localizedErrorMessage(code, text)));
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
    if (action == kVLInitDialogActionReconnect) {
        m_dispatcher->initDialogReconnect(this);
        return;
    }
    // The other numbers are the protocols' answers; any other number is only logged.
    if (const VLInitDialogActionEntry* entry = VLSessionRequestAdapter::dialogAction(action))
        entry->answer(m_dispatcher, this, dialogActionAnswer(answer, entry->keys));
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
    if (!request)
        return;
    KSmartPtr<VLInitDialogController> held(this);
    KSmartPtr<VLSessionRequest> heldRequest(request);
    const int32_t action = request->answerAction(answer);
    logMessage(kModule, this, kLogDebug, "%s answered, dialog action: %d.", request->form().c_str(), action);
    if (const VLInitDialogActionEntry* entry = action >= 0 ? VLSessionRequestAdapter::dialogAction(action) : nullptr)
        entry->answer(m_dispatcher, this, answer);
    else
        m_dispatcher->initDialogAnswer(this, request, answer);
}

VLSessionRequest* VLInitDialogController::pendingRequest() const { return m_dialog ? m_dialog->request() : nullptr; }
