/*
 * Paints the rows of the section list in one of two looks, chosen by a single test: a node with a
 * non-empty "__items__" array is a section with a title, an optional icon and selection colours,
 * and any other node is a plain group heading. paint() and sizeHint() share that test, so a row's
 * height fits what is drawn in it. The constructor loads the pictures and fills two icon maps,
 * where painting a section looks up the node's "sectionIconID".
 */
#include "settings_editor/VLSettingsTreeItemDelegate.h"

#include "settings_editor/VLSettingsTreeModel.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

// Outside any namespace, as Qt's resource macro requires.
static void initialiseSettingsEditorResources() { Q_INIT_RESOURCE(settings_editor); }

// The static's initialiser runs on the first call only, so repeated calls cost nothing. It has to
// run before an icon is made from a ":/" path.
void vlLoadSettingsEditorPictures() {
    static const bool loaded = [] {
        initialiseSettingsEditorResources();
        return true;
    }();
    (void)loaded;
}

namespace {

const char kIconFolder[] = ":/images/new_design/server_settings/";
constexpr int kSectionRowHeight = 22;
constexpr int kGroupRowHeight = 20;
constexpr int kTextInset = 8;
// Equals inset 8, icon width 12 and inset 8, so titles without an icon line up with those beside
// one.
constexpr int kTextStartWithoutIcon = 28;

bool hasItems(const QModelIndex& index) {
    KMutableDictionary* node = VLSettingsTreeModel::nodeOfIndex(index);
    KSmartPtr<KObject> items = node ? node->objectForKey(KSTR("__items__")) : nullptr;
    KArray* array = kQueryClass<KArray>(items);
    return array && array->count() > 0;
}

// A missing node, a missing key and a value that is not a string all give an empty string, so a
// section without an icon ID simply skips the icon.
QString nodeText(const QModelIndex& index, const char* key) {
    KMutableDictionary* node = VLSettingsTreeModel::nodeOfIndex(index);
    KSmartPtr<KObject> value = node ? node->objectForKey(KSTR(key)) : nullptr;
    KString* text = kQueryClass<KString>(value);
    return text ? qStringFromKString(text) : QString();
}

}  // namespace

VLSettingsTreeItemDelegate::VLSettingsTreeItemDelegate(QObject* parent) : QItemDelegate(parent) {
    vlLoadSettingsEditorPictures();
    addSectionIcon(QStringLiteral("authentication"), QStringLiteral("icon_auth"));
    addSectionIcon(QStringLiteral("computer"), QStringLiteral("icon_computer"));
    addSectionIcon(QStringLiteral("rdg"), QStringLiteral("icon_gateway"));
    addSectionIcon(QStringLiteral("performance"), QStringLiteral("icon_performance"));
    addSectionIcon(QStringLiteral("settings"), QStringLiteral("icon_settings"));
    addSectionIcon(QStringLiteral("startup"), QStringLiteral("icon_startup"));
    addSectionIcon(QStringLiteral("ssh"), QStringLiteral("icon_ssh"));
}

// Both maps use the same key, so a selected row finds the white twin of its icon: "ssh" leads to
// icon_ssh and icon_ssh_white.
void VLSettingsTreeItemDelegate::addSectionIcon(const QString& sectionID, const QString& iconName) {
    m_sectionIcons[sectionID] = iconNamed(iconName, QLatin1String(kIconFolder), false);
    m_selectedSectionIcons[sectionID] =
        iconNamed(iconName + QStringLiteral("_white"), QLatin1String(kIconFolder), false);
}

void VLSettingsTreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    // The view paints other rows with the same painter, so the font and pen set here must not leak
    // out.
    painter->save();
    if (hasItems(index))
        paintSectionRow(painter, option, index);
    else
        paintGroupRow(painter, option, index);
    painter->restore();
}

QSize VLSettingsTreeItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return QSize(-1, hasItems(index) ? kSectionRowHeight : kGroupRowHeight);
}

void VLSettingsTreeItemDelegate::paintSectionRow(QPainter* painter, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const {
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // Selection wins over hover when a row has both states.
    const QColor background = selected                                   ? QColor(QStringLiteral("#1d77bc"))
                              : (option.state & QStyle::State_MouseOver) ? QColor(QStringLiteral("#e0e0e0"))
                                                                         : QColor(QStringLiteral("#f4f4f4"));
    painter->fillRect(rect, background);
    const QString title = nodeText(index, "value");
    const QString iconID = nodeText(index, "sectionIconID");
    int textStart = rect.left() + kTextStartWithoutIcon;
    if (!iconID.isEmpty()) {
        const qreal ratio = qApp->devicePixelRatio();
        // The icon is 12 logical pixels, converted to device pixels and rounded: a ratio of 1.25
        // gives 15, and 15 / 1.25 is 12 again.
        const int size = static_cast<int>(std::floor(12 * ratio + 0.5));
        const QIcon icon = (selected ? m_selectedSectionIcons : m_sectionIcons).value(iconID);
        QPixmap pixmap = icon.pixmap(QSize(size, size), QIcon::Normal, QIcon::Off);
        if (!pixmap.isNull()) {
            // QIcon may return a picture smaller than asked for, so it is scaled to fit. The ratio
            // set afterwards makes the painter draw it at its logical size.
            pixmap = pixmap.scaled(QSize(size, size), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            pixmap.setDevicePixelRatio(ratio);
        }
        const int logicalWidth = static_cast<int>(pixmap.width() / ratio);
        const int logicalHeight = static_cast<int>(pixmap.height() / ratio);
        if (!pixmap.isNull())
            painter->drawPixmap(rect.left() + kTextInset, rect.top() + (rect.height() - logicalHeight) / 2, pixmap);
        // An ID missing from the maps yields a null pixmap of width 0: nothing is drawn and the
        // title starts at 16 instead of 28.
        textStart = rect.left() + kTextInset + logicalWidth + kTextInset;
    }
    QFont font = painter->font();
    font.setPointSizeF(8.5);
    painter->setFont(font);
    painter->setPen(QColor(selected ? QStringLiteral("#fff") : QStringLiteral("#505050")));
    painter->drawText(QRect(textStart, rect.top(), rect.width() - kTextInset, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, title);
}

void VLSettingsTreeItemDelegate::paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    const QRect rect = option.rect;
    // The option's state is not consulted, so a group row looks the same when selected or hovered.
    painter->fillRect(rect, QColor(QStringLiteral("#eaeaea")));
    QFont font = painter->font();
    font.setPointSizeF(8);
    painter->setFont(font);
    painter->setPen(QColor(QStringLiteral("#707070")));
    painter->drawText(QRect(rect.left() + kTextInset, rect.top(), rect.width() - kTextInset, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, nodeText(index, "value"));
}
