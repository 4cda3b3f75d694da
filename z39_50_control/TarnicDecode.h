#pragma once
// Small readers shared by the response decoders of the control.

#include "z39_50_control/ber/Ber.h"

#include <QByteArray>

namespace TarnicDecode {

inline bool isSequence(const BerNode* node)
{
    return node && node->tag == BerTagSequence && node->cls == BerUniversal && node->constructed;
}

// The tag number of a PDU's field: every field of a Z39.50 PDU is context-specific, so
// an element of another class gives -1 and matches no field.
inline int fieldTag(const BerNode* node)
{
    return node && node->cls == BerContext ? node->tag : -1;
}

inline bool isUniversal(const BerNode* node, int tag)
{
    return node && node->tag == tag && node->cls == BerUniversal;
}

// A default-format diagnostic: its INTEGER is the condition, its VisibleString (or
// GeneralString, as version 3 targets send) the additional information.
struct Diagnostic
{
    int condition = 0;
    QByteArray addinfo; // null when the target sent none
};

inline Diagnostic readDiagnostic(const BerNode* diagnostic)
{
    Diagnostic d;
    d.condition = berGetInteger(berFindChild(diagnostic, BerTagInteger, BerUniversal));
    const BerNode* text = berFindChild(diagnostic, BerTagVisibleString, BerUniversal);
    if (!text)
        text = berFindChild(diagnostic, BerTagGeneralString, BerUniversal);
    if (text)
        d.addinfo = berGetString(text);
    if (text && d.addinfo.isNull())
        d.addinfo = QByteArray("");
    return d;
}

// The records of a response must be exactly the NamePlusRecords it announces: a count
// that differs from the elements sent marks the response as malformed.
inline bool recordCountMatches(const BerNode* records, qint64 announced)
{
    return announced >= 0 && announced == (records ? records->count : 0);
}

} // namespace TarnicDecode
