// The sidebar's self-painted widgets: a checkable item (cloud, Zezor Evizov, nearby) with icon or
// account picture, title, optional status line and count badge, and the heading above the groups.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>

#include <cstdint>

class KData;

// Makes the sidebar's and the group list's pictures available (once).
void vlLoadSidebarPictures();

class VLSidebarItem : public QPushButton {
    Q_OBJECT

public:
    enum Kind { KindCloud = 0, KindQuickConnect = 1, KindNearby = 2 };

    VLSidebarItem(int kind, QWidget* parent);

    int kind() const { return m_kind; }
    void setTitle(const QString& text);
    QString title() const { return m_title; }
    QString elidedTitle() const { return m_elidedTitle; }
    void setSubtitle(const QString& text);
    QString subtitle() const { return m_subtitle; }
    QString elidedSubtitle() const { return m_elidedSubtitle; }
    void setCount(uint64_t n);
    uint64_t count() const { return m_count; }
    void setAvatar(KData* data);
    bool hasAvatar() const { return !m_avatar.isNull(); }
    void updateIcons();
    QRect textRect() const;
    void updateElidedTexts();

Q_SIGNALS:
    void contextMenuRequested(QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    int m_kind;
    QString m_title;
    QString m_elidedTitle;
    QString m_subtitle;
    QString m_elidedSubtitle;
    QPixmap m_avatar;
    uint64_t m_count = 0;
    QIcon m_icon;
    QIcon m_selectedIcon;
};

class VLSidebarSectionLabel : public QLabel {
public:
    VLSidebarSectionLabel(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
};
