// What a session asks the user, as one kind of object: credentials (of the server, or of the
// gateway or tunnel in front of it), a certificate decision, a choice of session, a notice. A
// protocol's adapter makes the request from its own question and gives it a reply that turns the
// answer back into that protocol's call; the forms that show a request read only its fields, and
// answer through its reply.
//
// Threads: main thread only.
#pragma once

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class RFBServerSettings;

K_CLASS_STATICS(VLSessionRequest);
K_CLASS_STATICS(VLSessionReply);

enum class VLSessionRequestKind : int32_t {
    Credentials = 0,
    GatewayCredentials = 1,
    Certificate = 2,
    SessionChoice = 3,
    Notice = 4,
};

// How the requester shows a request: which form draws it.
enum class VLRequesterStyle : int32_t {
    // The methods the server offers, each with the rows it needs, the rows prefilled from the
    // credentials the entry keeps for the chosen method (the user name typed last before those).
    StoredCredentialMethods = 0,
    // The methods the server offers, each with the rows it needs; only the user name typed last
    // is prefilled, never a password.
    RememberedUserMethods = 1,
    // Named rows (user name, password, domain: the request's fields).
    Fields = 2,
    // One secret (a password or a pass phrase).
    Secret = 3,
    // Share the screen or log in to a session of its own.
    ShareOrLogin = 4,
    // A list of the server's sessions.
    SessionList = 5,
    // A certificate's details (an optional question above them).
    Certificate = 6,
};

// The rows of a Fields request.
enum VLSessionRequestField : uint32_t {
    kVLRequestFieldUsername = 1u << 0,
    kVLRequestFieldPassword = 1u << 1,
    kVLRequestFieldDomain = 1u << 2,
};

// What the dialog shows once the answer went out.
enum class VLRequestFollowUp : int32_t {
    Nothing = 0,
    Authenticating = 1,
    Connecting = 2,
};

// Whether one answer may serve the other computers that ask the same (a multi-viewer's tiles):
// credentials through the form's use-these-credentials switch, whose state the next request
// starts from, or a choice through its apply-to-all box.
enum class VLRequestSharing : int32_t {
    None = 0,
    Credentials = 1,
    Choice = 2,
};

// What the user answered; only the request's fields mean anything.
struct VLSessionAnswer {
    // The chosen method (security or authentication type).
    int32_t method = 0;
    KSmartPtr<KString> username;
    KSmartPtr<KString> password;
    KSmartPtr<KString> domain;
    bool save = false;
    // A certificate request: accepted.
    bool accepted = false;
    // A share-or-login request: log in to a session of one's own.
    bool ownSession = false;
    // A session-list request: the chosen session (null: the server's default).
    KSmartPtr<KString> sessionID;
    // The same answer for every computer that asks the same (a request that offers sharing).
    bool shared = false;

    // An answer of credentials: the method, the user name and password, the save switch.
    static VLSessionAnswer credentials(int32_t method, KString* username, KString* password, bool save) {
        VLSessionAnswer answer;
        answer.method = method;
        answer.username = username;
        answer.password = password;
        answer.save = save;
        return answer;
    }
};

// Answered once: the first answer or cancel is handed on, every later one does nothing.
class VLSessionReply : public KInherits<KObject, VLSessionReply_statics::typeNameVal> {
public:
    using AnswerHandler = std::function<void(const VLSessionAnswer&)>;
    using CancelHandler = std::function<void()>;

    // Either handler may be empty.
    VLSessionReply(AnswerHandler onAnswer, CancelHandler onCancel);
    ~VLSessionReply() override;

    void answer(const VLSessionAnswer& answer);
    void cancel();
    bool isDone() const { return m_done; }

private:
    AnswerHandler m_onAnswer;
    CancelHandler m_onCancel;
    bool m_done = false;
};

class VLSessionRequest : public KInherits<KObject, VLSessionRequest_statics::typeNameVal> {
public:
    VLSessionRequest(VLSessionRequestKind kind, VLRequesterStyle style, const char* form, VLSessionReply* reply);
    ~VLSessionRequest() override;

    VLSessionRequestKind kind() const { return m_kind; }
    VLRequesterStyle style() const { return m_style; }
    // The dialog's short name for the form ("rdpPassword", "vncPassword" ...).
    const std::string& form() const { return m_form; }
    VLSessionReply* reply() const { return m_reply.get(); }
    // One that passes the request on puts its own reply in front of the one it came with (null
    // keeps the request's).
    void setReply(VLSessionReply* reply) {
        if (reply)
            m_reply = reply;
    }

    // The window title's text and its translator comment (null: the entry's name alone), and
    // the text of the button that answers (null: the form answers by itself).
    const char* title() const { return m_title; }
    const char* titleComment() const { return m_titleComment; }
    const char* actionText() const { return m_actionText; }
    void setTitle(const char* title, const char* comment) {
        m_title = title;
        m_titleComment = comment;
    }
    void setActionText(const char* text) { m_actionText = text; }

    // The rows of a Fields request, and the values known for them.
    uint32_t fields() const { return m_fields; }
    void setFields(uint32_t fields) { m_fields = fields; }
    KString* username() const { return m_username.get(); }
    KString* password() const { return m_password.get(); }
    KString* domain() const { return m_domain.get(); }
    void setKnownValues(KString* username, KString* password, KString* domain);
    // Requests with the same key share the user name the user typed last ("server", "gateway").
    const std::string& rememberKey() const { return m_rememberKey; }
    void setRememberKey(const char* key) { m_rememberKey = key ? key : ""; }

    // The offered methods (KNumbers) of a methods request; a session list's items.
    KArray* items() const { return m_items.get(); }
    void setItems(KArray* items);

    // The save switch: whether the form may offer one, and its first state.
    bool offersSaving() const { return m_offersSaving; }
    bool saveState() const { return m_saveState; }
    void setSaving(bool offers, bool state) {
        m_offersSaving = offers;
        m_saveState = state;
    }

    // A certificate request: the question above the details (null: none) and the details as
    // HTML (every value of the certificate escaped).
    KString* question() const { return m_question.get(); }
    KString* details() const { return m_details.get(); }
    void setCertificateTexts(KString* question, KString* details);

    // A share-or-login request: who sits at the console, who logs in, and the two flags.
    KString* consoleUser() const { return m_consoleUser.get(); }
    KString* loginUser() const { return m_loginUser.get(); }
    bool wouldAsk() const { return m_wouldAsk; }
    bool wouldLogin() const { return m_wouldLogin; }
    void setSessionChoice(KString* consoleUser, KString* loginUser, bool wouldAsk, bool wouldLogin);

    // The entry the session belongs to (a stored-credential methods form prefills from it).
    RFBServerSettings* serverSettings() const { return m_serverSettings.get(); }
    void setServerSettings(RFBServerSettings* settings);

    // The dispatcher's side of the answer: its log line (never a secret), whether a saved answer keeps the tunnel's or
    // gateway's credentials once the session is live, and what the dialog shows next.
    using Describer = std::function<std::string(const VLSessionAnswer&)>;
    std::string logLine(const VLSessionAnswer& answer) const { return m_describe ? m_describe(answer) : m_form; }
    void setDescriber(Describer describe) { m_describe = std::move(describe); }
    // The init dialog's action number that answers this request with the answer (the
    // dispatcher's named answer of that number), or -1: the request is answered as it stands.
    using ActionOf = std::function<int32_t(const VLSessionAnswer&)>;
    int32_t answerAction(const VLSessionAnswer& answer) const { return m_actionOf ? m_actionOf(answer) : -1; }
    void setAnswerAction(int32_t action) {
        m_actionOf = [action](const VLSessionAnswer&) { return action; };
    }
    void setAnswerActionOf(ActionOf actionOf) { m_actionOf = std::move(actionOf); }
    bool keepsGatewayCredentials() const { return m_keepsGatewayCredentials; }
    void setKeepsGatewayCredentials(bool keeps) { m_keepsGatewayCredentials = keeps; }
    VLRequestFollowUp followUp() const { return m_followUp; }
    void setFollowUp(VLRequestFollowUp followUp) { m_followUp = followUp; }

    // A multi-viewer's side: whether one answer may serve other tiles, and which requests it
    // serves (the same form; for a methods request, only where the chosen method is offered).
    VLRequestSharing sharing() const { return m_sharing; }
    void setSharing(VLRequestSharing sharing) { m_sharing = sharing; }
    bool isAnsweredBy(VLSessionRequest* shown, const VLSessionAnswer& answer) const;
    // What a tile says once the answer went out (untranslated; null: as the follow-up says).
    using ProgressOf = std::function<const char*(const VLSessionAnswer&)>;
    const char* progressText(const VLSessionAnswer& answer) const;
    void setProgressText(const char* text) {
        m_progressOf = [text](const VLSessionAnswer&) { return text; };
    }
    void setProgressTextOf(ProgressOf progressOf) { m_progressOf = std::move(progressOf); }

private:
    const VLSessionRequestKind m_kind;
    const VLRequesterStyle m_style;
    const std::string m_form;
    KSmartPtr<VLSessionReply> m_reply;
    const char* m_title = nullptr;
    const char* m_titleComment = nullptr;
    const char* m_actionText = nullptr;
    uint32_t m_fields = 0;
    KSmartPtr<KString> m_username;
    KSmartPtr<KString> m_password;
    KSmartPtr<KString> m_domain;
    std::string m_rememberKey;
    KSmartPtr<KArray> m_items;
    bool m_offersSaving = false;
    bool m_saveState = false;
    KSmartPtr<KString> m_question;
    KSmartPtr<KString> m_details;
    KSmartPtr<KString> m_consoleUser;
    KSmartPtr<KString> m_loginUser;
    bool m_wouldAsk = false;
    bool m_wouldLogin = false;
    Describer m_describe;
    ActionOf m_actionOf;
    KSmartPtr<RFBServerSettings> m_serverSettings;
    bool m_keepsGatewayCredentials = false;
    VLRequestFollowUp m_followUp = VLRequestFollowUp::Nothing;
    VLRequestSharing m_sharing = VLRequestSharing::None;
    ProgressOf m_progressOf;
};
