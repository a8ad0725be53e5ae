#pragma once
// Conversions between the core's wide/UTF-8 text and Qt's strings.
#include <QString>
#include <string>

#include "Core/XPString.h"

std::wstring wstrFromQString(const QString& qstr);
QString qstrFromWString(const std::wstring& wstr);
QString qstrFromXPString(const CXPString& str);
CXPString strFromQString(const QString& qstr);
