#include "widgets/VLTheme.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"

#include <QGuiApplication>
#include <QPushButton>

#include <array>
#include <initializer_list>

const char kVLSingleLineEditStyleSheet[] =
    "QLineEdit { height: 24px; padding-left: 5px; padding-right: 5px; border: none; border: 1px solid #b1b1b1; }";

namespace {

struct ColorEntry {
    uint16_t element;
    std::array<const char*, 4> states;  // null: no colour of its own
};

const ColorEntry kColors[] = {
    {0, {"#00204D", nullptr, nullptr, nullptr}},   {1, {"#00204D", "#ffffff", "#435664", nullptr}},
    {2, {"#ffffff", "#00204D", nullptr, nullptr}}, {3, {"#c1c5c8", "#00204D", nullptr, nullptr}},
    {4, {"#c1c5c8", "#00204D", nullptr, nullptr}}, {5, {"#7d8c98", nullptr, nullptr, nullptr}},
    {6, {"#fff", nullptr, nullptr, nullptr}},      {7, {"#343434", nullptr, nullptr, nullptr}},
    {8, {"#626262", nullptr, nullptr, nullptr}},   {9, {"#777", nullptr, nullptr, nullptr}},
    {10, {"#fff", "#ebebeb", "#f7f7f7", nullptr}}, {11, {"#f9f9f9", nullptr, nullptr, nullptr}},
    {12, {"#343434", nullptr, nullptr, nullptr}},  {13, {"#7f7f7f", nullptr, nullptr, nullptr}},
    {14, {"#343434", nullptr, nullptr, nullptr}},  {15, {"#7f7f7f", nullptr, nullptr, nullptr}},
    {16, {"#fff", nullptr, nullptr, nullptr}},     {17, {"#c9c9c9", nullptr, nullptr, nullptr}},
    {18, {"#fff", nullptr, nullptr, nullptr}},     {19, {"#f9f9f9", nullptr, nullptr, nullptr}},
    {20, {"#fff", "#e0ebf4", nullptr, "#e0e3e5"}}, {21, {"#adadad", nullptr, nullptr, nullptr}},
    {22, {"#fff", "#c3d3e0", nullptr, "#d3d7d9"}}, {23, {"#5cdd46", nullptr, nullptr, nullptr}},
    {24, {"#ededed", nullptr, nullptr, nullptr}},  {25, {"#7d8c98", "#c1c5c8", nullptr, nullptr}},
};
constexpr size_t kColorCount = sizeof kColors / sizeof kColors[0];

const int32_t kMetrics[40] = {22, 12, 11, 38, 24, 16, 12, 10, 11, 10, 11, 10, 10, 6,  6,  10, 16, 14, 12, 50,
                              12, 10, 5,  12, 32, 12, 12, 12, 10, 22, 12, 12, 11, 12, 10, 80, 12, 10, 10, 8};

// Parsed once, on first use; the references handed out stay valid for the process.
const std::array<std::array<QColor, 4>, kColorCount>& parsedColors() {
    static const std::array<std::array<QColor, 4>, kColorCount> colors = [] {
        std::array<std::array<QColor, 4>, kColorCount> table;
        for (size_t i = 0; i < kColorCount; ++i)
            for (size_t state = 0; state < 4; ++state)
                if (kColors[i].states[state])
                    table[i][state] = QColor(QString::fromLatin1(kColors[i].states[state]));
        return table;
    }();
    return colors;
}

}  // namespace

KSmartPtr<VLTheme> VLTheme::sharedTheme() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLTheme_statics::typeNameVal);
    return kQueryClass<VLTheme>(object.get());
}

const QColor& VLTheme::colorForElement(uint16_t element, uint16_t state) {
    static const QColor kFallback(Qt::black);
    for (size_t i = 0; i < kColorCount; ++i) {
        if (kColors[i].element != element)
            continue;
        if (state < 4 && kColors[i].states[state])
            return parsedColors()[i][state];
        return parsedColors()[i][0];
    }
    logMessage("Palette", this, kLogDebug, "cannot find color for element [%u].", unsigned(element));
    return kFallback;
}

int32_t VLTheme::metricForElement(uint16_t element) { return element < 40 ? kMetrics[element] : 0; }

double applicationDevicePixelRatio() {
    QGuiApplication* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return application ? application->devicePixelRatio() : 1.0;
}

bool isHighDensityScreen() { return applicationDevicePixelRatio() > 1.0; }

double unitScaleFactor() { return 1.0; }

QString imagePathNamed(const QString& name, const QString& folder, bool forceHighDensity) {
    QString path = folder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path += name;
    if (forceHighDensity || isHighDensityScreen())
        path += QStringLiteral("_2x");
    return path + QStringLiteral(".png");
}

QIcon iconNamed(const QString& name, const QString& folder, bool forceHighDensity) {
    return QIcon(imagePathNamed(name, folder, forceHighDensity));
}

QPixmap pixmapNamed(const QString& name, const QString& folder, bool forceHighDensity) {
    QPixmap pixmap(imagePathNamed(name, folder, forceHighDensity));
    pixmap.setDevicePixelRatio(applicationDevicePixelRatio());
    return pixmap;
}

QPushButton* createPushButton(const QString& text, QWidget* parent) {
    QPushButton* button = new QPushButton(text, parent);
    if (applicationDevicePixelRatio() != unitScaleFactor()) {
        button->setFixedHeight(button->sizeHint().height() + 2);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    return button;
}
