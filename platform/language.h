// SPDX-License-Identifier: GPL-3.0-or-later
// The user's language: every text the game shows is looked up in its message catalogue
// "dropstone" (gettext; the .po files in po/, compiled and installed by the build). Where there is
// no translation, in the C and English locales above all, the text is returned as written.
//
// Marking texts (xgettext finds them by these names, po/CMakeLists.txt):
//   _("Save Game")                     a text, translated where it is used
//   N_("Save Game")                    marked only, for tables; translate() it where it is shown
//   C_("disc", "red")                  a text whose words alone are ambiguous, with its context
//   P_("%1 move", "%1 moves", count)   a text with a number: the language's plural form
// A comment that begins with "TRANSLATORS:" on the lines just before a marked text goes to the
// translators with it: say what a place holds, and any limit of length.
// Places are %1 to %9 (fillin), so that a translation may put them in any order.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The catalogue's name and the locale: the program calls this once, first. setlocale(LC_ALL, "")
// from the environment (the number formats that the program writes do not depend on it), and the
// catalogues under folder ("<folder>/de/LC_MESSAGES/dropstone.mo"); the texts come as UTF-8 in
// any locale.
void initlanguage(const std::string& folder);

// The translation of text, or text itself. Any thread, once initlanguage has run (or never).
const char* translate(const char* text);
// The same for a text that carries a context (msgctxt).
const char* translatein(const char* context, const char* text);
// The form for count of a text with a number: one (English singular) or many.
const char* translateplural(const char* one, const char* many, unsigned long count);

// text with its places %1 to %9 replaced by the values, in one pass: what a value brings in is
// never read as a place. A place without a value is kept as it is.
std::string fillin(std::string_view text, std::initializer_list<std::string_view> values);

#define _(text) translate(text)
#define N_(text) text
#define C_(context, text) translatein(context, text)
#define P_(one, many, count) translateplural(one, many, count)
