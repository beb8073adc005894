/*
 * Runs one reusable dialog window through the steps of opening a connection: progress, errors,
 * credential questions, session choice and certificate questions. Each step re-labels and
 * re-connects the same two buttons, records its form name and close mode, and puts one content
 * widget between the status area and the buttons through installContent. When the user answers, a
 * slot reads the requester widget, packs the values into a dictionary under an "action" key and
 * passes it to the controller's dialogAction. Closing or cancelling goes to the controller's own
 * methods, chosen by the close mode. Typed user names are kept between questions to prefill a
 * later one.
 */
#include "dispatcher/VLQtInitDialog.h"

#include "KSSLCertificate.h"
#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLInitDialogController.h"
#include "entries/RFBServerSettings.h"
#include "requesters/VLPasswordRequester.h"
#include "requesters/VLRDPPasswordRequester.h"
#include "requesters/VLSSHPasswordRequester.h"
#include "requesters/VLSessionSelectRequesters.h"
#include "requesters/VLVLPPasswordRequester.h"
#include "system/KLocalize.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* kModule = "InitDialog";

// A null string becomes a null QString, so callers can pass optional texts without checking them
// first.
QString qText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

// The Security preferences' "Offer to save credentials by default": the requesters' save switch
// starts as it says.
bool savesByDefault() {
    // Read from the settings at each call, so a changed preference takes effect with the next
    // question.
    return KAppSettings::boolForKey(KAppSettings::defaultSettings().get(),
                                    KString::constantString("kVLSettingsKeySaveCredentialsByDefault").get());
}

// A temporary entry (a player's, one made from an address) is never saved, so its requesters
// offer no switch that would save its credentials.
bool offersSaving(RFBServerSettings* settings) {
    // Without settings saving is offered; only an entry whose flag is set turns it off.
    return !(settings && settings->boolForKey(KSTR("settings.doNotSaveSettings")));
}

}  // namespace

// Builds the window but does not show it; the first showProgress, showError or request call does
// that through installContent. The buttons get neither text nor slots here, since those depend on
// the form.
VLQtInitDialog::VLQtInitDialog(VLInitDialogController* controller, RFBServerSettings* settings)
    : m_controller(controller), m_settings(settings) {
    m_dialog = new QDialog();
    m_dialog->setObjectName(QStringLiteral("initDialog"));
    m_mainLayout = new QVBoxLayout(m_dialog);
    m_statusLabel = new QLabel(m_dialog);
    m_statusLabel->setObjectName(QStringLiteral("initDialogStatus"));
    m_actionButton = new QPushButton(m_dialog);
    m_actionButton->setObjectName(QStringLiteral("initDialogAction"));
    m_dismissButton = new QPushButton(m_dialog);
    m_dismissButton->setObjectName(QStringLiteral("initDialogDismiss"));
    logMessage(kModule, this, kLogDebug, "ctor.");
    m_dialog->setSizeGripEnabled(false);
    m_dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Adds the fixed-size hint and strips the context help button while keeping the other flags
    // the dialog already had.
    m_dialog->setWindowFlags((m_dialog->windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                             ~Qt::WindowContextHelpButtonHint);
    m_actionButton->setMinimumSize(128, 0);
    m_dismissButton->setMinimumSize(128, 0);
    // The name is copied once, so the titles and the computer name given to the session requester
    // keep this text even if the entry is renamed later.
    m_name = settings ? qText(settings->name()) : QString();
    m_dialog->setWindowTitle(m_name);
    m_dialog->setMinimumWidth(450);
    m_dialog->setWindowModality(Qt::NonModal);
    // Escape and the window's close button both end in rejected, which is how they reach the same
    // handling as the dismiss button.
    QObject::connect(m_dialog, &QDialog::rejected, this, &VLQtInitDialog::dialogRejectAction);
    m_mainLayout->setContentsMargins(10, 10, 10, 10);
    m_mainLayout->setSpacing(0);
    m_statusLabel->setAlignment(Qt::AlignHCenter);
    // The label and the 10 pixel gap under it share one widget, so hiding the status area removes
    // both from the layout at once.
    m_statusArea = new QWidget(m_dialog);
    QVBoxLayout* statusLayout = new QVBoxLayout(m_statusArea);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(0);
    statusLayout->addWidget(m_statusLabel, 0, Qt::AlignCenter);
    statusLayout->addSpacing(10);
    // The order in this layout matters: the status area is item 0, the spacing item 1 and the
    // button row item 2. installContent inserts at index 1 and so relies on the status area
    // staying first.
    m_mainLayout->addWidget(m_statusArea);
    m_mainLayout->addSpacing(16);
    QHBoxLayout* buttons = new QHBoxLayout();
    buttons->setSpacing(5);
    buttons->addStretch();
    buttons->addWidget(m_actionButton);
    buttons->addWidget(m_dismissButton);
    m_mainLayout->addLayout(buttons);
    m_dialog->adjustSize();
}

// The dialog has no parent, so it is released here together with its child widgets. It is
// disconnected first because closing a visible dialog emits rejected, which would call back into
// this object and the controller during destruction. deleteLater leaves the deletion to the event
// loop, so this also works when the destructor runs inside a signal of the dialog or one of its
// buttons.
VLQtInitDialog::~VLQtInitDialog() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    if (m_dialog) {
        m_dialog->disconnect(this);
        m_dialog->close();
        m_dialog->deleteLater();
    }
}

// Closes without telling the controller: with the connection gone, the rejected signal that
// close() causes finds no slot here. The window itself is kept, and showDialog or installContent
// connects it again.
void VLQtInitDialog::closeDialog() {
    m_dialog->disconnect(this);
    m_dialog->close();
    // Replaces the name of the last form, so a later cancelAction no longer takes a certificate
    // question to be open.
    m_form = "closed";
}

// Disconnecting before connecting keeps exactly one connection however often this is called. Two
// connections would run dialogRejectAction twice for a single Escape, and so report the cancel
// twice.
void VLQtInitDialog::showDialog() {
    QObject::disconnect(m_dialog, &QDialog::rejected, this, nullptr);
    QObject::connect(m_dialog, &QDialog::rejected, this, &VLQtInitDialog::dialogRejectAction);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

// Unlike closeDialog this emits no rejected and leaves form, content and connections as they are,
// so showDialog can bring the same question back.
void VLQtInitDialog::hideDialog() { m_dialog->hide(); }

// Every form connects its own slots to these shared buttons, so the previous ones must go first.
// Otherwise a click on Reconnect after a password question would also run that question's slot.
void VLQtInitDialog::prepareButtons() {
    m_actionButton->disconnect();
    m_dismissButton->disconnect();
}

// With a text the title reads like "Authentication: name"; with null it is the plain entry name.
// The text is the English key that gets localized, and the comment goes along with it to the
// lookup.
void VLQtInitDialog::setTitle(const char* text, const char* comment) {
    m_dialog->setWindowTitle(text ? klocalizeQString(text, comment) + QStringLiteral(": ") + m_name : m_name);
}

// Replaces the content between status area and buttons, resizes the dialog and shows it. It takes
// ownership of the widget and deletes the one before, so a caller must not use the old content
// afterwards. Null leaves the dialog without content.
void VLQtInitDialog::installContent(QWidget* widget) {
    // A requester puts the focus on its first field before it has a window; the field gets it
    // back once it sits in the dialog, so that what the user types goes there.
    QWidget* focus = widget ? widget->focusWidget() : nullptr;
    QObject::disconnect(m_dialog, &QDialog::rejected, this, nullptr);
    QObject::connect(m_dialog, &QDialog::rejected, this, &VLQtInitDialog::dialogRejectAction);
    // A bar that is not the new content is about to be deleted below, so setProgress must not
    // reach it any more. showProgress sets the member before it calls this, which is why its new
    // bar survives the test.
    if (widget != m_progressBar)
        m_progressBar = nullptr;
    if (m_content) {
        m_mainLayout->removeWidget(m_content);
        // The requester pointer is an alias of the content; it is cleared before the delete so
        // that securityDataReadyAction does not read a destroyed widget.
        if (m_content == m_requester)
            m_requester = nullptr;
        // Deleted at once rather than later, so that adjustSize below measures the dialog without
        // the old content.
        delete m_content;
        m_content = nullptr;
    }
    if (widget) {
        // A widget put into a shown dialog would only be shown from the event loop, after the
        // dialog took its size without it: it is shown here unless it was hidden on purpose.
        const bool shown = !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
        // setParent hides the widget as part of the move, which is why its visibility was read
        // before this call.
        widget->setParent(m_dialog);
        // Index 1 lies directly after the status area and before the spacing above the buttons.
        m_mainLayout->insertWidget(1, widget);
        if (shown)
            widget->show();
        // The action button already existed before the content, so without this the Tab key would
        // visit the buttons first. The order becomes content, action, dismiss.
        QWidget::setTabOrder(widget, m_actionButton);
        QWidget::setTabOrder(m_actionButton, m_dismissButton);
        m_content = widget;
    }
    // Return triggers the action button. The dismiss button loses autoDefault too, since it would
    // otherwise become the default as soon as it got the focus.
    m_actionButton->setDefault(true);
    m_dismissButton->setDefault(false);
    m_dismissButton->setAutoDefault(false);
    // Drops the cached size hints, so adjustSize works with the new content and not with the one
    // just removed.
    m_dialog->layout()->invalidate();
    m_dialog->adjustSize();
    // Wrapped text takes its height from the width the dialog really has, which its minimum
    // width may make wider than the width its size hint assumed.
    if (m_dialog->layout()->hasHeightForWidth())
        m_dialog->resize(m_dialog->width(), std::max(m_dialog->minimumHeight(),
                                                     m_dialog->layout()->totalHeightForWidth(m_dialog->width())));
    // The dialog is shown before the focus is set, so the field receives it in an active window.
    showDialog();
    // With null content focus is null as well, so the widget is not touched. The ancestor test
    // makes sure that the remembered field still belongs to the content.
    if (focus && m_content == widget && widget->isAncestorOf(focus))
        focus->setFocus(Qt::OtherFocusReason);
}

// Shows a status text with Cancel as the only button. It sets up the whole form, so it can follow
// any other one.
void VLQtInitDialog::showProgressLabel(const QString& label) {
    prepareButtons();
    m_form = "progress";
    m_actionButton->hide();
    m_dismissButton->setText(klocalizeQString("Cancel", nullptr));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialog::cancelAction);
    // Close mode 2 makes Escape and the window's close button act like Cancel; mode 1 makes them
    // act like Close. It must match the slot connected to the dismiss button.
    m_closeMode = 2;
    m_statusLabel->setText(label);
    m_statusArea->show();
    setTitle(nullptr, nullptr);
    // Removes the last question or error and, as the content is null, clears the progress bar
    // pointer too.
    installContent(nullptr);
}

// The label step comes first because it clears the content and the bar pointer. The new bar is
// then stored before installContent, which would otherwise reset the pointer and leave setProgress
// without effect.
void VLQtInitDialog::showProgress(const QString& text) {
    showProgressLabel(text);
    m_progressBar = new QProgressBar();
    m_progressBar->setObjectName(QStringLiteral("initDialogProgress"));
    m_progressBar->setValue(0);
    installContent(m_progressBar);
}

// Progress that arrives after the form has changed is dropped, as the bar is gone by then.
void VLQtInitDialog::setProgress(int32_t value) {
    if (m_progressBar)
        m_progressBar->setValue(value);
}

// Reconnect is offered only if the caller allows it; otherwise Close is the only way on, and
// Escape does the same through close mode 1.
void VLQtInitDialog::showError(const QString& text, bool allowReconnect) {
    prepareButtons();
    m_form = "error";
    if (allowReconnect) {
        m_actionButton->setText(klocalizeQString("Reconnect", "[qt] Init Dialog - button"));
        // A credential slot may have left the shared action button disabled after sending its
        // answer, so it is enabled again here.
        m_actionButton->setEnabled(true);
        m_actionButton->show();
        QObject::connect(m_actionButton, &QPushButton::clicked, this, &VLQtInitDialog::reconnectAction);
    } else {
        m_actionButton->hide();
    }
    m_dismissButton->setText(klocalizeQString("Close", "[qt] Init Dialog - button"));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialog::closeAction);
    m_closeMode = 1;
    m_statusLabel->setText(klocalizeQString("Error", "[qt] Init Dialog - label"));
    m_statusArea->show();
    setTitle(nullptr, nullptr);
    QLabel* block = new QLabel();
    block->setObjectName(QStringLiteral("initDialogErrorText"));
    // Plain text keeps markup characters in the message visible as typed instead of having the
    // label interpret them.
    block->setTextFormat(Qt::PlainText);
    block->setWordWrap(true);
    block->setText(text);
    installContent(block);
}

// Differs from showError in that Reconnect is offered in every case and the failure is named in
// the window title, with the status area hidden.
void VLQtInitDialog::showAuthError(const QString& text) {
    prepareButtons();
    m_form = "authError";
    m_actionButton->setText(klocalizeQString("Reconnect", "[qt] Init Dialog - button"));
    m_actionButton->setEnabled(true);
    m_actionButton->show();
    QObject::connect(m_actionButton, &QPushButton::clicked, this, &VLQtInitDialog::reconnectAction);
    m_dismissButton->setText(klocalizeQString("Close", "[qt] Init Dialog - button"));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialog::closeAction);
    m_closeMode = 1;
    m_statusArea->hide();
    setTitle("Authentication failed", "[qt] Init Dialog - label");
    QLabel* message = new QLabel();
    message->setObjectName(QStringLiteral("initDialogErrorText"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setText(text);
    installContent(message);
}

// Retry sends the session retry action, while Cancel, Escape and the close button all go to
// cancelAction.
void VLQtInitDialog::showDeclined() {
    prepareButtons();
    m_form = "declined";
    m_actionButton->setText(klocalizeQString("Retry", "[qt] Init Dialog - button"));
    m_actionButton->setEnabled(true);
    m_actionButton->show();
    QObject::connect(m_actionButton, &QPushButton::clicked, this, &VLQtInitDialog::sessionSelectRetryAction);
    m_dismissButton->setText(klocalizeQString("Cancel", nullptr));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialog::cancelAction);
    m_closeMode = 2;
    m_statusLabel->setText(klocalizeQString("Error", "[qt] Init Dialog - label"));
    QLabel* label =
        new QLabel(klocalizeQString("Your request was declined.", "[qt] Init Dialog - Session select declined"));
    label->setAlignment(Qt::AlignCenter);
    installContent(label);
}

// The frame of a question: its form, the action button with its text and slot, Cancel, and the
// title.
void VLQtInitDialog::askQuestion(const char* form, const char* actionText, void (VLQtInitDialog::*action)(),
                                 const char* title, const char* titleComment) {
    // The action button's enabled state is not set here and may still be off from the last answer.
    // Each caller has to settle it, either by enabling the button directly or through its
    // requester's validation.
    prepareButtons();
    m_form = form;
    m_actionButton->setText(klocalizeQString(actionText, "[qt] Init Dialog - button"));
    m_actionButton->show();
    QObject::connect(m_actionButton, &QPushButton::clicked, this, action);
    m_dismissButton->setText(klocalizeQString("Cancel", nullptr));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialog::cancelAction);
    m_closeMode = 2;
    m_statusArea->hide();
    setTitle(title, titleComment);
}

// The answer to this question is collected in securityDataReadyAction. Null settings or types are
// left out of the input instead of being stored as null.
void VLQtInitDialog::requestSecurityType(KArray* types) {
    askQuestion("vncPassword", "Connect", &VLQtInitDialog::securityDataReadyAction, "Authentication",
                "[qt] Init Dialog - label");
    m_actionButton->setEnabled(true);
    KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
    if (m_settings)
        input->setObjectForKey(m_settings, KSTR("kRequesterServerSettings"));
    if (types)
        input->setObjectForKey(types, KSTR("kRequesterAvailableTypes"));
    input->setObjectForKey(KNumber::numberWithBool(offersSaving(m_settings)),
                           KSTR("kRequesterShowSaveCredentialsSwitch"));
    input->setObjectForKey(KNumber::numberWithBool(savesByDefault()), KSTR("kRequesterSaveCredentialsSwitchState"));
    VLPasswordRequester* requester = new VLPasswordRequester(input);
    installContent(requester);
    // Set only after installContent, which compares the old pointer with the content it deletes
    // and clears it on a match.
    m_requester = requester;
}

// The action button is hidden because the requester brings its own two buttons, one for guest
// access and one for a virtual display. Their slots answer the controller directly, and the
// dismiss button still cancels.
void VLQtInitDialog::requestSessionSelect(KString* consoleUser, KString* userLoggingIn, bool wouldAsk,
                                          bool wouldLogin) {
    prepareButtons();
    m_form = "sessionSelect";
    m_actionButton->hide();
    m_dismissButton->setText(klocalizeQString("Cancel", "[qt] Init Dialog - button"));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialog::cancelAction);
    m_closeMode = 2;
    m_statusArea->hide();
    setTitle("Select session", "[qt] Init Dialog - label");
    KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
    if (consoleUser)
        input->setObjectForKey(consoleUser, KSTR("kSessionRequesterUserOnConsole"));
    if (userLoggingIn)
        input->setObjectForKey(userLoggingIn, KSTR("kSessionRequesterUserLoggingIn"));
    // The temporary byte array lives until the end of this statement, so its data pointer is valid
    // during the call.
    input->setObjectForKey(KString::stringWithUTF8String(m_name.toUtf8().constData()),
                           KSTR("kSessionRequesterComputerName"));
    input->setObjectForKey(KNumber::numberWithBool(wouldAsk), KSTR("kSessionRequesterWouldAsk"));
    input->setObjectForKey(KNumber::numberWithBool(wouldLogin), KSTR("kVLMVControllerRequestWouldLogin"));
    VLSessionSelectRequester* requester = new VLSessionSelectRequester(input);
    // These connections end with the requester, so unlike those of the shared buttons they need no
    // clearing by prepareButtons.
    QObject::connect(requester->shareButton(), &QPushButton::clicked, this, &VLQtInitDialog::sessionSelectGuestAction);
    QObject::connect(requester->loginButton(), &QPushButton::clicked, this,
                     &VLQtInitDialog::sessionSelectVirtualAction);
    installContent(requester);
    m_sessionRequester = requester;
}

void VLQtInitDialog::requestVLPAuth(KArray* types) {
    logMessage(kModule, this, kLogDebug, "requesting VLP auth type.");
    askQuestion("vunePassword", "Connect", &VLQtInitDialog::vlpDataReadyAction, "Authentication",
                "[qt] Init Dialog - label");
    m_actionButton->setEnabled(true);
    KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
    if (types)
        input->setObjectForKey(types, KSTR("kRequesterAvailableTypes"));
    // The name from an earlier answer is passed along, so that a repeated question can start with
    // it.
    if (m_rememberedUsername)
        input->setObjectForKey(m_rememberedUsername, KSTR("kRequesterOldUsername"));
    input->setObjectForKey(KNumber::numberWithBool(offersSaving(m_settings)),
                           KSTR("kRequesterShowSaveCredentialsSwitch"));
    input->setObjectForKey(KNumber::numberWithBool(savesByDefault()), KSTR("kRequesterSaveCredentialsSwitchState"));
    VLVLPPasswordRequester* requester = new VLVLPPasswordRequester(input);
    QObject::connect(requester, &VLPasswordRequesterForm::validateControls, this,
                     &VLQtInitDialog::validateConnectButton);
    installContent(requester);
    m_vlpRequester = requester;
    // Runs after the signal was connected, so the result of this first check can set the action
    // button to fit the initial fields.
    requester->validate();
}

// Picking a session is itself the answer: the requester's signal carries the ID to
// vlpSessionSelected, so no action button is needed.
void VLQtInitDialog::requestVLPSessionSelect(KArray* sessions) {
    logMessage(kModule, this, kLogDebug, "requesting VLP session select.");
    prepareButtons();
    m_form = "vuneSessionSelect";
    m_actionButton->hide();
    m_dismissButton->setText(klocalizeQString("Cancel", "[qt] Init Dialog - button"));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialog::cancelAction);
    m_closeMode = 2;
    m_statusArea->hide();
    setTitle("Select session", "[qt] Init Dialog - label");
    VLVLPSessionSelectRequester* requester = new VLVLPSessionSelectRequester(sessions);
    QObject::connect(requester, &VLVLPSessionSelectRequester::sessionSelected, this,
                     &VLQtInitDialog::vlpSessionSelected);
    installContent(requester);
    m_vlpSessionRequester = requester;
}

// Without a requester there is nothing to read, so the click does nothing.
void VLQtInitDialog::vlpDataReadyAction() {
    logAction(kModule, this, "VLP auth data ready.");
    if (!m_vlpRequester)
        return;
    // Fields and button are locked before the controller is called, so the same answer cannot be
    // sent twice by a second click.
    m_vlpRequester->disableControls();
    m_actionButton->setEnabled(false);
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(KNumber::numberWithInt(kVLInitDialogActionVUNECredentials), KSTR("action"));
    reply->setObjectForKey(KNumber::numberWithInt(m_vlpRequester->selectedAuthType()), KSTR("selectedAuthType"));
    reply->setObjectForKey(KNumber::numberWithBool(m_vlpRequester->storeAuth()), KSTR("storeAuth"));
    // A null password or user name is left out of the reply, so the receiver has to expect these
    // keys to be absent.
    if (KSmartPtr<KString> password = m_vlpRequester->password())
        reply->setObjectForKey(password, KSTR("password"));
    if (KSmartPtr<KString> username = m_vlpRequester->username()) {
        reply->setObjectForKey(username, KSTR("username"));
        // Replaced only by a name that was really given, so an answer without one keeps the
        // earlier name. The member is shared with the RDP question, which prefills from it too.
        m_rememberedUsername = username;
    }
    // Comes last, when the reply is complete and the controls are locked, as the controller may
    // move on to another form from here.
    m_controller->dialogAction(reply);
}

void VLQtInitDialog::vlpSessionSelected(KString* sessionID) {
    logAction(kModule, this, "VLP session selected.");
    if (m_vlpSessionRequester)
        m_vlpSessionRequester->disableButtons();
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(KNumber::numberWithInt(kVLInitDialogActionVUNESession), KSTR("action"));
    // A null ID still sends the action, just without this key.
    if (sessionID)
        reply->setObjectForKey(sessionID, KSTR("sessionID"));
    m_controller->dialogAction(reply);
}

// Builds rich text, so the reason and the field values are escaped: a subject such as "<b>x"
// appears literally and cannot change the layout of the question.
QString VLQtInitDialog::certificateHTML(KDictionary* fields, const QString& reason) {
    struct Row {
        const char* key;
        const char* title;
    };
    const Row rows[] = {{"subject", "Issued to:"}, {"issuer", "Issued by:"}, {"fingerprint", "Fingerprint:"}};
    QString html =
        QStringLiteral("<p><b>") +
        klocalizeQString("The certificate of this server could not be verified.", "[qt] Init Dialog - certificate") +
        QStringLiteral("</b></p><p>") + reason.toHtmlEscaped() + QStringLiteral("</p><table>");
    for (const Row& row : rows) {
        KString* value = fields ? kQueryClass<KString>(fields->objectForKey(KSTR(row.key))) : nullptr;
        // A field that is missing, or not available as a string, loses its whole row instead of
        // showing an empty one.
        if (!value)
            continue;
        html += QStringLiteral("<tr><td>") + klocalizeQString(row.title, "[qt] Init Dialog - certificate") +
                QStringLiteral("</td><td>") + qText(value).toHtmlEscaped() + QStringLiteral("</td></tr>");
    }
    return html + QStringLiteral("</table>");
}

void VLQtInitDialog::requestCertificateAcceptance(KDictionary* fields, const QString& reason) {
    // cancelAction compares this form name to tell the controller that the certificate was
    // refused, so the two places must change together.
    askQuestion("certificate", "Accept", &VLQtInitDialog::certificateAcceptedAction, "Certificate",
                "[qt] Init Dialog - windows title");
    m_actionButton->setEnabled(true);
    QLabel* block = new QLabel();
    block->setObjectName(QStringLiteral("initDialogCertificate"));
    block->setTextFormat(Qt::RichText);
    block->setWordWrap(true);
    block->setText(certificateHTML(fields, reason));
    installContent(block);
}

// Serves both the server and the gateway question. The flag selects the form name, the title and
// which remembered user name applies, so a gateway login does not overwrite the server's. The
// second string is not used.
void VLQtInitDialog::requestRDPAuth(KString* user, KString*, KString* domain, bool gateway, bool save) {
    logMessage(kModule, this, kLogDebug, gateway ? "requesting RDP gateway auth." : "requesting RDP auth.");
    askQuestion(gateway ? "rdpGatewayPassword" : "rdpPassword", "Connect", &VLQtInitDialog::rdpAuthDataReadyAction,
                gateway ? "RDP Gateway Authentication" : "RDP Authentication", "[qt] Init Dialog - label");
    KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
    KString* remembered = gateway ? m_rememberedGatewayUsername.get() : m_rememberedUsername.get();
    // A name typed earlier wins over the one passed in: with "anna" passed and "bob" remembered,
    // the field is given "bob". With neither, the key is left out.
    if (KString* username = remembered ? remembered : user)
        input->setObjectForKey(username, KSTR("kRequesterRDPUsername"));
    if (domain)
        input->setObjectForKey(domain, KSTR("kRequesterRDPDomain"));
    input->setObjectForKey(KNumber::numberWithBool(gateway), KSTR("kRequesterRDPIsGateway"));
    // The save switch starts from the caller's value here, not from the general preference the
    // other credential questions use.
    input->setObjectForKey(KNumber::numberWithBool(save), KSTR("kRequesterSaveCredentialsSwitchState"));
    input->setObjectForKey(KNumber::numberWithBool(offersSaving(m_settings)),
                           KSTR("kRequesterShowSaveCredentialsSwitch"));
    VLRDPPasswordRequester* requester = new VLRDPPasswordRequester(input);
    QObject::connect(requester, &VLRDPPasswordRequester::validated, this, &VLQtInitDialog::validateConnectButton);
    // Connected first, validated second: askQuestion did not set the button's enabled state, so it
    // has to come from this check.
    requester->validate();
    installContent(requester);
    m_rdpRequester = requester;
}

// One requester serves passwords and key passphrases. The flag chooses the wording and the slot,
// and with it the action number under which the answer is sent.
void VLQtInitDialog::requestSSHPassword(bool passphrase) {
    logMessage(kModule, this, kLogDebug, passphrase ? "requesting SSH key passphrase." : "requesting SSH password.");
    askQuestion(passphrase ? "sshPassphrase" : "sshPassword", "Connect",
                passphrase ? &VLQtInitDialog::sshKeyPassphraseReadyAction : &VLQtInitDialog::sshPasswordReadyAction,
                "SSH authentication", "[qt] Init Dialog - label");
    KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
    input->setObjectForKey(KNumber::numberWithBool(passphrase), KSTR("kRequesterSHHIsKeyPassphrase"));
    input->setObjectForKey(KNumber::numberWithBool(savesByDefault()), KSTR("kRequesterSaveCredentialsSwitchState"));
    VLSSHPasswordRequester* requester = new VLSSHPasswordRequester(input);
    QObject::connect(requester, &VLSSHPasswordRequester::validated, this, &VLQtInitDialog::validateConnectButton);
    requester->validate();
    installContent(requester);
    m_sshRequester = requester;
}

// Describes the certificate as HTML. A null certificate gives the same page with empty names, a
// key size of 0 and only "..." as key data.
QString VLQtInitDialog::rdpCertificateHTML(KSSLCertificate* certificate) {
    KSmartPtr<KString> subject = certificate ? certificate->subjectCommonName() : nullptr;
    KSmartPtr<KString> issuer = certificate ? certificate->issuerCommonName() : nullptr;
    KSmartPtr<KString> fingerprint = certificate ? certificate->fingerprint() : nullptr;
    KSmartPtr<KData> key = certificate ? certificate->publicKeyData() : nullptr;
    const uint64_t keyLength = key ? key->length() : 0;
    QString keyText;
    const uint8_t* bytes = key ? static_cast<const uint8_t*>(key->bytes()) : nullptr;
    // Shows at most the first 25 bytes as two hex digits each, joined by colons: the bytes 10, 255
    // and 3 become "0a:ff:03". The null test on the data pointer comes first, so an absent key
    // skips the loop.
    for (uint64_t i = 0; bytes && i < keyLength && i < 25; ++i)
        keyText += (i ? QStringLiteral(":") : QString()) + QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
    keyText += QStringLiteral("...");
    const QString subjectText = qText(subject).toHtmlEscaped();
    // Only a certificate that names itself as its issuer is called self-signed.
    const bool selfSigned = subject && issuer && KString::stringsEqual(subject, issuer);
    // Each arg call belongs to its own literal, so the numbering starts at %1 twice. The second
    // call fills all five places in one pass, so a "%2" inside a certificate name is not taken for
    // a placeholder.
    return QStringLiteral("\n<center>\n<b>%1</b><br>\n").arg(subjectText) +
           (selfSigned ? QStringLiteral("<small>Self signed root certificate.</small><br>\n") : QString()) +
           QStringLiteral("<hr/>\n<b >Subject Name</b><br>\n<b>Common Name: </b>%1<br>\n<hr/>\n"
                          "<b >Issuer Name</b><br>\n<b>Common Name: </b>%2<br>\n<hr/>\n"
                          "<b>FingerPrints</b><br>%3\n<hr/>\n<b>Public Key Info</b><br>\n"
                          "<b>Key Size (bytes): </b>%4<br>\n<b>Key Data</b><br>%5\n")
               .arg(subjectText, qText(issuer).toHtmlEscaped(), qText(fingerprint).toHtmlEscaped(),
                    QString::number(qulonglong(keyLength)), keyText);
}

void VLQtInitDialog::requestRDPCertificateAcceptance(KString* host, KSSLCertificate* certificate, bool changed) {
    logMessage(kModule, this, kLogDebug, "requesting RDP certificate acceptance, changed %d.", int(changed));
    // A changed certificate gets its own form name and a stronger question, but the same accept
    // slot. cancelAction knows both names.
    askQuestion(changed ? "rdpCertificateChanged" : "rdpCertificate", "Accept",
                &VLQtInitDialog::rdpCertificateAcceptedAction, "RDP Certificate", "[qt] Init Dialog - windows title");
    m_actionButton->setEnabled(true);
    // One container holds icon, question and details, because installContent manages a single
    // widget; deleting it removes all of them.
    QWidget* content = new QWidget();
    QVBoxLayout* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    QLabel* icon = new QLabel(content);
    icon->setPixmap(QPixmap(QStringLiteral(":/VelmoraIcon/Velmora_4_48x48x32.png")));
    header->addWidget(icon);
    const QString question =
        changed
            ? klocalizeQString("The certificate for host '%1' has changed since it was last accepted. Someone may be "
                               "intercepting the connection. Do you want to continue?",
                               "[qt] Init Dialog - label")
            : klocalizeQString("The certificate for host '%1' cannot be verified back to the root certificate. Do "
                               "you want to continue?",
                               "[qt] Init Dialog - label");
    // The host is inserted after localization, so translations have to keep the %1. With the plain
    // text format below, markup in a host name is shown literally.
    QLabel* label = new QLabel(question.arg(qText(host)), content);
    label->setObjectName(QStringLiteral("initDialogCertificateQuestion"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setMinimumWidth(160);
    header->addWidget(label);
    layout->addLayout(header);
    QTextBrowser* details = new QTextBrowser(content);
    details->setObjectName(QStringLiteral("initDialogCertificateDetails"));
    details->setMinimumSize(422, 355);
    details->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    details->setHtml(rdpCertificateHTML(certificate));
    layout->addWidget(details);
    installContent(content);
}

// ---- Slots.

void VLQtInitDialog::answer(int32_t action) {
    // For answers that consist of the action number alone, such as reconnect, accept or retry.
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(KNumber::numberWithInt(action), KSTR("action"));
    m_controller->dialogAction(reply);
}

void VLQtInitDialog::dialogRejectAction() {
    logAction(kModule, this, "dialog reject, close action value [%d].", m_closeMode);
    // Any other close mode does nothing, so a form that sets none would keep the mode of the form
    // before it.
    if (m_closeMode == 2)
        cancelAction();
    else if (m_closeMode == 1)
        closeAction();
}

void VLQtInitDialog::closeAction() { m_controller->closeAction(); }

void VLQtInitDialog::cancelAction() {
    // Cancel, Escape and the window's close button all refuse a certificate that is asked about.
    const std::string form = m_form ? m_form : "";
    // The form name is compared by its characters, not by its pointer. The refusal is reported
    // before the general cancel, so the controller learns of it while the question is still the
    // current step.
    if (form == "certificate" || form == "rdpCertificate" || form == "rdpCertificateChanged")
        m_controller->certificateRefused();
    m_controller->cancelAction();
}

void VLQtInitDialog::reconnectAction() {
    logAction(kModule, this, "reconnect.");
    answer(kVLInitDialogActionReconnect);
}

void VLQtInitDialog::securityDataReadyAction() {
    logAction(kModule, this, "security data ready.");
    // installContent clears this pointer when the form is replaced, so a click without its
    // requester sends nothing.
    if (!m_requester)
        return;
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(KNumber::numberWithInt(kVLInitDialogActionVNCCredentials), KSTR("action"));
    // The password and user name keys appear only if the requester returns them, while storeAuth
    // and the security type are in every reply.
    reply->setObjectForKey(KNumber::numberWithBool(m_requester->storeAuth()), KSTR("storeAuth"));
    if (KSmartPtr<KString> password = m_requester->password())
        reply->setObjectForKey(password, KSTR("password"));
    if (KSmartPtr<KString> username = m_requester->username())
        reply->setObjectForKey(username, KSTR("username"));
    reply->setObjectForKey(KNumber::numberWithInt(m_requester->selectedSecurityType()), KSTR("selectedSecurityType"));
    m_controller->dialogAction(reply);
}

void VLQtInitDialog::certificateAcceptedAction() {
    logAction(kModule, this, "certificate accepted.");
    answer(kVLInitDialogActionCertificateAccepted);
}

void VLQtInitDialog::rdpAuthDataReadyAction() {
    logAction(kModule, this, "RDP auth data ready.");
    if (!m_rdpRequester)
        return;
    m_rdpRequester->disableControls();
    m_actionButton->setEnabled(false);
    // The requester itself says which question it was, so one slot serves both and picks the
    // action number and the remembered name from it.
    const bool gateway = m_rdpRequester->isGateway();
    KSmartPtr<KString> username = m_rdpRequester->username();
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(
        KNumber::numberWithInt(gateway ? kVLInitDialogActionGatewayCredentials : kVLInitDialogActionRDPCredentials),
        KSTR("action"));
    if (username)
        reply->setObjectForKey(username, KSTR("username"));
    if (KSmartPtr<KString> password = m_rdpRequester->password())
        reply->setObjectForKey(password, KSTR("password"));
    if (KSmartPtr<KString> domain = m_rdpRequester->domain())
        reply->setObjectForKey(domain, KSTR("domain"));
    reply->setObjectForKey(KNumber::numberWithBool(m_rdpRequester->isSaveCredentialsChecked()), KSTR("storeAuth"));
    (gateway ? m_rememberedGatewayUsername : m_rememberedUsername) = username;
    // The name is remembered before this call, so that a question raised by the controller in
    // response already finds it.
    m_controller->dialogAction(reply);
}

void VLQtInitDialog::sshKeyPassphraseReadyAction() {
    logAction(kModule, this, "SSH key passphrase ready.");
    sshAnswer(kVLInitDialogActionSSHPassphrase);
}

void VLQtInitDialog::sshPasswordReadyAction() {
    logAction(kModule, this, "SSH password ready.");
    sshAnswer(kVLInitDialogActionSSHPassword);
}

// Shared by both SSH slots, which differ only in the action number. As with the other credentials,
// the controls are locked before the reply goes out, and a null password leaves its key out.
void VLQtInitDialog::sshAnswer(int32_t action) {
    if (!m_sshRequester)
        return;
    m_sshRequester->disableControls();
    m_actionButton->setEnabled(false);
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(KNumber::numberWithInt(action), KSTR("action"));
    if (KSmartPtr<KString> password = m_sshRequester->password())
        reply->setObjectForKey(password, KSTR("password"));
    reply->setObjectForKey(KNumber::numberWithBool(m_sshRequester->isSaveCredentialsChecked()), KSTR("storeAuth"));
    m_controller->dialogAction(reply);
}

// Sends the same action number as certificateAcceptedAction, so the controller cannot tell the two
// kinds of certificate question apart by the reply alone.
void VLQtInitDialog::rdpCertificateAcceptedAction() {
    logAction(kModule, this, "RDP certificate accepted.");
    answer(kVLInitDialogActionCertificateAccepted);
}

// Receives the check results of the VLP, RDP and SSH requesters, so Connect can be pressed only
// while the fields count as valid.
void VLQtInitDialog::validateConnectButton(bool isValid) { m_actionButton->setEnabled(isValid); }

// The requester's buttons are locked first, so that guest access and a virtual display cannot both
// be requested. The answer is sent even if no requester is left.
void VLQtInitDialog::sessionSelectGuestAction() {
    logAction(kModule, this, "session select: ask for guest access.");
    if (m_sessionRequester)
        m_sessionRequester->disableControls();
    answer(kVLInitDialogActionSessionGuest);
}

void VLQtInitDialog::sessionSelectVirtualAction() {
    logAction(kModule, this, "session select: virtual display.");
    if (m_sessionRequester)
        m_sessionRequester->disableControls();
    answer(kVLInitDialogActionSessionVirtual);
}

// Reached from the Retry button of showDeclined, where the session requester has already been
// replaced by the message, so there are no controls to lock.
void VLQtInitDialog::sessionSelectRetryAction() {
    logAction(kModule, this, "session select: retry.");
    answer(kVLInitDialogActionSessionRetry);
}
