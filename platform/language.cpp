// SPDX-License-Identifier: GPL-3.0-or-later
// The message catalogue, through the C library's gettext. The catalogue is named in every lookup
// (dgettext), so that the program's texts never depend on the default domain that another library
// may set.
#include "language.h"

#include <clocale>
#include <cstring>
#include <libintl.h>

namespace {

const char domain[] = "dropstone";

}  // namespace

void initlanguage(const std::string& folder) {
    std::setlocale(LC_ALL, "");
    if (!folder.empty()) bindtextdomain(domain, folder.c_str());
    // Qt and the front end take every text as UTF-8, whatever the locale's own character set.
    bind_textdomain_codeset(domain, "UTF-8");
}

const char* translate(const char* text) { return text && *text ? dgettext(domain, text) : text; }

const char* translatein(const char* context, const char* text) {
    if (!text || !*text) return text;
    // The catalogue keys a text with a context as "context\004text" (msgctxt).
    std::string key = std::string(context) + '\004' + text;
    const char* found = dgettext(domain, key.c_str());
    return found == key.c_str() ? text : found;
}

const char* translateplural(const char* one, const char* many, unsigned long count) {
    return dngettext(domain, one, many, count);
}

std::string fillin(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t place = static_cast<std::size_t>(text[i + 1] - '1');
            if (place < values.size()) {
                out += values.begin()[place];
                i++;
                continue;
            }
        }
        out += c;
    }
    return out;
}
