#pragma once
// The number check of the routing wizard's crossover fields: while typing,
// a field takes only text that reads as one plain decimal number (the empty
// text, and "-" alone where negatives are allowed, pass as unfinished);
// anything else beeps and is refused. Numbers are written and read in the C
// locale, so what a field shows reads back as the same value whatever the
// user's locale.
#include <QString>
#include <QValidator>

class OnlyIntegerValueFormatter : public QValidator {
  Q_OBJECT

 public:
  explicit OnlyIntegerValueFormatter(QObject* pcParent = nullptr);

  bool allowsNegatives() const { return m_bAllowsNegatives; }
  void setAllowsNegatives(bool b) { m_bAllowsNegatives = b; }
  // Fraction digits shown after editing: at least iMin, at most iMax.
  void setFractionDigits(int iMin, int iMax) {
    m_iMinFractionDigits = iMin;
    m_iMaxFractionDigits = iMax;
  }

  State validate(QString& strInput, int& iPos) const override;

  // The value shown as the field shows it: rounded to the most fraction
  // digits, trailing zeros dropped down to the least, at least one integer
  // digit.
  QString strFormat(double dValue) const;
  // The value of a field's text; 0 for text that is no number (empty, "-").
  static double dValue(const QString& strText);

 private:
  bool m_bAllowsNegatives = false;
  int m_iMinFractionDigits = 0;
  int m_iMaxFractionDigits = 0;
};
