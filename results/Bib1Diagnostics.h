#pragma once
// The Bib-1 diagnostics a target answers a request with, in words a cataloguer
// reads: the meaning of each condition number, from the shipped table
// results/data/bib1-diagnostics.tsv (number, tab, meaning), and the message
// that names the number, its meaning and the target's additional information.
// The number and the text come from the target and are shown as text only.

#include <QString>

#include <initializer_list>

namespace results {

// The meaning of a Bib-1 condition; empty for a number outside the set.
QString bib1Meaning(int condition);

// "错误代码114：不支持该检索点（Use属性）；附加信息：1016": the additional
// information only when the target sent some ("None provided" is none).
QString diagnosticText(int condition, const QString& addinfo);

// A request refused by a target (a search here, an upload in the cataloguing
// window): the server, "返回错误消息：", a line break and the diagnostic's text.
QString searchErrorText(const QString& server, int condition, const QString& addinfo);
// An upload refused with a condition, in either editor: "上载失败", a line
// break and the refusal as searchErrorText words it, with the first of the
// server's texts that is not empty (its diagnostic's, the Extended Services
// error, the update's error) as the additional information.
QString uploadErrorText(const QString& server, int condition, std::initializer_list<QString> texts);

} // namespace results
