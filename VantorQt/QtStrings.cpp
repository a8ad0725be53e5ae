/*
 * Converts text between std::wstring, CXPString and QString, with UTF-8 as the form on the
 * CXPString side, and builds file patterns.
 */
#include "VantorQt/QtStrings.h"

std::wstring wstrFromQString(const QString& qstr) { return qstr.toStdWString(); }
QString qstrFromWString(const std::wstring& wstr) { return QString::fromStdWString(wstr); }
QString qstrFromXPString(const CXPString& str) {
  return QString::fromUtf8(str.strRef().data(), static_cast<qsizetype>(str.strRef().size()));
}
CXPString strFromQString(const QString& qstr) { return CXPString(qstr.toUtf8().toStdString()); }

QString qstrAnyCasePattern(const QString& strExtension) {
  QString str = QStringLiteral("*.");
  for (const QChar c : strExtension) {
    // A digit such as 5 has no second case, so it stands alone.
    if (c.toLower() == c.toUpper())
      str += c;
    else
      str += QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
  }
  return str;
}
