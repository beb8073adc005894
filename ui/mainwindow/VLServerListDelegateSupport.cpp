#include "mainwindow/VLServerListDelegateSupport.h"

#include <QGuiApplication>

#include <cmath>

namespace VLServerListPictures {

double screenRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }
QSize iconSize(const QIcon&) { return {-1, -1}; }
QPixmap pixmapAtSize(const QIcon&, const QSize&) { return {}; }
int placeholderKeyForOS(const QString&) { return kPreviewOther; }
QList<QIcon> loadSpinnerFrames() { return {}; }
QPoint roundedPoint(const QPointF& point) {
    return {static_cast<int>(std::floor(point.x() + 0.5)), static_cast<int>(std::floor(point.y() + 0.5))};
}

}  // namespace VLServerListPictures
