#pragma once
// One subfield of a data field: its code with the leading delimiter ("|a") and
// its data. An empty code marks the placeholder that keeps a field from being
// left without any subfield.

#include <QString>
#include <memory>

class subfield
{
public:
    QString subid;
    QString subcontent;
};

using SubfieldPtr = std::shared_ptr<subfield>;
// A shared reference moves as its bytes (it points at no part of itself).
Q_DECLARE_TYPEINFO(SubfieldPtr, Q_RELOCATABLE_TYPE);

inline SubfieldPtr makeSubfield(QString subid, QString subcontent)
{
    return std::make_shared<subfield>(subfield{std::move(subid), std::move(subcontent)});
}
