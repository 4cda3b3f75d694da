#pragma once
// The names a cataloguer reads for what the query windows show in English
// internally: the Bib-1 attribute labels of the settings sections relation,
// trunction, position, structure and completeness (the stored labels stay the
// keys of their values), and the operators of the complex query tree (whose
// query tokens stay "and", "or", "not").

#include <QString>

namespace query {

// The Chinese name of a stored attribute label; a label it does not know
// (one a site added) is shown as stored.
QString attributeDisplayName(const QString& label);

// "与", "或", "非" for "and", "or", "not" (the option buttons' captions);
// any other word as it is.
QString operatorDisplayName(const QString& word);

} // namespace query
