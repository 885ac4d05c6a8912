// The rule of First, Previous, Next and Last on the register card, as one table.
#include "core/register/navigation.h"

#include <QTest>

// Checks which record a navigation button leads to, given the number of records and the current
// card position. Qt Test runs target once for each row of target_data, whose columns hold the
// three inputs and the expected kind, index and clearPosition. Positions count from 1 with 0 for a
// new card, while the resulting index counts from 0 and is -1 when there is nothing to show. The
// two metatype declarations let the enum values travel through the table's columns.
Q_DECLARE_METATYPE(TNavDirection)
Q_DECLARE_METATYPE(TNavTarget::Kind)

class TestCardNavigation : public QObject
{
    Q_OBJECT
private slots:
    void target_data();
    void target();
    void usesPosition();
};

void TestCardNavigation::target_data()
{
    QTest::addColumn<TNavDirection>("direction");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position"); // 0 = new card
    QTest::addColumn<TNavTarget::Kind>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("clearPosition");

    using D = TNavDirection;
    using K = TNavTarget;
    QTest::newRow("first, empty") << D::First << 0 << 0 << K::EmptyArchive << -1 << false;
    QTest::newRow("first, from a new card") << D::First << 3 << 0 << K::Show << 0 << false;
    QTest::newRow("first, from the last") << D::First << 3 << 3 << K::Show << 0 << false;
    QTest::newRow("last, empty") << D::Last << 0 << 2 << K::EmptyArchive << -1 << false;
    QTest::newRow("last, from a new card") << D::Last << 3 << 0 << K::Show << 2 << false;
    QTest::newRow("last, one record") << D::Last << 1 << 0 << K::Show << 0 << false;
    // In an empty archive Next asks for the position to be cleared, whether it was 0 or stale;
    // First, Last and Previous leave it alone.
    QTest::newRow("next, empty, clears the position") << D::Next << 0 << 0 << K::EmptyArchive << -1 << true;
    QTest::newRow("next, empty, from a stale position") << D::Next << 0 << 4 << K::EmptyArchive << -1 << true;
    QTest::newRow("next, from a new card") << D::Next << 3 << 0 << K::Show << 0 << false;
    // Position 2 is index 1, so the record after it has index 2: for Next the index equals the
    // position.
    QTest::newRow("next, middle") << D::Next << 3 << 2 << K::Show << 2 << false;
    QTest::newRow("next, on the last stays") << D::Next << 3 << 3 << K::Stay << -1 << false;
    QTest::newRow("next, beyond the last stays") << D::Next << 3 << 7 << K::Stay << -1 << false;
    QTest::newRow("previous, on the first stays") << D::Previous << 3 << 1 << K::Stay << -1 << false;
    // Position 1 is tested before the empty count: Previous stays here, whereas positions 0 and 3
    // with no records give EmptyArchive.
    QTest::newRow("previous, on the first of an emptied file stays") << D::Previous << 0 << 1 << K::Stay << -1 << false;
    QTest::newRow("previous, empty, new card") << D::Previous << 0 << 0 << K::EmptyArchive << -1 << false;
    QTest::newRow("previous, empty, stale position") << D::Previous << 0 << 3 << K::EmptyArchive << -1 << false;
    QTest::newRow("previous, from a new card starts at the first") << D::Previous << 3 << 0 << K::Show << 0 << false;
    QTest::newRow("previous, from the second") << D::Previous << 3 << 2 << K::Show << 0 << false;
    QTest::newRow("previous, from the last") << D::Previous << 3 << 3 << K::Show << 1 << false;
    // Previous gives position minus 2 without capping it at the count, so position 9 of 3 records
    // yields index 7.
    QTest::newRow("previous, beyond the end asks for a missing record")
        << D::Previous << 3 << 9 << K::Show << 7 << false;
}

void TestCardNavigation::target()
{
    QFETCH(TNavDirection, direction);
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(TNavTarget::Kind, kind);
    QFETCH(int, index);
    QFETCH(bool, clearPosition);
    const TNavTarget got = NavigationTarget(direction, count, position);
    QCOMPARE(int(got.kind), int(kind));
    QCOMPARE(got.index, index);
    QCOMPARE(got.clearPosition, clearPosition);
}

void TestCardNavigation::usesPosition()
{
    QVERIFY(!NavigationUsesPosition(TNavDirection::First));
    QVERIFY(NavigationUsesPosition(TNavDirection::Previous));
    QVERIFY(NavigationUsesPosition(TNavDirection::Next));
    QVERIFY(!NavigationUsesPosition(TNavDirection::Last));
}

QTEST_GUILESS_MAIN(TestCardNavigation)
#include "tst_cardnavigation.moc"
