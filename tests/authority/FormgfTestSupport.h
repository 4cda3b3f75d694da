#pragma once
// What the offscreen tests of real authority windows share: the services a
// test world hands its windows, scripted cataloguing aids that keep the
// coded-field requests and give queued answers, records made from short
// descriptions and two name records, a record handed over to a new window
// that is shown and active, and closing every authority window.

#include "support/ShellTestEnvironment.h"

#include "aids/CatalogAids.h"
#include "authority/AuthorityState.h"
#include "authority/forms/Formgf.h"
#include "authority/AuthorityServices.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"
#include "tests/support/CloseWindows.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

namespace authoritytest {

class ScriptedAids : public aids::CatalogAids
{
public:
    QList<aids::CodedFieldRequest> codedRequests;
    QStringList codedAnswers;            // in turn; the cancel when none is left
    aids::TemplateChoice templateChoice; // the template chooser's answer (cancelled as made)
    aids::TemplateChoice chooseTemplate(QWidget*, const QString&, const aids::TemplateChoice&) override
    {
        return templateChoice;
    }
    aids::SpecialCharResult pickSpecialChar(QWidget*, const QString&, const QString&, int) override { return {}; }
    QString editCodedField(QWidget*, const aids::CodedFieldRequest& request) override
    {
        codedRequests << request;
        return codedAnswers.isEmpty() ? aids::kDialogCancelled : codedAnswers.takeFirst();
    }
    QString editLeader(QWidget*, const QString&, const QString&) override { return aids::kDialogCancelled; }
    QString lookupisbnpublisher(QWidget*, const QString&) override { return {}; }
    void showIsbnTable(QWidget*) override {}
    bool createpyfield(aids::PinyinEditor&, const QString&, const QString&, int) override { return false; }
    bool fieldpinyin(aids::PinyinEditor&, const QString&) override { return false; }
    bool generatepinyinall(aids::PinyinEditor&) override { return false; }
};

// The services of a test world for the windows it opens: its settings store,
// windows, opener and local store, the cataloguing services given, and every message
// told and asked through messages.
inline authority::AuthorityServices windowServices(shell::testing::ShellTestEnvironment& env,
                                                   platform::MessageSink& messages,
                                                   const editor::CataloguingServices& cataloguing)
{
    shell::ShellState& state = shell::shellState();
    authority::AuthorityServices services{
        {env.settings(), messages, state.login, shell::programLocalStore(), state.notices, env.windows()}};
    services.opener = &env.opener();
    services.cataloguing = cataloguing;
    return services;
}

inline ColfieldPtr record(const QString& family, const QList<QStringList>& fields)
{
    ColfieldPtr r = authority::emptyRecord(family);
    for (const QStringList& f : fields)
        r->append(f[0], f[1], f[2], family, QStringLiteral("nothing"));
    return r;
}

// A MARC 21 and a CNMARC name authority record.
inline ColfieldPtr marc21Fixture()
{
    return record(QStringLiteral("usmarc"), {{"000", "", "00000nz  a2200000n  4500"},
                                             {"001", "", "n79021164"},
                                             {"005", "", "20260309101010.0"},
                                             {"008", "", "790315n| acannaabn          |a aaa      "},
                                             {"040", "  ", "|aDLC|beng|cDLC"},
                                             {"100", "1 ", "|aTolkien, J. R. R.|q(John Ronald Reuel),|d1892-1973"},
                                             {"400", "1 ", "|aTolkin, Dzhon"},
                                             {"400", "1 ", "|aTolkien, John Ronald Reuel"},
                                             {"500", "1 ", "|aHammond, Wayne G."},
                                             {"670", "  ", "|aHis The hobbit, 1937."},
                                             {"670", "  ", "|aLC data base|b(n79021164)"}});
}

inline ColfieldPtr cnmarcFixture()
{
    return record(QStringLiteral("cnmarc"), {{"001", "", "A000001"},
                                             {"005", "", "20260309101010.0"},
                                             {"100", "  ", "|a20260309achiy0120    ea"},
                                             {"152", "  ", "|aCCR"},
                                             {"200", " 0", "|a鲁迅|f1881-1936"},
                                             {"400", " 0", "|a周树人|f1881-1936"},
                                             {"400", " 0", "|a豫才"},
                                             {"500", " 0", "|a许广平"},
                                             {"810", "  ", "|a中国人名大辞典"}});
}

// A new window through opener on the record as a search window hands it over,
// shown and active (its boxes take the focus); null when none opened.
inline authority::Formgf* openHandedOver(shell::WindowOpener& opener, const QString& format, ColfieldPtr handed)
{
    shell::AuthorityHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = std::move(handed);
    handover.handoverFormat = format;
    opener.openAuthorityWindow(handover);
    authority::Formgf* w = nullptr;
    const auto& table = shell::shellState().windows.authorityWindows;
    for (int slot = 1; slot < int(table.windows.size()); ++slot) {
        if (auto* window = qobject_cast<authority::Formgf*>(table.windows[slot].data());
            window && !table.free[slot])
            w = window;
    }
    if (!w)
        return nullptr;
    w->resize(1000, 640);
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
}

// ASCII as keys, anything else as committed input-method text.
inline void typeInto(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(target, char(c.unicode()));
            continue;
        }
        QInputMethodEvent ime;
        ime.setCommitString(QString(c));
        QApplication::sendEvent(target, &ime);
    }
}

inline void closeAuthorityWindows()
{
    testsupport::closeTopLevelWindows<authority::Formgf>();
}

} // namespace authoritytest
