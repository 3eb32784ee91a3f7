#include <QtTest>
class TstPallet : public QObject { Q_OBJECT };
QTEST_MAIN(TstPallet)
#include "tst_pallet.moc"
