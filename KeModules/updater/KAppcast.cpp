/*
 * Turns appcast XML into one KAppcastOffer in three stages: find the element holding a channel,
 * take the first item found in its channels, then copy that item's texts and enclosure attributes
 * into the offer. Each stage stops with its own error code. The helpers accept null and answer
 * with null or an empty string, so a missing node, a node of another class and a missing attribute
 * need no separate checks. Element pointers are borrowed from the parsed tree, which the local
 * root reference keeps until the function returns.
 */
#include "updater/KAppcast.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "serialization/KXMLDocument.h"
#include "serialization/KXMLNode.h"
#include "serialization/KXMLParser.h"

#include <cstdlib>

namespace {

// Null and empty text become the same empty string, so callers cannot tell a missing attribute
// from an empty one.
std::string text(KString* value) { return value ? value->UTF8String() : ""; }

bool named(KXMLNode* node, const char* name) { return node && text(node->name().get()) == name; }

// The first child element of that name after `start`, or null.
KXMLNode* childNamed(KXMLNode* parent, const char* name) {
    // The node found is returned unretained; the caller must hold the tree for as long as it uses
    // it.
    KSmartPtr<KMutableArray> children = parent ? parent->children() : nullptr;
    for (uint64_t i = 0; children && i < children->count(); ++i) {
        auto* child = kQueryClass<KXMLNode>(children->objectAtIndex(i).get());
        if (named(child, name))
            return child;
    }
    return nullptr;
}

std::string attribute(KMutableDictionary* attributes, const char* name) {
    if (!attributes)
        return "";
    KSmartPtr<KObject> value = attributes->objectForKey(KString::constantString(name).get());
    return text(kQueryClass<KString>(value.get()));
}

// The integer value of a text: leading blanks, a sign and digits; 0 for anything else.
int64_t integerValue(const std::string& value) {
    // Parsing stops at the first character that is not a digit, so "1.5.2" gives 1 and "abc" gives
    // 0.
    const char* start = value.c_str();
    char* end = nullptr;
    const long long number = strtoll(start, &end, 10);
    return end == start ? 0 : number;
}

}  // namespace

KAppcastOffer parseAppcast(KData* data) {
    KAppcastOffer offer;
    KSmartPtr<KXMLParser> parser = KXMLParser::parserWithData(data);
    if (!parser || parser->parse() != 0 || !parser->rootElement()) {
        offer.error = 2001;
        return offer;
    }
    KSmartPtr<KXMLDocument> root = parser->rootElement();
    // A document's tree may hold the root element itself as its one child.
    KXMLNode* top = root.get();
    // With a document node above the root element, top moves down one level to that element; when
    // the channel is already a direct child, top stays where it is.
    if (!childNamed(top, "channel")) {
        KSmartPtr<KMutableArray> children = top->children();
        for (uint64_t i = 0; children && i < children->count(); ++i) {
            auto* child = kQueryClass<KXMLNode>(children->objectAtIndex(i).get());
            if (child && childNamed(child, "channel")) {
                top = child;
                break;
            }
        }
    }
    KXMLNode* item = nullptr;
    KSmartPtr<KMutableArray> children = top->children();
    // A channel without an item does not end the search; the loop goes on to the next channel
    // until an item turns up.
    for (uint64_t i = 0; !item && children && i < children->count(); ++i) {
        auto* channel = kQueryClass<KXMLNode>(children->objectAtIndex(i).get());
        if (named(channel, "channel"))
            item = childNamed(channel, "item");
    }
    if (!item) {
        offer.error = 2002;
        return offer;
    }
    KSmartPtr<KMutableDictionary> enclosure;
    KSmartPtr<KMutableArray> fields = item->children();
    for (uint64_t i = 0; fields && i < fields->count(); ++i) {
        auto* field = kQueryClass<KXMLNode>(fields->objectAtIndex(i).get());
        if (!field || !field->name())
            continue;
        const std::string name = text(field->name().get());
        // An element without a value is skipped, so it does not wipe out an earlier text of the
        // same name.
        if (field->value())
            offer.fields[name] = text(field->value().get());
        // The enclosure counts for its attributes, so its text is taken out of the fields again.
        // With several enclosures the last one is used, even if it has fewer attributes.
        if (name == "enclosure") {
            offer.fields.erase(name);
            enclosure = field->attributes();
        }
    }
    const std::string build = attribute(enclosure.get(), "sparkle:version");
    offer.version = attribute(enclosure.get(), "sparkle:shortVersionString");
    // On this path the version and the fields may already be filled in, so callers must look at
    // the error before anything else.
    if (!enclosure || build.empty() || offer.version.empty()) {
        offer.error = 2003;
        return offer;
    }
    const int64_t number = integerValue(build);
    // A build outside the 32-bit range becomes 0 instead of being cut off: "2000" stays 2000,
    // while "3000000000" gives 0.
    offer.build = number > INT32_MAX || number < INT32_MIN ? 0 : static_cast<int32_t>(number);
    // The URL, length and signature are not required here: an offer with error 0 can still have
    // them empty or zero.
    offer.packageURL = attribute(enclosure.get(), "url");
    offer.packageLength = integerValue(attribute(enclosure.get(), "length"));
    offer.signature = attribute(enclosure.get(), "sparkle:edSignature");
    // Looked up with find, because operator[] would add an empty entry to the fields when the item
    // has no such link.
    const auto notes = offer.fields.find("sparkle:releaseNotesLink");
    if (notes != offer.fields.end())
        offer.releaseNotesURL = notes->second;
    return offer;
}
