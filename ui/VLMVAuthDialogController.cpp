/*
 * Asks the user, in one reusable dialog, for what a multi-viewer session needs before it can go
 * on, and hands the answer to the owning viewer. A show method prepares the dialog, showRequest
 * turns the request into a form, and setContent places that form and switches the owner's renderer
 * view off. The answer comes back through Connect or from the form itself, is matched against the
 * remembered request type, and reaches the owner after the dialog is hidden and the renderer view
 * is on again. Cancel, Skip, Cancel all and Close share one slot that reads the button's action
 * property. Dialog, buttons and content are replaced together, so pointers to them hold only until
 * the next cleanup.
 */
#include "VLMVAuthDialogController.h"

#include "VLQtMultiViewer.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLMultiViewerRequests.h"
#include "requesters/VLRequestForm.h"
#include "requesters/VLSessionSelectRequesters.h"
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

// The values are stored as a dynamic property on the buttons. None of them is 0, because a missing
// property reads as 0 in buttonAction and must fall through to its default case.
enum ButtonAction : int { kActionCancel = 2, kActionClose = 3, kActionSkip = 4, kActionCancelAll = 5 };

QString qText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

// Gives null when there is no request, no "name" entry or an entry of another class. The result is
// a borrowed pointer: the temporary reference ends here, so the string lives on through the
// request dictionary.
KString* requestName(KDictionary* request) {
    return request ? kQueryClass<KString>(request->objectForKey(KSTR("name")).get()) : nullptr;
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

// Can be called at any time, as it returns at once when there is no dialog. The labels, buttons
// and content are children of the dialog and go with it, so each pointer to them is cleared here
// rather than deleted.
void VLMVAuthDialogController::cleanupDialog() {
    if (!m_dialog)
        return;
    logMessage(kModule, this, kLogDebug, "cleaning dialog {%p}.", static_cast<void*>(m_dialog));
    // Cut first, so that the old dialog can't report a rejection to this controller while it waits
    // for deletion.
    m_dialog->disconnect(this);
    // Deferred, because a new dialog may be requested from within a slot of one of this dialog's
    // own buttons, and deleting the sender during its signal would crash.
    m_dialog->deleteLater();
    m_dialog = nullptr;
    m_layout = nullptr;
    m_label = nullptr;
    m_content = nullptr;
    m_skipButton = m_cancelAllButton = m_connectButton = m_cancelButton = nullptr;
}

// Builds the empty frame: heading row, spacer and button row, with no content and nothing shown
// yet. An earlier dialog is dropped first, so at most one is current. The texts of Connect and
// Cancel, and Cancel's action, are left to showRequest and showError, since they depend on what is
// shown.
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
    // At this point the spacer has layout index 1. setContent and showError insert the content at
    // 1, which pushes the spacer down between content and buttons; changing the number of items
    // above it would misplace the content.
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
    // Skip and Cancel all make sense with several requests waiting; setContent and
    // setManyRequestsPending reveal them.
    m_skipButton->hide();
    m_cancelAllButton->hide();

    m_dialog->setSizeGripEnabled(false);
    m_dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Asks for the thin fixed-size frame on Windows and takes the "?" help button off the title
    // bar.
    m_dialog->setWindowFlags((m_dialog->windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                             ~Qt::WindowContextHelpButtonHint);
    m_dialog->setMinimumSize(450, 0);
    m_dialog->setWindowModality(Qt::NonModal);

    // QDialog emits rejected for Escape as well as for closing the window, so both end up in
    // dialogRejectAction.
    connect(m_dialog, &QDialog::rejected, this, &VLMVAuthDialogController::dialogRejectAction);
    // Connect is left out because its meaning changes with the request; showRequest connects it
    // each time.
    for (QPushButton* button : {m_cancelButton, m_skipButton, m_cancelAllButton})
        connect(button, &QPushButton::clicked, this, &VLMVAuthDialogController::buttonAction);
}

// Swaps the content widget and shows the dialog. The widget passes into the dialog's ownership
// through the layout, and the previous one is deleted here. With modal set, the call returns after
// the dialog has been closed; otherwise it returns at once and the answer arrives through signals.
void VLMVAuthDialogController::setContent(QWidget* widget, bool modal) {
    if (m_content) {
        m_layout->removeWidget(m_content);
        delete m_content;
        m_content = nullptr;
    }
    m_content = widget;
    m_layout->insertWidget(1, widget);
    // The Tab key goes from the content to Connect and then to Cancel.
    QWidget::setTabOrder(widget, m_connectButton);
    QWidget::setTabOrder(m_connectButton, m_cancelButton);
    m_skipButton->setVisible(m_manyRequestsPending);
    m_cancelAllButton->setVisible(m_manyRequestsPending);
    m_connectButton->setDefault(true);
    m_cancelButton->setDefault(false);
    // Push buttons in a QDialog are auto-default, so Cancel would become the Enter button as soon
    // as it had the focus. Turning that off leaves Enter with Connect.
    m_cancelButton->setAutoDefault(false);
    m_dialog->adjustSize();
    // Makes room when the dialog came out lower than the content wants. With a hint of 300x200 and
    // a dialog 150 high, it asks for 320x350, and the minimum width of 450 set in createDialog
    // then widens that to 450x350.
    const QSize hint = widget->sizeHint();
    if (m_dialog->height() < hint.height())
        m_dialog->resize(hint.width() + 20, m_dialog->height() + hint.height());
    // Counterpart of enableRendererView in hideDialog and closeDialog: the view stays disabled for
    // as long as the dialog is up.
    if (m_owner)
        m_owner->disableRendererView();
    if (modal)
        m_dialog->exec();
    else
        m_dialog->show();
}

// Turns the raw dictionary into a typed request, builds its form, wires form and Connect button,
// and shows the result without blocking. A request that gives no typed form of itself leaves the
// dialog as it was. Needs an existing dialog, which is why the callers create one first.
void VLMVAuthDialogController::showRequest(int32_t type, KDictionary* request) {
    KSmartPtr<VLSessionRequest> typed = VLMultiViewerRequests::typedRequestFor(type, request);
    if (!typed) {
        logMessage(kModule, this, kLogWarn, "a request without anything to show.");
        return;
    }
    // Remembered for the way back: connectAction and formAnswered choose their route by the type,
    // and takeCredentials and takeChoice refuse an answer for another type.
    m_shown = typed;
    m_shownType = type;
    m_label->hide();
    m_cancelButton->setText(klocalizeQString("Cancel", ""));
    m_cancelButton->setProperty(kActionProperty, int(kActionCancel));
    const QString name = qText(requestName(request));
    // A request titled "Password" for the name "lab" gives "Password: lab"; without a title the
    // name stands alone.
    m_dialog->setWindowTitle(
        typed->title() ? klocalizeQString(typed->title(), typed->titleComment()) + QStringLiteral(": ") + name : name);
    // The dialog may be reused for a second request. Without this, the connection made for the
    // first one would remain and a single click would run connectAction twice.
    m_connectButton->disconnect();

    VLRequestForm::Hooks hooks;
    // The tunnel's secret is sent as typed: Connect stays enabled.
    // The form may outlive this controller until Qt deletes the dialog.
    QPointer<VLMVAuthDialogController> self(this);
    if (typed->style() != VLRequesterStyle::Secret)
        hooks.validated = [self](bool valid) {
            if (self)
                self->validateConnectButton(valid);
        };
    hooks.answered = [self](const VLSessionAnswer& answer) {
        if (self)
            self->formAnswered(answer);
    };
    hooks.resized = [self](QWidget* widget) {
        if (self)
            self->updateDialogSize(widget);
    };
    VLRequestForm::Options options;
    options.offersSharing = typed->sharing() != VLRequestSharing::None;
    // The switch starts on only for requests that share credentials, and then as the user left it
    // in the last answer. A request with another kind of sharing starts off even if
    // m_useTheseCredentials is true.
    options.sharingState = typed->sharing() == VLRequestSharing::Credentials && m_useTheseCredentials;
    options.checksEveryForm = true;
    VLRequestForm* form = VLRequestForm::make(typed, nullptr, name, std::move(hooks), options);
    // The dialog is not brought up in this case, as setContent is not reached.
    if (!form) {
        logMessage(kModule, this, kLogWarn, "no form for the request [%s].", typed->form().c_str());
        return;
    }
    m_form = form;
    if (typed->actionText()) {
        m_connectButton->setText(klocalizeQString(typed->actionText(), "[qt] Init Dialog - button"));
        m_connectButton->setEnabled(true);
        m_connectButton->show();
        connect(m_connectButton, &QPushButton::clicked, this, &VLMVAuthDialogController::connectAction);
    } else {
        // The form answers by itself.
        m_connectButton->hide();
    }
    // Comes after setEnabled(true) above, so that a verdict delivered through the validated hook
    // has the last word on the button.
    form->validate();
    setContent(form->widget(), false);
}

// Starts from a fresh dialog, as do the session select and the general request. The SSH and VLP
// requests keep an existing dialog and merely replace its content.
void VLMVAuthDialogController::showSecurityType(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting security type.");
    createDialog();
    showRequest(kMultiViewerRequestSecurity, request);
}

void VLMVAuthDialogController::showSessionSelect(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting session select.");
    createDialog();
    showRequest(kMultiViewerRequestSessionSelect, request);
}

void VLMVAuthDialogController::showSSHKeyPassphrase(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting SSH key passphrase.");
    if (!m_dialog)
        createDialog();
    showRequest(kMultiViewerRequestSSHKeyPassphrase, request);
}

void VLMVAuthDialogController::showSSHPassword(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting SSH password.");
    if (!m_dialog)
        createDialog();
    showRequest(kMultiViewerRequestSSHPassword, request);
}

void VLMVAuthDialogController::showVLPAuthType(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting VLP auth type.");
    if (!m_dialog)
        createDialog();
    showRequest(kMultiViewerRequestVLPAuth, request);
}

void VLMVAuthDialogController::showVLPSessionSelect(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting VLP session select.");
    if (!m_dialog)
        createDialog();
    if (KArray* sessions = request ? kQueryClass<KArray>(request->objectForKey(KSTR("sessions")).get()) : nullptr)
        logObjectDescription(kModule, this, kLogDebug, sessions);
    showRequest(kMultiViewerRequestVLPSessionSelect, request);
}

void VLMVAuthDialogController::showSessionRequest(KDictionary* request) {
    logMessage(kModule, this, kLogDebug, "requesting an answer.");
    createDialog();
    showRequest(kMultiViewerRequestOther, request);
}

// Shows the message in a fresh dialog and blocks until it is closed. Connect, Skip and Cancel all
// are hidden, and the Cancel button becomes Close with an action of its own, so that buttonAction
// can ask the owner whether the renderer failed.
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
    // Decides between a centred line and a left-aligned, wrapped text with side margins. In a
    // dialog 450 wide, 411 is available: a text 410 wide still fits, one 411 wide does not.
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
    // A fitting label of 300x20 gives the lower limits, 400x110. A wrapped one of 420x60 gives
    // 460x160, the extra 100 leaving height for the buttons and margins.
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
    // Runs a nested event loop. hideDialog, called by the Close button's slot, ends it, since
    // hiding a QDialog leaves exec.
    m_dialog->exec();
}

// Stores the flag for the next setContent and also updates a dialog that is already up, so the
// count of waiting requests may change while the user is answering.
void VLMVAuthDialogController::setManyRequestsPending(bool many) {
    m_manyRequestsPending = many;
    if (m_skipButton)
        m_skipButton->setVisible(many);
    if (m_cancelAllButton)
        m_cancelAllButton->setVisible(many);
}

// Takes the dialog away without giving the owner an answer, unlike a cancel by the user.
void VLMVAuthDialogController::closeDialog() {
    if (!m_dialog)
        return;
    logMessage(kModule, this, kLogDebug, "closing auth dialog.");
    // Closing a visible QDialog rejects it. If the signal were still connected, dialogRejectAction
    // would run and report a cancel nobody chose.
    m_dialog->disconnect(this);
    for (QPushButton* button : {m_skipButton, m_cancelAllButton, m_connectButton, m_cancelButton})
        if (button)
            button->disconnect(this);
    // The view was disabled when the dialog was shown, so a dialog already hidden has nothing to
    // give back here.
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

// Escape and the window's close button act as a click on Cancel. The click works on a hidden
// button too, and buttonAction then reads whether it currently means Cancel or Close.
void VLMVAuthDialogController::dialogRejectAction() {
    logAction(kModule, this, "dialog reject.");
    hideDialog();
    if (m_cancelButton)
        m_cancelButton->click();
}

void VLMVAuthDialogController::buttonAction() {
    QObject* from = sender();
    // Gives 0 when the slot was not called by a signal or the sender carries no action; the dialog
    // is then hidden and the owner hears nothing.
    const int action = from ? from->property(kActionProperty).toInt() : 0;
    // Must come before the owner is told: it may show the next request during the call, and hiding
    // afterwards would take that one away.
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
        // Closing an error message has two outcomes: after a renderer failure the owner closes,
        // otherwise it counts as a cancelled request.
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

// Runs on Connect. Types in the table go to a slot that sends the owner a dictionary through a
// call of its own; a type without a row, such as kMultiViewerRequestOther, continues below and is
// sent as a VLSessionAnswer through answerShown.
void VLMVAuthDialogController::connectAction() {
    if (!m_form || !m_shown)
        return;
    // The kinds whose Connect has a named answer of its own.
    using ConnectSlot = void (VLMVAuthDialogController::*)();
    static const struct {
        int32_t type;
        ConnectSlot slot;
    } kAuthDialogConnectSlots[] = {
        {kMultiViewerRequestSecurity, &VLMVAuthDialogController::securityDataReadyAction},
        {kMultiViewerRequestSSHKeyPassphrase, &VLMVAuthDialogController::sshKeyPassphraseReadyAction},
        {kMultiViewerRequestSSHPassword, &VLMVAuthDialogController::sshPasswordReadyAction},
        {kMultiViewerRequestVLPAuth, &VLMVAuthDialogController::vlpDataReadyAction},
    };
    for (const auto& entry : kAuthDialogConnectSlots)
        if (entry.type == m_shownType) {
            (this->*entry.slot)();
            // The slot has already taken the answer, so going on would send it a second time.
            return;
        }
    logAction(kModule, this, "%s ready.", m_shown->form().c_str());
    // The answer is read before the form goes inert.
    const VLSessionAnswer answer = m_form->answer();
    m_form->disableControls();
    m_connectButton->setEnabled(false);
    answerShown(answer);
}

// Receives answers from forms that finish without Connect. Session selections go through their own
// actions, and other types go straight to answerShown.
void VLMVAuthDialogController::formAnswered(const VLSessionAnswer& answer) {
    switch (m_shownType) {
    case kMultiViewerRequestSessionSelect:
        // The two session select actions take no arguments, so the answer is passed through these
        // members and picked up by shownChoice.
        m_formAnswer = answer;
        m_hasFormAnswer = true;
        if (answer.ownSession)
            sessionSelectVirtualAction();
        else
            sessionSelectGuestAction();
        m_hasFormAnswer = false;
        break;
    case kMultiViewerRequestVLPSessionSelect:
        vlpSessionSelected(answer.sessionID);
        break;
    default:
        answerShown(answer);
        break;
    }
}

// Reads the form, makes it inert and hides the dialog, in that order. Returns null when the form
// is gone or another type is shown, and the callers then tell the owner nothing.
KSmartPtr<KDictionary> VLMVAuthDialogController::takeCredentials(int32_t type) {
    VLRequestForm* form = m_form.data();
    if (!form || m_shownType != type)
        return nullptr;
    const VLSessionAnswer answer = form->answer();
    form->disableControls();
    if (m_connectButton)
        m_connectButton->setEnabled(false);
    // Kept for the next request with shared credentials, where showRequest uses it as the switch's
    // first state.
    m_useTheseCredentials = answer.shared;
    hideDialog();
    return VLMultiViewerRequests::dictionaryOf(type, answer);
}

// Like takeCredentials, but the choice comes from the caller instead of being read from the form,
// and the remembered credentials switch stays as it is.
KSmartPtr<KDictionary> VLMVAuthDialogController::takeChoice(int32_t type, const VLSessionAnswer& answer) {
    if (!m_form || m_shownType != type)
        return nullptr;
    m_form->disableControls();
    hideDialog();
    return VLMultiViewerRequests::dictionaryOf(type, answer);
}

void VLMVAuthDialogController::securityDataReadyAction() {
    logAction(kModule, this, "security data ready.");
    KSmartPtr<KDictionary> data = takeCredentials(kMultiViewerRequestSecurity);
    // The local pointer holds the owner for the length of the call. Without data the form no
    // longer matched, and the call is left out. The other ready actions follow the same pattern.
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner; owner && data)
        owner->authDialogSecurityDataReady(data);
}

void VLMVAuthDialogController::sshKeyPassphraseReadyAction() {
    logAction(kModule, this, "SSH key passphrase ready.");
    KSmartPtr<KDictionary> data = takeCredentials(kMultiViewerRequestSSHKeyPassphrase);
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner; owner && data)
        owner->authDialogSSHKeyPassphraseReady(data);
}

void VLMVAuthDialogController::sshPasswordReadyAction() {
    logAction(kModule, this, "SSH password ready.");
    KSmartPtr<KDictionary> data = takeCredentials(kMultiViewerRequestSSHPassword);
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner; owner && data)
        owner->authDialogSSHPasswordReady(data);
}

void VLMVAuthDialogController::vlpDataReadyAction() {
    logAction(kModule, this, "vlp data ready.");
    KSmartPtr<KDictionary> data = takeCredentials(kMultiViewerRequestVLPAuth);
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner; owner && data)
        owner->authDialogVLPDataReady(data);
}

// Prefers the answer the form has just delivered. Otherwise it builds one from the selection
// widget; with other content the cast gives null and the answer keeps its defaults.
VLSessionAnswer VLMVAuthDialogController::shownChoice() const {
    if (m_hasFormAnswer)
        return m_formAnswer;
    // The apply-to-all box as it stands.
    VLSessionAnswer answer;
    if (VLSessionSelectRequester* requester = qobject_cast<VLSessionSelectRequester*>(m_content))
        answer.shared = requester->isApplyToAllChecked();
    return answer;
}

void VLMVAuthDialogController::sessionSelectGuestAction() {
    logAction(kModule, this, "session select: ask for guest access.");
    VLSessionAnswer answer = shownChoice();
    // Set explicitly, since shownChoice may return defaults. The shared flag from the apply-to-all
    // box is kept as it is.
    answer.ownSession = false;
    KSmartPtr<KDictionary> data = takeChoice(kMultiViewerRequestSessionSelect, answer);
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner; owner && data)
        owner->authDialogSessionSelected(data);
}

void VLMVAuthDialogController::sessionSelectVirtualAction() {
    logAction(kModule, this, "session select: virtual display.");
    VLSessionAnswer answer = shownChoice();
    answer.ownSession = true;
    KSmartPtr<KDictionary> data = takeChoice(kMultiViewerRequestSessionSelect, answer);
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner; owner && data)
        owner->authDialogSessionSelected(data);
}

void VLMVAuthDialogController::vlpSessionSelected(KString* sessionID) {
    logAction(kModule, this, "vlp session selected [%s].", sessionID ? KString::UTF8String(sessionID) : "NULL");
    // Blocks a second choice while the first is handled. The cast gives null for other content,
    // which is then left alone.
    if (VLVLPSessionSelectRequester* requester = qobject_cast<VLVLPSessionSelectRequester*>(m_content))
        requester->disableButtons();
    VLSessionAnswer answer;
    answer.sessionID = sessionID;
    KSmartPtr<KDictionary> data = takeChoice(kMultiViewerRequestVLPSessionSelect, answer);
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner; owner && data)
        owner->authDialogVLPSessionSelected(data);
}

// The general way out, for types without an action of their own: the owner gets the type along
// with the answer, so one call serves them all.
void VLMVAuthDialogController::answerShown(const VLSessionAnswer& answer) {
    // The switch's state opens the next request that offers it.
    if (m_shown && m_shown->sharing() == VLRequestSharing::Credentials)
        m_useTheseCredentials = answer.shared;
    // Copied before anything else runs, so the owner is told the type that was answered even if
    // the member changes on the way.
    const int32_t type = m_shownType;
    hideDialog();
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner)
        owner->authDialogAnswered(type, answer);
}

// Lets the form grow or shrink in height without becoming narrower. A widget 430 wide that adjusts
// to 300 is brought back to 430 by the minimum width, and the dialog then fits itself around it.
void VLMVAuthDialogController::updateDialogSize(QWidget* widget) {
    if (!widget || !m_dialog)
        return;
    const int width = widget->width();
    widget->adjustSize();
    widget->setMinimumWidth(width);
    m_dialog->adjustSize();
}

// Called through the form's validated hook; the button pointer is null between a cleanup and the
// next dialog.
void VLMVAuthDialogController::validateConnectButton(bool isValid) {
    if (m_connectButton)
        m_connectButton->setEnabled(isValid);
}
