#pragma once

// The shared theme's metrics and colours for the main window's panes, lists and delegates: 0 and
// an invalid colour while no theme is loaded.

#include "widgets/VLTheme.h"

#include <QColor>

#include <cstdint>

inline int sharedThemeMetric(uint16_t element) {
    KSmartPtr<VLTheme> theme = VLTheme::sharedTheme();
    return theme ? theme->metricForElement(element) : 0;
}

inline QColor sharedThemeColor(uint16_t element, uint16_t state = 0) {
    KSmartPtr<VLTheme> theme = VLTheme::sharedTheme();
    return theme ? theme->colorForElement(element, state) : QColor();
}
