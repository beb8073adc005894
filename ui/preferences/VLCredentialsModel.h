// The list of one kind of shared item that computer entries name by uid: SSH tunnel servers
// (kind 0), RD gateways (kind 1) or common credentials (kind 2), kept by the server list's
// storage. One item is edited at a time, as a working copy; leaving it (another row, Add, another
// tab, closing) validates and stores it. An invalid copy is not stored: the model asks whether to
// keep editing or discard the changes. A new item left without a value is dropped silently. A
// store or removal the storage refuses is told and the working copy kept, so nothing typed is
// lost. Main thread.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <QAbstractListModel>
#include <QListView>
#include <QString>

class KString;
class KArray;
class RDGServerSettings;
class SSHServerSettings;
class VLCommonCredential;
class VLServerList;
class VLSettingsModel;

class VLCredentialsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Kind { SSHServers = 0, RDGateways = 1, CommonCredentials = 2 };

    VLCredentialsModel(QObject* parent, VLServerList* serverList, int kind);
    ~VLCredentialsModel() override;

    int kind() const { return m_kind; }
    void setDiscardRequested(bool discard) { m_discardRequested = discard; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    VLSettingsModel* currentItem() const { return m_currentItem.get(); }
    KSmartPtr<SSHServerSettings> currentSSHServer() const;
    KSmartPtr<RDGServerSettings> currentRDGateway() const;
    KSmartPtr<VLCommonCredential> currentCredential() const;
    // Replaces the working copy and redraws its row.
    void setCurrentItem(VLSettingsModel* item);
    int currentRow() const;
    QModelIndex currentIndex() const;
    QString currentDisplayName() const;

    // Whether the working copy may be left: stored when valid, dropped when new and empty, or
    // after the user chose to discard it.
    bool commitCurrent();
    bool selectRow(int row);
    bool addNewItem();
    void removeCurrent();
    void reload();

Q_SIGNALS:
    void showEditRequestWithText(QString text);
    void modelReloaded(VLCredentialsModel* model);
    // The storage refused to store or remove the working copy; the text says why.
    void storeFailed(QString text);

private:
    KSmartPtr<KArray> storedItems() const;
    KSmartPtr<VLSettingsModel> storedCopy(KString* uid) const;
    KSmartPtr<KString> uidOf(VLSettingsModel* item) const;
    VLSettingsModel* itemAtRow(int row) const;
    QString displayName(VLSettingsModel* item) const;
    bool isCurrentNew() const;
    bool isCurrentEmpty() const;
    KResult saveCurrent();
    void postListChanged();

    KSmartPtr<VLServerList> m_serverList;
    int m_kind;
    KSmartPtr<VLSettingsModel> m_currentItem;
    bool m_discardRequested = false;
};

class VLCredentialsListView : public QListView {
    Q_OBJECT
public:
    explicit VLCredentialsListView(QWidget* parent = nullptr);

    void setAcceptSelectionChange(bool accept) { m_acceptSelectionChange = accept; }
    // Makes the selection show the model's working copy.
    void syncSelectionWithModel();

Q_SIGNALS:
    void selectedRowChanged(int newRow);

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_acceptSelectionChange = true;
    bool m_inSelectionChange = false;
};
