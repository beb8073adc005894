#include "mainwindow/VLSidebarItem.h"

#include <QDragEnterEvent>

VLSidebarItem::VLSidebarItem(int kind, QWidget* parent) : QPushButton(parent), m_kind(kind) {}
void VLSidebarItem::setTitle(const QString& text) { m_title = text; }
void VLSidebarItem::setSubtitle(const QString& text) { m_subtitle = text; }
void VLSidebarItem::setCount(uint64_t n) { m_count = n; }
void VLSidebarItem::setAvatar(KData*) {}
void VLSidebarItem::updateIcons() {}
QRect VLSidebarItem::textRect() const { return rect(); }
void VLSidebarItem::updateElidedTexts() {}
void VLSidebarItem::paintEvent(QPaintEvent* event) { QPushButton::paintEvent(event); }
void VLSidebarItem::mousePressEvent(QMouseEvent* event) { QPushButton::mousePressEvent(event); }
void VLSidebarItem::resizeEvent(QResizeEvent* event) { QPushButton::resizeEvent(event); }
void VLSidebarItem::dragEnterEvent(QDragEnterEvent* event) { event->accept(); }
void VLSidebarItem::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }

VLSidebarSectionLabel::VLSidebarSectionLabel(const QString& text, QWidget* parent) : QLabel(text.toUpper(), parent) {}
void VLSidebarSectionLabel::paintEvent(QPaintEvent* event) { QLabel::paintEvent(event); }
void VLSidebarSectionLabel::dragEnterEvent(QDragEnterEvent* event) { event->accept(); }
void VLSidebarSectionLabel::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
