/*
 * Draws two ways of choosing a session. The first widget sorts a list of session dictionaries into
 * new, console and other sessions, gives each kept one a button that carries its session ID, and
 * emits sessionSelected with that ID on a click. The second offers two picture buttons, share or
 * log in, with hints worded from the input's user names and flags, and an optional apply-to-all
 * box. Both read their input through the tolerant helpers below, and both can be made inert once a
 * choice is made.
 */
#include "requesters/VLSessionSelectRequesters.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// A dynamic property links a button to its session; reading it from a button that never got one
// gives an invalid QVariant, which the click slot tests for.
const char kSessionIDProperty[] = "__sessionID__";

// A null dictionary, an absent key and a value that is not a number all read as false.
bool flag(KDictionary* dictionary, const char* key) {
    KNumber* number = dictionary ? kQueryClass<KNumber>(dictionary->objectForKey(KSTR(key))) : nullptr;
    return number && number->boolValue();
}

// Absent and wrongly typed values come back as an empty string, so callers test isEmpty() to
// choose a fallback.
QString text(KDictionary* dictionary, const char* key) {
    KString* value = dictionary ? kQueryClass<KString>(dictionary->objectForKey(KSTR(key))) : nullptr;
    return value ? QString::fromUtf8(value->UTF8String()) : QString();
}

}  // namespace

// ---- VUNE sessions.

VLVLPSessionSelectRequester::VLVLPSessionSelectRequester(KArray* sessions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("vlpSessionSelectRequester"));
    m_otherSessions = KMutableArray::array();
    for (uint64_t i = 0; sessions && i < sessions->count(); ++i) {
        KDictionary* session = kQueryClass<KDictionary>(sessions->objectPointerAtIndex(i));
        if (!session)
            continue;
        // The order of the tests matters: an entry flagged both isNew and isConsole counts as new.
        // The new and console places hold one session each, so a later entry with the same flag
        // replaces the earlier one, while the others keep their order in the list.
        if (flag(session, "isNew"))
            m_newSession = session;
        else if (flag(session, "isConsole"))
            m_consoleSession = session;
        else
            m_otherSessions->addObject(session);
    }
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The rows follow a fixed order, new, console, others, whatever the order of the input. The
    // new session passes false and so keeps its own name even when it is flagged isRoot.
    if (m_newSession)
        layout->addWidget(addSessionButton(m_newSession, false));
    if (m_consoleSession) {
        layout->addSpacing(4);
        layout->addWidget(new QLabel(klocalizeQString("Session on display:", "[qt] Init Dialog - label"), this));
        layout->addWidget(addSessionButton(m_consoleSession, true));
    }
    if (m_otherSessions->count() > 0) {
        layout->addSpacing(4);
        layout->addWidget(new QLabel(klocalizeQString("Other sessions:", "[qt] Init Dialog - label"), this));
        for (uint64_t i = 0; i < m_otherSessions->count(); ++i)
            layout->addWidget(
                addSessionButton(kQueryClass<KDictionary>(m_otherSessions->objectPointerAtIndex(i)), true));
    }
}

VLVLPSessionSelectRequester::~VLVLPSessionSelectRequester() = default;

QPushButton* VLVLPSessionSelectRequester::addSessionButton(KDictionary* session, bool titledByLogonScreen) {
    const QString title = titledByLogonScreen && flag(session, "isRoot")
                              ? klocalizeQString("Logon screen", "[qt] Session Select - label")
                              : text(session, "name");
    QPushButton* button = new QPushButton(title, this);
    // A session without a string ID still gets an enabled button, but no property, and its click
    // is then ignored.
    if (KString* sessionID = kQueryClass<KString>(session->objectForKey(KSTR("sessionID"))))
        button->setProperty(kSessionIDProperty, QString::fromUtf8(sessionID->UTF8String()));
    button->setEnabled(true);
    connect(button, &QPushButton::clicked, this, &VLVLPSessionSelectRequester::sessionButtonClicked);
    m_buttons.push_back(button);
    return button;
}

void VLVLPSessionSelectRequester::sessionButtonClicked() {
    // sender() is set only while a signal is calling this slot; a direct call finds null and ends
    // at the check below.
    QObject* button = sender();
    const QVariant sessionID = button ? button->property(kSessionIDProperty) : QVariant();
    if (!sessionID.isValid() || sessionID.type() != QVariant::String)
        return;
    // The local holds the string while directly connected slots run. A receiver that needs the ID
    // later must take its own reference.
    KSmartPtr<KString> chosen = KString::stringWithUTF8String(sessionID.toString().toUtf8().constData());
    Q_EMIT sessionSelected(chosen.get());
}

void VLVLPSessionSelectRequester::disableButtons() {
    // The buttons are children of this widget, so these plain pointers stay valid as long as it
    // does.
    for (QPushButton* button : m_buttons)
        button->setEnabled(false);
}

// ---- A VNC server's display in use.

QString VLSessionSelectRequester::buttonStyleSheet(const QString& pictureSet, double devicePixelRatio) {
    // Every ratio above 1 takes the double-size pictures: 1.25 and 2.0 both give "_2x.png", 1.0
    // gives ".png".
    const QString suffix = devicePixelRatio > 1.0 ? QStringLiteral("_2x.png") : QStringLiteral(".png");
    auto rule = [&](const char* selector, const char* state) {
        // For the set "session_select_guest", state "_hover" and ratio 2.0 the picture is
        // init_dialogs/session_select_guest_hover_2x.png, so each set needs a file for all four
        // states in both sizes.
        return QStringLiteral("%1 { border: none; border-image: url(:images/new_design/init_dialogs/%2%3%4) 0 0 0 0 "
                              "stretch stretch; }")
            .arg(QString::fromUtf8(selector), pictureSet, QString::fromUtf8(state), suffix);
    };
    // The order decides between states that hold together, since of equally specific rules the
    // last one wins: pressed beats hover, and disabled beats both.
    return rule("QPushButton", "") + QStringLiteral(" ") + rule("QPushButton:hover", "_hover") + QStringLiteral(" ") +
           rule("QPushButton:checked, QPushButton:pressed", "_pressed") + QStringLiteral(" ") +
           rule("QPushButton:disabled", "_disabled");
}

VLSessionSelectRequester::VLSessionSelectRequester(KDictionary* input, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sessionSelectRequester"));
    const QString consoleUser = text(input, "kSessionRequesterUserOnConsole");
    const QString loggingIn = text(input, "kSessionRequesterUserLoggingIn");
    const QString computer = text(input, "kSessionRequesterComputerName");
    const QString remoteUser = klocalizeQString("Remote user", "[qt] Session Selector - user name");
    // A known name is put in quotes here, the general "Remote user" is not. Texts that take
    // userText must therefore have no quotes of their own around it.
    const QString userText = consoleUser.isEmpty() ? remoteUser : QStringLiteral("\"%1\"").arg(consoleUser);

    QLabel* header = new QLabel(klocalizeQString("%1 is currently using the display on \"%2\"",
                                                 "[qt] Session Selector - label; %1 - username, %2 - computer name")
                                    .arg(userText, computer),
                                this);
    header->setObjectName(QStringLiteral("sessionSelectHeader"));
    const QString shareHint =
        flag(input, "kSessionRequesterWouldAsk")
            ? klocalizeQString("%1 will be asked to grant permission and will be able to see all your actions on the "
                               "workload.",
                               "[Qt] Session Selector - hint; %1 - remote user")
                  .arg(userText)
            : klocalizeQString("Share the display with %1 and see all actions.",
                               "[qt] Session Selector - hint; %1 - remote user")
                  .arg(userText);
    const bool wouldLogin = flag(input, "kVLMVControllerRequestWouldLogin");
    // The second wording has quotes around %2 in its template, so it is given the bare name;
    // userText would show the quotes twice.
    const QString loginHint =
        wouldLogin
            ? klocalizeQString("Log in without interrupting %1.", "[qt] Session Selector - hint; %1 - remote user")
                  .arg(userText)
            : klocalizeQString("Log in as \"%1\" without interrupting \"%2\" and view your desktop.",
                               "[qt] Session Selector - hint; %1 - user logging in, %2 - remote user")
                  .arg(loggingIn, consoleUser.isEmpty() ? remoteUser : consoleUser);
    // Follows the same flag as the hint above, so that picture and wording describe the same kind
    // of login.
    const QString loginPictures =
        wouldLogin ? QStringLiteral("session_select_virtual_login") : QStringLiteral("session_select_virtual");

    // Read once: the style sheets set below keep the picture size chosen now.
    const double ratio = applicationDevicePixelRatio();
    const QSize size(148, 114);
    m_shareButton = new QPushButton(this);
    m_shareButton->setObjectName(QStringLiteral("sessionSelectShare"));
    m_loginButton = new QPushButton(this);
    m_loginButton->setObjectName(QStringLiteral("sessionSelectLogin"));
    m_shareButton->setStyleSheet(buttonStyleSheet(QStringLiteral("session_select_guest"), ratio));
    m_loginButton->setStyleSheet(buttonStyleSheet(loginPictures, ratio));
    QLabel* shareLabel = new QLabel(shareHint, this);
    shareLabel->setObjectName(QStringLiteral("sessionSelectShareHint"));
    QLabel* loginLabel = new QLabel(loginHint, this);
    loginLabel->setObjectName(QStringLiteral("sessionSelectLoginHint"));
    for (QPushButton* button : {m_shareButton, m_loginButton}) {
        button->setFixedSize(size);
        button->setIconSize(size);
    }
    // Wrapping within the buttons' width of 148 keeps both columns equally wide; a long user name
    // adds lines instead of pushing the buttons apart.
    for (QLabel* label : {shareLabel, loginLabel}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setMaximumWidth(size.width());
    }
    // Without the flag the box is not made, and the layout, disableControls and
    // isApplyToAllChecked each test the pointer before using it.
    if (flag(input, "kSessionRequesterShowApplyToAll")) {
        m_applyToAll = new QCheckBox(
            klocalizeQString("Apply to all select session requests", "[qt] Session Selector - checkbox"), this);
        m_applyToAll->setObjectName(QStringLiteral("sessionSelectApplyToAll"));
    }

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* headerRow = new QHBoxLayout();
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addStretch();
    // The header does not wrap. Fixed at the size its text needs, it is centred by the stretches
    // on either side, and long names widen the form.
    header->setFixedSize(header->sizeHint());
    headerRow->addWidget(header);
    headerRow->addStretch();
    // The only row with a stretch factor, so spare height goes to the header and the buttons stay
    // together below it.
    layout->addLayout(headerRow, 132);
    layout->addItem(new QSpacerItem(1, 10, QSizePolicy::Minimum, QSizePolicy::Minimum));
    QHBoxLayout* columns = new QHBoxLayout();
    columns->setContentsMargins(0, 0, 0, 0);
    // The returned box has no parent yet; columns takes ownership when it is added. Button and
    // hint are already children of this widget, so the box only places them.
    auto column = [&](QPushButton* button, QLabel* hint) {
        QVBoxLayout* box = new QVBoxLayout();
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(button);
        box->addItem(new QSpacerItem(1, 5, QSizePolicy::Minimum, QSizePolicy::Minimum));
        box->addWidget(hint);
        return box;
    };
    columns->addLayout(column(m_shareButton, shareLabel));
    columns->addItem(new QSpacerItem(1, 40, QSizePolicy::Minimum, QSizePolicy::Minimum));
    columns->addLayout(column(m_loginButton, loginLabel));
    layout->addLayout(columns);
    layout->addSpacing(5);
    if (m_applyToAll)
        layout->addWidget(m_applyToAll, 0, Qt::AlignHCenter);
}

VLSessionSelectRequester::~VLSessionSelectRequester() = default;

void VLSessionSelectRequester::disableControls() {
    m_shareButton->setEnabled(false);
    m_loginButton->setEnabled(false);
    if (m_applyToAll)
        m_applyToAll->setEnabled(false);
}

// False also when the box was not offered, so the choice then counts for this request alone.
bool VLSessionSelectRequester::isApplyToAllChecked() const { return m_applyToAll && m_applyToAll->isChecked(); }
