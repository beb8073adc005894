// The link label's markup: plain text with links written as anchor tags,
//   Hello <a href='page1'>world</a>!
// split into runs of text and runs of link text with their URLs. The markup usually comes from
// outside (server names, messages): whatever does not form a tag stays literal text, and the
// parse never looks past the end of the string.
#pragma once

#include "core/KArray.h"
#include "core/KString.h"

K_CLASS_STATICS(KGLLinkLabelPart);

class KGLLinkLabelPart : public KInherits<KObject, KGLLinkLabelPart_statics::typeNameVal> {
public:
    KGLLinkLabelPart(KString* partText, KString* partURL) : text(partText), url(partURL) {}
    // "<URL : text>".
    KSmartPtr<KString> description() override;

    const KSmartPtr<KString> text;
    // None for a text run.
    const KSmartPtr<KString> url;
};

namespace kgllinkmarkup {

// The steps of the parse of KGLLinkLabel::partsFromText; each moves `position` (a UTF-16 code-unit index) past what it
// matched only when it succeeds.
bool matchString(KString* markup, uint64_t& position, const char* literal);
void skipSpaces(KString* markup, uint64_t& position);
// "<a" [spaces] ( ">" | "href" [spaces] "=" [spaces] quoted [spaces] ">" ); *url is none for "<a>".
bool parseOpeningTag(KString* markup, uint64_t& position, KSmartPtr<KString>* url);
// "</a" [spaces] ">".
bool parseClosingTag(KString* markup, uint64_t& position);
// ' or ", then everything to the next of the same quote; none without a closing quote.
KSmartPtr<KString> parseQuotedString(KString* markup, uint64_t& position);

}  // namespace kgllinkmarkup
