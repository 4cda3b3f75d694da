#pragma once
// The state of one run of the configurable checks: how many findings were
// reported, their sentences (one line each) and the limit at which the checks
// stop reporting. The cataloguing windows share the one their checks own
// (validation::FormbmChecks; runs never overlap: they are synchronous on the
// window thread); tests and tools make their own.
//
// It also keeps the rules compiled from the store between runs (RuleCache),
// which follow every change of the store.
//
// addCheckError words a finding from the numbered sentence pieces in the
// interface language; it trusts nothing about its arguments (a kind outside
// 1 to 27 is counted and adds no line).
#include <QString>
#include <QStringList>

#include <memory>

namespace validation {

class RuleCache;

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
    void addCheckError(int kind, const QString& field, int fieldPosition, int n, const QStringList& s = {});
    // The sentence of a finding without the closing "." and line feed; empty
    // for an unknown kind.
    static QString sentence(int kind, const QString& field, int n, const QStringList& s);
    RuleCache& ruleCache();

private:
    std::shared_ptr<RuleCache> m_ruleCache;
};

} // namespace validation
