// The settings editor's right-hand pane and the owner of its section list: for the section
// selected in the list it builds a page of widgets from the section's form items, writes every
// change at once into the section's settings model, rebuilds the page when a change can alter the
// form, and after every change validates the whole entry, marks the faulty fields and says whether
// the entry may be saved.
#pragma once

#include "entries/VLCommonSettings.h"

#include <QItemSelection>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QCheckBox;
class QFormLayout;
class QStackedWidget;
class VLSettingsTreeModel;
class VLTreeView;
class VLSettingsEditorView;
class KNotification;

K_CLASS_STATICS(VLSettingsEditorViewCallbackListener);

// Carries the notifications of the framework to the view; does nothing once the view is gone.
class VLSettingsEditorViewCallbackListener
    : public KInherits<KObject, VLSettingsEditorViewCallbackListener_statics::typeNameVal> {
public:
    explicit VLSettingsEditorViewCallbackListener(VLSettingsEditorView* view) : m_view(view) {}
    void clearView() { m_view = nullptr; }
    void handleTunnelListChanged(KNotification* notification);

private:
    VLSettingsEditorView* m_view;
};

class VLSettingsEditorView : public QWidget {
    Q_OBJECT

public:
    VLSettingsEditorView(VLCommonSettings* settings, bool isNew, QWidget* parent);
    ~VLSettingsEditorView() override;

    VLTreeView* treeView() const { return m_treeView; }
    VLSettingsTreeModel* treeModel() const { return m_treeModel; }
    // Rebuilds the tree from the form and selects the same section again (the first at first).
    void reloadSections();
    void clearHighlightedSelector() { m_highlightedSelector = nullptr; }
    // Creates the groups typed in the groups row and stores the entry's "categories".
    void save();
    // The controls of the current page that show validation errors, in build order.
    const QList<QWidget*>& markableWidgets() const { return m_markableWidgets; }
    bool isValid() const { return m_valid; }
    // The group names the groups row shows and save stores; set by the groups editor.
    void setSelectedCategoryNames(const QStringList& names);
    // The stored SSH tunnel servers, RD gateways or credentials changed: choices of removed ones
    // are dropped from the entry and the selectors refilled.
    void handleTunnelListChanged();

Q_SIGNALS:
    void validityChanged(bool valid);
    void sizeChanged();

public Q_SLOTS:
    void selectedItemChangedSlot(const QItemSelection& selected, const QItemSelection& deselected);
    void checkBoxActionSlot(int state);
    void textEditedSlot(const QString& text);
    void textEditedMultilineSlot();
    void fileSelectorActionSlot();
    void folderSelectorActionSlot();
    void sandboxFolderSelectorActionSlot();
    void categoriesEditActionSlot();
    void multiSelectorRowsSwappedSlot(int srcRow, int dstRow, const QModelIndex& parent);
    void selectorActionSlot(int selectedIndex);
    void selectorItemHighlightedSlot(int index);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSelectedSection();
    void buildWidgets(KDictionary* item, VLSettingsModel* model, QWidget* form, QWidget* header);
    void addSectionHint(KDictionary* item, QWidget* header);
    KSmartPtr<KDictionary> itemDescriptionForKey(KString* key);
    void applySelection(QComboBox* combo, int index, bool rebuild);
    void focusWidgetForKey(const QString& key);
    void updateValidity();
    void rebuild();
    void storeValue(KObject* value, const QString& key);
    void selectPath(QObject* sender, bool directory);
    // The answer of a file or folder selection for the pending key; an empty answer changes nothing.
    void importSelectedPath(const QStringList& paths);
    void importSelectedBookmarkFolder(const QStringList& paths);
    // Each fills the last built selector of its kind and returns the index of the current value's
    // entry, 0 ("None") when no stored object has that UID.
    int fillSSHServerCombo(KString* current);
    int fillRDGatewayCombo(KString* current);
    int fillCredentialCombo(KString* current);
    int fillStoredListCombo(QComboBox* combo, const char* type, KString* current);
    QStringList categoryNames(KString* key, VLSettingsModel* model);

    KSmartPtr<VLCommonSettings> m_settings;
    VLSettingsTreeModel* m_treeModel = nullptr;
    bool m_isNew;
    bool m_keepOldPages = false;
    VLTreeView* m_treeView = nullptr;
    QStackedWidget* m_pages = nullptr;
    QComboBox* m_highlightedSelector = nullptr;
    // The last built selectors of the stored SSH tunnel servers, RD gateways and credentials.
    QPointer<QComboBox> m_sshServerCombo;
    QPointer<QComboBox> m_rdGatewayCombo;
    QPointer<QComboBox> m_credentialCombo;
    QList<QWidget*> m_markableWidgets;
    QPixmap m_errorPixmap;
    // Null until the groups row was shown or the groups editor accepted: then it, not the
    // settings, is what the row shows and save stores. Names are kept as a list, never as the
    // joined text, so that a name with a comma stays one name.
    bool m_hasSelectedCategoryNames = false;
    QStringList m_selectedCategoryNames;
    // The settings key that the running file or folder selection answers for.
    QString m_pendingPathKey;
    QString m_previousItemType;
    QCheckBox* m_lastCheckBox = nullptr;
    bool m_valid = false;
    KSmartPtr<VLSettingsEditorViewCallbackListener> m_callbackListener;
};
