#include "requesters/VLRequestForm.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "requesters/VLPasswordRequester.h"
#include "requesters/VLRDPPasswordRequester.h"
#include "requesters/VLSSHPasswordRequester.h"
#include "requesters/VLSessionSelectRequesters.h"
#include "requesters/VLVLPPasswordRequester.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace {

QString requestFormText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

void setFlag(KMutableDictionary* input, bool value, const char* key) {
    input->setObjectForKey(KNumber::numberWithBool(value), KSTR(key));
}

void setSaveSwitch(KMutableDictionary* input, VLSessionRequest* request) {
    setFlag(input, request->offersSaving(), "kRequesterShowSaveCredentialsSwitch");
    setFlag(input, request->saveState(), "kRequesterSaveCredentialsSwitchState");
}

void setSharingSwitch(KMutableDictionary* input, const VLRequestForm::Options& options) {
    if (!options.offersSharing)
        return;
    setFlag(input, true, "kRequesterShowUseThisCredentialsSwitch");
    setFlag(input, options.sharingState, "kRequesterUseThisCredentialsSwitchState");
}

// The offered methods, each with the rows it needs.
class MethodsRequestForm : public VLRequestForm {
public:
    MethodsRequestForm(VLSessionRequest* request, VLPasswordRequesterForm* form, bool validates, Hooks hooks)
        : VLRequestForm(request, form, std::move(hooks)), m_form(form), m_validates(validates) {
        if (m_validates && m_hooks.validated)
            connect(form, &VLPasswordRequesterForm::validateControls, this, m_hooks.validated);
        if (m_hooks.resized)
            connect(form, &VLPasswordRequesterForm::controlsChanged, this, m_hooks.resized);
    }
    void validate() override {
        if (m_validates)
            m_form->validate();
    }
    VLSessionAnswer answer() const override {
        VLSessionAnswer answer = VLSessionAnswer::credentials(m_form->currentAuthType(), m_form->username(),
                                                              m_form->password(), m_form->isSaveCredentialsChecked());
        answer.shared = m_form->isUseOnOtherComputersChecked();
        return answer;
    }
    bool disableControls() override {
        // A stored-credential form stays as it is while the server checks the answer.
        if (!m_validates)
            return false;
        m_form->disableControls();
        return true;
    }

private:
    VLPasswordRequesterForm* const m_form;
    const bool m_validates;
};

// A requester of rows that checks itself (its `validated` signal) and goes inert once answered.
template <class Requester>
class RowsRequestForm : public VLRequestForm {
public:
    RowsRequestForm(VLSessionRequest* request, Requester* form, Hooks hooks)
        : VLRequestForm(request, form, std::move(hooks)), m_form(form) {
        if (m_hooks.validated)
            connect(form, &Requester::validated, this, m_hooks.validated);
    }
    void validate() override { m_form->validate(); }
    bool disableControls() override {
        m_form->disableControls();
        return true;
    }

protected:
    Requester* const m_form;
};

// Named rows: user name, password, domain.
class FieldsRequestForm : public RowsRequestForm<VLRDPPasswordRequester> {
public:
    using RowsRequestForm::RowsRequestForm;
    VLSessionAnswer answer() const override {
        VLSessionAnswer answer =
            VLSessionAnswer::credentials(0, m_form->username(), m_form->password(), m_form->isSaveCredentialsChecked());
        if (request()->fields() & kVLRequestFieldDomain)
            answer.domain = m_form->domain();
        return answer;
    }
};

// One secret.
class SecretRequestForm : public RowsRequestForm<VLSSHPasswordRequester> {
public:
    using RowsRequestForm::RowsRequestForm;
    VLSessionAnswer answer() const override {
        VLSessionAnswer answer =
            VLSessionAnswer::credentials(0, nullptr, m_form->password(), m_form->isSaveCredentialsChecked());
        answer.shared = m_form->isUseOnOtherComputersChecked();
        return answer;
    }
};

// Share the screen, or log in to a session of one's own: each button answers.
class ShareOrLoginRequestForm : public VLRequestForm {
public:
    ShareOrLoginRequestForm(VLSessionRequest* request, VLSessionSelectRequester* form, Hooks hooks)
        : VLRequestForm(request, form, std::move(hooks)), m_form(form) {
        connect(form->shareButton(), &QPushButton::clicked, this, [this] { choose(false); });
        connect(form->loginButton(), &QPushButton::clicked, this, [this] { choose(true); });
    }

private:
    void choose(bool ownSession) {
        m_form->disableControls();
        VLSessionAnswer answer;
        answer.ownSession = ownSession;
        answer.shared = m_form->isApplyToAllChecked();
        if (m_hooks.answered)
            m_hooks.answered(answer);
    }

    VLSessionSelectRequester* const m_form;
};

// One of the server's sessions: each session's button answers.
class SessionListRequestForm : public VLRequestForm {
public:
    SessionListRequestForm(VLSessionRequest* request, VLVLPSessionSelectRequester* form, Hooks hooks)
        : VLRequestForm(request, form, std::move(hooks)), m_form(form) {
        connect(form, &VLVLPSessionSelectRequester::sessionSelected, this, [this](KString* sessionID) {
            m_form->disableButtons();
            VLSessionAnswer answer;
            answer.sessionID = sessionID;
            if (m_hooks.answered)
                m_hooks.answered(answer);
        });
    }

private:
    VLVLPSessionSelectRequester* const m_form;
};

// A certificate's details, with the question above them when the request has one; the host's
// answer button accepts.
class CertificateRequestForm : public VLRequestForm {
public:
    CertificateRequestForm(VLSessionRequest* request, QWidget* widget, Hooks hooks)
        : VLRequestForm(request, widget, std::move(hooks)) {}
    VLSessionAnswer answer() const override {
        VLSessionAnswer answer;
        answer.accepted = true;
        return answer;
    }

    static QWidget* makeWidget(VLSessionRequest* request) {
        const QString details = requestFormText(request->details());
        if (!request->question()) {
            QLabel* block = new QLabel();
            block->setObjectName(QStringLiteral("initDialogCertificate"));
            block->setTextFormat(Qt::RichText);
            block->setWordWrap(true);
            block->setText(details);
            return block;
        }
        QWidget* content = new QWidget();
        QVBoxLayout* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        QHBoxLayout* header = new QHBoxLayout();
        header->setContentsMargins(0, 0, 0, 0);
        QLabel* icon = new QLabel(content);
        icon->setPixmap(QPixmap(QStringLiteral(":/VelmoraIcon/Velmora_4_48x48x32.png")));
        header->addWidget(icon);
        QLabel* label = new QLabel(requestFormText(request->question()), content);
        label->setObjectName(QStringLiteral("initDialogCertificateQuestion"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        label->setMinimumWidth(160);
        header->addWidget(label);
        layout->addLayout(header);
        QTextBrowser* browser = new QTextBrowser(content);
        browser->setObjectName(QStringLiteral("initDialogCertificateDetails"));
        browser->setMinimumSize(422, 355);
        browser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        browser->setHtml(details);
        layout->addWidget(browser);
        return content;
    }
};

}  // namespace

VLRequestForm::VLRequestForm(VLSessionRequest* request, QWidget* widget, Hooks hooks)
    : QObject(widget), m_hooks(std::move(hooks)), m_request(request), m_widget(widget) {}

VLRequestForm::~VLRequestForm() = default;

VLRequestForm* VLRequestForm::make(VLSessionRequest* request, KString* remembered, const QString& computerName,
                                   Hooks hooks, Options options) {
    if (!request)
        return nullptr;
    KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
    switch (request->style()) {
    case VLRequesterStyle::StoredCredentialMethods: {
        if (RFBServerSettings* settings = request->serverSettings())
            input->setObjectForKey(settings, KSTR("kRequesterServerSettings"));
        if (KArray* types = request->items())
            input->setObjectForKey(types, KSTR("kRequesterAvailableTypes"));
        if (remembered)
            input->setObjectForKey(remembered, KSTR("kRequesterOldUsername"));
        setSaveSwitch(input, request);
        setSharingSwitch(input, options);
        return new MethodsRequestForm(request, new VLPasswordRequester(input), options.checksEveryForm,
                                      std::move(hooks));
    }
    case VLRequesterStyle::RememberedUserMethods: {
        if (KArray* types = request->items())
            input->setObjectForKey(types, KSTR("kRequesterAvailableTypes"));
        if (remembered)
            input->setObjectForKey(remembered, KSTR("kRequesterOldUsername"));
        setSaveSwitch(input, request);
        setSharingSwitch(input, options);
        return new MethodsRequestForm(request, new VLVLPPasswordRequester(input), true, std::move(hooks));
    }
    case VLRequesterStyle::Fields: {
        if (KString* username = remembered ? remembered : request->username())
            input->setObjectForKey(username, KSTR("kRequesterRDPUsername"));
        if (KString* domain = request->domain())
            input->setObjectForKey(domain, KSTR("kRequesterRDPDomain"));
        setFlag(input, request->kind() == VLSessionRequestKind::GatewayCredentials, "kRequesterRDPIsGateway");
        setFlag(input, !(request->fields() & kVLRequestFieldDomain), "kRequesterHideDomain");
        setSaveSwitch(input, request);
        return new FieldsRequestForm(request, new VLRDPPasswordRequester(input), std::move(hooks));
    }
    case VLRequesterStyle::Secret: {
        setFlag(input, request->form() == "sshPassphrase", "kRequesterSHHIsKeyPassphrase");
        setFlag(input, request->saveState(), "kRequesterSaveCredentialsSwitchState");
        setSharingSwitch(input, options);
        return new SecretRequestForm(request, new VLSSHPasswordRequester(input), std::move(hooks));
    }
    case VLRequesterStyle::ShareOrLogin: {
        if (KString* consoleUser = request->consoleUser())
            input->setObjectForKey(consoleUser, KSTR("kSessionRequesterUserOnConsole"));
        if (KString* loginUser = request->loginUser())
            input->setObjectForKey(loginUser, KSTR("kSessionRequesterUserLoggingIn"));
        input->setObjectForKey(KString::stringWithUTF8String(computerName.toUtf8().constData()),
                               KSTR("kSessionRequesterComputerName"));
        setFlag(input, request->wouldAsk(), "kSessionRequesterWouldAsk");
        setFlag(input, request->wouldLogin(), "kVLMVControllerRequestWouldLogin");
        setFlag(input, options.offersSharing, "kSessionRequesterShowApplyToAll");
        return new ShareOrLoginRequestForm(request, new VLSessionSelectRequester(input), std::move(hooks));
    }
    case VLRequesterStyle::SessionList:
        return new SessionListRequestForm(request, new VLVLPSessionSelectRequester(request->items()), std::move(hooks));
    case VLRequesterStyle::Certificate:
        return new CertificateRequestForm(request, CertificateRequestForm::makeWidget(request), std::move(hooks));
    }
    return nullptr;
}
