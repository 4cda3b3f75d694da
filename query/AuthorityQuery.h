#pragma once
// The one query of an authority search: the heading text as a term of use
// 1016 (any) with relation 111, the union catalogue's authority servers'
// "heading" relation (not Bib-1: other targets answer it with diagnostic
// 117). Its texts come from records and dialogs, so a double quote, which
// would change the query's shape, becomes a blank.

#include <QString>

namespace platform {
class MessageSink;
}

namespace query {

// "ucs-2", "unicode", "utf-8" (any case): the term as hexadecimal UTF-8;
// "GBK" and "default": the term in double quotes; any other character set:
// the quoted form converted by convertQueryCharset. Then "/1016/111".
QString authorityQuery(const QString& text, const QString& charset, platform::MessageSink& sink);

} // namespace query
