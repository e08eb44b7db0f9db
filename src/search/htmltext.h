#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vm {

// Plain text of an HTML fragment cut from a producer's article page, for the
// description field. First every tag is dropped: a "<" and everything up to
// and including the next ">" (to the end of the text when no ">" follows);
// nothing takes the tag's place. Then every named character reference
// "&name;" that EntityChar knows becomes its character; unknown references,
// numeric ones and an "&" without a ";" on the same line stay as they are.
// Blanks and line breaks are kept as they are. One pass each: "&amp;lt;"
// gives "&lt;", and "&lt;b&gt;" gives "<b>". Runs in linear time.
QString HtmlToText(QStringView html);

// The character code (1 to 255) of a named character reference, or 0 when
// the name is not one of the 100 known names: the Latin-1 names "nbsp" to
// "yuml" (their Latin-1 codes, but "nbsp" gives a plain blank, 32) and
// "quot", "amp", "lt", "gt". Letter case counts.
int EntityChar(QStringView name);

// All names EntityChar knows, in table order.
QStringList entityNames();

// The article number as the value of HTML form data: each Windows-1252 byte
// of text is kept when it is a letter A-Z or a-z, a digit or one of
// ! $ ' ( ) * - . @ _ ; a blank becomes "+", every other byte "%" and two
// lower-case hex digits. A character Windows-1252 cannot hold is sent as the
// "?" the code page writes for it (%3f).
QString FormUrlEncode(QStringView text);

} // namespace vm
