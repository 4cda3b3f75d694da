// Text from outside the program shows character for character in the widget
// that shows it, markup and entities included: a server's diagnostic and an
// upload's status in the cataloguing and authority windows' status panels, a
// record's title in the tip of the search window's record line, the local
// user's name in the main window's status bar, the control number the server
// sent in the duplicate question, a library's name from a file in the grid's
// tip, a query in the search window's caption and the window menu, the query
// window's row labels and limit summary from the settings, and the word of a
// record that the pinyin choice asks about.
//
// What a widget shows is read as Qt renders it: a label's text by its text
// format (rich text read through a text document), a tip by Qt's guess, a
// title by the native window's title, a menu entry without its shortcut marks.

#include "tests/results/window/SearchWindowFixture.h"

#include "FormbmTestSupport.h"
#include "support/ShellTestEnvironment.h"

#include "tests/authority/FormgfTestSupport.h"

#include "aids/forms/frmpyts.h"
#include "authority/forms/AuthorityWindows.h"
#include "editor/EditorWindows.h"
#include "editor/Formbm.h"
#include "editor/FormbmGrid.h"
#include "editor/SubmitView.h"
#include "editor/SubmitWorkflow.h"
#include "platform/gui/GridView.h"
#include "query/QueryWindowState.h"
#include "query/frmQuery.h"
#include "record/Iso2709Writer.h"
#include "results/ResultList.h"
#include "shell/MDIMainForm.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "submit/forms/FormRepDlg.h"

#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

// Markup, an entity, a picture and the title's modified mark, beside CJK text.
const QString kOutside = QStringLiteral("上载失败<b>x</b> &amp; <img src=x> [*] 127.0.0.1");

QString htmlAsShown(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

QString shownText(const QLabel& label)
{
    const bool rich = label.textFormat() == Qt::RichText
                      || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich ? htmlAsShown(label.text()) : label.text();
}

QString shownToolTip(const QString& tip)
{
    return Qt::mightBeRichText(tip) ? htmlAsShown(tip) : tip;
}

// A menu entry as drawn: "&&" is one "&", a single "&" marks the shortcut key.
QString shownMenuText(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

// The panels' label of a window's status bar by its object name.
QString panelText(const QWidget& window, const QString& name)
{
    const auto* label = window.findChild<QLabel*>(name);
    return label ? shownText(*label) : QStringLiteral("(no label %1)").arg(name);
}

// Shows text where the window shows it and returns what the widget shows.
using Show = std::function<QString(const QString& text)>;

// A workflow that does nothing: the window hands it its SubmitView, as to the
// upload sessions.
class NoSessions : public editor::SubmitWorkflow
{
public:
    bool available(const QString&) const override { return false; }
};

struct CatalogWorld
{
    CatalogWorld()
    {
        services.makeSubmitWorkflow = [this](editor::SubmitContext& context) {
            view = context.view;
            return std::make_unique<NoSessions>();
        };
        editor::registerWindows(env.windows(), services);
        shell::shellState().folders.programFolder = env.programFolder();
        shell::shellState().folders.userDataFolder = env.userDataFolder();
        if (editortest::writeDefaultTemplate(env.programFolder() + QStringLiteral("module/cnbk0.cmu")))
            window = editortest::openEditorWindow(env.opener());
    }
    ~CatalogWorld() { editortest::closeAllFormbmWindows(); }

    shell::testing::ShellTestEnvironment env;
    editortest::WindowServices services{env};
    editor::Formbm* window = nullptr;
    editor::SubmitView* view = nullptr;
};

QString inCatalogPanel(int panel, const QString& text)
{
    CatalogWorld world;
    if (!world.window || !world.view)
        return QStringLiteral("(no window)");
    if (panel == 1)
        world.view->setModeText(text);
    else
        world.view->setConnectionText(text);
    return panelText(*world.window, QStringLiteral("StatusBar1Panel%1").arg(panel));
}

QString inGridTip(const QString& text)
{
    CatalogWorld world;
    if (!world.window)
        return QStringLiteral("(no window)");
    world.window->gridEditing().setToolTip(text);
    return shownToolTip(world.window->gridView().toolTip());
}

QString inAuthorityPanel(const QString& text)
{
    shell::testing::ShellTestEnvironment env;
    editortest::WindowServices windowServices{env};
    const authority::AuthorityServices services{windowServices, windowServices.cataloguing};
    authority::registerWindows(env.windows(), services, {});
    shell::shellState().folders.programFolder = env.programFolder();
    shell::shellState().folders.userDataFolder = env.userDataFolder();
    authority::Formgf* window = authoritytest::openHandedOver(env.opener(), QStringLiteral("usmarc"),
                                                              authoritytest::marc21Fixture());
    if (!window)
        return QStringLiteral("(no window)");
    window->setStatusText(3, text);
    QString shown = QStringLiteral("(no panel)");
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->text() == text)
            shown = shownText(*label);
    authoritytest::closeAuthorityWindows();
    return shown;
}

// The tip of the search window's line that shows a record's title.
QString inRecordLineTip(const QString& text)
{
    windowtest::WindowFixture fixture;
    results::frmqueryresult& w = *fixture.window;
    const ColfieldPtr record = editortest::makeRecord(QStringLiteral("usmarc"),
                                                      {{"000", "", "00000nam  2200000 a 4500"},
                                                       {"001", "", "n1"},
                                                       {"245", "10", ("|a" + text).toUtf8().constData()}});
    results::ResultRow row;
    row.record = writeIso2709(QStringLiteral("utf-8"), QStringLiteral("usmarc"), *record);
    row.charset = QStringLiteral("utf-8");
    row.recordSyntax = QStringLiteral("1.2.840.10003.5.10");
    row.number = row.position = 1;
    w.resultGrid().initResultGrid();
    w.resultGrid().addRow(row);
    w.resultGrid().flushRows();
    w.showRecord(1);
    for (int i = 0; i < w.ListBox1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = w.ListBox1->topLevelItem(i);
        if (item->text(1).contains(QStringLiteral("上载失败")))
            return shownToolTip(item->toolTip(1));
    }
    return QStringLiteral("(no line)");
}

QString inSearchCaption(const QString& text, bool menu)
{
    const shell::WindowFactory noDialogs;
    shell::MDIMainForm main(noDialogs);
    windowtest::WindowFixture fixture;
    results::frmqueryresult& w = *fixture.window;
    w.setCaption(text);
    if (!menu) {
        w.winId();
        return w.windowHandle()->title();
    }
    main.mdiArea()->addSubWindow(&w);
    QMenu* windows = main.menuItem(QStringLiteral("mnuWindow"))->menu();
    emit windows->aboutToShow();
    QString shown = QStringLiteral("(no entry)");
    for (const QAction* action : windows->actions())
        if (action->text().contains(QStringLiteral("上载失败")))
            shown = shownMenuText(action->text());
    main.mdiArea()->removeSubWindow(&w);
    return shown;
}

QString inLocalUser(const QString& text)
{
    const shell::WindowFactory noDialogs;
    shell::MDIMainForm main(noDialogs);
    main.showLocalUser(text);
    return panelText(main, QStringLiteral("localUser"));
}

QString inDuplicateQuestion(const QString& text)
{
    platform::ScriptedMessageSink sink;
    submit::FormRepDlg dialog(submit::DuplicateQuestion{text, nullptr}, sink);
    return shownText(*dialog.Label1);
}

// The label among parent's that holds text, as it shows it.
QString labelHolding(const QWidget& parent, const QString& text)
{
    for (const QLabel* label : parent.findChildren<QLabel*>())
        if (label->text() == text)
            return shownText(*label);
    return QStringLiteral("(no label)");
}

// The query window over settings whose first row's search point, or the label
// of a saved limit, is text.
QString inQueryWindow(const QString& text, bool limit)
{
    shell::testing::ShellTestEnvironment env;
    platform::SettingsStore& settings = env.settings();
    settings.writeSetting(platform::kClientKey, QStringLiteral("Query_Points"), QStringLiteral("4"), text);
    settings.writeSetting(platform::kClientKey, QStringLiteral("searchfield"), QStringLiteral("cboCustomKey1"),
                          text);
    if (limit)
        settings.writeSetting(platform::kClientKey, QStringLiteral("limit_field_selection\\limitfield"), text,
                              QStringLiteral("eng"));
    query::QueryWindowState state;
    query::frmQuery window(state, settings, env.messages());
    return limit ? shownToolTip(window.cmdset->toolTip()) : labelHolding(window, text);
}

QString inPinyinChoice(const QString& text)
{
    platform::ScriptedMessageSink sink;
    const aids::PinyinChoice choice{text, text, {QStringLiteral("xing"), QStringLiteral("hang")}};
    aids::frmpyts dialog(choice, QStringLiteral("200|a"), sink);
    return labelHolding(dialog, text);
}

const QHash<QString, Show>& places()
{
    static const QHash<QString, Show> table = {
        {QStringLiteral("server diagnostic, cataloguing window"),
         [](const QString& t) { return inCatalogPanel(2, t); }},
        {QStringLiteral("upload status, cataloguing window"),
         [](const QString& t) { return inCatalogPanel(1, t); }},
        {QStringLiteral("server diagnostic, authority window"), inAuthorityPanel},
        {QStringLiteral("library name from a file, grid tip"), inGridTip},
        {QStringLiteral("record title, record line tip"), inRecordLineTip},
        {QStringLiteral("query, search window caption"),
         [](const QString& t) { return inSearchCaption(t, false); }},
        {QStringLiteral("query, window menu"), [](const QString& t) { return inSearchCaption(t, true); }},
        {QStringLiteral("user name, main window"), inLocalUser},
        {QStringLiteral("control number, duplicate question"), inDuplicateQuestion},
        {QStringLiteral("search point from the settings, query window row"),
         [](const QString& t) { return inQueryWindow(t, false); }},
        {QStringLiteral("saved limit, query window limit button tip"),
         [](const QString& t) { return inQueryWindow(t, true); }},
        {QStringLiteral("word of a record, pinyin choice"), inPinyinChoice},
    };
    return table;
}

} // namespace

class LiteralTextTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { shell::resetShellState(); }
    void outsideTextShowsAsItIs_data();
    void outsideTextShowsAsItIs();
};

void LiteralTextTest::outsideTextShowsAsItIs_data()
{
    QTest::addColumn<QString>("place");
    QStringList names = places().keys();
    names.sort();
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void LiteralTextTest::outsideTextShowsAsItIs()
{
    QFETCH(QString, place);
    const QString shown = places().value(place)(kOutside);
    QVERIFY2(shown.contains(kOutside), qPrintable(QStringLiteral("shows \"%1\"").arg(shown)));
}

QTEST_MAIN(LiteralTextTest)
#include "literaltext_qtest.moc"
