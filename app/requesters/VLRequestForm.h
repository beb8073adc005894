// The requester that draws a session's request (VLSessionRequest.h): the form for the request's
// style, with its input taken from the request's fields, and the answer read back from it. A
// host (the init dialog) installs `widget()` and answers through the request's reply with what
// `answer()` reads; the form knows nothing of the protocol that asked.
#pragma once

#include "core/KObject.h"
#include "requesters/VLSessionRequest.h"

#include <QObject>
#include <QString>

#include <functional>

class KString;
class QWidget;

// What a host adds to a form: the multi-viewer's switch that gives the answer to every
// computer that asks the same (a request that offers sharing; a session choice's
// apply-to-all box) with its first state, and whether a stored-credential methods form checks
// its input and goes inert once answered, as the others do (the init dialog's and the
// multi-viewer's forms do).
struct VLRequestFormOptions {
    bool offersSharing = false;
    bool sharingState = false;
    bool checksEveryForm = false;
};

class VLRequestForm : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // Whether the input can be sent (the host's answer button follows it).
        std::function<void(bool)> validated;
        // A form that answers by itself (a session choice's buttons) gave its answer.
        std::function<void(const VLSessionAnswer&)> answered;
        // The form's rows changed (another method chosen): the host fits its window to it.
        std::function<void(QWidget*)> resized;
    };
    using Options = VLRequestFormOptions;

    // The form for the request, or null for a style without one. `remembered` is the user name
    // typed last for the request's remember key (may be null), `computerName` the entry's name.
    // The form belongs to its widget and goes with it.
    static VLRequestForm* make(VLSessionRequest* request, KString* remembered, const QString& computerName, Hooks hooks,
                               Options options = Options());
    ~VLRequestForm() override;

    QWidget* widget() const { return m_widget; }
    VLSessionRequest* request() const { return m_request.get(); }
    // Checks the input once; the validated hook hears the result. A form without a check says
    // nothing.
    virtual void validate() {}
    // Reads the answer from the form.
    virtual VLSessionAnswer answer() const { return VLSessionAnswer(); }
    // Makes the form inert once its answer is on its way; false for a form that stays usable.
    virtual bool disableControls() { return false; }

protected:
    VLRequestForm(VLSessionRequest* request, QWidget* widget, Hooks hooks);

    const Hooks m_hooks;

private:
    KSmartPtr<VLSessionRequest> m_request;
    QWidget* const m_widget;
};
