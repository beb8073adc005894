/*
 * Carries a question from a protocol to a form and its answer back, and decides which waiting
 * requests one answer may serve. VLSessionReply lets one outcome through: answer and cancel share
 * m_done, and whichever comes first drops the other's handler. VLSessionRequest holds the values
 * that setters put in before a form reads them, and its constructor makes sure there is a reply to
 * answer through.
 */
#include "requesters/VLSessionRequest.h"

#include "core/KArray.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"

#include <utility>

VLSessionReply::VLSessionReply(AnswerHandler onAnswer, CancelHandler onCancel)
    : m_onAnswer(std::move(onAnswer)), m_onCancel(std::move(onCancel)) {}

VLSessionReply::~VLSessionReply() = default;

void VLSessionReply::answer(const VLSessionAnswer& answer) {
    if (m_done)
        return;
    // Set before the handler runs, so a handler that calls answer or cancel again returns at the
    // check above.
    m_done = true;
    // The handler may end what holds this reply.
    KSmartPtr<VLSessionReply> held(this);
    // Moved to a local, and the cancel handler cleared, so that whatever the two captured is
    // released by the end of this call rather than living on with the reply.
    AnswerHandler handler = std::move(m_onAnswer);
    m_onCancel = nullptr;
    if (handler)
        handler(answer);
}

void VLSessionReply::cancel() {
    if (m_done)
        return;
    m_done = true;
    KSmartPtr<VLSessionReply> held(this);
    CancelHandler handler = std::move(m_onCancel);
    m_onAnswer = nullptr;
    if (handler)
        handler();
}

VLSessionRequest::VLSessionRequest(VLSessionRequestKind kind, VLRequesterStyle style, const char* form,
                                   VLSessionReply* reply)
    : m_kind(kind), m_style(style), m_form(form ? form : ""), m_reply(reply) {
    // A null reply becomes one with empty handlers, so callers can use reply() without a check.
    if (!m_reply)
        m_reply = kNew<VLSessionReply>(VLSessionReply::AnswerHandler(), VLSessionReply::CancelHandler());
}

VLSessionRequest::~VLSessionRequest() = default;

void VLSessionRequest::setKnownValues(KString* username, KString* password, KString* domain) {
    m_username = username;
    m_password = password;
    m_domain = domain;
}

void VLSessionRequest::setItems(KArray* items) { m_items = items; }

void VLSessionRequest::setCertificateTexts(KString* question, KString* details) {
    m_question = question;
    m_details = details;
}

void VLSessionRequest::setSessionChoice(KString* consoleUser, KString* loginUser, bool wouldAsk, bool wouldLogin) {
    m_consoleUser = consoleUser;
    m_loginUser = loginUser;
    m_wouldAsk = wouldAsk;
    m_wouldLogin = wouldLogin;
}

void VLSessionRequest::setServerSettings(RFBServerSettings* settings) { m_serverSettings = settings; }

bool VLSessionRequest::isAnsweredBy(VLSessionRequest* shown, const VLSessionAnswer& answer) const {
    if (shown == this)
        return true;
    // Here `this` is the waiting request and `shown` the one the user answered. It is the shown
    // request's sharing that counts, not this one's.
    if (!shown || !answer.shared || shown->sharing() == VLRequestSharing::None || m_form != shown->form())
        return false;
    if (m_style != VLRequesterStyle::StoredCredentialMethods && m_style != VLRequesterStyle::RememberedUserMethods)
        return true;
    // Only where the server offered the chosen method.
    for (uint64_t i = 0; m_items && i < m_items->count(); ++i) {
        // With methods 2 and 16 offered, an answer with method 16 matches and one with method 5
        // does not. A null or empty list matches nothing.
        KNumber* offered = kQueryClass<KNumber>(m_items->objectPointerAtIndex(i));
        if (offered && offered->intValue() == answer.method)
            return true;
    }
    return false;
}

const char* VLSessionRequest::progressText(const VLSessionAnswer& answer) const {
    if (const char* text = m_progressOf ? m_progressOf(answer) : nullptr)
        return text;
    // Reached also when the progress function returns null. Follow-ups Nothing and Connecting both
    // end in the last text.
    if (m_followUp == VLRequestFollowUp::Authenticating)
        return "Authenticating...";
    return "Connecting...";
}
