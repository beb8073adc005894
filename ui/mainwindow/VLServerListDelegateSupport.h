// Picture helpers shared by the server list's cell delegates.
#pragma once

#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVariantMap>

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

}  // namespace VLServerListPictures
