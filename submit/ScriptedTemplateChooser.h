#pragma once
// Cataloguing aids whose template chooser answers from a queue, for the tests
// and the scripting tool that drive the submit command without a person: each
// answer is a choice (database, document type, subtype) or a cancel; with the
// queue empty the chooser is cancelled. Every other aid goes to the aids
// given (none: cancelled or empty). Keeps the mode and preset of each call.

#include "aids/CatalogAids.h"

#include <QList>

namespace submit {

class ScriptedTemplateChooser : public aids::CatalogAids
{
public:
    explicit ScriptedTemplateChooser(aids::CatalogAids* others = nullptr) : m_others(others) {}

    void queueChoice(int database, int material, int subtype);
    void queueCancel();

    aids::TemplateChoice chooseTemplate(QWidget* parent, const QString& mode,
                                        const aids::TemplateChoice& preset) override;
    aids::SpecialCharResult pickSpecialChar(QWidget* parent, const QString& ranges, const QString& text,
                                            int caret) override;
    QString editCodedField(QWidget* parent, const aids::CodedFieldRequest& request) override;
    QString editLeader(QWidget* parent, const QString& text, const QString& format) override;
    QString lookupisbnpublisher(QWidget* parent, const QString& isbn) override;
    void showIsbnTable(QWidget* parent) override;
    bool createpyfield(aids::PinyinEditor& editor, const QString& tag, const QString& code,
                       int sourceFlag) override;
    bool fieldpinyin(aids::PinyinEditor& editor, const QString& fieldNodeKey) override;
    bool generatepinyinall(aids::PinyinEditor& editor) override;

    struct Call
    {
        QString mode;
        aids::TemplateChoice preset;
    };
    QList<Call> calls;

private:
    aids::CatalogAids* m_others;
    QList<aids::TemplateChoice> m_answers;
};

} // namespace submit
