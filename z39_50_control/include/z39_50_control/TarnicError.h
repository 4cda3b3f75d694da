#pragma once
// The two property errors a host of the control has to expect, as a typed exception.

#include "z39_50_control/TarnicGlobal.h"

#include <QByteArray>
#include <exception>

class TARNIC_EXPORT TarnicError : public std::exception
{
public:
    enum Number {
        SetNotSupported = 383, // write of a read-only property
        GetNotSupported = 394, // read before Init, or without a current record
    };

    TarnicError(Number number, const char* propertyName);

    int number() const noexcept { return m_number; }
    const char* what() const noexcept override { return m_text.constData(); }

private:
    int m_number;
    QByteArray m_text;
};
