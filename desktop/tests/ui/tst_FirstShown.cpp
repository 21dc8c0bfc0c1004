// What waits until Kestrin is on screen: run once, when the first window shows or a tray host shows the
// icon, and no later than its bound.

#include <corvane/windows/FirstShown.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;

class TestFirstShown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What waits for Kestrin to be on screen runs once, as soon as a window of its shows or a tray host
    // says it shows the icon, and after the bound when nothing shows; a hidden window does not count.
    void whatWaitsForKestrinToShowRunsOnceWhenItShows_data() {
        QTest::addColumn<QString>("shows");
        QTest::addColumn<bool>("beforeTheBound");
        QTest::newRow("a window") << u"window"_s << true;
        QTest::newRow("an icon a host draws") << u"host"_s << true;
        QTest::newRow("a window made but never shown") << u"hidden"_s << false;
        QTest::newRow("nothing") << QString() << false;
    }
    void whatWaitsForKestrinToShowRunsOnceWhenItShows() {
        QFETCH(QString, shows);
        QFETCH(bool, beforeTheBound);
        constexpr std::chrono::milliseconds bound{1500};
        int runs = 0;
        QElapsedTimer waited;
        waited.start();
        FirstShown first(bound, [&] { ++runs; });
        QCOMPARE(runs, 0); // never while it is being made
        QWidget window;
        window.resize(120, 80);
        if (shows == u"window"_s)
            window.show();
        else if (shows == u"host"_s)
            first.shown();
        else if (shows == u"hidden"_s)
            window.winId(); // a native window, not mapped
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 3000);
        // Half the bound: a coarse timer may fire a little early.
        QCOMPARE(waited.elapsed() < bound.count() / 2, beforeTheBound);
        QVERIFY(first.hasFired());
        // Later windows and later word from the host call nothing again.
        QWidget later;
        later.show();
        first.shown();
        QTest::qWait(200);
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(TestFirstShown)
#include "tst_FirstShown.moc"
