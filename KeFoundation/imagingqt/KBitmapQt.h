// The Qt platform bitmap: the pixels live in a QImage and every vector drawing operation is
// carried out by a QPainter kept open on it. Registered under "KBitmapPlatform".
#pragma once

#include "imaging/KBitmapPlatform.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QVector>

class QPainter;

K_CLASS_STATICS(KBitmapQt);

class KBitmapQt : public KInherits<KBitmapPlatform, KBitmapQt_statics::typeNameVal> {
public:
    // No image and format 5 (none) until setFormat and resize.
    KBitmapQt();
    // Adopts a copy of the image (setImage).
    explicit KBitmapQt(const QImage& image);
    ~KBitmapQt() override;

    KBitmapQt(const KBitmapQt&) = delete;
    KBitmapQt& operator=(const KBitmapQt&) = delete;

    // The QImage format resize creates for a bitmap format; Format_Invalid for other codes.
    static QImage::Format qtFormatForFormat(int32_t format, bool premultiplied);
    static QColor qtColor(KColor* color);

    // Takes the image and a format from it; formats without a bitmap format of their own are
    // converted to premultiplied RGBA.
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    bool premultiplied() const { return m_premultiplied; }

    // ---- KBitmap.

    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> mutableCopy() override { return nullptr; }
    // Formats Qt cannot hold become RGBA32 (logged); takes effect at the next resize.
    void setFormat(int32_t format) override;
    // Always a new image, cleared to transparent black; fails for a negative size or a format
    // Qt cannot hold (the image is then null).
    KResult resize(int64_t width, int64_t height) override;
    int64_t bytesPerPixel() override { return m_image.depth() / 8; }
    int64_t bytesPerRow() override { return m_image.bytesPerLine(); }
    uint8_t* rowPointer(int64_t row) override { return m_image.scanLine(int(row)); }
    uint8_t* pixels() override { return m_image.isNull() ? nullptr : m_image.scanLine(0); }
    KIntSize size() override { return KIntSize{m_image.width(), m_image.height()}; }
    int64_t bufferLength() override { return int64_t(m_image.height()) * m_image.bytesPerLine(); }

    // ---- MBitmapDrawing.

    void setFillColor(KColor* color) override;
    void setStrokeColor(KColor* color) override;
    void setTextColor(KColor* color) override;
    void setAntialiasing(bool enabled) override;
    void setLineWidth(double width) override;
    void setLineDash(const double* lengths, int64_t count) override;
    void strokeCircle(double x, double y, double radius) override;
    void fillCircle(double x, double y, double radius) override;
    void drawCircle(double x, double y, double radius) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void strokeArc(bool flag, double x, double y, double radius, double startAngle, double spanAngle) override;
    void strokeRect(KRect rect) override;
    void fillRect(KRect rect) override;
    void drawRect(KRect rect) override;
    void fillRoundedRect(KRect rect, double radius) override;
    void strokeRoundedRect(KRect rect, double radius) override;
    void pathMoveTo(double x, double y) override;
    void pathLineTo(double x, double y) override;
    void pathAddCircle(double x, double y, double radius) override;
    void pathAddRect(KRect rect) override;
    void pathAddRoundedRect(KRect rect, double radius) override;
    void pathAddArc(bool flag, double x, double y, double radius, double startAngle, double endAngle) override;
    void pathClose() override;
    void fillPath() override;
    void fillPathWithLinearGradient(KPoint startPoint, KPoint endPoint, KArray* colors,
                                    const double* locations) override;
    void strokePath() override;
    void clearPath() override;
    void drawTextInRect(KString* text, KFont* font, int32_t alignment, int32_t lineBreak, KRect rect) override;
    void drawTextAtPoint(KString* text, KFont* font, double x, double y) override;
    KSize textSizeInBox(KString* text, KFont* font, int32_t option, double maxWidth, double maxHeight) override;
    KRect textBounds(KString* text, KFont* font) override;
    void characterAdvances(KString* text, KFont* font, KCharacterAdvances* result) override;

private:
    void replacePainter();
    void strokeState();
    void fillState();

    QImage m_image;
    QPainter* m_painter = nullptr;
    QPainterPath m_path;
    QPainterPath m_pendingPath;
    QPen m_strokePen;
    QBrush m_fillBrush;
    QPen m_textPen;
    bool m_textAntialiasing = false;
    bool m_premultiplied = true;
    QVector<qreal> m_dashPattern;
};
