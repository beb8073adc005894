// Picture helpers shared by the server list's cell delegates, and the base the grid and list
// delegates share for their icon tables and the star button's hover and press states.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QItemDelegate>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVariantMap>

class VLServerListModel;

namespace VLServerListPictures {

// Keys of the delegates' icon tables.
enum IconKey {
    kStar = 1,
    kStarHover = 2,
    kStarPressed = 3,
    kCloud = 8,
    kPreviewOther = 15,
    kPreviewLinux = 16,
    kPreviewMac = 17,
    kPreviewWindows = 18
};

// Registers the computer list's pictures (once; the library is static).
void ensureResources();

// The theme's colour of an element in a state, and its metric.
QColor themeColor(int element, int state);
int themeMetric(int element);

// The cell buttons' transient state from the buttons under the pointer (see the delegates).
QVariantMap hoverStateFor(const QMap<QString, bool>& buttons);
// Pressed: every hovered button under the pointer goes to 2. *pressed tells whether one did,
// *starPressed whether that was the star.
QVariantMap pressStateFor(const QVariantMap& cell, const QMap<QString, bool>& buttons, bool* pressed,
                          bool* starPressed);
// Released: the first button under the pointer that was pressed is named in *clicked.
QVariantMap releaseStateFor(const QVariantMap& cell, const QMap<QString, bool>& buttons, QString* clicked);

// The cell's thumbnail fitted into a box: the decoded picture through an icon's pixmap at the
// box's size, then (scaleToBox) scaled to it keeping the aspect ratio. Bytes that decode to no
// picture give the 320 x 240 placeholder filled with #686868, and *placeholder is set. Results are
// cached by the bytes' digest and the box, so that painting decodes each picture once.
QPixmap fittedThumbnail(const QByteArray& bytes, const QSize& box, bool scaleToBox, bool* placeholder);

// The screen's device pixel ratio (1 without an application).
double screenRatio();
// An icon's logical size: its first available size, halved on a high-density screen, else
// divided by the ratio; -1 x -1 for a missing icon.
QSize iconSize(const QIcon& icon);
// The icon's pixmap at a logical size, for the screen's ratio.
QPixmap pixmapAtSize(const QIcon& icon, const QSize& size);
// The placeholder key for an operating-system key ("macosx", "windows", "linux").
int placeholderKeyForOS(const QString& os);
// The 36 spinner frames.
QList<QIcon> loadSpinnerFrames();
// A pointer position rounded to whole pixels.
QPoint roundedPoint(const QPointF& point);
// The application's font at the theme's pixel size for a metric (unchanged when it has none).
QFont fontWithPixelSize(int metric);

}  // namespace VLServerListPictures

// The grid and list delegates' common part: the icon tables, the spinner frames, and the cell
// buttons' transient state driven by the mouse. A mode says where its buttons are.
class VLServerListDelegateButtons : public QItemDelegate {
    Q_OBJECT

public:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // ---- The cell buttons' transient state.
    QVariantMap hoverState(const QRect& rect, const QPoint& point, const QVariantMap& cell) const;
    QVariantMap releaseState(const QRect& rect, const QPoint& point, const QVariantMap& cell, VLServerListModel* model,
                             const QModelIndex& index);
    QVariantMap pressState(const QRect& rect, const QPoint& point, const QVariantMap& cell, bool* starPressed);
    virtual QMap<QString, bool> buttonsUnderPoint(const QRect& rect, const QPoint& point,
                                                  const QVariantMap& cell) const = 0;
    bool isButtonPressed() const { return m_buttonPressed; }

protected:
    // Loads the star's three states (starName, starName_hover, starName_pressed from starFolder),
    // the cloud, the operating-system placeholders and the spinner frames.
    VLServerListDelegateButtons(const QString& starName, const QString& starFolder, QObject* parent);

    QIcon icon(int key) const { return m_icons.value(key); }

    QMap<int, QIcon> m_icons;
    QList<QIcon> m_spinnerFrames;

private:
    bool m_buttonPressed = false;
};
