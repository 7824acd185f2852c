#pragma once

#include <QString>

// Switches LC_NUMERIC of this process to a German locale, whose decimal point is a
// comma, for as long as the object lives. The locale is built with localedef into a
// folder of its own when the machine has none. ok() says whether the switch worked;
// strtod("1,5") then reads 1.5.
class DecimalCommaLocale {
  public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool ok() const { return m_ok; }
    QString why() const { return m_why; }

  private:
    QString m_previous;
    bool m_ok = false;
    QString m_why;
};
