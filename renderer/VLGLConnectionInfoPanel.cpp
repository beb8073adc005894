/*
 * Lays out, draws and fades a card made of an icon, three labels and a button.
 * setDefaultsFromRenderManager has to run first, since it makes those parts: until then the
 * content setters and layoutInBounds do nothing. Background, margins, icon size and spacing travel
 * as keyed values to setValueForKey, which stores them for the next layoutInBounds, while text,
 * fonts and icon go straight to the parts. Fades pass through animateAlpha, and render clears the
 * visibility once alpha has settled at 0.
 */
#include "VLGLConnectionInfoPanel.h"

#include "VLGLOpenGLShaderCreator.h"

#include "controls/KGLButton.h"
#include "controls/KGLMarginValue.h"
#include "controls/KGLTextLabel.h"
#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateTransactionEntry.h"

#include <algorithm>
#include <cmath>

VLGLConnectionInfoPanel::VLGLConnectionInfoPanel() = default;

VLGLConnectionInfoPanel::~VLGLConnectionInfoPanel() = default;

// A null or a value of the wrong class still counts as handled: it clears the background or sets
// the numbers to 0, not back to the members' initial values.
bool VLGLConnectionInfoPanel::setValueForKey(KObject* value, int32_t key) {
    auto* object = static_cast<MObject*>(value);
    switch (key) {
    case VLGLConnectionInfoPanelKeyBackground:
        m_background = value ? kQueryClass<KBitmap>(object) : nullptr;
        return true;
    case VLGLConnectionInfoPanelKeyMargins: {
        KGLMarginValue* margins = value ? kQueryClass<KGLMarginValue>(object) : nullptr;
        m_marginLeft = margins ? margins->left() : 0;
        m_marginRight = margins ? margins->right() : 0;
        m_marginBottom = margins ? margins->bottom() : 0;
        m_marginTop = margins ? margins->top() : 0;
        return true;
    }
    case VLGLConnectionInfoPanelKeyIconSize:
    case VLGLConnectionInfoPanelKeySpacing: {
        KNumber* number = value ? kQueryClass<KNumber>(object) : nullptr;
        const double size = number ? number->doubleValue() : 0;
        (key == VLGLConnectionInfoPanelKeyIconSize ? m_iconSize : m_spacing) = size;
        return true;
    }
    default:
        return KGLLayer::setValueForKey(value, key);
    }
}

namespace {

KSmartPtr<KGLTextLabel> newLabel(KGLRenderManager* manager, float fontSize, KColor* color) {
    KSmartPtr<KGLTextLabel> label = kNew<KGLTextLabel>();
    label->setDefaultsFromRenderManager(manager);
    label->setFontNonatomic(KFont::systemFontOfSize(fontSize));
    label->setTextColorNonatomic(color);
    return label;
}

}  // namespace

void VLGLConnectionInfoPanel::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    KGLLayer::setDefaultsFromRenderManager(manager);
    m_iconSprite = kNew<KGLSprite>();
    m_iconSprite->setRenderManager(manager);
    m_iconSprite->setVertexBufferKind(2);
    m_iconSprite->setEffectType(VLGLEffectCircularIcon);
    addSubObjectNonatomic(m_iconSprite);
    m_titleLabel = newLabel(manager, 12, KColor::colorWithRGBA(255, 255, 255, 255));
    addSubObjectNonatomic(m_titleLabel);
    m_subtitleLabel = newLabel(manager, 9, KColor::colorWithRGBA(255, 255, 255, 255));
    addSubObjectNonatomic(m_subtitleLabel);
    m_detailLabel = newLabel(manager, 9, KColor::colorWithRGBA(127, 127, 127, 255));
    m_detailLabel->setTextAlignmentNonatomic(0);
    addSubObjectNonatomic(m_detailLabel);
    m_button = kNew<KGLButton>();
    m_button->setDefaultsFromRenderManager(manager);
    addSubObjectNonatomic(m_button);
    // These two come last because setAlphaNonatomic passes the alpha on only to parts that exist;
    // set earlier, it would leave the parts at their own alpha.
    setVisibleNonatomic(false);
    setAlphaNonatomic(0);
}

void VLGLConnectionInfoPanel::setAlphaNonatomic(float alpha) {
    KGLLayer::setAlphaNonatomic(alpha);
    // The parts are checked because the alpha can be set before setDefaultsFromRenderManager has
    // made them.
    if (m_iconSprite)
        m_iconSprite->setAlphaNonatomic(alpha);
    for (KGLSprite* child :
         {static_cast<KGLSprite*>(m_titleLabel.get()), static_cast<KGLSprite*>(m_subtitleLabel.get()),
          static_cast<KGLSprite*>(m_detailLabel.get()), static_cast<KGLSprite*>(m_button.get())})
        if (child)
            child->setAlphaNonatomic(alpha);
}

void VLGLConnectionInfoPanel::render(KGLRenderInfo* info) {
    KGLLayer::render(info);
    // A fade that ended at 0 leaves the panel hidden, so it takes no more drawing or events.
    if (!info->picking && !isAnimatingKey(KGLKeyAlpha) && alphaNonatomic() == 0.0f)
        setVisibleNonatomic(false);
}

void VLGLConnectionInfoPanel::drawRectNonatomic(const KRect&, KBitmapCanvas* canvas) {
    if (!m_background || !canvas)
        return;
    // Corners and edges keep their pixels; the middle row and column are repeated.
    KSmartPtr<KBitmap> background = m_background;
    background->lock();
    canvas->drawBitmapStretched(background, KRect{0.5, 0.5, 0, 0});
    background->unlock();
}

// --- content

namespace {

// Gives `value` to one of the panel's parts through `set`, once the panel has made the part.
template <typename Part, typename Setter, typename Value>
void setOnPart(const KSmartPtr<Part>& part, Setter set, Value value) {
    if (part)
        (part.get()->*set)(value);
}

}  // namespace

void VLGLConnectionInfoPanel::setIcon(KBitmap* icon) { setOnPart(m_iconSprite, &KGLSprite::setTexture, icon); }

void VLGLConnectionInfoPanel::setTitle(KString* text) { setOnPart(m_titleLabel, &KGLTextLabel::setText, text); }

void VLGLConnectionInfoPanel::setSubtitle(KString* text) { setOnPart(m_subtitleLabel, &KGLTextLabel::setText, text); }

void VLGLConnectionInfoPanel::setDetail(KString* text) { setOnPart(m_detailLabel, &KGLTextLabel::setText, text); }

void VLGLConnectionInfoPanel::setTitleFont(KFont* font) { setOnPart(m_titleLabel, &KGLTextLabel::setFont, font); }

void VLGLConnectionInfoPanel::setSubtitleFont(KFont* font) { setOnPart(m_subtitleLabel, &KGLTextLabel::setFont, font); }

void VLGLConnectionInfoPanel::setDetailFont(KFont* font) { setOnPart(m_detailLabel, &KGLTextLabel::setFont, font); }

void VLGLConnectionInfoPanel::setBackground(KBitmap* background) {
    setTransactional(background, VLGLConnectionInfoPanelKeyBackground);
}

void VLGLConnectionInfoPanel::setMargins(double left, double right, double bottom, double top) {
    setTransactional(KGLMarginValue::valueWith(left, right, bottom, top), VLGLConnectionInfoPanelKeyMargins);
}

void VLGLConnectionInfoPanel::setIconSize(double size) {
    setTransactional(KNumber::numberWithDouble(size), VLGLConnectionInfoPanelKeyIconSize);
}

void VLGLConnectionInfoPanel::setSpacing(double spacing) {
    setTransactional(KNumber::numberWithDouble(spacing), VLGLConnectionInfoPanelKeySpacing);
}

// --- fades

void VLGLConnectionInfoPanel::animateAlpha(float from, float to, float duration, bool pulse, float riseEnd,
                                           float fallStart) {
    KGLRenderManager* manager = renderManager();
    if (!manager)
        return;
    // The lock is held from the shutdown test to the queueing, so both see the manager in the same
    // state.
    KLocker<KGLRenderManager> lock(*manager);
    if (manager->isShutDown())
        return;
    // Without transactions there is no animation, and the alpha takes its final value at once. A
    // pulse finishes at 0 whatever `to` says.
    if (!manager->transactionsEnabled()) {
        setValueForKey(KNumber::numberWithFloat(pulse ? 0.0f : to), KGLKeyAlpha);
        return;
    }
    // The pulse's two turning points are fractions of the whole duration on a scale of 0 to 65535,
    // which is what lets them fit in 16 bits.
    const KGLAnimationCurve curve =
        pulse ? KGLAnimationCurve::pulse(uint16_t(riseEnd), uint16_t(fallStart)) : KGLAnimationCurve::linear();
    manager->queueEntry(KGLStateTransactionEntry::entryWithAnimationAndCompletion(
        this, KNumber::numberWithFloat(from), KNumber::numberWithFloat(to), KGLKeyAlpha, false, duration, 0, true,
        curve));
}

void VLGLConnectionInfoPanel::show(float fadeIn) {
    // Needed on every show, since render made the panel invisible when the last fade ended at 0.
    setVisible(true);
    animateAlpha(0, 1, fadeIn, false, 0, 0);
}

void VLGLConnectionInfoPanel::hide(float fadeOut) {
    // From the alpha the panel is headed for (1 while shown or fading in) rather than from 1 in
    // every case: a second hide while the card fades out would otherwise bring it back opaque
    // for the length of the fade.
    animateAlpha(alpha(), 0, fadeOut, false, 0, 0);
}

void VLGLConnectionInfoPanel::showTimed(float fadeIn, float stay, float fadeOut) {
    setVisible(true);
    const float total = fadeIn + stay + fadeOut;
    // Written as a negation so that a NaN total is caught along with zero and negative ones; the
    // divisions below need a positive total.
    if (!(total > 0)) {
        animateAlpha(0, 0, 0, false, 0, 0);
        return;
    }
    // With 0.5 in, 3 stay and 0.5 out the total is 4: the rise ends at 0.125 of it, 8191, and the
    // fall starts at 0.875, 57343.
    animateAlpha(1, 0, total, true, std::trunc(fadeIn / total * 65535), std::trunc((fadeIn + stay) / total * 65535));
}

// --- layout

void VLGLConnectionInfoPanel::layoutInBounds(const KRect& bounds) {
    // The icon sprite stands for all the parts: they are made together, and the labels and the
    // button are used below without a check of their own.
    if (!m_background || !m_iconSprite)
        return;
    const double s = m_spacing;
    const double z = m_iconSize * thirdScaleNonatomic();
    const bool hasIcon = m_iconSprite->textureNonatomic() != nullptr;
    // The truncated size places the icon and the text beside it, while the exact one goes into the
    // card's width. Both are 0 without a texture, which also removes the gap after the icon.
    const double icon = hasIcon ? std::trunc(z) : 0;
    const double iw = hasIcon ? z : 0;
    const KSize title = m_titleLabel->textSize();
    const KSize subtitle = m_subtitleLabel->textSize();
    const KSize detail = m_detailLabel->textSize();
    // The button's normal picture, in points: a button keeps its pictures as one texture per
    // state, so its own textured-object size stays empty and cannot size the card.
    double bw = 0, bh = 0;
    if (KSmartPtr<KBitmap> image = m_button->normalImageNonatomic(false)) {
        const KIntSize pixels = image->size();
        // Pixels become points: a picture 120 pixels wide at a content scale of 2 takes 60 points.
        // A scale that is not positive counts as 1, which keeps the division valid.
        const double scale = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0;
        bw = std::round(double(pixels.width) / scale);
        bh = std::round(double(pixels.height) / scale);
    }
    // Height of the upper row. An icon sets it alone, even beside taller text. Without one, a
    // title and subtitle together still get the icon's height, so that they can sit at its top and
    // bottom; a single line gets just its own height.
    double block = 0;
    if (hasIcon)
        block = z;
    else if (title.height > 0)
        block = subtitle.height > 0 ? z : title.height;
    else
        block = std::max(subtitle.height, 0.0);
    const double y = std::trunc(std::trunc(s) + std::trunc(detail.height) + (std::trunc(detail.height) > 0 ? s : 0));
    // Left edge of the title and subtitle: with spacing 10 and an icon of 28 it is 10 + 28 + 5 =
    // 43, without an icon 10.
    const double x = std::trunc(std::trunc(s) + icon + (icon > 0 ? s / 2 : 0));
    // The wider of two rows decides. With spacing 10, a detail of 100 and a button of 60, the
    // lower row needs 100 + 60 + 10 = 170; an icon of 28 and a title of 120 need 5 + 28 + 120 =
    // 153. The card is then 20 + 170 = 190 wide.
    double width = 2 * s + std::max(detail.width + (bw > 0 ? bw + s : 0),
                                    (icon > 0 ? s / 2 : 0) + iw + std::max(subtitle.width, title.width));
    // The button's height does not enter here; only the upper row, the detail line and the spacing
    // do.
    double height = block + 2 * s + detail.height + (detail.height > 0 ? s : 0);
    // The background's own size is the least the card takes.
    const KIntSize pixels = m_background->size();
    const double scale = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0;
    width = std::max(width, std::round(double(pixels.width) / scale));
    height = std::max(height, std::round(double(pixels.height) / scale));
    // Children sit at whole points in the panel's own coordinates; the panel's frame is not
    // truncated.
    const auto whole = [](double x0, double y0, double w, double h) {
        return KRect{std::trunc(x0), std::trunc(y0), std::trunc(w), std::trunc(h)};
    };
    m_iconSprite->setFrameNonatomic(whole(s, y, icon, icon));
    // The title hangs from the top of the upper row and the subtitle stands on its bottom: with y
    // 32, a row of 28 and a title 15 high, the title starts at 45.
    m_titleLabel->setFrameNonatomic(whole(x, y + block - title.height, title.width, title.height));
    m_subtitleLabel->setFrameNonatomic(whole(x, y, subtitle.width, subtitle.height));
    m_detailLabel->setFrameNonatomic(whole(s, s, detail.width, detail.height));
    // Measured from the final width, so the button stays one spacing from the right edge even when
    // the background's size widened the card.
    m_button->setFrameNonatomic(whole(width - bw - s, s, bw, bh));
    setFrameNonatomic(KRect{bounds.x + bounds.width - width - m_marginRight, bounds.y + m_marginBottom, width, height});
}
