/*
 * Splits link markup into text parts and link parts in one forward scan. The small functions in
 * kgllinkmarkup each try one piece of a tag at a position; partsFromText walks the markup, calls
 * them at each candidate position and cuts out the stretches between tags. A failed tag match
 * costs nothing, because the caller's position is left alone and the scan goes on one character
 * later. Unclosed links make the whole result null, not a partial list.
 */
#include "controls/KGLLinkLabelPart.h"

#include "controls/KGLLinkLabel.h"

#include "core/KLog.h"

namespace {

const char kModule[] = "KGLLinkLabel";

}  // namespace

KSmartPtr<KString> KGLLinkLabelPart::description() {
    return KString::stringWithFormat(KString::constantString("<%K : %K>"), static_cast<KObject*>(url.get()),
                                     static_cast<KObject*>(text.get()));
}

namespace kgllinkmarkup {

bool matchString(KString* markup, uint64_t& position, const char* literal) {
    const uint64_t length = markup->length();
    uint64_t at = position;
    // The scan uses its own index, so a partial match leaves position alone. The comparison is
    // case-sensitive: "<A" does not match "<a". The cast through uint8_t stops a signed char from
    // turning into a large 16-bit value.
    for (const char* c = literal; *c; ++c, ++at) {
        if (at >= length || markup->characterAtIndex(at) != uint16_t(uint8_t(*c)))
            return false;
    }
    position = at;
    return true;
}

void skipSpaces(KString* markup, uint64_t& position) {
    const uint64_t length = markup->length();
    // Only the space character is skipped; a tab or line break inside a tag makes the tag fail to
    // match.
    while (position < length && markup->characterAtIndex(position) == ' ')
        ++position;
}

KSmartPtr<KString> parseQuotedString(KString* markup, uint64_t& position) {
    const uint64_t length = markup->length();
    if (position >= length)
        return nullptr;
    const uint16_t quote = markup->characterAtIndex(position);
    if (quote != '\'' && quote != '"')
        return nullptr;
    // There are no escapes, but the other kind of quote may stand inside. For 'page1' with its
    // opening quote at 8, the closing one is at 14, the value has 14 - 8 - 1 = 5 characters and
    // position becomes 15.
    for (uint64_t end = position + 1; end < length; ++end) {
        if (markup->characterAtIndex(end) == quote) {
            KSmartPtr<KString> value = markup->substringWithRange(position + 1, end - position - 1);
            position = end + 1;
            return value;
        }
    }
    return nullptr;
}

bool parseOpeningTag(KString* markup, uint64_t& position, KSmartPtr<KString>* url) {
    uint64_t at = position;
    if (!matchString(markup, at, "<a"))
        return false;
    skipSpaces(markup, at);
    // A tag without href is a link as well; partsFromText then takes the link text as its URL.
    if (matchString(markup, at, ">")) {
        *url = nullptr;
        position = at;
        return true;
    }
    if (!matchString(markup, at, "href"))
        return false;
    skipSpaces(markup, at);
    if (!matchString(markup, at, "="))
        return false;
    skipSpaces(markup, at);
    KSmartPtr<KString> value = parseQuotedString(markup, at);
    if (!value)
        return false;
    skipSpaces(markup, at);
    // Only href is understood: a second attribute after the value makes the match fail, and the
    // tag stays literal text. The URL and position are written only after this last check.
    if (!matchString(markup, at, ">"))
        return false;
    *url = value;
    position = at;
    return true;
}

bool parseClosingTag(KString* markup, uint64_t& position) {
    uint64_t at = position;
    if (!matchString(markup, at, "</a"))
        return false;
    skipSpaces(markup, at);
    if (!matchString(markup, at, ">"))
        return false;
    position = at;
    return true;
}

}  // namespace kgllinkmarkup

// start marks where the current run begins and i is the position being tested. In "Hello <a
// href='page1'>world</a>!" the opening tag covers 6 to 21 and the closing one 27 to 30, which
// gives the runs 0 to 5, 22 to 26 and 31.
KSmartPtr<KMutableArray> KGLLinkLabel::partsFromText(KString* markup) {
    if (!markup)
        return nullptr;
    const uint64_t n = markup->length();
    KSmartPtr<KMutableArray> parts = KMutableArray::array();
    KSmartPtr<KString> url;
    uint64_t i = 0;
    uint64_t start = 0;
    bool inside = false;
    bool malformed = false;
    bool finished = false;

    auto append = [&](uint64_t from, uint64_t to, KString* partURL) {
        KSmartPtr<KString> text = markup->substringWithRange(from, to - from);
        parts->addObject(kNew<KGLLinkLabelPart>(text, partURL));
    };
    // After a tag that ends at `position`: the next link may follow right there. Leaves the
    // scan inside a link just past an opening tag, or outside one past `position`.
    auto afterTag = [&](uint64_t position, bool openedAlready) {
        start = position;
        bool opened = openedAlready;
        // Alternates between looking for a closing tag right after an opening one and an opening
        // tag right after a closing one, so a chain of empty or adjacent links is consumed without
        // making empty parts.
        for (;;) {
            if (opened) {
                if (start >= n) {
                    malformed = true;
                    return;
                }
                inside = true;
                uint64_t at = start;
                if (!kgllinkmarkup::parseClosingTag(markup, at)) {
                    // The character at start was just found not to begin a closing tag, so the
                    // scan resumes one later. This also means that link text has at least one
                    // character.
                    i = start + 1;
                    return;
                }
                // An empty link: no part of its own.
                start = at;
            }
            if (start >= n) {
                inside = false;
                finished = true;
                return;
            }
            uint64_t at = start;
            KSmartPtr<KString> nextURL;
            if (!kgllinkmarkup::parseOpeningTag(markup, at, &nextURL)) {
                inside = false;
                i = start + 1;
                return;
            }
            url = nextURL;
            start = at;
            opened = true;
        }
    };

    while (i < n && !malformed && !finished) {
        uint64_t at = i;
        if (!inside) {
            KSmartPtr<KString> tagURL;
            if (!kgllinkmarkup::parseOpeningTag(markup, at, &tagURL)) {
                ++i;
                continue;
            }
            // i equals start only when the markup begins with a tag; there is no text before it
            // then.
            if (i > start)
                append(start, i, nullptr);
            url = tagURL;
            afterTag(at, true);
        } else {
            // Inside a link only the closing tag is looked for, so an opening tag there becomes
            // part of the link text.
            if (!kgllinkmarkup::parseClosingTag(markup, at)) {
                ++i;
                continue;
            }
            KSmartPtr<KString> text = markup->substringWithRange(start, i - start);
            // For "<a>page1</a>" both text and URL are "page1".
            parts->addObject(kNew<KGLLinkLabelPart>(text, url ? url.get() : text.get()));
            afterTag(at, false);
        }
    }
    // The scan ran out of characters: inside a link that means it was never closed, outside one
    // the rest is a last text run. When finished is set, the markup ended with a closing tag and
    // nothing is left over.
    if (!malformed && !finished) {
        if (inside)
            malformed = true;
        else if (start < n)
            append(start, n, nullptr);
    }
    if (malformed) {
        // Parts already collected are discarded with the null return; setText then shows the whole
        // markup as plain text.
        logMessage(kModule, nullptr, kLogWarn, "Malformed link: %K", static_cast<KObject*>(markup));
        return nullptr;
    }
    if (parts->count() == 0)
        parts->addObject(kNew<KGLLinkLabelPart>(markup, nullptr));
    return parts;
}
