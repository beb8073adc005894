// Paints the settings editor's section list: section rows with their icon and title on a light
// band (blue when selected, grey under the mouse), group rows as flat grey bands.
#pragma once

#include <QIcon>
#include <QItemDelegate>
#include <QMap>

// Makes the editor's section pictures (":/images/new_design/server_settings/") available; once.
void vlLoadSettingsEditorPictures();

class VLSettingsTreeItemDelegate : public QItemDelegate {
public:
    explicit VLSettingsTreeItemDelegate(QObject* parent = nullptr);

    // Registering an id again replaces its icons; the selected row's icon is "<name>_white".
    void addSectionIcon(const QString& sectionID, const QString& iconName);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintSectionRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QMap<QString, QIcon> m_sectionIcons;
    QMap<QString, QIcon> m_selectedSectionIcons;
};
