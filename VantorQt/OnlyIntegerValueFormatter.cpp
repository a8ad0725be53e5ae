/*
 * Carries numbers between a double and the text of a field: validate filters the text at each
 * edit, strFormat writes a value with the configured span of fraction digits, and dValue reads
 * text back. The sign and digit settings belong to the instance, while dValue is static and
 * ignores them.
 */
#include "VantorQt/OnlyIntegerValueFormatter.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>

OnlyIntegerValueFormatter::OnlyIntegerValueFormatter(QObject* pcParent) : QValidator(pcParent) {
  setLocale(QLocale::c());
}

QValidator::State OnlyIntegerValueFormatter::validate(QString& strInput, int& /*iPos*/) const {
  if (strInput.isEmpty()) return Acceptable;
  if (strInput == "-" && m_bAllowsNegatives) return Intermediate;
  // Plain decimal notation only: no exponent, no group separators, no
  // "inf" or "nan", which a general number reader would take.
  static const QRegularExpression s_cSigned("^-?(\\d+\\.?\\d*|\\.\\d+)$");
  static const QRegularExpression s_cUnsigned("^(\\d+\\.?\\d*|\\.\\d+)$");
  if ((m_bAllowsNegatives ? s_cSigned : s_cUnsigned).match(strInput).hasMatch()) return Acceptable;
  QApplication::beep();
  return Invalid;
}

QString OnlyIntegerValueFormatter::strFormat(double dValue) const {
  QString str = QLocale::c().toString(dValue, 'f', m_iMaxFractionDigits);
  if (m_iMaxFractionDigits > m_iMinFractionDigits) {
    const int iPoint = static_cast<int>(str.indexOf('.'));
    if (iPoint >= 0) {
      // With 0 to 2 digits, 2.5 is written as 2.50 and cut to 2.5, and 3 goes from 3.00 to 3.
      int iEnd = static_cast<int>(str.size());
      while (iEnd > iPoint + 1 + m_iMinFractionDigits && str[iEnd - 1] == '0') --iEnd;
      if (iEnd == iPoint + 1) --iEnd;  // no fraction left: drop the point
      str.truncate(iEnd);
    }
  }
  // With exactly two digits, text of -0.00 has three zeros plus sign and point, its full five
  // characters, so the sign is dropped.
  if (str == "-0" || (str.startsWith("-0.") && str.count(QChar('0')) + 2 == str.size())) str.remove(0, 1);
  return str;
}

double OnlyIntegerValueFormatter::dValue(const QString& strText) {
  bool bOK = false;
  const double d = QLocale::c().toDouble(strText.trimmed(), &bOK);
  return bOK ? d : 0.0;
}
