#include "VantorQt/QtStrings.h"

std::wstring wstrFromQString(const QString& qstr) { return qstr.toStdWString(); }
QString qstrFromWString(const std::wstring& wstr) { return QString::fromStdWString(wstr); }
QString qstrFromXPString(const CXPString& str) {
  return QString::fromUtf8(str.strRef().data(), static_cast<qsizetype>(str.strRef().size()));
}
CXPString strFromQString(const QString& qstr) { return CXPString(qstr.toUtf8().toStdString()); }
