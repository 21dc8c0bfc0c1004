// Where the menu panel appears beside the tray icon, wherever the panel with the tray sits.

#include <corvane/tray/PopupPlacement.h>

#include <QTest>

using namespace corvane;

class TestPopupPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void place_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("topLeft");
        // A 400 × 700 panel throughout.
        QTest::newRow("top bar, icon at the right")
            << QRect(1880, 4, 24, 24) << QRect(0, 32, 1920, 1048) << QPoint(1504, 32);
        QTest::newRow("bottom panel, icon at the right")
            << QRect(1850, 1050, 24, 24) << QRect(0, 0, 1920, 1044) << QPoint(1474, 1044 - 700);
        QTest::newRow("bottom panel, icon at the far left")
            << QRect(8, 1050, 24, 24) << QRect(0, 0, 1920, 1044) << QPoint(0, 1044 - 700);
        QTest::newRow("left panel, icon low")
            << QRect(8, 900, 24, 24) << QRect(40, 0, 1880, 1080) << QPoint(40, 900 - 4 - 700);
        QTest::newRow("right panel, icon high")
            << QRect(1888, 100, 24, 24) << QRect(0, 0, 1880, 1080) << QPoint(1480, 128);
        QTest::newRow("second screen to the right, top bar")
            << QRect(3800, 4, 24, 24) << QRect(1920, 32, 1920, 1048) << QPoint(3424, 32);
        QTest::newRow("a screen smaller than the panel")
            << QRect(300, 4, 24, 24) << QRect(0, 28, 360, 600) << QPoint(0, 28);
    }
    void place() {
        QFETCH(QRect, anchor);
        QFETCH(QRect, available);
        QFETCH(QPoint, topLeft);
        const QSize popup(400, 700);
        const QPoint at = PopupPlacement::place(anchor, popup, available);
        QCOMPARE(at, topLeft);
        // Wholly on screen whenever it can be.
        if (available.width() >= popup.width() && available.height() >= popup.height())
            QVERIFY(available.contains(QRect(at, popup)));
    }

    // The height the panel may have beside its icon before it scrolls: on the icon's side, a gap clear of
    // the icon and of the far edge, and never more than the free area, even from an icon outside it.
    void roomBeside_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<int>("room");
        QTest::newRow("top bar, counted out of the free area")
            << QRect(1880, 4, 24, 24) << QRect(0, 32, 1366, 736) << 736 - 8;
        QTest::newRow("a tray the desktop counts in the free area")
            << QRect(1256, 1, 22, 26) << QRect(0, 0, 1280, 800) << 800 - 27 - 8;
        QTest::newRow("bottom panel") << QRect(1850, 1050, 24, 24) << QRect(0, 0, 1920, 1044) << 1044 - 8;
        QTest::newRow("right panel, icon low")
            << QRect(1888, 700, 24, 24) << QRect(0, 0, 1880, 1080) << 700 - 8;
        QTest::newRow("an icon as tall as the screen, no room at all")
            << QRect(100, 2, 24, 30) << QRect(0, 0, 200, 36) << 0;
    }
    void roomBeside() {
        QFETCH(QRect, anchor);
        QFETCH(QRect, available);
        QFETCH(int, room);
        QCOMPARE(PopupPlacement::roomBeside(anchor, available), room);
        // A panel of that height, placed beside the icon, lies wholly within the free area.
        if (room > 0)
            QVERIFY(available.contains(
                QRect(PopupPlacement::place(anchor, QSize(100, room), available), QSize(100, room))));
    }

    // On a compositor that holds surfaces against edges, the panel goes where place() would put it,
    // said as an edge and a distance; the bar's own height is the compositor's to keep clear.
    void anchorAgainstEdges_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("edges");
        QTest::addColumn<QMargins>("margins");
        // A 400 × 700 panel throughout.
        const int top = Qt::TopEdge | Qt::LeftEdge;
        const int bottom = Qt::BottomEdge | Qt::LeftEdge;
        QTest::newRow("top bar, a click at the right")
            << QRect(1262, 14, 1, 1) << QRect(0, 0, 1280, 800) << top << QMargins(863, 4, 0, 0);
        QTest::newRow("bottom bar, a click at the right")
            << QRect(1850, 1060, 1, 1) << QRect(0, 0, 1920, 1080) << bottom << QMargins(1451, 0, 0, 4);
        QTest::newRow("top bar, a click at the far left")
            << QRect(10, 10, 1, 1) << QRect(0, 0, 1920, 1080) << top << QMargins(0, 4, 0, 0);
        QTest::newRow("second screen to the right, a click at its right")
            << QRect(3830, 12, 1, 1) << QRect(1920, 0, 1920, 1080) << top << QMargins(1511, 4, 0, 0);
        QTest::newRow("a screen narrower than the panel")
            << QRect(300, 4, 1, 1) << QRect(0, 0, 360, 600) << top << QMargins(0, 4, 0, 0);
    }
    void anchorAgainstEdges() {
        QFETCH(QRect, anchor);
        QFETCH(QRect, screen);
        QFETCH(int, edges);
        QFETCH(QMargins, margins);
        const PopupPlacement::EdgeAnchor held =
            PopupPlacement::anchorAgainstEdges(anchor, QSize(400, 700), screen);
        QCOMPARE(held, (PopupPlacement::EdgeAnchor{.edges = Qt::Edges(edges), .margins = margins}));
    }
};

QTEST_GUILESS_MAIN(TestPopupPlacement)
#include "tst_PopupPlacement.moc"
