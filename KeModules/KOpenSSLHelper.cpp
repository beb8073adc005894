/*
 * Drains OpenSSL's error queue into one string, so a second call in a row returns empty text.
 */
#include "KOpenSSLHelper.h"

#include <openssl/err.h>

std::string KOpenSSLHelper::errorText() {
    std::string text;
    unsigned long code;
    while ((code = ERR_get_error()) != 0) {
        char line[256];
        ERR_error_string_n(code, line, sizeof line);
        if (!text.empty())
            text += "; ";
        text += line;
    }
    return text;
}
