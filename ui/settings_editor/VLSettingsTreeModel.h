// The settings editor's section tree: the headers of an entry's desktop form as rows (level-0
// headers at the root, their level-1 headers below them), every other form element attached to
// the header before it and shown on that header's page. One column; a row's internal pointer is
// its header node. A header without items is a group row that cannot be selected.
#pragma once

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "entries/VLSettingsModel.h"

#include <QAbstractItemModel>
#include <QFontMetrics>

class VLSettingsTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit VLSettingsTreeModel(QObject* parent = nullptr);
    ~VLSettingsTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Keeps the model and rebuilds the tree from its form.
    void setSettingsModel(VLSettingsModel* model);
    KSmartPtr<VLSettingsModel> settingsModel() const { return m_settingsModel; }
    // One model reset; a form the tree cannot read stops the build where it goes wrong (logged).
    void reloadForm();
    // The metrics the page's titles are measured with; the editor gives its own before a build.
    void setFontMetrics(const QFontMetrics& metrics);

    void setSelectedIndex(const QModelIndex& index);
    QModelIndex selectedIndex() const { return m_selectedIndex; }
    // The selected section's items in form order; empty without a selected section.
    KSmartPtr<KMutableArray> selectedItems() const;
    // The model the selected section's items read and write; null without one.
    KSmartPtr<VLSettingsModel> selectedSettingsModel() const;
    // The widest item title of the form plus a margin; -1 when nothing was measured.
    int32_t titleWidth() const { return m_maxTitleWidth; }
    static KSmartPtr<KString> titleForKey(KString* key);

    // Around a rebuild: the section selected before it, and its row in the new tree (the first
    // row when nothing was selected).
    void rememberSelection();
    QModelIndex rememberedIndex() const;

    // The node of a row: a dictionary of the form item's keys and the tree's own ("__items__",
    // "__uniqueId__", "__parent__", "__rowIndex__", "__subheaders__", "__submodel__").
    static KMutableDictionary* nodeOfIndex(const QModelIndex& index);

private:
    void collectIndexes(const QModelIndex& parent, QModelIndexList& indexes) const;
    void measureTitle(KDictionary* node);
    void releaseTree();

    KSmartPtr<VLSettingsModel> m_settingsModel;
    KSmartPtr<KMutableArray> m_rootHeaders;
    QModelIndex m_selectedIndex;
    // The selected node outlives a rebuild until the next selection, with its items and model.
    KSmartPtr<KMutableDictionary> m_selectedNode;
    QFontMetrics m_titleMetrics;
    int32_t m_maxTitleWidth = -1;
    int32_t m_rememberedUniqueId = -1;
};
