/*
 * Composes the exception text from the error number, the refused access and the property name.
 */
#include "z39_50_control/TarnicError.h"

TarnicError::TarnicError(Number number, const char* propertyName) : m_number(number)
{
    m_text = QByteArray::number(int(number))
             + (number == SetNotSupported ? " set not supported: " : " get not supported: ") + propertyName;
}
