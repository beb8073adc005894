#include "VLMVAuthDialogController.h"

#include "VLQtMultiViewer.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "requesters/VLPasswordRequester.h"
#include "requesters/VLSSHPasswordRequester.h"
#include "requesters/VLSessionSelectRequesters.h"
#include "requesters/VLVLPPasswordRequester.h"
#include "system/KLocalize.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

namespace {

const char* kModule = "MVAuthDialogCtrl";
const char kActionProperty[] = "action";

enum ButtonAction : int { kActionCancel = 2, kActionClose = 3, kActionSkip = 4, kActionCancelAll = 5 };

KObject* valueIn(KDictionary* request, const char* key) {
    return request ? request->objectForKey(KSTR(key)).get() : nullptr;
}

bool flagIn(KDictionary* request, const char* key) {
    KNumber* number = kQueryClass<KNumber>(valueIn(request, key));
    return number && number->boolValue();
}

QString qText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

KSmartPtr<KNumber> boolNumber(bool value) { return KNumber::numberWithBool(value); }

// A requester's input dictionary entry, left out when the request has no value for it.
void copyValue(KMutableDictionary* input, KDictionary* request, const char* from, const char* to) {
    if (KObject* value = valueIn(request, from))
        input->setObjectForKey(value, KSTR(to));
}

void setText(KMutableDictionary* answer, KString* text, const char* key) {
    answer->setObjectForKey(text ? static_cast<KObject*>(text) : KString::stringWithUTF8String("").get(), KSTR(key));
}

}  // namespace

VLMVAuthDialogController::VLMVAuthDialogController(VLQtMultiViewer* owner, QWidget* parent)
    : m_owner(owner), m_parentWidget(parent) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    createDialog();
}

VLMVAuthDialogController::~VLMVAuthDialogController() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    m_owner = nullptr;
    cleanupDialog();
}

void VLMVAuthDialogController::cleanupDialog() {
    if (!m_dialog)
        return;
    logMessage(kModule, this, kLogDebug, "cleaning dialog {%p}.", static_cast<void*>(m_dialog));
    m_dialog->disconnect(this);
    m_dialog->deleteLater();
    m_dialog = nullptr;
    m_layout = nullptr;
    m_label = nullptr;
    m_content = nullptr;
    m_skipButton = m_cancelAllButton = m_connectButton = m_cancelButton = nullptr;
}

void VLMVAuthDialogController::createDialog() {
    cleanupDialog();
    m_dialog = new QDialog(m_parentWidget);
    m_dialog->setObjectName(QStringLiteral("multiViewerAuthDialog"));
    logMessage(kModule, this, kLogDebug, "creating dialog {%p}.", static_cast<void*>(m_dialog));
    m_layout = new QVBoxLayout(m_dialog);
    m_layout->setContentsMargins(10, 10, 10, 10);
    m_label = new QLabel(m_dialog);
    m_label->setObjectName(QStringLiteral("authDialogHeading"));
    m_label->setAlignment(Qt::AlignHCenter);
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont headingFont = m_label->font();
    headingFont.setPointSize(10);
    m_label->setFont(headingFont);
    QHBoxLayout* headingRow = new QHBoxLayout();
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(7);
    headingRow->addWidget(m_label);
    m_layout->addLayout(headingRow);
    m_layout->addItem(new QSpacerItem(1, 16, QSizePolicy::Expanding, QSizePolicy::Fixed));

    QHBoxLayout* buttons = new QHBoxLayout();
    m_skipButton = new QPushButton(klocalizeQString("Skip", "[qt] auth dialog - button"), m_dialog);
    m_skipButton->setObjectName(QStringLiteral("authDialogSkip"));
    m_skipButton->setProperty(kActionProperty, int(kActionSkip));
    m_connectButton = new QPushButton(m_dialog);
    m_connectButton->setObjectName(QStringLiteral("authDialogConnect"));
    m_cancelButton = new QPushButton(m_dialog);
    m_cancelButton->setObjectName(QStringLiteral("authDialogCancel"));
    m_cancelAllButton = new QPushButton(klocalizeQString("Cancel all", "[qt auth dialog - button]"), m_dialog);
    m_cancelAllButton->setObjectName(QStringLiteral("authDialogCancelAll"));
    m_cancelAllButton->setProperty(kActionProperty, int(kActionCancelAll));
    for (QPushButton* button : {m_skipButton, m_connectButton, m_cancelButton, m_cancelAllButton})
        button->setMinimumWidth(100);
    buttons->addWidget(m_skipButton);
    buttons->addStretch();
    buttons->addWidget(m_connectButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_cancelAllButton);
    m_layout->addLayout(buttons);
    m_skipButton->hide();
    m_cancelAllButton->hide();

    m_dialog->setSizeGripEnabled(false);
    m_dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_dialog->setWindowFlags((m_dialog->windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                             ~Qt::WindowContextHelpButtonHint);
    m_dialog->setMinimumSize(450, 0);
    m_dialog->setWindowModality(Qt::NonModal);

    connect(m_dialog, &QDialog::rejected, this, &VLMVAuthDialogController::dialogRejectAction);
    for (QPushButton* button : {m_cancelButton, m_skipButton, m_cancelAllButton})
        connect(button, &QPushButton::clicked, this, &VLMVAuthDialogController::buttonAction);
}

void VLMVAuthDialogController::setContent(QWidget* widget, bool modal) {
    if (m_content) {
        m_layout->removeWidget(m_content);
        delete m_content;
        m_content = nullptr;
    }
    m_content = widget;
    m_layout->insertWidget(1, widget);
    QWidget::setTabOrder(widget, m_connectButton);
    QWidget::setTabOrder(m_connectButton, m_cancelButton);
    m_skipButton->setVisible(m_manyRequestsPending);
    m_cancelAllButton->setVisible(m_manyRequestsPending);
    m_connectButton->setDefault(true);
    m_cancelButton->setDefault(false);
    m_cancelButton->setAutoDefault(false);
    m_dialog->adjustSize();
    const QSize hint = widget->sizeHint();
    if (m_dialog->height() < hint.height())
        m_dialog->resize(hint.width() + 20, m_dialog->height() + hint.height());
    if (m_owner)
        m_owner->disableRendererView();
    if (modal)
        m_dialog->exec();
    else
        m_dialog->show();
}

void VLMVAuthDialogController::prepareRequest(KDictionary* request, const char* title, const char* note) {
    m_label->hide();
    m_cancelButton->setText(klocalizeQString("Cancel", ""));
    m_cancelButton->setProperty(kActionProperty, int(kActionCancel));
    m_dialog->setWindowTitle(klocalizeQString(title, note) + QStringLiteral(": ") +
                             qText(kQueryClass<KString>(valueIn(request, "name"))));
    m_connectButton->disconnect();
}

void VLMVAuthDialogController::wireConnect(void (VLMVAuthDialogController::*slot)()) {
    m_connectButton->setText(klocalizeQString("Connect", "[qt] Init Dialog - button"));
    m_connectButton->setEnabled(true);
    m_connectButton->show();
    connect(m_connectButton, &QPushButton::clicked, this, slot);
}

void VLMVAuthDialogController::showSecurityType(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting security type.");
    createDialog();
    prepareRequest(request, "Authentication", "[qt] Init Dialog - label");
    wireConnect(&VLMVAuthDialogController::securityDataReadyAction);
    KSmartPtr<KMutableDictionary> input = kNew<KMutableDictionary>();
    copyValue(input, request, "settings", "kRequesterServerSettings");
    copyValue(input, request, "availableTypes", "kRequesterAvailableTypes");
    input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterShowSaveCredentialsSwitch"));
    input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterShowUseThisCredentialsSwitch"));
    input->setObjectForKey(boolNumber(m_useTheseCredentials), KSTR("kRequesterUseThisCredentialsSwitchState"));
    VLPasswordRequester* requester = new VLPasswordRequester(input, m_dialog);
    connect(requester, &VLPasswordRequester::controlsChanged, this, &VLMVAuthDialogController::updateDialogSize);
    connect(requester, &VLPasswordRequester::validateControls, this, &VLMVAuthDialogController::validateConnectButton);
    requester->usernameFieldEdited(QString());
    setContent(requester, false);
}

void VLMVAuthDialogController::showSessionSelect(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting session select.");
    createDialog();
    prepareRequest(request, "Select session", "[qt] Init Dialog - label");
    m_connectButton->hide();
    KSmartPtr<KMutableDictionary> input = kNew<KMutableDictionary>();
    copyValue(input, request, "userOnConsole", "kSessionRequesterUserOnConsole");
    copyValue(input, request, "userLoggingIn", "kSessionRequesterUserLoggingIn");
    copyValue(input, request, "name", "kSessionRequesterComputerName");
    input->setObjectForKey(boolNumber(flagIn(request, "wouldAsk")), KSTR("kSessionRequesterWouldAsk"));
    input->setObjectForKey(boolNumber(flagIn(request, "wouldLogin")), KSTR("kVLMVControllerRequestWouldLogin"));
    input->setObjectForKey(KNumber::trueNumber(), KSTR("kSessionRequesterShowApplyToAll"));
    VLSessionSelectRequester* requester = new VLSessionSelectRequester(input, m_dialog);
    if (requester->shareButton())
        connect(requester->shareButton(), &QPushButton::clicked, this,
                &VLMVAuthDialogController::sessionSelectGuestAction);
    if (requester->loginButton())
        connect(requester->loginButton(), &QPushButton::clicked, this,
                &VLMVAuthDialogController::sessionSelectVirtualAction);
    setContent(requester, false);
}

void VLMVAuthDialogController::showSSHKeyPassphrase(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting SSH key passphrase.");
    if (!m_dialog)
        createDialog();
    prepareRequest(request, "SSH authentication", "[qt] Init Dialog - label");
    wireConnect(&VLMVAuthDialogController::sshKeyPassphraseReadyAction);
    KSmartPtr<KMutableDictionary> input = kNew<KMutableDictionary>();
    input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterSHHIsKeyPassphrase"));
    input->setObjectForKey(boolNumber(flagIn(request, "storeAuth")), KSTR("kRequesterSaveCredentialsSwitchState"));
    input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterShowUseThisCredentialsSwitch"));
    input->setObjectForKey(boolNumber(m_useTheseCredentials), KSTR("kRequesterUseThisCredentialsSwitchState"));
    setContent(new VLSSHPasswordRequester(input, m_dialog), false);
}

void VLMVAuthDialogController::showSSHPassword(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting SSH password.");
    if (!m_dialog)
        createDialog();
    prepareRequest(request, "SSH authentication", "[qt] Init Dialog - label");
    wireConnect(&VLMVAuthDialogController::sshPasswordReadyAction);
    KSmartPtr<KMutableDictionary> input = kNew<KMutableDictionary>();
    input->setObjectForKey(KNumber::falseNumber(), KSTR("kRequesterSHHIsKeyPassphrase"));
    input->setObjectForKey(boolNumber(flagIn(request, "storeAuth")), KSTR("kRequesterSaveCredentialsSwitchState"));
    input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterShowUseThisCredentialsSwitch"));
    input->setObjectForKey(boolNumber(m_useTheseCredentials), KSTR("kRequesterUseThisCredentialsSwitchState"));
    setContent(new VLSSHPasswordRequester(input, m_dialog), false);
}

void VLMVAuthDialogController::showVLPAuthType(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting VLP auth type.");
    if (!m_dialog)
        createDialog();
    prepareRequest(request, "Authentication", "[qt] Init Dialog - label");
    wireConnect(&VLMVAuthDialogController::vlpDataReadyAction);
    KSmartPtr<KMutableDictionary> input = kNew<KMutableDictionary>();
    copyValue(input, request, "availableTypes", "kRequesterAvailableTypes");
    input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterShowUseThisCredentialsSwitch"));
    input->setObjectForKey(boolNumber(m_useTheseCredentials), KSTR("kRequesterUseThisCredentialsSwitchState"));
    VLVLPPasswordRequester* requester = new VLVLPPasswordRequester(input, m_dialog);
    connect(requester, &VLVLPPasswordRequester::controlsChanged, this, &VLMVAuthDialogController::updateDialogSize);
    connect(requester, &VLVLPPasswordRequester::validateControls, this,
            &VLMVAuthDialogController::validateConnectButton);
    requester->validate();
    setContent(requester, false);
}

void VLMVAuthDialogController::showVLPSessionSelect(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting VLP session select.");
    if (!m_dialog)
        createDialog();
    prepareRequest(request, "Select session", "[qt] Init Dialog - label");
    m_connectButton->hide();
    KArray* sessions = kQueryClass<KArray>(valueIn(request, "sessions"));
    if (sessions)
        logObjectDescription(kModule, this, kLogDebug, sessions);
    VLVLPSessionSelectRequester* requester = new VLVLPSessionSelectRequester(sessions, m_dialog);
    connect(requester, &VLVLPSessionSelectRequester::sessionSelected, this,
            &VLMVAuthDialogController::vlpSessionSelected);
    setContent(requester, false);
}

void VLMVAuthDialogController::showError(KString* message) {
    createDialog();
    m_skipButton->hide();
    m_cancelAllButton->hide();
    m_connectButton->disconnect();
    m_connectButton->hide();
    m_cancelButton->setText(klocalizeQString("Close", "[qt] Auth Dialog - button"));
    m_cancelButton->setProperty(kActionProperty, int(kActionClose));
    m_label->setText(klocalizeQString("Error", "[qt] Auth Dialog - label"));
    m_label->show();
    m_dialog->setWindowTitle(klocalizeQString("Observer error", "[qt] Auth Dialog - title"));

    const QString text = qText(message);
    QWidget* content = new QWidget(m_dialog);
    QHBoxLayout* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    const int available = m_dialog->width() - 39;
    const bool fits = QFontMetrics(m_dialog->font()).horizontalAdvance(text) < available;
    QLabel* label = new QLabel(text, content);
    label->setObjectName(QStringLiteral("authDialogMessage"));
    label->setWordWrap(true);
    if (fits) {
        label->setAlignment(Qt::AlignCenter);
        row->addWidget(label);
    } else {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
        row->addWidget(label);
        row->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
    }
    m_cancelButton->setDefault(true);
    const QSize hint = label->sizeHint();
    m_dialog->setMinimumSize(std::max(hint.width() + 40, 400), std::max(hint.height() + (fits ? 0 : 100), 110));
    // The content's default button is Close here, not Connect.
    if (m_content) {
        m_layout->removeWidget(m_content);
        delete m_content;
        m_content = nullptr;
    }
    m_content = content;
    m_layout->insertWidget(1, content);
    m_dialog->adjustSize();
    if (m_owner)
        m_owner->disableRendererView();
    m_dialog->exec();
}

void VLMVAuthDialogController::setManyRequestsPending(bool many) {
    m_manyRequestsPending = many;
    if (m_skipButton)
        m_skipButton->setVisible(many);
    if (m_cancelAllButton)
        m_cancelAllButton->setVisible(many);
}

void VLMVAuthDialogController::closeDialog() {
    if (!m_dialog)
        return;
    logMessage(kModule, this, kLogDebug, "closing auth dialog.");
    m_dialog->disconnect(this);
    for (QPushButton* button : {m_skipButton, m_cancelAllButton, m_connectButton, m_cancelButton})
        if (button)
            button->disconnect(this);
    if (m_dialog->isVisible() && m_owner)
        m_owner->enableRendererView();
    m_dialog->close();
}

void VLMVAuthDialogController::hideDialog() {
    if (!m_dialog)
        return;
    if (m_owner)
        m_owner->enableRendererView();
    m_dialog->hide();
}

void VLMVAuthDialogController::dialogRejectAction() {
    logAction(kModule, this, "dialog reject.");
    hideDialog();
    if (m_cancelButton)
        m_cancelButton->click();
}

void VLMVAuthDialogController::buttonAction() {
    QObject* from = sender();
    const int action = from ? from->property(kActionProperty).toInt() : 0;
    hideDialog();
    // The front may let this controller go while it handles the answer.
    KSmartPtr<VLQtMultiViewer> owner = m_owner;
    if (!owner)
        return;
    switch (action) {
    case kActionCancel:
        logAction(kModule, this, "cancel.");
        owner->authDialogCancelled();
        break;
    case kActionClose:
        logAction(kModule, this, "close.");
        owner->enableRendererView();
        if (owner->rendererFailed())
            owner->closeAfterRendererError();
        else
            owner->authDialogCancelled();
        break;
    case kActionSkip:
        logAction(kModule, this, "skip.");
        owner->authDialogSkipped();
        break;
    case kActionCancelAll:
        logAction(kModule, this, "cancel all.");
        owner->authDialogCancelledAll();
        break;
    default:
        break;
    }
}

void VLMVAuthDialogController::securityDataReadyAction() {
    logAction(kModule, this, "security data ready.");
    VLPasswordRequester* requester = qobject_cast<VLPasswordRequester*>(m_content);
    if (!requester)
        return;
    requester->disableControls();
    m_connectButton->setEnabled(false);
    KSmartPtr<KMutableDictionary> answer = kNew<KMutableDictionary>();
    answer->setObjectForKey(KNumber::numberWithInt(requester->selectedSecurityType()), KSTR("selectedSecurityType"));
    setText(answer, requester->username(), "username");
    setText(answer, requester->password(), "password");
    answer->setObjectForKey(boolNumber(requester->storeAuth()), KSTR("storeAuth"));
    m_useTheseCredentials = requester->useTheseCredentials();
    answer->setObjectForKey(boolNumber(m_useTheseCredentials), KSTR("useTheseCredentials"));
    hideDialog();
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner)
        owner->authDialogSecurityDataReady(answer);
}

void VLMVAuthDialogController::sshReady(bool passphrase) {
    VLSSHPasswordRequester* requester = qobject_cast<VLSSHPasswordRequester*>(m_content);
    if (!requester)
        return;
    requester->disableControls();
    m_connectButton->setEnabled(false);
    KSmartPtr<KMutableDictionary> answer = kNew<KMutableDictionary>();
    setText(answer, requester->password(), passphrase ? "sshPassphrase" : "sshPassword");
    answer->setObjectForKey(boolNumber(requester->isSaveCredentialsChecked()), KSTR("storeAuth"));
    m_useTheseCredentials = requester->isUseOnOtherComputersChecked();
    answer->setObjectForKey(boolNumber(m_useTheseCredentials), KSTR("useTheseCredentials"));
    hideDialog();
    KSmartPtr<VLQtMultiViewer> owner = m_owner;
    if (!owner)
        return;
    if (passphrase)
        owner->authDialogSSHKeyPassphraseReady(answer);
    else
        owner->authDialogSSHPasswordReady(answer);
}

void VLMVAuthDialogController::sshKeyPassphraseReadyAction() {
    logAction(kModule, this, "SSH key passphrase ready.");
    sshReady(true);
}

void VLMVAuthDialogController::sshPasswordReadyAction() {
    logAction(kModule, this, "SSH password ready.");
    sshReady(false);
}

void VLMVAuthDialogController::vlpDataReadyAction() {
    logAction(kModule, this, "vlp data ready.");
    VLVLPPasswordRequester* requester = qobject_cast<VLVLPPasswordRequester*>(m_content);
    if (!requester)
        return;
    requester->disableControls();
    m_connectButton->setEnabled(false);
    KSmartPtr<KMutableDictionary> answer = kNew<KMutableDictionary>();
    answer->setObjectForKey(KNumber::numberWithInt(requester->selectedAuthType()), KSTR("vlpSelectedAuthType"));
    setText(answer, requester->username(), "vlpUsername");
    setText(answer, requester->password(), "vlpPassword");
    answer->setObjectForKey(boolNumber(requester->storeAuth()), KSTR("storeAuth"));
    m_useTheseCredentials = requester->useTheseCredentials();
    answer->setObjectForKey(boolNumber(m_useTheseCredentials), KSTR("useTheseCredentials"));
    hideDialog();
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner)
        owner->authDialogVLPDataReady(answer);
}

void VLMVAuthDialogController::sessionSelectGuestAction() {
    logAction(kModule, this, "session select: ask for guest access.");
    VLSessionSelectRequester* requester = qobject_cast<VLSessionSelectRequester*>(m_content);
    KSmartPtr<KMutableDictionary> answer = kNew<KMutableDictionary>();
    answer->setObjectForKey(KNumber::falseNumber(), KSTR("useVirtual"));
    answer->setObjectForKey(boolNumber(requester && requester->isApplyToAllChecked()), KSTR("rememberSelection"));
    hideDialog();
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner)
        owner->authDialogSessionSelected(answer);
}

void VLMVAuthDialogController::sessionSelectVirtualAction() {
    logAction(kModule, this, "session select: virtual display.");
    VLSessionSelectRequester* requester = qobject_cast<VLSessionSelectRequester*>(m_content);
    KSmartPtr<KMutableDictionary> answer = kNew<KMutableDictionary>();
    answer->setObjectForKey(KNumber::trueNumber(), KSTR("useVirtual"));
    answer->setObjectForKey(boolNumber(requester && requester->isApplyToAllChecked()), KSTR("rememberSelection"));
    hideDialog();
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner)
        owner->authDialogSessionSelected(answer);
}

void VLMVAuthDialogController::vlpSessionSelected(KString* sessionID) {
    logAction(kModule, this, "vlp session selected [%s].", sessionID ? KString::UTF8String(sessionID) : "NULL");
    if (VLVLPSessionSelectRequester* requester = qobject_cast<VLVLPSessionSelectRequester*>(m_content))
        requester->disableButtons();
    KSmartPtr<KMutableDictionary> answer = kNew<KMutableDictionary>();
    if (sessionID)
        answer->setObjectForKey(sessionID, KSTR("selectedSessionID"));
    hideDialog();
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner)
        owner->authDialogVLPSessionSelected(answer);
}

void VLMVAuthDialogController::updateDialogSize(QWidget* widget) {
    if (!widget || !m_dialog)
        return;
    const int width = widget->width();
    widget->adjustSize();
    widget->setMinimumWidth(width);
    m_dialog->adjustSize();
}

void VLMVAuthDialogController::validateConnectButton(bool isValid) {
    if (m_connectButton)
        m_connectButton->setEnabled(isValid);
}
