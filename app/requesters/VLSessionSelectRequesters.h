// The two session choices of the init dialog. VLVLPSessionSelectRequester lists the sessions a
// VUNE server reports, one button each (new session first, then the one on the display, then
// the others), and hands back the chosen session's identifier. VLSessionSelectRequester is
// shown when someone uses the display of a VNC server with the Apple extensions: share the
// display with that user, or log in to a session of one's own; the host connects the two
// buttons. Both are built once.
#pragma once

#include "core/KObject.h"

#include <QWidget>

#include <vector>

class KArray;
class KDictionary;
class KMutableArray;
class KString;
class QCheckBox;
class QLabel;
class QPushButton;

class VLVLPSessionSelectRequester : public QWidget {
    Q_OBJECT

public:
    explicit VLVLPSessionSelectRequester(KArray* sessions, QWidget* parent = nullptr);
    ~VLVLPSessionSelectRequester() override;

    void disableButtons();
    const std::vector<QPushButton*>& buttons() const { return m_buttons; }

Q_SIGNALS:
    void sessionSelected(KString* sessionID);

public Q_SLOTS:
    void sessionButtonClicked();

private:
    QPushButton* addSessionButton(KDictionary* session, bool titledByLogonScreen);

    KSmartPtr<KDictionary> m_newSession;
    KSmartPtr<KDictionary> m_consoleSession;
    KSmartPtr<KMutableArray> m_otherSessions;
    std::vector<QPushButton*> m_buttons;
};

class VLSessionSelectRequester : public QWidget {
    Q_OBJECT

public:
    explicit VLSessionSelectRequester(KDictionary* input, QWidget* parent = nullptr);
    ~VLSessionSelectRequester() override;

    void disableControls();
    bool isApplyToAllChecked() const;
    QPushButton* shareButton() const { return m_shareButton; }
    QPushButton* loginButton() const { return m_loginButton; }

    // The style sheet of a picture button of the set ("session_select_guest" ...) at a device
    // pixel ratio.
    static QString buttonStyleSheet(const QString& pictureSet, double devicePixelRatio);

private:
    QPushButton* m_shareButton = nullptr;
    QPushButton* m_loginButton = nullptr;
    QCheckBox* m_applyToAll = nullptr;
};
