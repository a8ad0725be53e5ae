#pragma once
// Conversions between the core's wide/UTF-8 text and Qt's strings.
#include <QString>
#include <string>

#include "Core/XPString.h"

std::wstring wstrFromQString(const QString& qstr);
QString qstrFromWString(const std::wstring& wstr);
QString qstrFromXPString(const CXPString& str);
CXPString strFromQString(const QString& qstr);
// A file-dialog pattern for an extension in any case: "r5t" gives
// "*.[rR]5[tT]" (the dialogs match patterns case-sensitively here).
QString qstrAnyCasePattern(const QString& strExtension);
