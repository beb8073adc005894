/*
 * Shortens and escapes bytes for a log line. The overloads funnel into logSafeBytes: the KString
 * form takes the UTF-8 pointer, the terminated form measures it, and the byte form fixes the cut
 * first and escapes afterwards, so the limit counts input bytes and the result may be longer.
 */
#include "KLogText.h"

#include "KString.h"

#include <cstdio>
#include <cstring>

namespace {

void appendHex(std::string& out, unsigned value) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", value & 0xFFu);
    out += hex;
}

}  // namespace

std::string logSafeBytes(const void* bytes, size_t length, size_t limit) {
    const auto* in = static_cast<const unsigned char*>(bytes);
    if (!in)
        return "(null)";
    size_t shown = length < limit ? length : limit;
    // Back to the start of a character, so that the cut leaves no stray lead byte.
    if (shown < length) {
        // in[shown] is the first byte dropped. With limit 200 and a two-byte character at 199 and
        // 200, in[200] is a continuation byte, so the walk stops at 199 and the character goes
        // whole. If no lead byte turns up within four steps, the plain cut stands.
        size_t start = shown;
        while (start > 0 && (in[start] & 0xC0u) == 0x80u && shown - start < 4)
            --start;
        if ((in[start] & 0xC0u) == 0x80u || start == shown)
            start = shown;
        shown = start;
    }
    std::string out;
    out.reserve(shown + 16);
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = in[i];
        switch (c) {
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case 0x1B:
            out += "\\e";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '"':
            out += "\\\"";
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7F) {
            appendHex(out, c);
        } else if (c == 0xC2 && i + 1 < shown && in[i + 1] >= 0x80 && in[i + 1] <= 0x9F) {
            // U+0080 ... U+009F: CSI and the other C1 controls.
            appendHex(out, c);
            // The increment consumes the second byte here; the next turn would otherwise append it
            // raw.
            appendHex(out, in[++i]);
        } else {
            out += char(c);
        }
    }
    if (shown < length)
        out += "...[" + std::to_string(length) + " bytes]";
    return out;
}

std::string logSafeText(const char* text, size_t limit) {
    if (!text)
        return "(null)";
    return logSafeBytes(text, std::strlen(text), limit);
}

std::string logSafeText(KString* text, size_t limit) {
    const char* utf8 = text ? text->UTF8String() : nullptr;
    return logSafeText(utf8, limit);
}
