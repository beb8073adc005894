#include "dispatcher/VLQtInitDialogController.h"

#include <algorithm>
#include <vector>

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLInitDialogController.h"
#include "entries/RFBServerSettings.h"
#include "requesters/VLRequestForm.h"
#include "requesters/VLSessionRequest.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* kModule = "InitDialog";

// The user's answer to a form, as the log names it; null for forms of other owners.
const char* answerActionLine(const std::string& form, const VLSessionAnswer& answer) {
    static const std::pair<const char*, const char*> kLines[] = {
        {"vncPassword", "security data ready."},         {"vunePassword", "vlp data ready."},
        {"sshPassphrase", "SSH key passphrase ready."},  {"sshPassword", "SSH password ready."},
        {"rdpPassword", "RDP auth data ready."},         {"rdpGatewayPassword", "RDP auth data ready."},
        {"rdpCertificate", "RDP certificate accepted."}, {"rdpCertificateChanged", "RDP certificate accepted."},
    };
    if (form == "sessionSelect")
        return answer.ownSession ? "session select: virtual display." : "session select: ask for guest access.";
    for (const auto& line : kLines)
        if (form == line.first)
            return line.second;
    return nullptr;
}

// The question a form asks, as the log names it; null for forms that the log names by their own
// name.
const char* askingLine(const std::string& form) {
    static const std::pair<const char*, const char*> kLines[] = {
        {"vncPassword", "requesting security type."},
        {"vunePassword", "requesting VLP auth type."},
        {"sshPassphrase", "requesting SSH key passphrase."},
        {"sshPassword", "requesting SSH password."},
        {"vuneSessionSelect", "requesting VLP session select."},
    };
    for (const auto& line : kLines)
        if (form == line.first)
            return line.second;
    return nullptr;
}

QString qText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

}  // namespace

VLQtInitDialogController::VLQtInitDialogController(VLInitDialogController* controller, RFBServerSettings* settings)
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
    m_dialog->setWindowFlags((m_dialog->windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                             ~Qt::WindowContextHelpButtonHint);
    m_actionButton->setMinimumSize(128, 0);
    m_dismissButton->setMinimumSize(128, 0);
    m_name = settings ? qText(settings->name()) : QString();
    m_dialog->setWindowTitle(m_name);
    m_dialog->setMinimumWidth(450);
    m_dialog->setWindowModality(Qt::NonModal);
    QObject::connect(m_dialog, &QDialog::rejected, this, &VLQtInitDialogController::dialogRejectAction);
    m_mainLayout->setContentsMargins(10, 10, 10, 10);
    m_mainLayout->setSpacing(0);
    m_statusLabel->setAlignment(Qt::AlignHCenter);
    m_statusLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont statusFont = m_statusLabel->font();
    statusFont.setPointSize(10);
    m_statusLabel->setFont(statusFont);
    m_statusArea = new QWidget(m_dialog);
    QVBoxLayout* statusLayout = new QVBoxLayout(m_statusArea);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(0);
    statusLayout->addWidget(m_statusLabel, 0, Qt::AlignCenter);
    statusLayout->addSpacing(10);
    m_mainLayout->addWidget(m_statusArea);
    m_mainLayout->addSpacing(16);
    QHBoxLayout* buttons = new QHBoxLayout();
    buttons->setSpacing(5);
    buttons->addStretch();
    buttons->addWidget(m_actionButton);
    buttons->addWidget(m_dismissButton);
    m_mainLayout->addLayout(buttons);
    m_dialog->installEventFilter(this);
    m_dialog->adjustSize();
}

// The window system reports each size the dialog asked for, but on a busy display a report can
// come after the dialog has asked for the next one, and no report follows for a size the window
// already has: the dialog would keep the older height, cut short. A size below the layout's minimum
// is never the user's (the window manager is told that minimum), so the dialog asks again for its
// own size, twice at most for each size it set, so that a window manager that insists is left alone.
bool VLQtInitDialogController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_dialog || event->type() != QEvent::Resize)
        return QObject::eventFilter(watched, event);
    const QSize size = static_cast<QResizeEvent*>(event)->size();
    if (!event->spontaneous()) {
        if (!m_requestingSize) {
            m_ownSize = size;
            m_sizeRequests = 0;
        }
        return false;
    }
    const QSize minimum = m_dialog->minimumSize();
    if ((size.width() >= minimum.width() && size.height() >= minimum.height()) || m_sizeRequests >= 2 ||
        !m_ownSize.isValid())
        return false;
    ++m_sizeRequests;
    logMessage(kModule, this, kLogDebug, "window system left %dx%d, asking for %dx%d again.", size.width(),
               size.height(), m_ownSize.width(), m_ownSize.height());
    m_requestingSize = true;
    m_dialog->resize(m_ownSize.expandedTo(minimum));
    m_requestingSize = false;
    return false;
}

VLQtInitDialogController::~VLQtInitDialogController() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    if (m_dialog) {
        m_dialog->disconnect(this);
        m_dialog->close();
        m_dialog->deleteLater();
    }
}

void VLQtInitDialogController::closeDialog() {
    // A closed dialog answers nothing: its request (and the session its reply holds) goes.
    m_request = nullptr;
    if (!m_dialog)
        return;
    m_dialog->disconnect(this);
    m_dialog->close();
    m_form = "closed";
}

void VLQtInitDialogController::showDialog() {
    QObject::disconnect(m_dialog, &QDialog::rejected, this, nullptr);
    QObject::connect(m_dialog, &QDialog::rejected, this, &VLQtInitDialogController::dialogRejectAction);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void VLQtInitDialogController::hideDialog() {
    if (m_dialog)
        m_dialog->hide();
}

void VLQtInitDialogController::fitIntoScreen() {
    QScreen* screen = QGuiApplication::screenAt(m_dialog->isVisible() ? m_dialog->geometry().center() : QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || !m_content)
        return;
    const QRect free = screen->availableGeometry();
    // The window manager's title bar, once the dialog has one; a usual one before.
    const int decoration =
        m_dialog->isVisible() ? std::max(0, m_dialog->frameGeometry().height() - m_dialog->height()) : 40;
    const int room = free.height() - decoration;
    if (m_contentScroll || m_dialog->height() <= room)
        return;
    const int around = m_dialog->height() - m_content->height();
    auto* scroll = new QScrollArea(m_dialog);
    scroll->setObjectName(QStringLiteral("initDialogContentScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    const int index = m_mainLayout->indexOf(m_content);
    m_mainLayout->removeWidget(m_content);
    scroll->setWidget(m_content);
    scroll->setMaximumHeight(std::max(80, room - around));
    scroll->setMinimumWidth(
        std::min(m_content->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width(), free.width() - 40));
    m_mainLayout->insertWidget(index, scroll);
    m_contentScroll = scroll;
    m_dialog->layout()->invalidate();
    m_dialog->adjustSize();
    m_dialog->resize(m_dialog->width(), std::min(m_dialog->height(), room));
    if (!m_dialog->isVisible())
        m_dialog->move(free.left() + (free.width() - m_dialog->width()) / 2, free.top());
}

void VLQtInitDialogController::prepareButtons() {
    m_actionButton->disconnect();
    m_dismissButton->disconnect();
}

void VLQtInitDialogController::setTitle(const char* text, const char* comment) {
    m_dialog->setWindowTitle(text ? klocalizeQString(text, comment) + QStringLiteral(": ") + m_name : m_name);
}

void VLQtInitDialogController::installContent(QWidget* widget) {
    // A requester puts the focus on its first field before it has a window; the field gets it
    // back once it sits in the dialog, so that what the user types goes there.
    QWidget* focus = widget ? widget->focusWidget() : nullptr;
    QObject::disconnect(m_dialog, &QDialog::rejected, this, nullptr);
    QObject::connect(m_dialog, &QDialog::rejected, this, &VLQtInitDialogController::dialogRejectAction);
    if (widget != m_progressBar)
        m_progressBar = nullptr;
    // The request of the old content goes with it; ask sets the new one.
    m_request = nullptr;
    m_requestForm = nullptr;
    if (m_contentScroll) {
        m_mainLayout->removeWidget(m_contentScroll);
        delete m_contentScroll;
        m_contentScroll = nullptr;
        m_content = nullptr;
    } else if (m_content) {
        m_mainLayout->removeWidget(m_content);
        delete m_content;
        m_content = nullptr;
    }
    if (widget) {
        // A widget put into a shown dialog would only be shown from the event loop, after the
        // dialog took its size without it: it is shown here unless it was hidden on purpose.
        const bool shown = !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
        // The content's fields and switches in the order it chained them, starting with the one it
        // gives the focus to: a form that builds its rows after its switches chains them in a ring.
        std::vector<QWidget*> chain;
        for (QWidget* next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain())
            if (widget->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus))
                chain.push_back(next);
        const auto first = std::find(chain.begin(), chain.end(), focus);
        if (first != chain.end())
            std::rotate(chain.begin(), first, chain.end());
        widget->setParent(m_dialog);
        m_mainLayout->insertWidget(1, widget);
        if (shown)
            widget->show();
        // The buttons follow the content's own last field or switch, so that Tab goes through
        // the whole form before it reaches them.
        QWidget* last = widget;
        for (QWidget* field : chain) {
            if (last != widget)
                QWidget::setTabOrder(last, field);
            last = field;
        }
        QWidget::setTabOrder(last, m_actionButton);
        QWidget::setTabOrder(m_actionButton, m_dismissButton);
        m_content = widget;
    }
    m_actionButton->setDefault(true);
    m_dismissButton->setDefault(false);
    m_dismissButton->setAutoDefault(false);
    // Pending events are not let through before the dialog takes its size: a click among them
    // could answer or replace the form being installed.
    m_dialog->layout()->invalidate();
    m_dialog->adjustSize();
    // Wrapped text takes its height from the width the dialog really has, which its minimum
    // width may make wider than the width its size hint assumed.
    if (m_dialog->layout()->hasHeightForWidth())
        m_dialog->resize(m_dialog->width(), std::max(m_dialog->minimumHeight(),
                                                     m_dialog->layout()->totalHeightForWidth(m_dialog->width())));
    fitIntoScreen();
    showDialog();
    if (focus && m_content == widget && widget->isAncestorOf(focus))
        focus->setFocus(Qt::OtherFocusReason);
}

void VLQtInitDialogController::showProgressLabel(const QString& label) {
    prepareButtons();
    m_form = "progress";
    m_actionButton->hide();
    m_dismissButton->setText(klocalizeQString("Cancel", nullptr));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialogController::cancelAction);
    m_closeMode = 2;
    m_statusLabel->setText(label);
    m_statusArea->show();
    setTitle(nullptr, nullptr);
    installContent(nullptr);
}

void VLQtInitDialogController::releaseDialog() {
    closeDialog();
    delete m_dialog;
    m_dialog = nullptr;
    m_content = nullptr;
    m_progressBar = nullptr;
    m_form = "released";
}

void VLQtInitDialogController::installProgressBar() {
    m_progressBar = new QProgressBar();
    m_progressBar->setObjectName(QStringLiteral("initDialogProgress"));
    m_progressBar->setValue(0);
    installContent(m_progressBar);
}

// The text of an error as it came, never read as markup.
// A short one-line text stands centred; a longer one, or one of several lines, reads from the left
// between two narrow margins.
void VLQtInitDialogController::installErrorText(const QString& text) {
    QWidget* block = new QWidget();
    block->setObjectName(QStringLiteral("initDialogErrorBlock"));
    QHBoxLayout* layout = new QHBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* label = new QLabel();
    label->setObjectName(QStringLiteral("initDialogErrorText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    const bool centred =
        !text.contains(QLatin1Char('\n')) && m_dialog->fontMetrics().horizontalAdvance(text) < m_dialog->width() - 39;
    if (centred) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    } else {
        label->setAlignment(Qt::AlignLeft);
        layout->addSpacerItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
        layout->addWidget(label);
        layout->addSpacerItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
    }
    installContent(block);
}

// The authentication error's message: centred unless it has several lines. It wraps, unlike a
// plain one-line label, because a server's reason can be wider than the screen.
void VLQtInitDialogController::installAuthErrorText(const QString& text) {
    QLabel* label = new QLabel();
    label->setObjectName(QStringLiteral("initDialogErrorText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setAlignment(text.contains(QLatin1Char('\n')) ? Qt::AlignLeft : Qt::AlignCenter);
    installContent(label);
}

void VLQtInitDialogController::setSettings(RFBServerSettings* settings) {
    m_settings = settings;
    m_name = settings ? qText(settings->name()) : QString();
}

void VLQtInitDialogController::showNotice(const QString& text) {
    prepareButtons();
    m_form = "notice";
    m_actionButton->hide();
    m_dismissButton->setText(klocalizeQString("Stop", nullptr));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialogController::closeAction);
    m_closeMode = 1;
    m_statusLabel->setText(text);
    m_statusArea->show();
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> product = helper ? helper->productName() : nullptr;
    m_dialog->setWindowTitle(qText(product.get()));
    installProgressBar();
}

void VLQtInitDialogController::showNoticeError(const QString& text) {
    prepareButtons();
    m_form = "noticeError";
    m_actionButton->hide();
    m_dismissButton->setText(klocalizeQString("Close", "[qt] Init Dialog - button"));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialogController::closeAction);
    m_closeMode = 1;
    m_statusLabel->setText(klocalizeQString("Error", "[qt] Init Dialog - label"));
    m_statusArea->show();
    if (!m_name.isEmpty())
        m_dialog->setWindowTitle(m_name);
    installErrorText(text);
    m_actionButton->setDefault(false);
    m_dismissButton->setDefault(true);
}

void VLQtInitDialogController::showProgress(const QString& text) {
    showProgressLabel(text);
    installProgressBar();
}

void VLQtInitDialogController::setProgress(int32_t value) {
    if (m_progressBar)
        m_progressBar->setValue(value);
}

void VLQtInitDialogController::showError(const QString& text, bool allowReconnect) {
    prepareButtons();
    m_form = "error";
    if (allowReconnect) {
        m_actionButton->setText(klocalizeQString("Reconnect", "[qt] Init Dialog - button"));
        m_actionButton->setEnabled(true);
        m_actionButton->show();
        QObject::connect(m_actionButton, &QPushButton::clicked, this, &VLQtInitDialogController::reconnectAction);
    } else {
        m_actionButton->hide();
    }
    m_dismissButton->setText(klocalizeQString("Close", "[qt] Init Dialog - button"));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialogController::closeAction);
    m_closeMode = 1;
    m_statusLabel->setText(klocalizeQString("Error", "[qt] Init Dialog - label"));
    m_statusArea->show();
    setTitle(nullptr, nullptr);
    installErrorText(text);
    // Without Reconnect, Enter closes the dialog.
    if (!allowReconnect) {
        m_actionButton->setDefault(false);
        m_dismissButton->setDefault(true);
    }
}

void VLQtInitDialogController::showAuthError(int32_t code, const QString& text) {
    logMessage(kModule, this, kLogDebug, "show auth error: %d.", code);
    prepareButtons();
    m_form = "authError";
    m_actionButton->setText(klocalizeQString("Reconnect", "[qt] Init Dialog - button"));
    m_actionButton->setEnabled(true);
    m_actionButton->show();
    QObject::connect(m_actionButton, &QPushButton::clicked, this, &VLQtInitDialogController::reconnectAction);
    m_dismissButton->setText(klocalizeQString("Close", "[qt] Init Dialog - button"));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialogController::closeAction);
    m_closeMode = 1;
    m_statusArea->hide();
    setTitle("Authentication failed", "[qt] Init Dialog - label");
    installAuthErrorText(text);
}

void VLQtInitDialogController::showDeclined() {
    logMessage(kModule, this, kLogDebug, "show Session Select error");
    prepareButtons();
    m_form = "declined";
    m_actionButton->setText(klocalizeQString("Retry", "[qt] Init Dialog - button"));
    m_actionButton->setEnabled(true);
    m_actionButton->show();
    QObject::connect(m_actionButton, &QPushButton::clicked, this, &VLQtInitDialogController::sessionSelectRetryAction);
    m_dismissButton->setText(klocalizeQString("Cancel", nullptr));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialogController::cancelAction);
    m_closeMode = 2;
    m_statusLabel->setText(klocalizeQString("Error", "[qt] Init Dialog - label"));
    QLabel* label =
        new QLabel(klocalizeQString("Your request was declined.", "[qt] Init Dialog - Session select declined"));
    label->setAlignment(Qt::AlignCenter);
    installContent(label);
}

// The frame of a question: its form, the answer button with its text (hidden for a form that
// answers by itself), Cancel, and the title.
void VLQtInitDialogController::askQuestion(VLSessionRequest* request) {
    prepareButtons();
    m_askedForm = request->form();
    m_form = m_askedForm.c_str();
    if (const char* actionText = request->actionText()) {
        m_actionButton->setText(klocalizeQString(actionText, "[qt] Init Dialog - button"));
        m_actionButton->show();
        QObject::connect(m_actionButton, &QPushButton::clicked, this, &VLQtInitDialogController::requestAnswerAction);
    } else {
        m_actionButton->hide();
    }
    m_dismissButton->setText(klocalizeQString("Cancel", nullptr));
    QObject::connect(m_dismissButton, &QPushButton::clicked, this, &VLQtInitDialogController::cancelAction);
    m_closeMode = 2;
    m_statusArea->hide();
    setTitle(request->title(), request->titleComment());
}

void VLQtInitDialogController::ask(VLSessionRequest* request) {
    if (!request)
        return;
    // The sessions a server lists name their users: the log says only that one was asked.
    if (const char* line = askingLine(request->form()))
        logMessage(kModule, this, kLogDebug, "%s", line);
    else
        logMessage(kModule, this, kLogDebug, "requesting %s.", request->form().c_str());
    KSmartPtr<VLSessionRequest> held(request);
    VLRequestForm::Hooks hooks;
    hooks.validated = [this](bool isValid) { validateConnectButton(isValid); };
    hooks.answered = [this](const VLSessionAnswer& answer) { answerRequest(answer); };
    hooks.resized = [this](QWidget*) { updateDialogSize(); };
    auto remembered = m_rememberedUsernames.find(request->rememberKey());
    KString* username = remembered != m_rememberedUsernames.end() ? remembered->second.get() : nullptr;
    // Every credential form checks its input, so that Connect waits for what the method needs,
    // and takes no more input once its answer is on its way.
    VLRequestForm::Options options;
    options.checksEveryForm = true;
    VLRequestForm* form = VLRequestForm::make(request, username, m_name, hooks, options);
    if (!form)
        return;
    askQuestion(request);
    m_actionButton->setEnabled(true);
    installContent(form->widget());
    m_request = request;
    m_requestForm = form;
    // A form with a check sets the answer button's state from its first check.
    form->validate();
}

// ---- Slots.

void VLQtInitDialogController::answer(int32_t action) {
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(KNumber::numberWithInt(action), KSTR("action"));
    m_controller->dialogAction(reply);
}

void VLQtInitDialogController::dialogRejectAction() {
    logAction(kModule, this, "dialog reject, close action value [%d].", m_closeMode);
    if (m_closeMode == 2)
        cancelAction();
    else if (m_closeMode == 1)
        closeAction();
}

void VLQtInitDialogController::closeAction() { m_controller->closeAction(); }

void VLQtInitDialogController::cancelAction() {
    // Cancel, Escape and the window's close button all cancel what is asked (a certificate is
    // refused). A protocol may end the session inside its reply, and the record with it lets the
    // controller go: it stays for its own cancel, which then finds no record.
    KSmartPtr<VLInitDialogController> controller(m_controller);
    if (KSmartPtr<VLSessionRequest> request = m_request)
        request->reply()->cancel();
    controller->cancelAction();
}

void VLQtInitDialogController::reconnectAction() {
    logAction(kModule, this, "reconnect.");
    answer(kVLInitDialogActionReconnect);
}

void VLQtInitDialogController::requestAnswerAction() {
    if (!m_requestForm) {
        logAction(kModule, this, "%s answered.", m_form);
        return;
    }
    if (m_requestForm->disableControls())
        m_actionButton->setEnabled(false);
    answerRequest(m_requestForm->answer());
}

void VLQtInitDialogController::answerRequest(const VLSessionAnswer& answer) {
    KSmartPtr<VLSessionRequest> request = m_request;
    if (!request || request->reply()->isDone())
        return;
    if (request->form() == "vuneSessionSelect")
        logAction(kModule, this, "vlp session selected [%K].", answer.sessionID.get());
    else if (const char* line = answerActionLine(request->form(), answer))
        logAction(kModule, this, "%s", line);
    else
        logAction(kModule, this, "%s answered.", request->form().c_str());
    if (!request->rememberKey().empty() && answer.username)
        m_rememberedUsernames[request->rememberKey()] = answer.username;
    m_controller->answerRequest(request, answer);
}

void VLQtInitDialogController::validateConnectButton(bool isValid) { m_actionButton->setEnabled(isValid); }

// A form that changed its rows (another method chosen) takes the height it now needs, smaller
// too: the layout only ever grows a dialog by itself. The form's own layout requests go first, so
// that its minimum size is that of its new rows; nothing else is let through, since the form asks
// from inside its rebuild and a click handled there could answer or replace it.
void VLQtInitDialogController::updateDialogSize() {
    if (!m_dialog || !m_dialog->layout())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_dialog->layout()->invalidate();
    m_dialog->adjustSize();
}

void VLQtInitDialogController::sessionSelectRetryAction() {
    logAction(kModule, this, "session select: retry.");
    answer(kVLInitDialogActionSessionRetry);
}
