#pragma once
// The CatalogAids the program installs: each call shows the real dialog over
// the program's settings store, message sink and database files.

#include "aids/CatalogAids.h"

namespace aids {

class InstalledAids : public CatalogAids
{
public:
    TemplateChoice chooseTemplate(QWidget* parent, const QString& mode, const TemplateChoice& preset) override;
    SpecialCharResult pickSpecialChar(QWidget* parent, const QString& ranges, const QString& text,
                                      int caret) override;
    QString editCodedField(QWidget* parent, const CodedFieldRequest& request) override;
    QString editLeader(QWidget* parent, const QString& text, const QString& format) override;
    QString lookupisbnpublisher(QWidget* parent, const QString& isbn) override;
    void showIsbnTable(QWidget* parent) override;

    bool createpyfield(PinyinEditor& editor, const QString& tag, const QString& code, int sourceFlag) override;
    bool fieldpinyin(PinyinEditor& editor, const QString& fieldNodeKey) override;
    bool generatepinyinall(PinyinEditor& editor) override;
};

} // namespace aids
