/*
 * Escapes raw bytes so they can sit inside a JSON string literal. It works one byte at a time, so
 * multi-byte UTF-8 or code-page sequences pass through untouched, because none of their bytes is
 * below 0x20.
 */
#include "service/JsonText.h"

#include <cstdio>

namespace orlo::service {

std::string JsonEscape(std::string_view text) {
    std::string escaped;
    // The output is never shorter than the input, so this reservation is a lower bound.
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '"':
                escaped += "\\\"";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            case '\b':
                escaped += "\\b";
                break;
            case '\f':
                escaped += "\\f";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\t':
                escaped += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char unicodeEscape[8];
                    std::snprintf(unicodeEscape, sizeof unicodeEscape, "\\u%04x",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    escaped += unicodeEscape;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

}  // namespace orlo::service
