#pragma once
// A cataloguing window's submit workflow as the program builds it, without
// widgets: the session world's context with the editor context, a scripted
// template chooser and duplicate dialog, and the workflow over them with its
// own hand-stepped timers.

#include "SessionTestSupport.h"

#include "query/SearchHistory.h"
#include "submit/CatalogWorkflow.h"
#include "submit/DuplicateRecordDialog.h"
#include "submit/LocalSignIn.h"
#include "submit/ScriptedTemplateChooser.h"
#include "submit/SubmitServices.h"
#include "submit/UploadStatus.h"

namespace sessiontest {

struct CommandWorld : SessionWorld
{
    submit::ScriptedTemplateChooser chooser;
    submit::ScriptedDuplicateDialog duplicates{messages};
    submit::UploadStatus uploadStatus;
    shell::ManualTickSource* workflowTicks = nullptr;
    std::unique_ptr<submit::CatalogWorkflow> workflow;

    CommandWorld(const QString& config, std::initializer_list<editortest::FieldSpec> fields,
                 const QString& format = QStringLiteral("cnmarc"))
        : SessionWorld(config, fields, format)
    {
        ctx.services.aids = &chooser;
        submitContext.editor = &ctx;
    }
    ~CommandWorld() { workflow.reset(); }

    void build()
    {
        submit::SharedSubmitServices pieces;
        pieces.uploadStatus = &uploadStatus;
        program.opener = &opener;
        program.makeTicks = [this] {
            auto ticks = std::make_unique<shell::ManualTickSource>();
            workflowTicks = ticks.get();
            return std::unique_ptr<shell::TickSource>(std::move(ticks));
        };
        pieces.duplicateDialog = &duplicates;
        submit::SubmitServices services(program, pieces);
        services.userDataFolder = dir.path() + QLatin1Char('/');
        workflow = std::make_unique<submit::CatalogWorkflow>(submitContext, services);
    }

    // Shows a record built from a list made at run time.
    void showFields(const QString& format, const std::vector<editortest::FieldSpec>& fields)
    {
        auto record = editortest::makeRecord(format, {});
        for (const editortest::FieldSpec& f : fields)
            record->append(QString::fromUtf8(f.tag), QString::fromUtf8(f.indicator), QString::fromUtf8(f.content),
                           format, QStringLiteral("nothing"));
        show(format, record);
    }

    submit::SubmitSession& uploads() { return *workflow->session(); }

    // Searches of the union database as the query window sends them.
    void searched(const QString& query, const QString& database)
    {
        query::parseBoolQuery(localStore, messages, query, database, QStringLiteral("GBK"));
    }
};

} // namespace sessiontest
