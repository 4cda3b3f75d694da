/*
 * Builds the modal dialog for query points, hosts and databases, authority databases, upload
 * targets, upload options and the proxy server. Apart from the query points and the load type,
 * which go straight through QueryPointSettings, a page works on a plain struct: a read function
 * copies the controls into it, a settings object acts on it, and a show function copies it back.
 * The constructor builds the tabs, wires the signals and then loads the values, while the target
 * and authority pages are filled when their tab is entered. Storing is started from the pages
 * themselves, so closing the dialog runs no save.
 */
#include "config/frmDbhost.h"

#include "config/ConfigTexts.h"
#include "config/QueryPointSettings.h"
#include "config/FormHelpers.h"
#include "platform/core/SettingsStore.h"
#include "shell/SinkMessages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace config {

namespace {

// Hands back the pointer it was given with its own type, so a widget can be created, named and
// assigned in one expression. The name goes through QLatin1String, so it must stay plain ASCII or
// Latin-1.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Not editable, so currentText is one of the listed items, or empty while the index is -1.
QComboBox* dropDown(const char* name)
{
    return named(new QComboBox, name);
}

// Accepts typed text. NoInsert keeps Enter from adding that text to the list; this matters for
// cbodb, whose items readHostPage takes as the host's databases, so an inserted entry would count
// as one before the add button was pressed.
QComboBox* editableCombo(const char* name)
{
    auto* box = named(new QComboBox, name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

frmDbhost::frmDbhost(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_messages(messages),
      m_hosts(settings, messages),
      m_targets(settings, messages),
      m_options(settings, messages),
      m_authority(settings, messages),
      m_proxy(settings, messages)
{
    setObjectName(QStringLiteral("frmDbhost"));
    setWindowTitle(QStringLiteral("主机和数据库配置"));
    SSTab1 = named(new QTabWidget, "SSTab1");
    // The tabs are addressed by position elsewhere (HostTab, AuthorityTab, TargetTab), so the
    // order of these calls must agree with those constants.
    SSTab1->addTab(buildQueryTab(), QStringLiteral(" 检索点"));
    SSTab1->addTab(buildHostTab(), QStringLiteral("主机和数据库"));
    SSTab1->addTab(buildAuthorityTab(), QStringLiteral("规范库"));
    SSTab1->addTab(buildTargetTab(), QStringLiteral("上载主机"));
    SSTab1->addTab(buildOptionsTab(), QStringLiteral("上载设置"));
    SSTab1->addTab(buildProxyTab(), QStringLiteral("代理服务器"));
    cmdOK = named(new QPushButton(QStringLiteral("关闭")), "cmdOK");
    cmdHelp = named(new QPushButton(QStringLiteral("取消")), "cmdHelp");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);
    // The signals are connected before the values are loaded, so toggled handlers also run for the
    // states load() sets. Both need the widgets that the build functions create.
    wire();
    load();
    SSTab1->setCurrentIndex(HostTab);
    m_shownTab = HostTab;
    // Connected last, so that adding the tabs and selecting the start tab do not reach
    // onTabChanged. m_shownTab is set by hand above for the same reason.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmDbhost::onTabChanged);
}

void frmDbhost::showDialog(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
{
    // The dialog lives on the stack and exec() blocks until it is closed. It keeps references to
    // settings and messages, which therefore have to outlive the call.
    frmDbhost dialog(settings, messages, parent);
    dialog.exec();
}

// ---- layout -------------------------------------------------------------

QWidget* frmDbhost::buildQueryTab()
{
    auto* frame = named(new QGroupBox(QStringLiteral("维护检索点")), "fraquery");
    cboqueryall = dropDown("cboqueryall");
    txtqueryname = named(new QLineEdit, "txtqueryname");
    txtquerynum = named(new QLineEdit, "txtquerynum");
    installDigitFilter(txtquerynum);
    cmdqueryAdd = named(new QPushButton(QStringLiteral("添加检索点")), "cmdqueryAdd");
    cmdqueryDel = named(new QPushButton(QStringLiteral("删除检索点")), "cmdqueryDel");
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("所有检索点"), cboqueryall);
    form->addRow(QStringLiteral("检索点名称"), txtqueryname);
    form->addRow(QStringLiteral("属性值"), txtquerynum);
    form->addRow(row({cmdqueryAdd, cmdqueryDel}));
    return page(frame);
}

QWidget* frmDbhost::buildHostTab()
{
    auto* frame = named(new QGroupBox(QStringLiteral("主机和数据库")), "fradbhost");
    cbohostname = editableCombo("cbohostname");
    txtdescription = named(new QLineEdit, "txtdescription");
    txtport = named(new QLineEdit, "txtport");
    // Five digits are enough for the highest port, 65535. The limit also cuts text set by the
    // program, so a longer stored value is shown shortened and read back that way.
    txtport->setMaxLength(5);
    installDigitFilter(txtport);
    txturl = named(new QLineEdit, "txturl");
    cbolanguage = dropDown("cbolanguage");
    cbodb = editableCombo("cbodb");
    cbodb->setMinimumWidth(160);
    Checkuser = named(new QCheckBox(QStringLiteral("匿名")), "Checkuser");
    txtusername = named(new QLineEdit, "txtusername");
    txtpasswd = named(new QLineEdit, "txtpasswd");
    txtpasswd->setEchoMode(QLineEdit::Password);
    CheckPasswd = named(new QCheckBox(QStringLiteral("记住密码")), "CheckPasswd");
    // In this pair index 0 means yes, while in Option3 index 1 means version 3. readHostPage and
    // showHostPage depend on both orders.
    Opt_multidb[0] = named(new QRadioButton(QStringLiteral("是")), "Opt_multidb0");
    Opt_multidb[1] = named(new QRadioButton(QStringLiteral("否")), "Opt_multidb1");
    Option3[0] = named(new QRadioButton(QStringLiteral("2版")), "Option30");
    Option3[1] = named(new QRadioButton(QStringLiteral("3版")), "Option31");
    // Radio buttons under one parent exclude each other by default. A group for each pair keeps
    // the multi-database choice and the protocol version independent, however the rows are
    // parented.
    auto* multiGroup = new QButtonGroup(frame);
    multiGroup->addButton(Opt_multidb[0]);
    multiGroup->addButton(Opt_multidb[1]);
    auto* versionGroup = new QButtonGroup(frame);
    versionGroup->addButton(Option3[0]);
    versionGroup->addButton(Option3[1]);
    cmdhostadd = named(new QPushButton(QStringLiteral("添加/修改主机")), "cmdhostadd");
    cmdhostDel = named(new QPushButton(QStringLiteral("删除主机")), "cmdhostDel");
    cmddbadd = named(new QPushButton(QStringLiteral("添加数据库")), "cmddbadd");
    cmddbDel = named(new QPushButton(QStringLiteral("删除数据库")), "cmddbDel");
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("主机名称"), cbohostname);
    form->addRow(QStringLiteral("描述"), txtdescription);
    form->addRow(QStringLiteral("主机URL"), txturl);
    form->addRow(QStringLiteral("端口"), txtport);
    form->addRow(QStringLiteral("主机使用编码"), cbolanguage);
    form->addRow(QStringLiteral("数据库"), row({cbodb, cmddbadd, cmddbDel}));
    form->addRow(row({Checkuser, CheckPasswd}));
    form->addRow(QStringLiteral("用户名"), txtusername);
    form->addRow(QStringLiteral("口令"), txtpasswd);
    form->addRow(QStringLiteral("是否支持多库查询："), row({Opt_multidb[0], Opt_multidb[1]}));
    form->addRow(QStringLiteral("支持z39.50协议的版本:"), row({Option3[0], Option3[1]}));
    form->addRow(row({cmdhostadd, cmdhostDel}));
    return page(frame);
}

QWidget* frmDbhost::buildAuthorityTab()
{
    auto* frame = named(new QGroupBox(QStringLiteral("规范库主机")), "Frame2");
    cbonorm = dropDown("cbonorm");
    cbocnname_nom = dropDown("cbocnname_nom");
    cbocntitle_nom = dropDown("cbocntitle_nom");
    cbousname_nom = dropDown("cbousname_nom");
    cboustitle_nom = dropDown("cboustitle_nom");
    Command1 = named(new QPushButton(QStringLiteral("确认")), "Command1");
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("主机名"), cbonorm);
    form->addRow(QStringLiteral("名称库(CN)"), cbocnname_nom);
    form->addRow(QStringLiteral("主题库(CN)"), cbocntitle_nom);
    form->addRow(QStringLiteral("名称库(US)"), cbousname_nom);
    form->addRow(QStringLiteral("主题库(US)"), cboustitle_nom);
    form->addRow(row({Command1}));
    return page(frame);
}

// Creates one half of the target page and stores its widgets in w, which the wiring, read and show
// functions use later. Both halves have the same layout; kind decides just the object names, so
// they stay distinct within the dialog.
QWidget* frmDbhost::buildTargetHalf(TargetWidgets& w, TargetKind kind)
{
    const bool up = kind == TargetKind::Upload;
    w.host = dropDown(up ? "cbodefault" : "Cbolocale");
    w.cn = dropDown(up ? "cbocn_def" : "cbocn_loc");
    w.us = dropDown(up ? "cbous_def" : "cbous_loc");
    w.ru = dropDown(up ? "cboru_def" : "cboru_loc");
    w.jp = dropDown(up ? "cbojp_def" : "cbojp_loc");
    w.jpLabel = named(new QLabel(QStringLiteral("日文主机名")), up ? "lblJP" : "lbllocJP");
    w.jpHost = dropDown(up ? "cbodefaultJP" : "CbolocaleJP");
    w.delJp = named(new QToolButton, up ? "cmdDelJP" : "cmdDellocJP");
    w.delJp->setText(QStringLiteral("-"));
    w.delJp->setToolTip(QStringLiteral("删除日文主机名"));
    w.addJp = named(new QToolButton, up ? "cmdAddJP" : "cmdAddlocJP");
    w.addJp->setText(QStringLiteral("+"));
    w.addJp->setToolTip(QStringLiteral("增加日文主机名"));
    auto* widget = new QWidget;
    auto* form = new QFormLayout(widget);
    form->addRow(QStringLiteral("主机名"), w.host);
    form->addRow(QStringLiteral("中文数据库"), w.cn);
    form->addRow(QStringLiteral("西文数据库"), w.us);
    form->addRow(QStringLiteral("俄文数据库"), w.ru);
    form->addRow(QStringLiteral("日文数据库"), row({w.jp, w.addJp}));
    form->addRow(w.jpLabel, row({w.jpHost, w.delJp}));
    // The Japanese host row starts hidden. An explicit hide() survives the parent being shown, so
    // the row stays away until showTargets finds jpRowShown set.
    w.jpLabel->hide();
    w.jpHost->hide();
    w.delJp->hide();
    return widget;
}

QWidget* frmDbhost::buildTargetTab()
{
    SSTab2 = named(new QTabWidget, "SSTab2");
    SSTab2->addTab(buildTargetHalf(upload, TargetKind::Upload), QStringLiteral("上载主机"));
    // An empty page that holds index 1, which load() disables by number. Removing it would move
    // the local half from index 2 to 1 and disable that instead.
    SSTab2->addTab(new QWidget, QStringLiteral("上载主机2"));
    SSTab2->addTab(buildTargetHalf(local, TargetKind::Local), QStringLiteral("本地主机"));
    Cmdsave = named(new QPushButton(QStringLiteral("确认")), "Cmdsave");
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(SSTab2);
    layout->addWidget(row({Cmdsave}));
    return widget;
}

QWidget* frmDbhost::buildOptionsTab()
{
    auto* frame1 = named(new QGroupBox(QStringLiteral("上载设置")), "Frame1");
    Check1 = named(new QCheckBox(QStringLiteral("上载主机")), "Check1");
    Check2 = named(new QCheckBox(QStringLiteral("本地主机")), "Check2");
    Check3 = named(new QCheckBox(QStringLiteral("本地临时库")), "Check3");
    m_afterGroup = new QButtonGroup(frame1);
    const char* const afterTexts[] = {"上载后存储到客户端临时库", "上载后再上载到本地主机", "上载后不存储"};
    auto* frameLayout = new QVBoxLayout(frame1);
    frameLayout->addWidget(row({Check1, Check2, Check3}));
    // The loop index serves as the array position, the group id and the value of
    // OptionsPage::after, so the texts, buttons and ids must keep the same order. For example, id
    // 1 is the choice to upload to the local host as well.
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(afterTexts[i]));
        Option1[i]->setObjectName(QStringLiteral("Option1%1").arg(i));
        m_afterGroup->addButton(Option1[i], i);
        frameLayout->addWidget(Option1[i]);
    }
    auto* frame4 = named(new QGroupBox(QStringLiteral("缺省编码")), "Frame4");
    // Check boxes rather than radio buttons, so that none may be ticked. onEncodingTicked keeps
    // them from being ticked together.
    Check_Default = named(new QCheckBox(QStringLiteral("GBK")), "Check_Default");
    Check_Unicode = named(new QCheckBox(QStringLiteral("Unicode(UCS-2)")), "Check_Unicode");
    Check_utf = named(new QCheckBox(QStringLiteral("Unicode(UTF-8)")), "Check_utf");
    (new QHBoxLayout(frame4))->addWidget(row({Check_Default, Check_Unicode, Check_utf}));
    Command2 = named(new QPushButton(QStringLiteral("确认")), "Command2");
    cboloadtype = editableCombo("cboloadtype");
    cmdloadsave = named(new QPushButton(QStringLiteral("保存")), "cmdloadsave");
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(frame1);
    layout->addWidget(frame4);
    layout->addWidget(row({Command2}));
    layout->addWidget(row({new QLabel(QStringLiteral("馆际互借方式：")), cboloadtype, cmdloadsave}));
    layout->addStretch();
    return widget;
}

QWidget* frmDbhost::buildProxyTab()
{
    auto* frame = named(new QGroupBox(QStringLiteral("代理服务器")), "Frame3");
    chkproxy = named(new QCheckBox(QStringLiteral("通过代理服务器访问Internet")), "chkproxy");
    txtproxyip = named(new QLineEdit, "txtproxyip");
    txtproxyport = named(new QLineEdit, "txtproxyport");
    txtproxyport->setMaxLength(ProxyPage::kPortLength);
    txtproxyun = named(new QLineEdit, "txtproxyun");
    txtproxyps = named(new QLineEdit, "txtproxyps");
    txtproxyps->setEchoMode(QLineEdit::Password);
    cmdproxyok = named(new QPushButton(QStringLiteral("确定")), "cmdproxyok");
    auto* form = new QFormLayout(frame);
    form->addRow(chkproxy);
    form->addRow(QStringLiteral("地址"), txtproxyip);
    form->addRow(QStringLiteral("端口"), txtproxyport);
    form->addRow(QStringLiteral("用户名"), txtproxyun);
    form->addRow(QStringLiteral("密码"), txtproxyps);
    form->addRow(row({cmdproxyok}));
    return page(frame);
}

// ---- wiring ---------------------------------------------------------------

void frmDbhost::wire()
{
    // Both buttons end the dialog through reject(), and neither stores anything. Edits not yet
    // confirmed with a page's own button are dropped.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &QDialog::reject);

    connect(cboqueryall, &QComboBox::activated, this, &frmDbhost::onQueryPointChosen);
    connect(cmdqueryAdd, &QPushButton::clicked, this, &frmDbhost::onQueryAdd);
    connect(cmdqueryDel, &QPushButton::clicked, this, &frmDbhost::onQueryDel);

    connect(cbohostname, &QComboBox::activated, this, &frmDbhost::onHostChosen);
    // The four host buttons differ just in the HostSettings method they pass; hostAction does the
    // shared reading and redrawing.
    connect(cmdhostadd, &QPushButton::clicked, this, [this] { hostAction(&HostSettings::addOrModify); });
    connect(cmdhostDel, &QPushButton::clicked, this, [this] { hostAction(&HostSettings::removeHost); });
    connect(cmddbadd, &QPushButton::clicked, this, [this] { hostAction(&HostSettings::addDatabase); });
    connect(cmddbDel, &QPushButton::clicked, this, [this] { hostAction(&HostSettings::deleteDatabase); });
    // Uses toggled, not clicked, because the fields must also follow the box when showHostPage
    // sets it for another host.
    connect(Checkuser, &QCheckBox::toggled, this, [this](bool on) {
        txtusername->setEnabled(!on);
        txtpasswd->setEnabled(!on);
        CheckPasswd->setEnabled(!on);
    });
    // Uses clicked, which setChecked does not emit, so showing a host does not count as the user
    // changing the remember choice.
    connect(CheckPasswd, &QCheckBox::clicked, this, &frmDbhost::onRememberClicked);
    // Runs when the user leaves the field or presses Enter, not on setText. It unticks the box
    // alone; since clicked is not emitted, setRemember is not called from here.
    connect(txtusername, &QLineEdit::editingFinished, this, [this] {
        if (txtusername->text().isEmpty())
            CheckPasswd->setChecked(false);
    });

    // The page is read first so that the other choices reach selectHost as they stand on screen.
    // This also means m_authorityPage.host already holds the new name when selectHost runs.
    connect(cbonorm, &QComboBox::activated, this, [this] {
        readAuthorityPage();
        m_authority.selectHost(m_authorityPage, cbonorm->currentText());
        showAuthorityPage();
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        readAuthorityPage();
        m_authority.save(m_authorityPage);
    });

    wireTargets(upload, TargetKind::Upload);
    wireTargets(local, TargetKind::Local);
    connect(Cmdsave, &QPushButton::clicked, this, [this] {
        readTargets();
        // A save that returns false leaves the options page as it is.
        if (m_targets.save(m_targetsPage)) {
            // The default encoding follows the upload host; the options page shows it.
            m_optionsPage.encoding = m_options.storedEncoding();
            // Redraws the encoding boxes alone. The rest of m_optionsPage may lag behind the
            // screen, since ticking Check3 does not update it, and showOptions would then undo
            // that tick.
            showEncoding();
        }
    });

    // The current ticks are read before the rule is applied, because showOptions redraws the whole
    // page and would otherwise restore older values. Using clicked keeps that redraw from calling
    // the handler again.
    connect(Check1, &QCheckBox::clicked, this, [this](bool on) {
        readOptions();
        m_optionsPage.tickUpload(on);
        showOptions();
    });
    connect(Check2, &QCheckBox::clicked, this, [this](bool on) {
        readOptions();
        m_optionsPage.tickLocal(on);
        showOptions();
    });
    // idClicked comes from the user's click and not from setChecked, so the redraw in showOptions
    // does not lead back here.
    connect(m_afterGroup, &QButtonGroup::idClicked, this, [this](int id) {
        readOptions();
        m_optionsPage.selectAfter(id);
        showOptions();
    });
    // box is captured by value, so each connection keeps its own check box after the loop has
    // ended.
    for (QCheckBox* box : {Check_Default, Check_Unicode, Check_utf})
        connect(box, &QCheckBox::clicked, this, [this, box](bool on) { onEncodingTicked(box, on); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        readOptions();
        m_options.save(m_optionsPage);
    });
    connect(cmdloadsave, &QPushButton::clicked, this, [this] {
        // Looks up the visible text instead of taking currentIndex, which can still point at the
        // earlier item after typing. The match is exact and case-sensitive; text outside the list
        // gives -1, which is passed on to saveLoadType.
        const int index = cboloadtype->findText(cboloadtype->currentText());
        QueryPointSettings(m_settings, m_messages).saveLoadType(index);
    });

    connect(chkproxy, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* box : {txtproxyip, txtproxyport, txtproxyun, txtproxyps})
            box->setEnabled(on);
    });
    connect(cmdproxyok, &QPushButton::clicked, this, [this] {
        readProxy();
        m_proxy.save(m_proxyValues);
    });
}

// Connects one half of the target page. The lambdas keep a reference to w, so w has to be a member
// of the dialog, as upload and local are, and not a temporary.
void frmDbhost::wireTargets(TargetWidgets& w, TargetKind kind)
{
    connect(w.host, &QComboBox::activated, this, [this, &w, kind] {
        targetAction(kind,
                     [this, &w, kind](TargetHalf& h) { m_targets.selectHost(h, kind, w.host->currentText()); });
    });
    connect(w.jpHost, &QComboBox::activated, this, [this, &w, kind] {
        targetAction(kind, [this, &w](TargetHalf& h) { m_targets.selectJpHost(h, w.jpHost->currentText()); });
    });
    connect(w.addJp, &QToolButton::clicked, this,
            [this, kind] { targetAction(kind, [this, kind](TargetHalf& h) { m_targets.showJpRow(h, kind); }); });
    connect(w.delJp, &QToolButton::clicked, this,
            [this, kind] { targetAction(kind, [this, kind](TargetHalf& h) { m_targets.hideJpRow(h, kind); }); });
}

// ---- Load and tab change --------------------------------------------------

void frmDbhost::report(bool ok, const QString& message)
{
    if (!ok)
        shell::tell(m_messages, message);
}

void frmDbhost::load()
{
    // Each step fills on its own: one that fails is reported and the others still run.
    fillQueryPoints();
    // Loads the list of hosts without choosing one; the details of a host are filled in by
    // onHostChosen.
    m_hosts.loadHostList(m_hostPage);
    // While m_updating is set, onRememberClicked returns at once, so filling the controls cannot
    // be taken for a click. It has to be cleared again on every path.
    m_updating = true;
    setItems(cbohostname, m_hostPage.hosts, QString());
    setItems(cbolanguage, hostLanguages(), QString());
    // No language is preselected. Until one is chosen, readHostPage gets an empty string here.
    cbolanguage->setCurrentIndex(-1);
    // Starting values while no host is shown: no multi-database search, and version 2. Without
    // them neither radio button of a pair would be checked.
    Opt_multidb[1]->setChecked(true);
    Option3[0]->setChecked(true);
    m_updating = false;
    m_optionsPage = m_options.load();
    showOptions();
    m_proxyValues = m_proxy.fill();
    showProxy();
    // The proxy page is shown even when filling failed, so the message comes in addition to
    // whatever values were obtained.
    report(m_proxyValues.filled, kSettingsWrong);
    SSTab1->setTabEnabled(AuthorityTab, false);
    SSTab2->setTabEnabled(1, false);
    showLoadType();
}

void frmDbhost::onTabChanged(int index)
{
    // Entering the target or authority tab fills it again, so it picks up hosts and databases
    // changed on the host tab. Unconfirmed choices on those two pages are replaced by this. The
    // other pages keep their contents when the user moves between tabs.
    if (index == m_shownTab)
        return;
    m_shownTab = index;
    if (index == TargetTab) {
        m_targets.fill(m_targetsPage);
        showTargets();
    } else if (index == AuthorityTab) {
        m_authority.fill(m_authorityPage);
        showAuthorityPage();
    }
}

// ---- tab 0 ----------------------------------------------------------------

void frmDbhost::fillQueryPoints()
{
    setItems(cboqueryall, QueryPointSettings(m_settings, m_messages).labels(), QString());
    cboqueryall->setCurrentIndex(-1);
}

void frmDbhost::onQueryPointChosen()
{
    const QString label = cboqueryall->currentText();
    const QString number = QueryPointSettings(m_settings, m_messages).numberOf(label);
    // A label without a number leaves both edit fields untouched.
    if (number.isEmpty())
        return;
    txtquerynum->setText(number);
    txtqueryname->setText(label);
}

void frmDbhost::onQueryAdd()
{
    // The name joins the list only after add() has succeeded. It is appended without a check for
    // an equal entry, which is why onQueryDel looks for more than one.
    if (QueryPointSettings(m_settings, m_messages).add(txtquerynum->text(), txtqueryname->text()))
        cboqueryall->addItem(txtqueryname->text());
}

void frmDbhost::onQueryDel()
{
    const QString label = txtqueryname->text();
    QueryPointSettings points(m_settings, m_messages);
    // Asked before the removal, because afterwards the number can no longer tell whether the label
    // existed. In the test below remove() must stay the first operand: with the order swapped, it
    // would be skipped for a label without a number.
    const bool carried = !points.numberOf(label).isEmpty();
    if (!points.remove(label) || !carried)
        return;
    // Runs backwards because removeItem shifts the later entries down. With A, B, B a forward loop
    // would remove index 1, move the second B into its place and go on to index 2, missing it.
    for (int i = cboqueryall->count() - 1; i >= 0; --i) {
        if (cboqueryall->itemText(i) == label)
            cboqueryall->removeItem(i);
    }
    txtqueryname->clear();
    txtquerynum->clear();
}

// ---- tab 1 ----------------------------------------------------------------

void frmDbhost::readHostPage()
{
    // Copies the screen into m_hostPage before any host operation. The list of hosts is not read
    // back, whereas the databases are, so cbodb itself holds the working list.
    HostPage& p = m_hostPage;
    p.host = cbohostname->currentText();
    p.description = txtdescription->text();
    p.port = txtport->text();
    p.url = txturl->text();
    p.language = cbolanguage->currentText();
    p.databases = items(cbodb);
    // The index and the text are kept separately, because in an editable box the typed text need
    // not match the selected item.
    p.selectedDatabase = cbodb->currentIndex();
    p.databaseText = cbodb->currentText();
    p.anonymous = Checkuser->isChecked();
    p.remember = CheckPasswd->isChecked();
    p.userName = txtusername->text();
    p.password = txtpasswd->text();
    p.multiDB = Opt_multidb[0]->isChecked();
    p.version3 = Option3[1]->isChecked();
}

// The counterpart of readHostPage: redraws the whole tab from m_hostPage, so a field not read
// beforehand would fall back to its older value.
void frmDbhost::showHostPage()
{
    const HostPage& p = m_hostPage;
    m_updating = true;
    setItems(cbohostname, p.hosts, p.host);
    // Set after the list is filled, so a host name that is not among the items still stays
    // visible.
    cbohostname->setEditText(p.host);
    txtdescription->setText(p.description);
    txtport->setText(p.port);
    txturl->setText(p.url);
    // An unknown language gives -1 and leaves the box empty; the next readHostPage then stores an
    // empty language.
    cbolanguage->setCurrentIndex(cbolanguage->findText(p.language));
    setItems(cbodb, p.databases, QString());
    cbodb->setEditText(p.databaseText);
    Checkuser->setChecked(p.anonymous);
    CheckPasswd->setChecked(p.remember);
    txtusername->setText(p.userName);
    txtpasswd->setText(p.password);
    // The two pairs run in opposite directions: multiDB true checks index 0, version3 true checks
    // index 1.
    Opt_multidb[p.multiDB ? 0 : 1]->setChecked(true);
    Option3[p.version3 ? 1 : 0]->setChecked(true);
    m_updating = false;
}

void frmDbhost::onHostChosen()
{
    readHostPage();
    m_hosts.show(m_hostPage);
    showHostPage();
}

// Reads the page, runs the given HostSettings method on it and redraws, even after a failure, so
// the screen shows whatever the method left in the page.
void frmDbhost::hostAction(bool (HostSettings::*action)(HostPage&))
{
    readHostPage();
    // Checked before the action, which receives the page by reference and may change the port.
    const bool portWasBad = !HostSettings::isValidPort(m_hostPage.port);
    const bool done = (m_hosts.*action)(m_hostPage);
    showHostPage();
    // The cursor goes to the port field just for a failed add or modify whose port was refused and
    // is still not empty. It comes after the redraw, so the user can correct the text in place.
    if (!done && action == &HostSettings::addOrModify && portWasBad && !m_hostPage.port.isEmpty())
        txtport->setFocus();
}

void frmDbhost::onRememberClicked(bool checked)
{
    if (m_updating)
        return;
    readHostPage();
    // setRemember has the last word: the box is set from m_hostPage.remember, which may differ
    // from what was clicked. Only this box is written back, leaving the other controls as they
    // are.
    m_hosts.setRemember(m_hostPage, checked);
    m_updating = true;
    CheckPasswd->setChecked(m_hostPage.remember);
    m_updating = false;
}

// ---- tab 2 ----------------------------------------------------------------

void frmDbhost::showAuthorityPage()
{
    // The four database boxes share one list, and each has its own selected name.
    const AuthorityPage& p = m_authorityPage;
    m_updating = true;
    setItems(cbonorm, p.hosts, p.host);
    setItems(cbocnname_nom, p.databases, p.cnName);
    setItems(cbocntitle_nom, p.databases, p.cnTitle);
    setItems(cbousname_nom, p.databases, p.usName);
    setItems(cboustitle_nom, p.databases, p.usTitle);
    m_updating = false;
}

void frmDbhost::readAuthorityPage()
{
    // Takes over the choices only; hosts and databases in the page stay as fill() or selectHost()
    // left them.
    AuthorityPage& p = m_authorityPage;
    p.host = cbonorm->currentText();
    p.cnName = cbocnname_nom->currentText();
    p.cnTitle = cbocntitle_nom->currentText();
    p.usName = cbousname_nom->currentText();
    p.usTitle = cboustitle_nom->currentText();
}

// ---- tab 3 ----------------------------------------------------------------

TargetHalf& frmDbhost::half(TargetKind kind)
{
    // half() and widgets() must pair each kind the same way, since readTargets and showTargets
    // copy between the two results.
    return kind == TargetKind::Upload ? m_targetsPage.upload : m_targetsPage.local;
}

frmDbhost::TargetWidgets& frmDbhost::widgets(TargetKind kind)
{
    return kind == TargetKind::Upload ? upload : local;
}

void frmDbhost::readTargets()
{
    for (TargetKind kind : {TargetKind::Upload, TargetKind::Local}) {
        TargetHalf& h = half(kind);
        const TargetWidgets& w = widgets(kind);
        h.host = w.host->currentText();
        h.cn = w.cn->currentText();
        h.us = w.us->currentText();
        h.ru = w.ru->currentText();
        h.jp = w.jp->currentText();
        h.jpHost = w.jpHost->currentText();
    }
}

void frmDbhost::showTargets()
{
    // Redraws both halves. The Japanese box has its own database list, separate from the one
    // shared by the other three languages, because its host can be chosen separately.
    m_updating = true;
    for (TargetKind kind : {TargetKind::Upload, TargetKind::Local}) {
        const TargetHalf& h = half(kind);
        TargetWidgets& w = widgets(kind);
        setItems(w.host, h.hosts, h.host);
        setItems(w.cn, h.databases, h.cn);
        setItems(w.us, h.databases, h.us);
        setItems(w.ru, h.databases, h.ru);
        setItems(w.jp, h.jpDatabases, h.jp);
        setItems(w.jpHost, h.jpHosts, h.jpHost);
        // The label, host box and remove button form one row and have to appear and vanish
        // together.
        w.jpLabel->setVisible(h.jpRowShown);
        w.jpHost->setVisible(h.jpRowShown);
        w.delJp->setVisible(h.jpRowShown);
        w.addJp->setEnabled(h.addJpEnabled);
    }
    m_updating = false;
}

// Applies an action to one half but reads both first, because showTargets redraws both. Reading
// just the affected half would reset unsaved choices in the other.
void frmDbhost::targetAction(TargetKind kind, const std::function<void(TargetHalf&)>& action)
{
    readTargets();
    action(half(kind));
    showTargets();
}

// ---- tab 4 ----------------------------------------------------------------

void frmDbhost::readOptions()
{
    m_optionsPage.upload = Check1->isChecked();
    m_optionsPage.local = Check2->isChecked();
    m_optionsPage.tempStore = Check3->isChecked();
    // Gives -1 when no button is checked, which showOptions turns back into three unchecked
    // buttons.
    m_optionsPage.after = m_afterGroup->checkedId();
    // The first ticked box wins in the order GBK, UCS-2, UTF-8, and none ticked gives NoEncoding.
    m_optionsPage.encoding = Check_Default->isChecked()   ? OptionsPage::Gbk
                             : Check_Unicode->isChecked() ? OptionsPage::Ucs2
                             : Check_utf->isChecked()     ? OptionsPage::Utf8
                                                          : OptionsPage::NoEncoding;
}

void frmDbhost::showOptions()
{
    Check1->setChecked(m_optionsPage.upload);
    Check2->setChecked(m_optionsPage.local);
    Check3->setChecked(m_optionsPage.tempStore);
    // An exclusive group refuses to uncheck its checked button. If button 0 is checked and after
    // is -1, the loop could not clear it, so exclusivity is lifted while the buttons are set.
    m_afterGroup->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        Option1[i]->setChecked(m_optionsPage.after == i);
    m_afterGroup->setExclusive(true);
    showEncoding();
}

void frmDbhost::showEncoding()
{
    // At most one comparison holds, so at most one box ends up ticked; NoEncoding clears all
    // three.
    Check_Default->setChecked(m_optionsPage.encoding == OptionsPage::Gbk);
    Check_Unicode->setChecked(m_optionsPage.encoding == OptionsPage::Ucs2);
    Check_utf->setChecked(m_optionsPage.encoding == OptionsPage::Utf8);
}

void frmDbhost::onEncodingTicked(QCheckBox* box, bool on)
{
    // Ticking one box clears the other two, while unticking changes nothing else, so all three may
    // be empty. m_optionsPage is not touched; the next readOptions collects the result.
    for (QCheckBox* other : {Check_Default, Check_Unicode, Check_utf}) {
        if (on && other != box)
            other->setChecked(false);
    }
}

void frmDbhost::showLoadType()
{
    // loadType() gives a position in this list, so the items must be in place before the index is
    // set. A negative index is reported, and -1 leaves the box without a selection.
    const QStringList types = QueryPointSettings::loadTypeItems();
    setItems(cboloadtype, types, QString());
    const int index = QueryPointSettings(m_settings, m_messages).loadType();
    cboloadtype->setCurrentIndex(index);
    report(index >= 0, kDefaultsWrong);
}

// ---- tab 5 ----------------------------------------------------------------

void frmDbhost::showProxy()
{
    chkproxy->setChecked(m_proxyValues.use);
    // Set here as well as in the toggled handler, because toggled is not emitted when the state
    // stays the same. The box starts unticked, so loading a proxy that is off would otherwise
    // leave the fields enabled.
    for (QLineEdit* box : {txtproxyip, txtproxyport, txtproxyun, txtproxyps})
        box->setEnabled(m_proxyValues.use);
    txtproxyip->setText(m_proxyValues.server);
    txtproxyport->setText(m_proxyValues.port.left(ProxyPage::kPortLength));
    txtproxyun->setText(m_proxyValues.userName);
    txtproxyps->setText(m_proxyValues.password);
}

void frmDbhost::readProxy()
{
    // Disabled fields are read too, so switching the proxy off does not blank the address, port,
    // user name or password handed to save().
    m_proxyValues.use = chkproxy->isChecked();
    m_proxyValues.server = txtproxyip->text();
    m_proxyValues.port = txtproxyport->text();
    m_proxyValues.userName = txtproxyun->text();
    m_proxyValues.password = txtproxyps->text();
}

} // namespace config
