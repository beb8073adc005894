/*
 * Turns link markup into laid-out, clickable text. setText has the markup parsed into parts and
 * queues parts, plain text and markup; setValueForKey later puts them into the members.
 * drawRectNonatomic makes one fragment per part, splits fragments over lines, stores the result in
 * m_fragments and paints it. The event handlers find the link under the pointer through
 * linkPartAtEvent, which reads those stored fragments, so no link can be hit before a draw has
 * stored them. When there is a render manager, its lock guards the hand-over of m_fragments
 * between drawing and events.
 */
#include "controls/KGLLinkLabel.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KFont.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLTouch.h"

#include <cmath>

namespace {

KSmartPtr<KString> utf8(const char* text) { return KString::stringWithUTF8String(text); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double value) { return std::round(value); }

bool startsWithSpace(KString* text) { return text->length() > 0 && text->characterAtIndex(0) == ' '; }
bool endsWithSpace(KString* text) { return text->length() > 0 && text->characterAtIndex(text->length() - 1) == ' '; }

}  // namespace

// --- fragments and measuring

KSmartPtr<KGLLinkLabelFragment> KGLLinkLabelFragment::fragmentWithText(KString* text, uint64_t partIndex,
                                                                       KBitmapCanvas* canvas, KFont* font,
                                                                       double scale) {
    KSmartPtr<KGLLinkLabelFragment> fragment = kNew<KGLLinkLabelFragment>();
    fragment->text = text;
    fragment->partIndex = partIndex;
    // The frame gets only a size here, with its origin at 0,0; drawRectNonatomic sets the position
    // when it places the fragment on a line.
    fragment->frame = KGLLinkLabel::measureFragmentText(text, canvas, font, scale);
    return fragment;
}

double KGLLinkLabel::spaceWidth(KBitmapCanvas* canvas, KFont* font) {
    // The space is measured between two letters and the letters are taken off again: if "x x" is
    // 20 wide and "xx" is 16, a space is 4.
    return canvas->textSize(utf8("x x"), font).width - canvas->textSize(utf8("xx"), font).width;
}

// Gives a frame at 0,0 whose width counts a space at either end. Only text without such spaces
// gets the extra 2 * scale of width. Without text, font or canvas the frame is empty.
KRect KGLLinkLabel::measureFragmentText(KString* text, KBitmapCanvas* canvas, KFont* font, double scale) {
    if (!canvas || !font || !text)
        return KRect{0, 0, 0, 0};
    const bool leading = startsWithSpace(text);
    const bool trailing = endsWithSpace(text);
    if (!leading && !trailing) {
        const KSize r = canvas->textSize(text, font);
        return KRect{0, 0, r.width + 2 * scale, r.height};
    }
    // Spaces at the ends measure nothing on their own: they are measured through an "x".
    const double d = spaceWidth(canvas, font) - canvas->textSize(utf8("x"), font).width;
    // Each end space is swapped for an "x" and d corrects the width. With a space of 4 and an "x"
    // of 8, d is -4, so " ab" is measured as "xab" (8 plus the letters) and comes out as 4 plus
    // the letters.
    KSmartPtr<KMutableString> u = KMutableString::mutableString();
    double extra = 0;
    uint64_t from = 0;
    uint64_t to = text->length();
    if (leading) {
        u->appendUTF8("x");
        from = 1;
        extra += d;
    }
    // For a text of one space, from is already 1 and equals to, so nothing more is cut and the
    // length below cannot wrap below zero.
    if (trailing && to > from)
        --to;
    u->appendSubstring(text, from, to > from ? to - from : 0);
    // A text of one space has it at both ends: it is counted once, or a lone space between two
    // links would measure two spaces (or, with the "x" taken away again, none).
    if (trailing && !(leading && text->length() == 1)) {
        u->appendUTF8("x");
        extra += d;
    }
    const KSize r = canvas->textSize(u, font);
    return KRect{0, 0, r.width + extra, r.height};
}

// Cuts a fragment so that its head fits in the available width. The fragment passed in becomes the
// head, and the tail is returned as a new fragment of the same part. Null means no break was
// possible, and the fragment is then unchanged. Mode 1 breaks between characters, mode 2 between
// words; other modes never break.
KSmartPtr<KGLLinkLabelFragment> KGLLinkLabel::splitFragment(KGLLinkLabelFragment* fragment, int32_t mode,
                                                            KBitmapCanvas* canvas, KFont* font, double available,
                                                            double scale) {
    KString* text = fragment->text.get();
    if (!text || !canvas || !font || available <= 0)
        return nullptr;
    KSmartPtr<KString> first;
    KSmartPtr<KString> rest;
    if (mode == 1) {
        KCharacterAdvances advances;
        canvas->characterAdvances(text, font, &advances);
        // The advances may differ in number from the characters, so the smaller count bounds both
        // the advance lookup and the cut position.
        const int64_t count = std::min<int64_t>(advances.count(), int64_t(text->length()));
        if (count <= 0)
            return nullptr;
        double sum = 0;
        int64_t k = 0;
        // k ends as the number of characters that stay. With advances of 10, 10, 10 and 25
        // available, the sum reaches 30 at k = 2, so two stay. The last character moves on even if
        // the sum still fits, so the tail is cut from at least one character.
        for (; k < count; ++k) {
            sum += advances.advances[size_t(k)];
            if (sum >= available || k == count - 1)
                break;
        }
        // Not even the first character fits, or there is only one: a break here would leave an
        // empty head.
        if (k == 0)
            return nullptr;
        // Whitespace around the break is dropped, so the next line does not start with it;
        // trimming also takes it from the outer ends of both halves.
        first = text->substringToIndex(uint64_t(k))->stringByTrimmingWhitespace();
        rest = text->substringFromIndex(uint64_t(k))->stringByTrimmingWhitespace();
    } else if (mode == 2) {
        const uint64_t length = text->length();
        uint64_t lead = 0;
        // Spaces at the ends are counted and set aside first, so that splitting at spaces yields
        // the words between them. A text of nothing but spaces has no word to break at.
        while (lead < length && text->characterAtIndex(lead) == ' ')
            ++lead;
        if (lead == length)
            return nullptr;
        uint64_t trail = 0;
        while (trail < length - lead && text->characterAtIndex(length - 1 - trail) == ' ')
            ++trail;
        KSmartPtr<KString> inner = text->substringWithRange(lead, length - lead - trail);
        KSmartPtr<KMutableArray> words = inner->componentsSeparatedByString(utf8(" "));
        const uint64_t wordCount = words ? words->count() : 0;
        if (wordCount < 2)
            return nullptr;
        std::vector<KSmartPtr<KString>> pieces;
        for (uint64_t i = 0; i < wordCount; ++i)
            pieces.push_back(KSmartPtr<KString>(kQueryClass<KString>(words->objectAtIndex(i))));
        // The outer spaces go back onto the first and last word, so they count in the widths and
        // survive in the joined halves.
        if (lead > 0) {
            KSmartPtr<KMutableString> padded = KMutableString::mutableString();
            padded->appendSubstring(text, 0, lead);
            padded->appendString(pieces.front());
            pieces.front() = padded.get();
        }
        if (trail > 0) {
            KSmartPtr<KMutableString> padded = KMutableString::mutableStringWithString(pieces.back());
            padded->appendSubstring(text, length - trail, trail);
            pieces.back() = padded.get();
        }
        const double space = spaceWidth(canvas, font);
        double sum = 0;
        size_t k = 0;
        // k ends as the number of words that stay. With words of 40, 30 and 35, a space of 5 and
        // 100 available, the sums are 40, 75 and 115, so two words stay. The last word always
        // moves on, since the caller asks only when the whole does not fit.
        for (; k < pieces.size(); ++k) {
            sum += measureFragmentText(pieces[k], canvas, font, scale).width + (k > 0 ? space : 0);
            if (sum >= available || k == pieces.size() - 1)
                break;
        }
        if (k == 0)
            return nullptr;
        // Puts a space between the joined words only, so the space at the break itself belongs to
        // neither half.
        auto join = [&pieces](size_t from, size_t to) {
            KSmartPtr<KMutableString> joined = KMutableString::mutableString();
            for (size_t i = from; i < to; ++i) {
                if (i > from)
                    joined->appendUTF8(" ");
                joined->appendString(pieces[i]);
            }
            return KSmartPtr<KString>(joined.get());
        };
        first = join(0, k);
        rest = join(k, pieces.size());
    } else {
        return nullptr;
    }
    // Nothing was changed up to here, which is what lets the null returns above leave the fragment
    // whole. The raw pointer text must not be used after this assignment, as the fragment no
    // longer holds the old string.
    fragment->text = first;
    fragment->frame = measureFragmentText(first, canvas, font, scale);
    return KGLLinkLabelFragment::fragmentWithText(rest, fragment->partIndex, canvas, font, scale);
}

// --- the label

KGLLinkLabel::KGLLinkLabel() : m_linkColor(KColor::colorWithRGBA(0, 203, 254, 255)) {}

KGLLinkLabel::~KGLLinkLabel() = default;

bool KGLLinkLabel::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    switch (key) {
    case KGLKeyLinkMarkup:
        m_markup = kQueryClass<KString>(object);
        return true;
    case KGLKeyLinkParts:
        m_parts = kQueryClass<KArray>(object);
        // Fragments refer to parts by index, so those laid out for the old parts must not be
        // matched against the new ones.
        m_fragments = nullptr;
        // New links over the same plain text would otherwise never be laid out (nor hit).
        markForRedraw();
        return true;
    case KGLKeyLinkFragments:
        // No redraw is requested here: drawRectNonatomic itself stores its layout through this
        // key, and would otherwise ask for another draw each time.
        m_fragments = kQueryClass<KArray>(object);
        return true;
    case KGLKeyLinkColor:
        setLinkColorNonatomic(kQueryClass<KColor>(object));
        return true;
    case KGLKeyLinkUnderlined: {
        KNumber* number = kQueryClass<KNumber>(object);
        // A missing number counts as false.
        setLinkUnderlinedNonatomic(number && number->boolValue());
        return true;
    }
    default:
        return KGLTextLabel::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLLinkLabel::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyLinkMarkup:
        return KSmartPtr<KObject>(m_markup.get());
    case KGLKeyLinkParts:
        return KSmartPtr<KObject>(m_parts.get());
    case KGLKeyLinkFragments:
        return KSmartPtr<KObject>(m_fragments.get());
    case KGLKeyLinkColor:
        return KSmartPtr<KObject>(m_linkColor.get());
    case KGLKeyLinkUnderlined:
        return KNumber::numberWithBool(m_linkUnderlined);
    default:
        return KGLTextLabel::valueForKey(key);
    }
}

void KGLLinkLabel::setText(KString* markup) {
    KSmartPtr<KString> previous = kglPendingObject<KString>(this, KGLKeyLinkMarkup);
    // Equal markup ends here, so setting the same text again neither parses nor queues anything.
    if (KString::stringsEqual(previous, markup))
        return;
    KSmartPtr<KMutableArray> runs = partsFromText(markup);
    // Markup comes from outside (notifier messages): what does not parse is shown as it stands,
    // as plain text, rather than leaving the message blank and losing it. The parser has logged it.
    if (!runs && markup)
        runs = KMutableArray::arrayWithObject(kNew<KGLLinkLabelPart>(markup, nullptr));
    // Only null markup gets this far without runs; text, parts and markup are then cleared
    // together.
    if (!runs) {
        KGLTextLabel::setText(nullptr);
        kglQueueValue(this, nullptr, KGLKeyLinkParts);
        kglQueueValue(this, markup, KGLKeyLinkMarkup);
        return;
    }
    // The text label gets the text without tags: "Hello <a href='page1'>world</a>!" becomes "Hello
    // world!".
    KSmartPtr<KMutableString> plain = KMutableString::mutableString();
    for (uint64_t i = 0; i < runs->count(); ++i)
        if (KGLLinkLabelPart* part = kQueryClass<KGLLinkLabelPart>(runs->objectAtIndex(i)))
            plain->appendString(part->text);
    KGLTextLabel::setText(plain);
    kglQueueValue(this, runs, KGLKeyLinkParts);
    kglQueueValue(this, markup, KGLKeyLinkMarkup);
}

KSmartPtr<KArray> KGLLinkLabel::parts() { return kglPendingObject<KArray>(this, KGLKeyLinkParts); }

void KGLLinkLabel::setLinkColor(KColor* color) { kglQueueValue(this, color, KGLKeyLinkColor); }
KSmartPtr<KColor> KGLLinkLabel::linkColor() { return kglPendingObject<KColor>(this, KGLKeyLinkColor); }
void KGLLinkLabel::setLinkColorNonatomic(KColor* color) {
    // Colours are compared by identity, so another object of the same colour still causes a
    // redraw.
    if (m_linkColor.get() == color)
        return;
    m_linkColor = color;
    markForRedraw();
}

void KGLLinkLabel::setLinkUnderlined(bool underlined) {
    kglQueueValue(this, KNumber::numberWithBool(underlined), KGLKeyLinkUnderlined);
}
bool KGLLinkLabel::isLinkUnderlined() { return kglPendingBool(this, KGLKeyLinkUnderlined); }
void KGLLinkLabel::setLinkUnderlinedNonatomic(bool underlined) {
    if (m_linkUnderlined == underlined)
        return;
    m_linkUnderlined = underlined;
    markForRedraw();
}

void KGLLinkLabel::addLinkTarget(LinkTarget* target) {
    // A null target is ignored. Nothing checks for duplicates: a target added twice is performed
    // twice.
    if (target)
        m_linkTargets.push_back(KSmartPtr<LinkTarget>(target));
}

void KGLLinkLabel::addHoverTarget(HoverTarget* target) {
    if (target)
        m_hoverTargets.push_back(KSmartPtr<HoverTarget>(target));
}

void KGLLinkLabel::performLinkTargets(KString* url) {
    // A target may drop the last outside reference to the label or the URL, so both are held until
    // the loop ends.
    KSmartPtr<KGLLinkLabel> self(this);
    KSmartPtr<KString> held(url);
    // The loop goes by index and reads the size anew each time, because a target may add further
    // targets, and growth of the vector would invalidate iterators. The local reference keeps the
    // current target alive through its own call.
    for (size_t i = 0; i < m_linkTargets.size(); ++i) {
        KSmartPtr<LinkTarget> target = m_linkTargets[i];
        target->perform(this, url);
    }
}

void KGLLinkLabel::performHoverTargets(KString* url, int32_t state) {
    KSmartPtr<KGLLinkLabel> self(this);
    KSmartPtr<KString> held(url);
    for (size_t i = 0; i < m_hoverTargets.size(); ++i) {
        KSmartPtr<HoverTarget> target = m_hoverTargets[i];
        target->perform(this, url, state);
    }
}

// --- drawing

void KGLLinkLabel::drawRectNonatomic(const KRect&, KBitmapCanvas* canvas) {
    const double s = contentScaleNonatomic();
    const KRect& frame = frameNonatomic();
    const KRect& textRect = textRectNonatomic();
    KRect r{0, 0, frame.width * s, frame.height * s};
    // An all-zero text rectangle stands for the whole frame. Otherwise it is scaled: x 10 and
    // width 200 at scale 2 become 20 and 400.
    if (textRect.x != 0 || textRect.y != 0 || textRect.width != 0 || textRect.height != 0)
        r = KRect{textRect.x * s, textRect.y * s, textRect.width * s, textRect.height * s};

    // The text label's stored background, as it draws it.
    KSmartPtr<KBitmap> background(kQueryClass<KBitmap>(KGLTextLabel::valueForKey(KGLKeyLabelBackgroundBitmap)));
    KSmartPtr<KColor> backgroundColor(kQueryClass<KColor>(KGLTextLabel::valueForKey(KGLKeyLabelBackgroundColor)));
    if (background) {
        background->lock();
        canvas->drawBitmapAtPoint(background, 0, 0);
        background->unlock();
    } else if (backgroundColor) {
        canvas->clearWithColor(backgroundColor);
    } else {
        canvas->clearWithColor(KColor::clearColor());
    }
    KFont* font = scaledFontNonatomic();
    KSmartPtr<KArray> runs = m_parts;
    // Without text, parts or font only the background is painted, and the stored fragments stay as
    // they were.
    if (!textNonatomic() || !runs || !font)
        return;

    const double lineHeight = canvas->textSize(utf8("Xy"), font).height;
    // The number of lines is rounded, not cut: a height of 50 with lines of 20 gives 2.5, so 3
    // lines and a lastLine of 2. A zero line height leaves a single line and avoids the division.
    const uint64_t lineCount = lineHeight > 0 ? uint64_t(roundHalfAway(r.height / lineHeight)) : 0;
    const uint64_t lastLine = lineCount > 0 ? lineCount - 1 : 0;

    KSmartPtr<KMutableArray> fragments = KMutableArray::array();
    for (uint64_t i = 0; i < runs->count(); ++i) {
        KGLLinkLabelPart* part = kQueryClass<KGLLinkLabelPart>(runs->objectAtIndex(i));
        fragments->addObject(
            KGLLinkLabelFragment::fragmentWithText(part ? part->text.get() : nullptr, i, canvas, font, s));
    }

    double x = r.x;
    double y = r.y;
    const double right = r.x + r.width;
    uint64_t line = 0;
    bool forced = false;
    std::vector<double> freeWidths;
    freeWidths.reserve(8);
    const double lineStep = lineHeight + std::ceil(font->descent());
    // j advances only when a fragment has been placed. A pass places the fragment whole, splits it
    // and moves to the next line, or sets forced so that the next pass places it as it is; so the
    // loop cannot stall on one fragment.
    for (uint64_t j = 0; j < fragments->count();) {
        KGLLinkLabelFragment* f = kQueryClass<KGLLinkLabelFragment>(fragments->objectAtIndex(j));
        const double end = x + f->frame.width;
        // On the last line nothing is split any more, and what is too wide runs past the right
        // edge. A fragment that ends exactly at the edge counts as not fitting.
        if (forced || line == lastLine || end < right) {
            f->lineIndex = line;
            f->frame.x = x;
            f->frame.y = y;
            x = end;
            // Clearing the flag does not end the overflow: x is now at or beyond right, so
            // splitFragment gets no room for the next fragment, returns null, and that one is
            // forced too.
            forced = false;
            ++j;
            continue;
        }
        KSmartPtr<KGLLinkLabelFragment> remainder =
            splitFragment(f, lineBreakModeNonatomic(), canvas, font, right - x, s);
        if (!remainder) {
            // It cannot be broken: it stays on this line, overflowing, and so does all that follows.
            forced = true;
            continue;
        }
        f->lineIndex = line;
        f->frame.x = x;
        f->frame.y = y;
        // The tail becomes the next fragment to be placed and may be split again, so a long part
        // can cover several lines.
        fragments->insertObjectAtIndex(remainder, j + 1);
        freeWidths.push_back(right - (x + f->frame.width));
        ++line;
        y += lineStep;
        x = r.x;
        ++j;
    }
    // The line still open gets its entry too, which makes lineIndex a valid index for each placed
    // fragment. The value is negative if the line overflows.
    freeWidths.push_back(right - x);

    const int32_t alignment = textAlignmentNonatomic();
    if (alignment == 1 || alignment == 2) {
        for (uint64_t j = 0; j < fragments->count(); ++j) {
            KGLLinkLabelFragment* f = kQueryClass<KGLLinkLabelFragment>(fragments->objectAtIndex(j));
            const double free = f->lineIndex < freeWidths.size() ? freeWidths[size_t(f->lineIndex)] : 0;
            // Alignment 1 moves the line by all of its free width, to the right edge; 2 moves it
            // by half, rounded: 15 free gives 7.5, so 8. An overflowing line has negative free
            // width and moves left.
            f->frame.x += alignment == 1 ? free : roundHalfAway(0.5 * free);
        }
    }

    // Events read m_fragments under this same lock, so the exchange must happen inside it. The
    // layout is stored only after alignment has settled the x positions, and not at all once the
    // manager is shut down.
    if (KGLRenderManager* manager = renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        if (!manager->isShutDown())
            setValueForKey(fragments, KGLKeyLinkFragments);
    } else {
        setValueForKey(fragments, KGLKeyLinkFragments);
    }

    KSmartPtr<KNumber> antialiasing(kQueryClass<KNumber>(KGLTextLabel::valueForKey(KGLKeyLabelDrawingFlag)));
    canvas->setAntialiasing(antialiasing && antialiasing->boolValue());
    KColor* textColor = textColorNonatomic() ? textColorNonatomic() : KColor::blackColor().get();
    for (uint64_t j = 0; j < fragments->count(); ++j) {
        KGLLinkLabelFragment* f = kQueryClass<KGLLinkLabelFragment>(fragments->objectAtIndex(j));
        KGLLinkLabelPart* part =
            f->partIndex < runs->count() ? kQueryClass<KGLLinkLabelPart>(runs->objectAtIndex(f->partIndex)) : nullptr;
        const double baseline = f->frame.y + lineHeight;
        if (part && part->url) {
            canvas->setTextColor(m_linkColor);
            canvas->drawTextAtPoint(f->text, font, float(f->frame.x), float(baseline));
            if (m_linkUnderlined) {
                canvas->setLineWidth(2 * s);
                canvas->setStrokeColor(m_linkColor);
                const double underline = baseline + 3 * s;
                canvas->drawLine(float(f->frame.x), float(underline), float(f->frame.x + f->frame.width),
                                 float(underline));
            }
        } else {
            canvas->setTextColor(textColor);
            canvas->drawTextAtPoint(f->text, font, float(f->frame.x), float(baseline));
        }
        // The hit area reaches down to the underline: with a line height of 20 and scale 2, the
        // underline lies 26 below the top and the height is 26.
        f->frame.height = lineHeight + 3 * s;
    }
}

// --- events

KSmartPtr<KGLLinkLabelPart> KGLLinkLabel::linkPartAtEvent(KPoint location) {
    KSmartPtr<KArray> runs = parts();
    if (!runs)
        return nullptr;
    KSmartPtr<KArray> fragments;
    if (KGLRenderManager* manager = renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        if (manager->isShutDown())
            return nullptr;
        // The reference taken under the lock keeps this list alive, so the search below can run
        // without the lock even if a draw stores a new one.
        fragments = m_fragments;
    } else {
        fragments = m_fragments;
    }
    if (!fragments)
        return nullptr;
    const KPoint p = localPointFromEvent(location);
    for (uint64_t j = 0; j < fragments->count(); ++j) {
        KGLLinkLabelFragment* f = kQueryClass<KGLLinkLabelFragment>(fragments->objectAtIndex(j));
        if (!f)
            continue;
        const KRect& box = f->frame;
        // Left and top edges count as inside, right and bottom do not: x 10 with width 30 covers
        // 10 up to but not including 40, so neighbours on a line do not both claim their common
        // edge.
        if (p.x >= box.x && p.x < box.x + box.width && p.y >= box.y && p.y < box.y + box.height) {
            // The parts and the fragments are fetched separately and the fragments date from an
            // earlier draw, so an index may lie beyond the current parts.
            if (f->partIndex >= runs->count())
                return nullptr;
            KGLLinkLabelPart* part = kQueryClass<KGLLinkLabelPart>(runs->objectAtIndex(f->partIndex));
            // The part object itself is returned, and callers compare it by identity. A link
            // wrapped over two lines is therefore one link, while two links with the same URL
            // remain distinct.
            return part && part->url ? KSmartPtr<KGLLinkLabelPart>(part) : nullptr;
        }
    }
    return nullptr;
}

// Handles press and release for mouse and tablet. The label is the pointer target from press to
// release, so that target is reset before the early return for a release without a pressed link.
void KGLLinkLabel::pointerPressed(bool pressed, KPoint location) {
    KGLRenderManager* manager = renderManager();
    if (pressed) {
        if (manager)
            manager->setPointerTarget(this);
        if (KSmartPtr<KGLLinkLabelPart> part = linkPartAtEvent(location))
            m_pressedPart = part;
        return;
    }
    if (manager)
        manager->setPointerTarget(nullptr);
    if (!m_pressedPart)
        return;
    // The pressed link is cleared before its targets run, so a target that calls back into the
    // label finds no press pending; the local reference keeps the URL alive meanwhile.
    KSmartPtr<KGLLinkLabelPart> pressedLink = m_pressedPart;
    m_pressedPart = nullptr;
    if (linkPartAtEvent(location).get() == pressedLink.get())
        performLinkTargets(pressedLink->url);
}

void KGLLinkLabel::handleMouseEvent(KGLMouseEvent* event) {
    if (event->type != KGLMouseButton || event->button != 1)
        return;
    pointerPressed(event->pressed, event->location);
}

void KGLLinkLabel::handleTabletEvent(KGLTabletEvent* event) {
    // A tablet event that is not a click event is handled as a release.
    pointerPressed(event->isClickEvent(), event->location());
}

void KGLLinkLabel::handleTouchEvent(KGLMultiTouchEvent* event) {
    // Only the first touch counts; further fingers are ignored.
    KSmartPtr<KGLTouch> touch(event ? event->touchAtIndex(0) : nullptr);
    if (!touch)
        return;
    KSmartPtr<KGLLinkLabelPart> part = linkPartAtEvent(touch->location);
    if (!part)
        return;
    if (touch->phase == KGLTouchBegan) {
        m_pressedPart = part;
    } else if (touch->phase == KGLTouchEnded) {
        KSmartPtr<KGLLinkLabelPart> pressedLink = m_pressedPart;
        m_pressedPart = nullptr;
        // The part is not null here, so a touch that ends on a link without a remembered press
        // matches nothing.
        if (part.get() == pressedLink.get())
            performLinkTargets(part->url);
    }
}

void KGLLinkLabel::handleHiLevelEvent(KGLHiLevelEvent* event) {
    // The base class and the hover targets may release the label, and members are still used after
    // those calls.
    KSmartPtr<KGLLinkLabel> self(this);
    KGLTextLabel::handleHiLevelEvent(event);
    MObject* object = event;
    if (kQueryClass<KGLHoverEvent>(object)) {
        KSmartPtr<KGLLinkLabelPart> part = linkPartAtEvent(event->location);
        // Keeps the link hovered so far, and its URL, alive while m_hoveredPart is replaced.
        KSmartPtr<KGLLinkLabelPart> hovered = m_hoveredPart;
        switch (event->state) {
        case KGLEventBegan:
            m_hoveredPart = part;
            if (part)
                performHoverTargets(part->url, 0);
            break;
        case KGLEventChanged:
            if (part && part.get() == hovered.get()) {
                performHoverTargets(part->url, 1);
            } else if (part) {
                // Going straight from link A to link B reports leaving A (2) before entering B
                // (0), so targets see balanced pairs.
                if (hovered)
                    performHoverTargets(hovered->url, 2);
                m_hoveredPart = part;
                performHoverTargets(part->url, 0);
            } else if (hovered) {
                m_hoveredPart = nullptr;
                performHoverTargets(hovered->url, 2);
            }
            break;
        case KGLEventEnded:
            m_hoveredPart = nullptr;
            // Leaving is reported for the remembered link, wherever the pointer is now.
            if (hovered)
                performHoverTargets(hovered->url, 2);
            break;
        default:
            break;
        }
        return;
    }
    // This event drops a pending press, so a later release does not perform the link.
    if (kQueryClass<KGLMouseOverWindowEvent>(object))
        m_pressedPart = nullptr;
}
