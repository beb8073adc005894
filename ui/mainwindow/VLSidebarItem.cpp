/*
 * Draws the sidebar's rows itself: checkable buttons with an icon or round avatar, a title, an
 * optional status line and a count, and plain section headings between them. Setters store the raw
 * values; the texts are shortened to the row's width ahead of time, again on resize, and painting
 * uses the shortened copies. Measuring and painting therefore have to agree on the same theme
 * metrics for fonts and margins. Colours are looked up by a state number worked out at paint time.
 */
#include "mainwindow/VLSidebarItem.h"
#include "mainwindow/VLThemeValues.h"

#include "core/KData.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageDecoder.h"

#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

// Outside any namespace, as Qt's resource macro requires.
static void initialiseSidebarResources() { Q_INIT_RESOURCE(sidebar); }

// The static's initialiser runs once however often this is called, so the resources are registered
// a single time. It has to run before an icon is looked up under ":/".
void vlLoadSidebarPictures() {
    static const bool loaded = [] {
        initialiseSidebarResources();
        return true;
    }();
    (void)loaded;
}

namespace {

// Keeps the size at 1 or more, since QFont refuses a pixel size of zero or less.
QFont withPixelSize(QFont font, int size) {
    font.setPixelSize(std::max(1, size));
    return font;
}

// Halves go up: 15 * 1.5 = 22.5 gives 23.
int roundedHalfUp(double value) { return int(std::floor(value + 0.5)); }

}  // namespace

VLSidebarItem::VLSidebarItem(int kind, QWidget* parent) : QPushButton(parent), m_kind(kind) {
    setFlat(true);
    setAttribute(Qt::WA_MouseTracking);
    setAcceptDrops(true);
    // With CustomContextMenu Qt emits customContextMenuRequested, which is passed on below. With
    // NoContextMenu the request is left to the parent widget.
    setContextMenuPolicy(kind == KindQuickConnect ? Qt::NoContextMenu : Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &VLSidebarItem::contextMenuRequested);
    setFixedHeight(sharedThemeMetric(kind == KindCloud ? 3 : 0));
    // Registered before updateIcons(), which reads its pictures from these resources.
    vlLoadSidebarPictures();
    updateIcons();
}

void VLSidebarItem::setTitle(const QString& text) {
    m_title = text;
    updateElidedTexts();
}

void VLSidebarItem::setSubtitle(const QString& text) {
    m_subtitle = text;
    updateElidedTexts();
}

void VLSidebarItem::setCount(uint64_t n) {
    m_count = n;
    update();
}

// Null removes the avatar, and painting falls back to the icon. Data that cannot be decoded, or
// that gives an empty image, leaves the former avatar in place.
void VLSidebarItem::setAvatar(KData* imageData) {
    if (!imageData) {
        m_avatar = QPixmap();
        update();
        return;
    }
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
    if (bitmap && kSucceeded(KImageDecoder::decodeImageData(imageData, bitmap))) {
        const KIntSize size = bitmap->size();
        QImage image(int(size.width), int(size.height), QImage::Format_ARGB32);
        // Copies row by row through both row pointers, so neither side's padding matters. The
        // source bytes are blue, green, red, alpha: 10 20 30 255 becomes qRgba(30, 20, 10, 255).
        for (int64_t y = 0; y < size.height && !image.isNull(); ++y) {
            const uint8_t* row = bitmap->rowPointer(y);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
            for (int64_t x = 0; x < size.width; ++x)
                out[x] = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
        }
        if (!image.isNull()) {
            QImage round(image.size(), QImage::Format_ARGB32);
            round.fill(Qt::transparent);
            QPainter painter(&round);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            // The picture serves as the brush's texture, so filling the ellipse cuts it round with
            // smooth edges and leaves the corners transparent.
            painter.setBrush(QBrush(image));
            painter.drawEllipse(0, 0, image.width(), image.height());
            painter.end();
            m_avatar = QPixmap::fromImage(round);
        }
    }
    update();
}

// Loads a plain and a "_selected" picture for the kind; a kind other than the two named gets the
// nearby pair. Painting picks between them by the checked state.
void VLSidebarItem::updateIcons() {
    QString folder = QStringLiteral(":/images/new_design/sidebar/");
    QString name;
    switch (m_kind) {
    case KindCloud:
        folder = QStringLiteral(":/");
        name = QStringLiteral("item_cloud");
        break;
    case KindQuickConnect:
        name = QStringLiteral("item_qc");
        break;
    default:
        name = QStringLiteral("item_nearby");
        break;
    }
    m_icon = iconNamed(name, folder, false);
    m_selectedIcon = iconNamed(name + QStringLiteral("_selected"), folder, false);
}

// The room for the texts. The left edge adds the margin, the wider of the two picture sizes and
// the gap, so titles line up whatever the kind. A nearby item with a count also gives up the
// widest badge, "999+", and a gap before it.
QRect VLSidebarItem::textRect() const {
    const int left =
        std::max(sharedThemeMetric(4), sharedThemeMetric(1)) + sharedThemeMetric(13) + sharedThemeMetric(11);
    int reserve = 0;
    if (m_kind == KindNearby && m_count != 0)
        reserve = sharedThemeMetric(14) +
                  QFontMetrics(withPixelSize(font(), sharedThemeMetric(2))).horizontalAdvance(QStringLiteral("999+"));
    const int right = width() - 1 - sharedThemeMetric(12) - reserve;
    return QRect(QPoint(left, 0), QPoint(right, height() - 1));
}

// The font sizes here must be those paintEvent() draws with, or a shortened text would no longer
// fit its room.
void VLSidebarItem::updateElidedTexts() {
    const QFont titleFont = withPixelSize(font(), sharedThemeMetric(m_kind == KindCloud ? 6 : 8));
    const QFont statusFont = withPixelSize(font(), sharedThemeMetric(7));
    const QRect text = textRect();
    const int w = text.right() - text.left() + 1;
    m_elidedTitle = QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, w);
    if (!m_subtitle.isEmpty())
        m_elidedSubtitle = QFontMetrics(statusFont).elidedText(m_subtitle, Qt::ElideRight, w);
    else
        m_elidedSubtitle.clear();
    update();
}

void VLSidebarItem::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    // Checked wins over hovered: 1 is checked, 2 hovered, 0 neither.
    const int state = (option.state & QStyle::State_On) ? 1 : (option.state & QStyle::State_MouseOver) ? 2 : 0;
    // Laid out over the whole item even when only a part of it is repainted (the painter keeps
    // to that part), so the part shows what the whole item shows there.
    const QRect r = rect();
    QPainter painter(this);
    painter.fillRect(r, sharedThemeColor(1, uint16_t(state)));
    const int column = std::max(sharedThemeMetric(4), sharedThemeMetric(1));
    const QRect text(QPoint(r.left() + sharedThemeMetric(11) + column + sharedThemeMetric(13), r.top()),
                     QPoint(r.right() - sharedThemeMetric(12), r.bottom()));
    const QFont titleFont = withPixelSize(painter.font(), sharedThemeMetric(m_kind == KindCloud ? 6 : 8));

    const double ratio = applicationDevicePixelRatio();
    int side = m_kind == KindCloud ? sharedThemeMetric(4) : sharedThemeMetric(1);
    QPixmap picture;
    if (!m_avatar.isNull()) {
        const int a = roundedHalfUp(side * ratio);
        picture = m_avatar.scaled(a, a, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        // The cloud's icon has a size of its own, apart from its avatar's; it is still centred in
        // the same column.
        if (m_kind == KindCloud)
            side = sharedThemeMetric(5);
        // Sizes are in device pixels: a side of 20 at a ratio of 1.5 asks for 30. QIcon may return
        // a smaller picture than asked for, hence the scaling afterwards.
        const int a = roundedHalfUp(side * ratio);
        const QIcon& icon = isChecked() ? m_selectedIcon : m_icon;
        picture = icon.pixmap(a, a, QIcon::Normal, QIcon::Off);
        if (!picture.isNull())
            picture = picture.scaled(a, a, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (!picture.isNull()) {
        // Makes the 30 device pixels draw as 20 logical ones again; the vertical centring below
        // divides by the same ratio.
        picture.setDevicePixelRatio(ratio);
        const int x = r.left() + sharedThemeMetric(11) + (column - side) / 2;
        const int y = r.top() + (r.height() - int(picture.height() / picture.devicePixelRatio())) / 2;
        painter.drawPixmap(x, y, picture);
    }

    painter.setPen(sharedThemeColor(2, uint16_t(state)));
    // Only a cloud item with a subtitle gets two lines; otherwise the title alone is centred.
    if (m_kind != KindCloud || m_elidedSubtitle.isEmpty()) {
        painter.setFont(titleFont);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_elidedTitle);
    } else {
        const QFont statusFont = withPixelSize(painter.font(), sharedThemeMetric(7));
        const QFontMetrics titleMetrics(titleFont);
        const QFontMetrics statusMetrics(statusFont);
        const int h1 = titleMetrics.height();
        const int h2 = statusMetrics.height();
        // Centres both lines as one block, then lifts it by 2. With a height of 60 and line
        // heights of 20 and 16, top is (60 - 36) / 2 - 2 = 10. drawText() takes a baseline, so
        // with a descent of 4 the title sits at 10 + 20 - 2 = 28 and the status at 10 + 36 - 2 =
        // 44.
        const int top = r.top() + (r.height() - h1 - h2) / 2 - 2;
        painter.setFont(titleFont);
        painter.drawText(text.left(), top + h1 - titleMetrics.descent() / 2, m_elidedTitle);
        painter.setFont(statusFont);
        painter.setPen(sharedThemeColor(3, uint16_t(state)));
        painter.drawText(text.left(), top + h1 + h2 - statusMetrics.descent() / 2, m_elidedSubtitle);
    }

    if (m_count != 0) {
        const QFont badge = withPixelSize(painter.font(), sharedThemeMetric(2));
        painter.setFont(badge);
        const int w = QFontMetrics(badge).horizontalAdvance(QStringLiteral("999+"));
        // QRect's right edge is inclusive, hence the - 1: the box is exactly w wide. Numbers are
        // aligned right in it, so 7 and 999 end at the same place; 1000 and above show as "999+".
        const QRect rect(QPoint(r.right() - sharedThemeMetric(12) - w, r.top()),
                         QPoint(r.right() - sharedThemeMetric(12) - 1, r.bottom()));
        painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter,
                         m_count > 999 ? QStringLiteral("999+") : QString::number(qulonglong(m_count)));
    }
}

void VLSidebarItem::mousePressEvent(QMouseEvent* event) {
    // A checked item stays checked: a click cannot take the selection away.
    if (isChecked()) {
        // The button never goes down, so the release makes no click either; the ignored press goes
        // on to the parent.
        event->ignore();
        return;
    }
    QPushButton::mousePressEvent(event);
}

// The room for the texts follows the width, so they are shortened anew.
void VLSidebarItem::resizeEvent(QResizeEvent* event) {
    updateElidedTexts();
    QPushButton::resizeEvent(event);
}

// Accepting makes the item the drag's target, so Qt does not offer the drag to its parents;
// dragMoveEvent() then refuses the drop.
void VLSidebarItem::dragEnterEvent(QDragEnterEvent* event) { event->accept(); }

void VLSidebarItem::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }

// The text is stored in capitals, so text() returns it that way too. The height is that of the
// items other than the cloud.
VLSidebarSectionLabel::VLSidebarSectionLabel(const QString& text, QWidget* parent) : QLabel(text.toUpper(), parent) {
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(sharedThemeMetric(0));
}

// Replaces QLabel's own drawing, so the label's alignment has no effect here. Colours are those of
// state 0, as a heading is neither checked nor hovered.
void VLSidebarSectionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect r(0, 0, width(), height());
    painter.fillRect(r, sharedThemeColor(1, 0));
    QFont font = withPixelSize(painter.font(), sharedThemeMetric(9));
    font.setWeight(63);
    painter.setFont(font);
    r.setLeft(r.left() + sharedThemeMetric(11));
    painter.setPen(sharedThemeColor(5, 0));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text());
}

// Takes the drag and refuses the drop, as the items do.
void VLSidebarSectionLabel::dragEnterEvent(QDragEnterEvent* event) { event->accept(); }

void VLSidebarSectionLabel::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
