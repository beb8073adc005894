/*
 * Turns icons and thumbnail bytes into pixmaps that fit the screen's pixel ratio, and runs the
 * mouse handling of the buttons inside grid and list cells. A press or release enters through
 * editorEvent, which asks the subclass's buttonsUnderPoint what lies under the pointer, has
 * pressStateFor or releaseStateFor work out a new cell map, and stores it through the model's
 * setCellTransientState. That state sits in the cell under "_buttonsState" (per button name, 1 for
 * hovered and 2 for pressed) and "_entireCell". A press counts only on a button already at 1 and a
 * click only on one already at 2, so hover, press and release have to come in that order.
 */
#include "mainwindow/VLServerListDelegateSupport.h"

#include "mainwindow/VLServerListModel.h"
#include "widgets/VLTheme.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPixmapCache>

#include <cmath>

// Outside any namespace, as the resource initialiser must be.
static void initialiseServerListResources() { Q_INIT_RESOURCE(serverlist); }

namespace VLServerListPictures {

// The model and the delegates both call this before they load a picture; the local static runs the
// registration on the first call and makes the later ones free.
void ensureResources() {
    static const bool registered = [] {
        initialiseServerListResources();
        return true;
    }();
    (void)registered;
}

QColor themeColor(int element, int state) {
    if (KSmartPtr<VLTheme> theme = VLTheme::sharedTheme())
        return theme->colorForElement(static_cast<uint16_t>(element), static_cast<uint16_t>(state));
    // Without a theme everything is drawn in black rather than in an invalid colour.
    return Qt::black;
}

int themeMetric(int element) {
    KSmartPtr<VLTheme> theme = VLTheme::sharedTheme();
    // Zero stands for "no theme" here, and fontWithPixelSize relies on it to leave the font's size
    // alone.
    return theme ? theme->metricForElement(static_cast<uint16_t>(element)) : 0;
}

// Built from nothing rather than from the cell, so a button the pointer has left drops out of the
// states, and one still under the pointer comes back as 1 even if it was at 2.
QVariantMap hoverStateFor(const QMap<QString, bool>& buttons) {
    QVariantMap states;
    for (auto it = buttons.constBegin(); it != buttons.constEnd(); ++it)
        if (it.value())
            states.insert(it.key(), 1);
    return {{QStringLiteral("_entireCell"), 1}, {QStringLiteral("_buttonsState"), states}};
}

QVariantMap pressStateFor(const QVariantMap& cell, const QMap<QString, bool>& buttons, bool* pressed,
                          bool* starPressed) {
    QVariantMap result = cell;
    QVariantMap states = cell.value(QStringLiteral("_buttonsState")).toMap();
    *pressed = false;
    *starPressed = false;
    for (auto it = buttons.constBegin(); it != buttons.constEnd(); ++it) {
        // A button has to be under the pointer and already hovered. With {star: 1} in the cell and
        // the pointer on the star it goes to 2 and both flags are set; a star at 0 or 2 is passed
        // over.
        if (!it.value() || states.value(it.key()).toInt() != 1)
            continue;
        states.insert(it.key(), 2);
        *pressed = true;
        if (it.key() == QLatin1String("star"))
            *starPressed = true;
    }
    result.insert(QStringLiteral("_buttonsState"), states);
    // The press is given to the cell as a whole only when no button took it, so the two never look
    // pressed by the same click.
    if (!*pressed)
        result.insert(QStringLiteral("_entireCell"), 2);
    return result;
}

QVariantMap releaseStateFor(const QVariantMap& cell, const QMap<QString, bool>& buttons, QString* clicked) {
    QVariantMap result = cell;
    QVariantMap states = cell.value(QStringLiteral("_buttonsState")).toMap();
    clicked->clear();
    // QMap walks the names in order.
    for (auto it = buttons.constBegin(); it != buttons.constEnd(); ++it) {
        if (!it.value())
            continue;
        const int previous = states.value(it.key()).toInt();
        states.insert(it.key(), 1);
        // The old state is read before it is overwritten with 1: a star at 2 falls back to hovered
        // and is the click, while one at 0 or 1 merely becomes hovered.
        if (previous == 2) {
            *clicked = it.key();
            // One release names at most one button; those later in the order keep the state they
            // had.
            break;
        }
    }
    result.insert(QStringLiteral("_buttonsState"), states);
    if (clicked->isEmpty())
        result.insert(QStringLiteral("_entireCell"), 1);
    return result;
}

QPixmap fittedThumbnail(const QByteArray& bytes, const QSize& box, bool scaleToBox, bool* placeholder) {
    // Everything that changes the result is in the key. The same 1200 bytes for a 64 x 48 box give
    // keys ending in ":1200:64x48:1" and ":1200:64x48:0", depending on scaleToBox.
    const QString key = QStringLiteral("vlserverlist:%1:%2:%3x%4:%5")
                            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()))
                            .arg(bytes.size())
                            .arg(box.width())
                            .arg(box.height())
                            .arg(scaleToBox ? 1 : 0);
    // QPixmapCache keeps just the pixmap, so whether it was a placeholder is remembered here. When
    // the cache has dropped a picture, it is decoded again and its flag written anew.
    static QHash<QString, bool> placeholders;
    QPixmap fitted;
    if (QPixmapCache::find(key, &fitted)) {
        *placeholder = placeholders.value(key);
        return fitted;
    }
    QPixmap decoded;
    *placeholder = !decoded.loadFromData(bytes);
    // A new QPixmap of this size has undefined pixels; the fill further down gives it its colour
    // after the sizing.
    if (*placeholder)
        decoded = QPixmap(320, 240);
    // Tested after the decoding, so *placeholder is set even for an empty box, and before the
    // cache, so no null pixmap is stored.
    if (box.width() <= 0 || box.height() <= 0)
        return {};
    // An icon shrinks a picture to the box but does not enlarge it. At ratio 1 a 100 x 50 picture
    // in a 200 x 200 box stays 100 x 50 here, and scaleToBox then makes it 200 x 100.
    fitted = QIcon(decoded).pixmap(box);
    if (scaleToBox)
        fitted = fitted.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (*placeholder)
        fitted.fill(QColor(QStringLiteral("#686868")));
    placeholders.insert(key, *placeholder);
    QPixmapCache::insert(key, fitted);
    return fitted;
}

double screenRatio() { return applicationDevicePixelRatio(); }

QSize iconSize(const QIcon& icon) {
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    // The check on the list also protects the first() calls below, since an icon that is not null
    // can still have no sizes.
    if (icon.isNull() || sizes.isEmpty())
        return {-1, -1};
    const double ratio = screenRatio();
    // Any ratio above 1 divides by 2, not by itself: a 48-pixel picture counts as 24 at 1.5 just
    // as at 2.0.
    const double divisor = ratio > 1.0 ? 2.0 : ratio;
    return {static_cast<int>(std::floor(sizes.first().width() / divisor + 0.5)),
            static_cast<int>(std::floor(sizes.first().height() / divisor + 0.5))};
}

QPixmap pixmapAtSize(const QIcon& icon, const QSize& size) {
    if (icon.isNull() || size.width() <= 0 || size.height() <= 0)
        return {};
    const double ratio = screenRatio();
    // The ratio itself is used here: a logical 24 x 24 at 1.5 asks for 36 x 36 device pixels.
    const QSize device(static_cast<int>(std::floor(size.width() * ratio + 0.5)),
                       static_cast<int>(std::floor(size.height() * ratio + 0.5)));
    QPixmap pixmap = icon.pixmap(device);
    // An icon named after a missing file is not null, but it has no pixels.
    if (pixmap.isNull())
        return {};
    // The icon may return fewer pixels than asked for, so the result is scaled up to the device
    // size; the ratio set next makes the painter draw it at the logical size again.
    pixmap = pixmap.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

int placeholderKeyForOS(const QString& os) {
    if (os == QLatin1String("macosx"))
        return kPreviewMac;
    if (os == QLatin1String("windows"))
        return kPreviewWindows;
    if (os == QLatin1String("linux"))
        return kPreviewLinux;
    // The comparison is exact, so an empty key or another spelling ends here too.
    return kPreviewOther;
}

QList<QIcon> loadSpinnerFrames() {
    QList<QIcon> frames;
    const bool highDensity = screenRatio() > 1.0;
    // The pictures are numbered from 1 and the list from 0, so the indexes 0 to 35 match the range
    // the model's spinner state runs through.
    for (int i = 1; i <= 36; ++i)
        frames.append(iconNamed(QStringLiteral("spinner_big%1").arg(i),
                                QStringLiteral(":images/new_design/server_list/spinner_big/"), highDensity));
    return frames;
}

QPoint roundedPoint(const QPointF& point) {
    return {static_cast<int>(std::floor(point.x() + 0.5)), static_cast<int>(std::floor(point.y() + 0.5))};
}

QFont fontWithPixelSize(int metric) {
    QFont font = QApplication::font();
    const int size = themeMetric(metric);
    if (size > 0)
        font.setPixelSize(size);
    return font;
}

}  // namespace VLServerListPictures

using namespace VLServerListPictures;

VLServerListDelegateButtons::VLServerListDelegateButtons(const QString& starName, const QString& starFolder,
                                                         QObject* parent)
    : QItemDelegate(parent) {
    // Has to come before the icons, which are looked up among the resources it registers.
    ensureResources();
    const bool highDensity = screenRatio() > 1.0;
    const QString folder = QStringLiteral(":images/new_design/server_list");
    const QString thumbs = QStringLiteral(":/images/new_design/server_list/os_thumbs/");
    m_icons.insert(kStar, iconNamed(starName, starFolder, highDensity));
    m_icons.insert(kStarHover, iconNamed(starName + QStringLiteral("_hover"), starFolder, highDensity));
    m_icons.insert(kStarPressed, iconNamed(starName + QStringLiteral("_pressed"), starFolder, highDensity));
    m_icons.insert(kCloud, iconNamed(QStringLiteral("icon_cloud"), folder, highDensity));
    m_icons.insert(kPreviewOther, iconNamed(QStringLiteral("preview_other"), QStringLiteral(":/"), highDensity));
    m_icons.insert(kPreviewLinux, iconNamed(QStringLiteral("preview_linux"), thumbs, highDensity));
    m_icons.insert(kPreviewMac, iconNamed(QStringLiteral("preview_mac"), thumbs, highDensity));
    m_icons.insert(kPreviewWindows, iconNamed(QStringLiteral("preview_win"), thumbs, highDensity));
    m_spinnerFrames = loadSpinnerFrames();
}

QVariantMap VLServerListDelegateButtons::hoverState(const QRect& rect, const QPoint& point,
                                                    const QVariantMap& cell) const {
    return hoverStateFor(buttonsUnderPoint(rect, point, cell));
}

QVariantMap VLServerListDelegateButtons::pressState(const QRect& rect, const QPoint& point, const QVariantMap& cell,
                                                    bool* starPressed) {
    bool pressed = false;
    bool star = false;
    QVariantMap state = pressStateFor(cell, buttonsUnderPoint(rect, point, cell), &pressed, &star);
    // Written on every press, so a press beside the buttons clears what an earlier one left.
    m_buttonPressed = pressed;
    if (starPressed)
        *starPressed = star;
    return state;
}

QVariantMap VLServerListDelegateButtons::releaseState(const QRect& rect, const QPoint& point, const QVariantMap& cell,
                                                      VLServerListModel* model, const QModelIndex& index) {
    QString clicked;
    QVariantMap state = releaseStateFor(cell, buttonsUnderPoint(rect, point, cell), &clicked);
    if (!clicked.isEmpty()) {
        // Cleared before the model is told: starButtonClicked emits a signal, and a slot that asks
        // isButtonPressed() should find the button up.
        m_buttonPressed = false;
        if (model)
            model->starButtonClicked(index, clicked);
    }
    return state;
}

bool VLServerListDelegateButtons::editorEvent(QEvent* event, QAbstractItemModel* model,
                                              const QStyleOptionViewItem& option, const QModelIndex& index) {
    auto* listModel = qobject_cast<VLServerListModel*>(model);
    if (!listModel)
        return false;
    const QVariantMap cell = VLServerListModel::cellMapOf(index.data());
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
        // A right press on a selected cell without Ctrl or Shift is reported as handled, and the
        // cell's button state is left alone.
        if (mouse->button() == Qt::RightButton && cell.value(kVLServerListCellDataIsSelected).toBool() &&
            !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            return true;
        bool starPressed = false;
        const QVariantMap state = pressState(option.rect, roundedPoint(mouse->localPos()), cell, &starPressed);
        // The map holds the whole cell, but the model takes over just the keys that start with an
        // underscore.
        listModel->setCellTransientState(index.row(), index.column(), state);
        // The event is claimed only when the star took the press; otherwise the view goes on with
        // its own handling.
        return starPressed;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QVariantMap state = releaseState(option.rect, roundedPoint(mouse->localPos()), cell, listModel, index);
        listModel->setCellTransientState(index.row(), index.column(), state);
        return false;
    }
    case QEvent::MouseButtonDblClick:
        listModel->cellDoubleClicked(index);
        return false;
    default:
        return false;
    }
}
