#pragma once
// What the offscreen window tests share: a settings store and a scripted
// message sink for one test, which it hands to the windows it makes, the
// answer to a modal dialog that is about to open, and a scripted
// special-character picker.

#include "QueryTestSupport.h"

#include "aids/CatalogAids.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace querytest {

// A settings store read from a fixture (none: empty) and a scripted sink.
class ProgramServices
{
public:
    explicit ProgramServices(const char* fixtureName = "query_settings.reg") : settings(fixtureName) {}
    platform::SettingsStore& store() { return *settings.store; }
    TestSettings settings;
    platform::ScriptedMessageSink sink;
};

// Runs answer on the next modal dialog of type Dialog as soon as it is shown.
template <typename Dialog>
void answerNextDialog(std::function<void(Dialog*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

// A picker that appends its text at the caret, or cancels.
class ScriptedAids : public aids::CatalogAids
{
public:
    bool accept = true;
    QString insert = QStringLiteral("©");
    QString seenRanges;
    aids::TemplateChoice chooseTemplate(QWidget*, const QString&, const aids::TemplateChoice& p) override
    {
        return p;
    }
    aids::SpecialCharResult pickSpecialChar(QWidget*, const QString& ranges, const QString& text,
                                            int caret) override
    {
        seenRanges = ranges;
        if (!accept)
            return {};
        return {true, text.left(caret) + insert + text.mid(caret), caret + int(insert.size())};
    }
    QString editCodedField(QWidget*, const aids::CodedFieldRequest&) override { return aids::kDialogCancelled; }
    QString editLeader(QWidget*, const QString&, const QString&) override { return aids::kDialogCancelled; }
    QString lookupisbnpublisher(QWidget*, const QString&) override { return {}; }
    void showIsbnTable(QWidget*) override {}
    bool createpyfield(aids::PinyinEditor&, const QString&, const QString&, int) override { return false; }
    bool fieldpinyin(aids::PinyinEditor&, const QString&) override { return false; }
    bool generatepinyinall(aids::PinyinEditor&) override { return false; }
};

} // namespace querytest
