// The Zezor Evizov page: the user types or picks the computer ID an agent shows, chooses remote
// control or file transfer and connects; the ID box lists the quick-connect history.
#pragma once

#include "core/KObject.h"

#include <QFrame>
#include <QString>

#include <functional>

class KDictionary;
class KString;
class QColor;
class QComboBox;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class VLInfoPageQC;
class VLServerList;

K_CLASS_STATICS(VLInfoPageQCCallbackListener);

class VLInfoPageQCCallbackListener : public KInherits<KObject, VLInfoPageQCCallbackListener_statics::typeNameVal> {
public:
    explicit VLInfoPageQCCallbackListener(VLInfoPageQC* page) : m_page(page) {}
    // Performed by the server list on whatever thread; the page refills on the main thread.
    void historyChanged(VLServerList* serverList);
    VLInfoPageQC* page() const { return m_page; }
    void clearPage() { m_page = nullptr; }

private:
    VLInfoPageQC* m_page;
};

class VLInfoPageQC : public QFrame {
    Q_OBJECT

public:
    // Over the shared server list, or the one given.
    explicit VLInfoPageQC(QWidget* parent, VLServerList* serverList = nullptr);

    // Carries out the connect action; unset, the dispatcher's server action does (tests replace it).
    static void setActionPerformer(std::function<void(KString* action, KDictionary* parameters)> performer);
    ~VLInfoPageQC() override;

    void refreshHistory();
    QComboBox* idBox() const { return m_idBox; }
    QPushButton* connectButton() const { return m_connectButton; }
    QRadioButton* fileTransferButton() const { return m_fileTransferButton; }
    QRadioButton* remoteControlButton() const { return m_remoteControlButton; }

public Q_SLOTS:
    bool eventFilter(QObject* o, QEvent* e) override;
    void textChanged(const QString& text);
    void connectButtonClicked();

private:
    void setupUI();
    QWidget* createConnectForm();
    void updateControls();
    void updateConnectButton();
    static void setBackgroundColor(QWidget* widget, const QColor& color);

    KSmartPtr<VLServerList> m_serverList;
    KSmartPtr<VLInfoPageQCCallbackListener> m_listener;
    QStackedWidget* m_stack = nullptr;
    QComboBox* m_idBox = nullptr;
    QRadioButton* m_fileTransferButton = nullptr;
    QRadioButton* m_remoteControlButton = nullptr;
    QPushButton* m_connectButton = nullptr;
    bool m_updating = false;
};
