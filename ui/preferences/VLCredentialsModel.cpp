#include "preferences/VLCredentialsModel.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KString.h"
#include "entries/RDGServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"
#include "entries/VLSettingsModelValidateError.h"
#include "forms/VLKeyStrings.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "system/KLocalize.h"
#include "system/KNotificationCenter.h"

#include <QBrush>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace {

const char kModule[] = "VLCredsModel";

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

bool holdsNothing(VLSettingsModel* item, const char* name) { return !item->valueForKey(key(name).get()); }

bool absentOrEmpty(VLSettingsModel* item, const char* name) {
    KSmartPtr<KString> text = item->stringForKey(key(name).get());
    return !text || text->length() == 0;
}

}  // namespace

VLCredentialsModel::VLCredentialsModel(QObject* parent, VLServerList* serverList, int kind)
    : QAbstractListModel(parent), m_serverList(serverList), m_kind(kind) {
    logMessage(kModule, this, kLogDebug, "ctor.");
}

VLCredentialsModel::~VLCredentialsModel() { logMessage(kModule, this, kLogDebug, "dtor."); }

KSmartPtr<KArray> VLCredentialsModel::storedItems() const {
    KSmartPtr<VLServerStorage> storage = m_serverList ? m_serverList->storage() : nullptr;
    if (!storage)
        return nullptr;
    switch (m_kind) {
    case SSHServers:
        return storage->sshServers();
    case RDGateways:
        return storage->rdGateways();
    default:
        return storage->commonCredentials();
    }
}

KSmartPtr<VLSettingsModel> VLCredentialsModel::storedCopy(KString* uid) const {
    KSmartPtr<VLServerStorage> storage = m_serverList ? m_serverList->storage() : nullptr;
    if (!storage || !uid)
        return nullptr;
    switch (m_kind) {
    case SSHServers:
        return storage->sshServerWithUID(uid, true);
    case RDGateways:
        return storage->rdGatewayWithUID(uid, true);
    default:
        return storage->commonCredentialWithUID(uid, true);
    }
}

KSmartPtr<KString> VLCredentialsModel::uidOf(VLSettingsModel* item) const {
    if (VLGatewaySettings* gateway = kQueryClass<VLGatewaySettings>(item))
        return gateway->uid();
    if (VLCommonCredential* credential = kQueryClass<VLCommonCredential>(item))
        return credential->uid();
    return nullptr;
}

KSmartPtr<SSHServerSettings> VLCredentialsModel::currentSSHServer() const {
    return KSmartPtr<SSHServerSettings>(kQueryClass<SSHServerSettings>(m_currentItem));
}

KSmartPtr<RDGServerSettings> VLCredentialsModel::currentRDGateway() const {
    return KSmartPtr<RDGServerSettings>(kQueryClass<RDGServerSettings>(m_currentItem));
}

KSmartPtr<VLCommonCredential> VLCredentialsModel::currentCredential() const {
    return KSmartPtr<VLCommonCredential>(kQueryClass<VLCommonCredential>(m_currentItem));
}

void VLCredentialsModel::setCurrentItem(VLSettingsModel* item) {
    m_currentItem = item;
    const QModelIndex index = currentIndex();
    Q_EMIT dataChanged(index, index);
}

bool VLCredentialsModel::isCurrentNew() const { return m_currentItem && !storedCopy(uidOf(m_currentItem.get()).get()); }

int VLCredentialsModel::currentRow() const {
    if (!m_currentItem)
        return -1;
    KSmartPtr<KArray> stored = storedItems();
    const int count = stored ? int(stored->count()) : 0;
    KSmartPtr<VLSettingsModel> storedItem = storedCopy(uidOf(m_currentItem.get()).get());
    if (!storedItem)
        return count;
    for (int i = 0; i < count; ++i)
        if (storedItem->isEqual(stored->objectPointerAtIndex(uint64_t(i))))
            return i;
    return -1;
}

QModelIndex VLCredentialsModel::currentIndex() const {
    const int row = currentRow();
    return row < 0 ? QModelIndex() : index(row, 0);
}

QString VLCredentialsModel::currentDisplayName() const { return displayName(m_currentItem.get()); }

int VLCredentialsModel::rowCount(const QModelIndex& parent) const {
    // A list: no row has children.
    if (parent.isValid())
        return 0;
    KSmartPtr<KArray> stored = storedItems();
    return (stored ? int(stored->count()) : 0) + (isCurrentNew() ? 1 : 0);
}

VLSettingsModel* VLCredentialsModel::itemAtRow(int row) const {
    KSmartPtr<KArray> stored = storedItems();
    const int count = stored ? int(stored->count()) : 0;
    if (row < 0)
        return nullptr;
    if (row >= count)
        return m_currentItem.get();
    auto* item = kQueryClass<VLSettingsModel>(stored->objectPointerAtIndex(uint64_t(row)));
    if (item && m_currentItem) {
        KSmartPtr<KString> uid = uidOf(item);
        KSmartPtr<KString> current = uidOf(m_currentItem.get());
        if (uid && current && uid->isEqual(current.get()))
            return m_currentItem.get();
    }
    return item;
}

QVariant VLCredentialsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    VLSettingsModel* item = itemAtRow(index.row());
    if (role == Qt::DisplayRole)
        return displayName(item);
    if (role == Qt::ForegroundRole && item) {
        KSmartPtr<KArray> errors = item->validate();
        if (errors && errors->count() > 0)
            return QBrush(Qt::gray);
    }
    return QVariant();
}

QString VLCredentialsModel::displayName(VLSettingsModel* item) const {
    KSmartPtr<KString> text;
    if (VLGatewaySettings* gateway = kQueryClass<VLGatewaySettings>(item))
        text = gateway->displayTitle();
    else if (VLCommonCredential* credential = kQueryClass<VLCommonCredential>(item))
        text = credential->name();
    if (text && text->length() > 0)
        return qStringFromKString(text.get());
    const char* unnamed = m_kind == SSHServers   ? "New SSH tunnel"
                          : m_kind == RDGateways ? "New RD gateway"
                                                 : "New credentials";
    return klocalizeQString(unnamed, "[Qt] App Settings Dialog - label");
}

bool VLCredentialsModel::isCurrentEmpty() const {
    VLSettingsModel* item = m_currentItem.get();
    if (!item)
        return true;
    switch (m_kind) {
    case SSHServers: {
        KSmartPtr<KString> type = item->stringForKey(key("ssh.tunnelAuthType").get());
        auto* server = kQueryClass<SSHServerSettings>(item);
        return holdsNothing(item, "ssh.tunnelHost") && holdsNothing(item, "ssh.tunnelPort") &&
               holdsNothing(item, "ssh.tunnelUsername") && type &&
               qStringFromKString(type.get()) == QStringLiteral("ssh.tunnelAuthType.passwordOrInteractive") &&
               absentOrEmpty(item, "ssh.tunnelPassword") && absentOrEmpty(item, "ssh.tunnelPublicKeyPassphrase") &&
               !(server && server->dataForKey(key("ssh.tunnelPrivateKeyPathContent").get()));
    }
    case RDGateways:
        return holdsNothing(item, "rdp.tsgHost") && holdsNothing(item, "rdp.tsgPort") &&
               item->boolForKey(key("rdp.tsgUseSameCredentials").get()) && absentOrEmpty(item, "rdp.tsgUsername") &&
               absentOrEmpty(item, "rdp.tsgPassword") && absentOrEmpty(item, "rdp.tsgDomain") &&
               item->boolForKey(key("rdp.tsgBypassLocal").get());
    default:
        for (const char* name : {"name", "username", "password", "notes"})
            if (kQueryClass<KString>(item->valueForKey(key(name).get())))
                return false;
        return true;
    }
}

bool VLCredentialsModel::commitCurrent() {
    if (!m_currentItem)
        return true;
    KSmartPtr<KArray> errors = m_currentItem->validate();
    if (isCurrentNew() && isCurrentEmpty()) {
        logMessage(kModule, this, kLogDebug, "new settings, nothing was entered, just remove settings.");
        m_currentItem = nullptr;
        reload();
        return true;
    }
    if (errors && errors->count() > 0) {
        logMessage(kModule, this, kLogDebug, "invalid settings.");
        QString text = klocalizeQString("Check fields:", "[Qt] App Settings - label");
        for (uint64_t i = 0; i < errors->count(); ++i) {
            auto* error = kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(i));
            KSmartPtr<KString> errorKey = error ? error->key() : nullptr;
            KSmartPtr<KString> title = errorKey ? VLKeyStrings::localizedTitleForKey(errorKey.get()) : nullptr;
            text += QLatin1Char('\n') + qStringFromKString(title ? title.get() : errorKey.get());
        }
        m_discardRequested = false;
        Q_EMIT showEditRequestWithText(text);
        if (m_discardRequested) {
            m_currentItem = nullptr;
            reload();
        }
        return m_discardRequested;
    }
    logMessage(kModule, this, kLogDebug, "valid settings.");
    const KResult result = saveCurrent();
    if (result < 0) {
        // Nothing typed is lost: the working copy stays under edit and the user learns why.
        logMessage(kModule, this, kLogWarn, "the settings could not be stored (%d).", static_cast<int>(result));
        KSmartPtr<KString> message = VLKeyStrings::localizedErrorMessage(result, nullptr);
        Q_EMIT storeFailed(message ? qStringFromKString(message.get()) : QString());
        return false;
    }
    reload();
    return true;
}

KResult VLCredentialsModel::saveCurrent() {
    KSmartPtr<VLSettingsModel> stored = storedCopy(uidOf(m_currentItem.get()).get());
    if (stored && stored->isEqual(m_currentItem.get())) {
        logMessage(kModule, this, kLogDebug, "nothing was changed, not saving.");
        m_currentItem = nullptr;
        return KResultOK;
    }
    logMessage(kModule, this, kLogDebug, "saving settings.");
    KSmartPtr<VLServerStorage> storage = m_serverList ? m_serverList->storage() : nullptr;
    KResult result = KResultNotReady;
    if (storage) {
        if (SSHServerSettings* server = kQueryClass<SSHServerSettings>(m_currentItem))
            result = storage->storeSSHServer(server);
        else if (RDGServerSettings* gateway = kQueryClass<RDGServerSettings>(m_currentItem))
            result = storage->storeRDGateway(gateway);
        else if (VLCommonCredential* credential = kQueryClass<VLCommonCredential>(m_currentItem))
            result = storage->storeCommonCredential(credential);
    }
    if (result < 0)
        return result;
    switch (m_kind) {
    case SSHServers:
        m_serverList->sshServerObservers.notifyAll(m_serverList.get());
        break;
    case RDGateways:
        m_serverList->rdGatewayObservers.notifyAll(m_serverList.get());
        break;
    default:
        m_serverList->credentialObservers.notifyAll(m_serverList.get());
        break;
    }
    postListChanged();
    m_currentItem = nullptr;
    return result;
}

void VLCredentialsModel::postListChanged() {
    KNotificationCenter::defaultCenter()->postNotificationName(key("tunnelListChanged").get(), KNull::null().get(),
                                                               nullptr);
}

bool VLCredentialsModel::selectRow(int row) {
    if (row == currentRow())
        return true;
    if (!commitCurrent())
        return false;
    m_currentItem = nullptr;
    KSmartPtr<KArray> stored = storedItems();
    if (stored && row >= 0 && uint64_t(row) < stored->count())
        if (MObject* item = stored->objectPointerAtIndex(uint64_t(row)))
            m_currentItem = KSmartPtr<VLSettingsModel>(kQueryClass<VLSettingsModel>(item->copy()));
    return true;
}

bool VLCredentialsModel::addNewItem() {
    if (!commitCurrent())
        return false;
    KSmartPtr<VLServerStorage> storage = m_serverList ? m_serverList->storage() : nullptr;
    KKeychain* keychain = storage ? storage->cloudKeychain() : nullptr;
    switch (m_kind) {
    case SSHServers:
        m_currentItem = kNew<SSHServerSettings>(keychain);
        break;
    case RDGateways:
        m_currentItem = kNew<RDGServerSettings>(keychain);
        break;
    default:
        m_currentItem = kNew<VLCommonCredential>(keychain);
        break;
    }
    reload();
    return true;
}

void VLCredentialsModel::removeCurrent() {
    if (!m_currentItem || !m_serverList)
        return;
    KSmartPtr<KString> uid = uidOf(m_currentItem.get());
    if (!isCurrentNew()) {
        KResult result = KResultOK;
        switch (m_kind) {
        case SSHServers:
            result = m_serverList->removeSSHServer(uid.get(), true);
            break;
        case RDGateways:
            result = m_serverList->removeRDGateway(uid.get(), true);
            break;
        default:
            result = m_serverList->removeCommonCredential(uid.get(), true);
            break;
        }
        if (result < 0) {
            logMessage(kModule, this, kLogWarn, "the item could not be removed (%d).", static_cast<int>(result));
            KSmartPtr<KString> message = VLKeyStrings::localizedErrorMessage(result, nullptr);
            Q_EMIT storeFailed(message ? qStringFromKString(message.get()) : QString());
            return;
        }
    }
    postListChanged();
    m_currentItem = nullptr;
    reload();
}

void VLCredentialsModel::reload() {
    beginResetModel();
    endResetModel();
    Q_EMIT modelReloaded(this);
}

VLCredentialsListView::VLCredentialsListView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void VLCredentialsListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (m_inSelectionChange) {
        QListView::selectionChanged(selected, deselected);
        return;
    }
    int newRow = -1;
    const QModelIndexList indexes = selected.indexes();
    if (!indexes.isEmpty() && indexes.first().isValid() && model())
        newRow = indexes.first().row();
    m_inSelectionChange = true;
    Q_EMIT selectedRowChanged(newRow);
    if (m_acceptSelectionChange)
        QListView::selectionChanged(selected, deselected);
    else if (selectionModel())
        selectionModel()->select(deselected, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current);
    m_inSelectionChange = false;
    m_acceptSelectionChange = true;
}

void VLCredentialsListView::mousePressEvent(QMouseEvent* event) {
    if (!indexAt(event->localPos().toPoint()).isValid() && selectionModel())
        selectionModel()->clearSelection();
    QAbstractItemView::mousePressEvent(event);
}

void VLCredentialsListView::syncSelectionWithModel() {
    auto* credentials = qobject_cast<VLCredentialsModel*>(model());
    if (!credentials || !selectionModel())
        return;
    const QModelIndex index = credentials->currentIndex();
    if (!index.isValid())
        selectionModel()->clear();
    else
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}
