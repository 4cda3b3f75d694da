#pragma once
// One record as the control holds it: received from the target, or prepared for upload.

#include <QByteArray>
#include <QString>

struct RecordSlot
{
    // Syntax and database name are kept to this many characters, as hosts expect.
    static constexpr int kTextLimit = 49;

    int indirectReference = 0; // the EXTERNAL's indirect-reference, 0 when absent
    QString syntax;            // dotted record syntax OID, empty when absent
    QString databaseName;      // the NamePlusRecord's name, empty when absent
    QByteArray data;           // the record bytes

    int length() const { return int(data.size()); }
    void setSyntax(const QString& text) { syntax = text.left(kTextLimit); }
    void setDatabaseName(const QString& text) { databaseName = text.left(kTextLimit); }
};
