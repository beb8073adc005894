// The interface's colours and fixed sizes, from one theme instead of Qt's palette, and the
// helpers that load pictures in their normal or double-density variant.
#pragma once

#include "core/KObject.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <cstdint>

class QPushButton;
class QWidget;

K_CLASS_STATICS(VLTheme);

class VLTheme : public KInherits<KObject, VLTheme_statics::typeNameVal> {
public:
    // The class factory's shared theme, or null.
    static KSmartPtr<VLTheme> sharedTheme();

    // The element's colour in the state, its state-0 colour when the state has none of its own,
    // black (logged) for an element outside the table. Valid for the life of the process.
    const QColor& colorForElement(uint16_t element, uint16_t state);
    // The size in pixels, 0 outside the table.
    int32_t metricForElement(uint16_t element);
};

// The style sheet of the single-line edit fields.
extern const char kVLSingleLineEditStyleSheet[];

// The path of a picture: the folder, "/" unless the folder is empty or ends in one, the name,
// "_2x" on a high-density screen or when forced, ".png".
QString imagePathNamed(const QString& name, const QString& folder, bool forceHighDensity);
QIcon iconNamed(const QString& name, const QString& folder, bool forceHighDensity);
// Drawn at its logical size: the pixmap's device pixel ratio is the application's.
QPixmap pixmapNamed(const QString& name, const QString& folder, bool forceHighDensity);
bool isHighDensityScreen();
double unitScaleFactor();
// The application's device pixel ratio (1 without an application).
double applicationDevicePixelRatio();
// On a high-density screen the button's height is fixed to its size hint plus 2.
QPushButton* createPushButton(const QString& text, QWidget* parent);
