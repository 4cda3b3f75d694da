#pragma once
// The state of one run of the configurable checks: how many findings were
// reported, their sentences (one line each) and the limit at which the checks
// stop reporting. One instance serves the whole program (runs never overlap:
// they are synchronous on the window thread); tests make their own.
//
// addCheckError words a finding from the numbered sentence pieces in the
// interface language; it trusts nothing about its arguments (a kind outside
// 1 to 27 is counted and adds no line).
#include <QString>
#include <QStringList>

namespace validation {

class ValidatorState
{
public:
    int checkErrorCount = 1;
    QString checkMessage;
    int checkErrorLimit = 40;
    QString checkRuleRoot = QStringLiteral("QuillcatClient\\myapp\\configuration");

    void checkInit();
    // True while a check may still report (the guard every check applies).
    bool mayReport() const { return checkErrorCount <= checkErrorLimit; }
    void addCheckError(int kind, const QString& field, int fieldPosition, int n,
                       const QStringList& s = {});
    // The sentence of a finding without the closing "." and line feed; empty
    // for an unknown kind.
    static QString sentence(int kind, const QString& field, int n, const QStringList& s);
};

// The program-wide instance that CheckMarc uses.
ValidatorState& validatorState();

} // namespace validation
