#pragma once
// Marks a record with the own library's cataloguing-agency code (regioncode
// of section institution) before it goes to the union catalogue and once more
// when the union server accepted it: a new CNMARC record without a
// cataloguing source gets an 801 " 0" naming the library; an update of a
// union record whose key fields changed (FieldKeys.h) names the library as
// modifying agency (CNMARC 801 " 2", added or its date refreshed; MARC 21
// 040 $d) and turns the leader's record status from "n" to "c". An empty
// regioncode stamps nothing.
//
// Works on the record it is given and the window's state and views through
// the context (today's date is the context's); with refresh the window's
// tree and grid follow the change. Shows nothing.

#include "record/colfield.h"

#include <QString>

#include <functional>

namespace editor {
class EditActions;
struct EditorContext;
}

namespace submit {

// The index after which a new 801 goes (just behind the last 801, else just
// before the first 8XX/9XX field), or -1 to append it by its tag.
int find801position(const colfield& record);

class CatalogingSourceStamp
{
public:
    // actions colour the rows and find fields for the views; resetBoxes, when
    // set, clears the changed marks of the window's boxes before a rebuild.
    CatalogingSourceStamp(editor::EditorContext& context, editor::EditActions& actions,
                          std::function<void()> resetBoxes = {})
        : m_ctx(context), m_actions(actions), m_resetBoxes(std::move(resetBoxes))
    {
    }

    // refresh: the record is the window's record under edit and the views are
    // to show the change. level: the cataloguing level the caller found ("X" full).
    void stampcatalogingsource(colfield& record, bool refresh, const QString& level);

private:
    bool stampcnmarcupdate(colfield& record, const QString& code);
    bool stampusmarcupdate(colfield& record, const QString& code, int* fieldIndex);
    void stampleader(colfield& record, bool refresh);
    void stampnewcnmarc(colfield& record, const QString& code);
    void place801(colfield& record, const QString& indicators, const QString& code);
    QString today() const;
    void rebuildviews();
    void refresh040(colfield& record, int fieldIndex);

    editor::EditorContext& m_ctx;
    editor::EditActions& m_actions;
    std::function<void()> m_resetBoxes;
};

} // namespace submit
