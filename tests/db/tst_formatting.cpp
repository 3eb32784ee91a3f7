/*
 * Checks FormatFloat and FormatDateTime against mask strings, with the decimal and grouping
 * separators passed in by the caller. Each data row pairs a mask and an input with the exact text
 * expected.
 */
#include "db/Formatting.h"
#include <QtTest>

class tst_Formatting : public QObject {
    Q_OBJECT
private slots:
    void formatFloat_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // 1234567.8915 rounds to three decimals as .892 and is grouped by thousands.
        QTest::newRow("grid weight") << "##,###,##0.000" << 1234567.8915 << "1,234,567.892";
        QTest::newRow("grid weight small") << "##,###,##0.000" << 0.5 << "0.500";
        QTest::newRow("live weight no grouping") << "###0.000" << 12345.6 << "12345.600";
        QTest::newRow("tare") << "0.000" << 0.0 << "0.000";
        QTest::newRow("count padded") << "0000" << 7.0 << "0007";
        // Zeros set a minimum width, never a maximum: 123456 keeps all six digits.
        QTest::newRow("count wider than mask") << "0000" << 123456.0 << "123456";
        QTest::newRow("footer sum") << "##,###,##0" << 9876543.4 << "9,876,543";
        // 2.675 has no exact binary form and sits just below the half, yet the expected text is
        // 2.68. Rounding must therefore work on the decimal value, away from zero.
        QTest::newRow("half away from zero") << "0.00" << 2.675 << "2.68";
        QTest::newRow("negative half") << "0.00" << -2.675 << "-2.68";
        // -0.001 rounds to zero and loses its sign.
        QTest::newRow("negative rounding to zero") << "0.00" << -0.001 << "0.00";
        QTest::newRow("two sections") << "#,0;-#,0" << -1234.0 << "-1,234";
        // A negative section prints the absolute value. Any sign comes only from the section's own
        // text.
        QTest::newRow("negative section without sign") << "#,0;(#,0)" << -1234.0 << "(1,234)";
        // A third section is used when the value is zero.
        QTest::newRow("zero section") << "#,##0.00;-#,##0.00;zero" << 0.0 << "zero";
        QTest::newRow("optional decimals") << "#,##0.##" << 3.1 << "3.1";
        QTest::newRow("only hashes, zero") << "#" << 0.0 << "0";
        QTest::newRow("literal suffix") << "0.000 kg" << 1.5 << "1.500 kg";
        QTest::newRow("quoted literal") << "0.0' un'" << 2.0 << "2.0 un";
        QTest::newRow("grouping mask #,##0.00") << "#,##0.00" << 1000.0 << "1,000.00";
    }
    void formatFloat()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // Decimal separator '.', grouping separator ','.
        QCOMPARE(FormatFloat(mask, value, u'.', u','), expected);
    }

    void separatorsFollowTheCaller()
    {
        // Swapping the separators turns the same mask's output into 1.234,500.
        QCOMPARE(FormatFloat(QStringLiteral("#,##0.000"), 1234.5, u',', u'.'), QStringLiteral("1.234,500"));
    }

    void formatDateTime_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short date") << "dd/mm/yyyy" << "05/03/2026";
        // mm right after hh means minutes, not month: 08:07 rather than 08:03.
        QTest::newRow("minutes after hour") << "hh:mm" << "08:07";
        QTest::newRow("nn minutes") << "dd/mm/yyyy hh:nn:ss" << "05/03/2026 08:07:09";
        // Single letters drop the leading zero, and yy keeps the last two digits of the year.
        QTest::newRow("two-digit year") << "d/m/yy" << "5/3/26";
        QTest::newRow("quoted") << "dd 'de' mm" << "05 de 03";
    }
    void formatDateTime()
    {
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(FormatDateTime(mask, QDateTime(QDate(2026, 3, 5), QTime(8, 7, 9))), expected);
    }
};

QTEST_GUILESS_MAIN(tst_Formatting)
#include "tst_formatting.moc"
