/*
 * Draws shapes, paths and text into a QImage through one QPainter that stays open on it. setImage
 * and resize install new pixels: both end the old painter first and open another unless the image
 * is null, so drawing calls test m_painter and do nothing without one. Pens, brush and paths live
 * in members rather than in the painter; they survive a change of image and are handed over at
 * each drawing call. Path calls collect segments in m_pendingPath, pathClose moves them to m_path,
 * and fills and strokes draw m_path until clearPath empties both.
 */
#include "imagingqt/KBitmapQt.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "imaging/KColor.h"
#include "imagingqt/KFontQt.h"
#include "system/KLocalize.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextOption>

namespace {

const char* const kModule = "BitmapQt";

// Qt describes a circle by its bounding square: centre (10, 10) with radius 4 gives left and top 6
// and a side of 8.
QRectF circleRect(double x, double y, double radius) { return QRectF(x - radius, y - radius, 2 * radius, 2 * radius); }

QRectF qtRect(const KRect& rect) { return QRectF(rect.x, rect.y, rect.width, rect.height); }

// Text operations take Qt fonts only; null text or font is no error, another class is.
KFontQt* qtFontOf(KString* text, KFont* font) {
    if (!text || !font)
        return nullptr;
    KFontQt* qtFont = kQueryClass<KFontQt>(font);
    if (!qtFont)
        logMessage(kModule, nullptr, kLogDebug, "Invalid font impl.");
    return qtFont;
}

// The bitmap format that takes a Qt image as it is; -1 when the image is converted first.
int32_t formatHoldingImage(QImage::Format format) {
    // Both alpha forms of ARGB32 share one bitmap format, which is why m_premultiplied is kept
    // beside the format. Plain RGBA8888, RGB32 and indexed images end at -1.
    switch (format) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return KBitmapFormatBGRA32;
    case QImage::Format_RGB16:
        return KBitmapFormatRGB565;
    case QImage::Format_RGB555:
        return KBitmapFormatRGB555;
    case QImage::Format_RGBA8888_Premultiplied:
        return KBitmapFormatRGBA32;
    default:
        return -1;
    }
}

}  // namespace

// The brush starts solid because a default QBrush has no pattern and paints nothing; setFillColor
// changes the colour alone.
KBitmapQt::KBitmapQt() : m_fillBrush(Qt::SolidPattern) {}

KBitmapQt::KBitmapQt(const QImage& image) : m_fillBrush(Qt::SolidPattern) {
    setImage(QImage(image));
    if (m_painter)
        m_painter->setRenderHint(QPainter::TextAntialiasing, m_textAntialiasing);
}

KBitmapQt::~KBitmapQt() {
    // The painter ends before its image goes.
    delete m_painter;
    m_painter = nullptr;
}

// The alpha form matters for the 32-bit formats only. Format_Invalid is also the sign by which
// setFormat and resize recognise a code Qt cannot hold.
QImage::Format KBitmapQt::qtFormatForFormat(int32_t format, bool premultiplied) {
    switch (format) {
    case KBitmapFormatRGBA32:
        return premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888;
    case KBitmapFormatRGB555:
        return QImage::Format_RGB555;
    case KBitmapFormatBGRA32:
        return premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
    case KBitmapFormatRGB565:
        return QImage::Format_RGB16;
    default:
        return QImage::Format_Invalid;
    }
}

// Widens 8-bit channels to Qt's 16-bit ones: times 257, 255 becomes 65535 and 128 becomes 32896,
// so full intensity stays full. A null colour is transparent black.
QColor KBitmapQt::qtColor(KColor* color) {
    if (!color)
        return QColor::fromRgba64(0, 0, 0, 0);
    return QColor::fromRgba64(quint16(color->red() * 257), quint16(color->green() * 257), quint16(color->blue() * 257),
                              quint16(color->alpha() * 257));
}

// A new painter has default hints, so shape antialiasing is switched on again each time. With a
// null image no painter is left.
void KBitmapQt::replacePainter() {
    delete m_painter;
    m_painter = nullptr;
    if (m_image.isNull())
        return;
    m_painter = new QPainter(&m_image);
    m_painter->setRenderHint(QPainter::Antialiasing, true);
}

void KBitmapQt::setImage(const QImage& image) {
    // The painter lets go of the old image before it is replaced.
    delete m_painter;
    m_painter = nullptr;
    int32_t format = formatHoldingImage(image.format());
    if (format >= 0) {
        // The base setter is called directly: the code is known to be valid, and the override
        // would check it against the m_premultiplied of the previous image.
        KBitmap::setFormat(format);
        m_image = image;
    } else {
        KBitmap::setFormat(KBitmapFormatRGBA32);
        m_image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    }
    // Read from the stored image, so a converted one counts as premultiplied. A 16-bit image gives
    // false, and a later resize to a 32-bit format then creates the form without premultiplied
    // alpha.
    m_premultiplied = m_image.format() == QImage::Format_ARGB32_Premultiplied ||
                      m_image.format() == QImage::Format_RGBA8888_Premultiplied;
    replacePainter();
}

// QImage::copy duplicates the pixels, so drawing on one bitmap leaves the other alone. Pens, brush
// and paths are not passed on.
KSmartPtr<KObject> KBitmapQt::copy() { return kNew<KBitmapQt>(m_image.copy()); }

void KBitmapQt::setFormat(int32_t format) {
    if (qtFormatForFormat(format, m_premultiplied) != QImage::Format_Invalid) {
        KBitmap::setFormat(format);
        return;
    }
    logMessage(kModule, nullptr, kLogDebug, "Unsupported format requested: %d, falling back to KBitmapFormatRGBA32",
               int(format));
    KBitmap::setFormat(KBitmapFormatRGBA32);
}

KResult KBitmapQt::resize(int64_t width, int64_t height) {
    delete m_painter;
    m_painter = nullptr;
    QImage::Format qtFormat = qtFormatForFormat(format(), m_premultiplied);
    // QImage takes int sizes; without the upper limit the casts below would cut a larger value to
    // some other size.
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX || qtFormat == QImage::Format_Invalid) {
        m_image = QImage();
        return KResultFail;
    }
    m_image = QImage(int(width), int(height), qtFormat);
    // QImage is null both for a zero side and for a failed allocation. 0 by 50 is therefore
    // success with an empty bitmap and no painter, while a size that cannot be allocated fails.
    if (m_image.isNull())
        return width == 0 || height == 0 ? KResultOK : KResultFail;
    // The memory of a new QImage is uninitialised, and drawing would blend with whatever it holds.
    m_image.fill(QColor::fromRgba64(0, 0, 0, 0));
    m_painter = new QPainter(&m_image);
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, m_textAntialiasing);
    return KResultOK;
}

// ---- State.

void KBitmapQt::strokeState() {
    // Outline only: without NoBrush, drawRects and drawPath would also fill the shape with the
    // brush an earlier call left.
    m_painter->setPen(m_strokePen);
    m_painter->setBrush(Qt::NoBrush);
}

// The counterpart for fills: NoPen keeps drawEllipse and drawRoundedRect from adding an outline.
void KBitmapQt::fillState() {
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(m_fillBrush);
}

void KBitmapQt::setFillColor(KColor* color) { m_fillBrush.setColor(qtColor(color)); }
void KBitmapQt::setStrokeColor(KColor* color) { m_strokePen.setColor(qtColor(color)); }
void KBitmapQt::setTextColor(KColor* color) { m_textPen.setColor(qtColor(color)); }

// Concerns text alone; shapes are antialiased regardless. The value is kept so that resize can
// give it to the next painter.
void KBitmapQt::setAntialiasing(bool enabled) {
    m_textAntialiasing = enabled;
    if (m_painter)
        m_painter->setRenderHint(QPainter::TextAntialiasing, enabled);
}

void KBitmapQt::setLineWidth(double width) {
    m_textPen.setWidthF(width);
    m_strokePen.setWidthF(width);
}

void KBitmapQt::setLineDash(const double* lengths, int64_t count) {
    // A negative count or a missing array becomes an empty pattern, so the loop does not read
    // through a null pointer.
    if (count < 0 || (count > 0 && !lengths))
        count = 0;
    m_dashPattern.resize(int(count));
    for (int64_t i = 0; i < count; ++i)
        m_dashPattern[int(i)] = lengths[i];
    // Qt counts dash entries in pen widths, alternating dash and gap: {3, 2} with a line width of
    // 2 draws 6 pixels and skips 4.
    m_textPen.setDashPattern(m_dashPattern);
    m_strokePen.setDashPattern(m_dashPattern);
}

// ---- Shapes.

void KBitmapQt::strokeCircle(double x, double y, double radius) { strokeArc(true, x, y, radius, 0, 360); }

void KBitmapQt::fillCircle(double x, double y, double radius) {
    if (!m_painter)
        return;
    fillState();
    m_painter->drawEllipse(circleRect(x, y, radius));
}

void KBitmapQt::drawCircle(double x, double y, double radius) { strokeCircle(x, y, radius); }

void KBitmapQt::drawLine(double x1, double y1, double x2, double y2) {
    if (!m_painter)
        return;
    strokeState();
    QLineF line(x1, y1, x2, y2);
    m_painter->drawLines(&line, 1);
}

// Runs counter-clockwise from startAngle, with 0 at three o'clock. The full circle of strokeCircle
// arrives as 0 and 360 and becomes 0 and 5760. The unnamed flag has no effect.
void KBitmapQt::strokeArc(bool, double x, double y, double radius, double startAngle, double spanAngle) {
    if (!m_painter)
        return;
    strokeState();
    // Qt takes sixteenths of a degree.
    m_painter->drawArc(circleRect(x, y, radius), int(startAngle * 16), int(spanAngle * 16));
}

void KBitmapQt::strokeRect(KRect rect) {
    if (!m_painter)
        return;
    strokeState();
    QRectF r = qtRect(rect);
    m_painter->drawRects(&r, 1);
}

void KBitmapQt::fillRect(KRect rect) {
    if (!m_painter)
        return;
    m_painter->setPen(Qt::NoPen);
    m_painter->fillRect(qtRect(rect), m_fillBrush);
}

void KBitmapQt::drawRect(KRect rect) {
    if (!m_painter)
        return;
    strokeState();
    strokeRect(rect);
}

void KBitmapQt::fillRoundedRect(KRect rect, double radius) {
    if (!m_painter)
        return;
    fillState();
    // AbsoluteSize reads the radius in pixels; RelativeSize would take it as a percentage.
    m_painter->drawRoundedRect(qtRect(rect), radius, radius, Qt::AbsoluteSize);
}

void KBitmapQt::strokeRoundedRect(KRect rect, double radius) {
    if (!m_painter)
        return;
    QPainterPath path;
    path.addRoundedRect(qtRect(rect), radius, radius, Qt::AbsoluteSize);
    strokeState();
    m_painter->drawPath(path);
}

// ---- Paths.

void KBitmapQt::pathMoveTo(double x, double y) {
    // Without an image the segment is dropped, not kept for a later one.
    if (m_painter)
        m_pendingPath.moveTo(x, y);
}

// A QPainterPath begins at (0, 0), so a line with no pathMoveTo before it starts there, also after
// pathClose has put in a fresh path.
void KBitmapQt::pathLineTo(double x, double y) {
    if (m_painter)
        m_pendingPath.lineTo(x, y);
}

// Circles and the two kinds of rectangle below enter as closed subpaths of their own, not joined
// to the line so far.
void KBitmapQt::pathAddCircle(double x, double y, double radius) {
    if (m_painter)
        m_pendingPath.addEllipse(circleRect(x, y, radius));
}

void KBitmapQt::pathAddRect(KRect rect) {
    if (m_painter)
        m_pendingPath.addRect(qtRect(rect));
}

void KBitmapQt::pathAddRoundedRect(KRect rect, double radius) {
    if (m_painter)
        m_pendingPath.addRoundedRect(qtRect(rect), radius, radius, Qt::AbsoluteSize);
}

void KBitmapQt::pathAddArc(bool, double x, double y, double radius, double startAngle, double endAngle) {
    // Qt takes the last angle as the sweep length.
    if (m_painter)
        m_pendingPath.arcTo(circleRect(x, y, radius), startAngle, endAngle);
}

// Ends the pending outline without adding a line back to its start. The fill and stroke calls run
// it first, so segments the caller left open are drawn too.
void KBitmapQt::pathClose() {
    // Qt also calls a path empty when it holds nothing but a move; that move stays pending for the
    // next line.
    if (m_pendingPath.isEmpty())
        return;
    m_path.addPath(m_pendingPath);
    m_pendingPath = QPainterPath();
}

void KBitmapQt::fillPath() {
    if (!m_painter)
        return;
    pathClose();
    // The default odd-even rule applies: a circle added inside a rectangle leaves a hole.
    m_painter->fillPath(m_path, m_fillBrush);
}

void KBitmapQt::fillPathWithLinearGradient(KPoint startPoint, KPoint endPoint, KArray* colors,
                                           const double* locations) {
    // The locations come without a length: there must be one for each entry of colors, from 0 to
    // 1, as Qt ignores stops outside that range.
    if (!m_painter || !colors || colors->count() == 0 || !locations)
        return;
    pathClose();
    // The two points are image coordinates, not relative to the path; beyond them Qt continues the
    // end colours.
    QLinearGradient gradient(QPointF(startPoint.x, startPoint.y), QPointF(endPoint.x, endPoint.y));
    uint64_t count = colors->count();
    for (uint64_t i = 0; i < count; ++i) {
        // A skipped element skips its location too, so the others keep their places: red, a string
        // and blue at 0, 0.5 and 1 give red at 0 and blue at 1.
        KSmartPtr<KObject> element = colors->objectAtIndex(i);
        // Stops that are not colours are left out rather than read as something else.
        if (KColor* color = kQueryClass<KColor>(element))
            gradient.setColorAt(locations[i], qtColor(color));
    }
    m_painter->fillPath(m_path, QBrush(gradient));
}

void KBitmapQt::strokePath() {
    if (!m_painter)
        return;
    pathClose();
    m_painter->strokePath(m_path, m_strokePen);
}

// Both paths go: segments left pending would otherwise join the next outline.
void KBitmapQt::clearPath() {
    m_pendingPath = QPainterPath();
    m_path = QPainterPath();
}

// ---- Text.

void KBitmapQt::drawTextInRect(KString* text, KFont* font, int32_t alignment, int32_t lineBreak, KRect rect) {
    KFontQt* qtFont = qtFontOf(text, font);
    if (!qtFont || !m_painter)
        return;
    m_painter->setFont(qtFont->qtFont());
    QTextOption option;
    switch (alignment) {
    case KTextAlignmentLeft:
        option.setAlignment(Qt::AlignLeft);
        break;
    case KTextAlignmentRight:
        option.setAlignment(Qt::AlignRight);
        break;
    case KTextAlignmentCenter:
        // Centred text is centred vertically as well; the other alignments set no vertical flag
        // and start at the top of the rectangle.
        option.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    case KTextAlignmentJustified:
        option.setAlignment(Qt::AlignJustify);
        break;
    default:
        break;
    }
    // Codes other than these two keep the default of QTextOption, which also wraps at words.
    if (lineBreak == KLineBreakNone)
        option.setWrapMode(QTextOption::NoWrap);
    else if (lineBreak == KLineBreakWordWrap)
        option.setWrapMode(QTextOption::WordWrap);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->setPen(m_textPen);
    m_painter->drawText(qtRect(rect), qStringFromKString(text), option);
}

void KBitmapQt::drawTextAtPoint(KString* text, KFont* font, double x, double y) {
    KFontQt* qtFont = qtFontOf(text, font);
    if (!qtFont || !m_painter)
        return;
    m_painter->setBrush(Qt::NoBrush);
    m_painter->setPen(m_textPen);
    m_painter->setFont(qtFont->qtFont());
    // The point is the start of the baseline, not the top left corner, so descenders reach below
    // y.
    m_painter->drawText(QPointF(x, y), qStringFromKString(text));
}

// Needs the font's metrics only, so it works without an image. The box decides where lines wrap
// but does not clip the result, which can be larger than the box.
KSize KBitmapQt::textSizeInBox(KString* text, KFont* font, int32_t, double maxWidth, double maxHeight) {
    if (text && text->length() == 0)
        return KSize{0, 0};
    KFontQt* qtFont = qtFontOf(text, font);
    if (!qtFont)
        return KSize{0, 0};
    QRectF bounds = qtFont->qtMetrics().boundingRect(QRectF(0, 0, maxWidth, maxHeight),
                                                     Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft,
                                                     qStringFromKString(text), 0, nullptr);
    return KSize{bounds.width(), bounds.height()};
}

// The width is that of the text on one line; the height depends on the font alone. An x-height of
// 10 gives a cap height of 13.3, and with a descent of 4 the height is 16.3 for any text.
KRect KBitmapQt::textBounds(KString* text, KFont* font) {
    KFontQt* qtFont = qtFontOf(text, font);
    if (!qtFont)
        return KRect{0, 0, 0, 0};
    double width = qtFont->qtMetrics().boundingRect(qStringFromKString(text)).width();
    float height = qtFont->capHeight() + qtFont->descent();
    return KRect{0, 0, width, double(height) - 1.0};
}

void KBitmapQt::characterAdvances(KString*, KFont*, KCharacterAdvances*) {}
