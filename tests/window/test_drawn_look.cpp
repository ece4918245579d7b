// The drawn look: the gradient's bands, the raised frame's sixteen lines, the frames drawn by
// Timer_pinta 300 ms after the set-up, the press animation and the pause it uses, and the focus
// mark drawn over a face, never into its surface.
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

#include "window/DestinationPanel.h"
#include "window/DrawnLook.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;

namespace {

// Face colour that each PictureBox here is built with; a pixel that still holds it was not drawn
// over.
const QColor kTile(0, 109, 170);
// The one colour the press animation is expected to show on the frame's edges while pushbutton
// runs.
const QColor kLightBlue(145, 182, 255);

QColor at(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

}  // namespace

class DrawnLookTest : public QObject {
    Q_OBJECT
private slots:
    void fadeBoxPaintsSixtyFourBandsOverEveryRow();
    void fadeBoxBandColours_data();
    void fadeBoxBandColours();
    void dibujaDrawsFrameAndShadow_data();
    void dibujaDrawsFrameAndShadow();
    void framesAppearAbout300msAfterSetUpAndOnlyThen();
    void pushbuttonShowsLightBlueThenRaisedBorder();
    void focusMarkIsDrawnOverTheFaceOnly();
    void pauseWaitsItsTimeWhileHandlingEvents();
    void pauseOfZeroOrLessReturnsAtOnce();
};

// The surface is filled with magenta first, so a row that FadeBox leaves unpainted still reads
// magenta. Each of the 135 rows must then be one colour across all 311 columns, green must never
// rise going down, and the rows together must hold exactly 64 colours.
void DrawnLookTest::fadeBoxPaintsSixtyFourBandsOverEveryRow() {
    QImage surface(311, 135, QImage::Format_RGB32);
    surface.fill(Qt::magenta);
    FadeBox(surface, rgb(255, 255, 0), rgb(255, 104, 0));
    QSet<QRgb> bands;
    for (int y = 0; y < surface.height(); ++y) {
        const QRgb rowColour = surface.pixel(0, y);
        QVERIFY2(rowColour != QColor(Qt::magenta).rgb(), qPrintable(QString("row %1").arg(y)));
        for (int x = 1; x < surface.width(); ++x) QCOMPARE(surface.pixel(x, y), rowColour);
        // The test asks for no rise rather than a strict drop, because each band is two or three
        // rows high and repeats its colour.
        if (y > 0) QVERIFY(qGreen(rowColour) <= qGreen(surface.pixel(0, y - 1)));
        bands.insert(rowColour);
    }
    QCOMPARE(bands.size(), 64);
}

void DrawnLookTest::fadeBoxBandColours_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QColor>("colour");
    // Bands are 135 / 64 = 2.109375 rows high; band k is 255 - k x 2.359375 green.
    QTest::newRow("top band, first row") << 0 << QColor(255, 255, 0);
    QTest::newRow("top band, second row") << 1 << QColor(255, 255, 0);
    QTest::newRow("second band") << 2 << QColor(255, 253, 0);
    // Row 68 lies in band 32, which starts at 32 × 2.109375 = 67.5. Its green is 255 − 32 ×
    // 2.359375 = 179.5, and the expected 180 is the even neighbour.
    QTest::newRow("middle band 32 (179.5 rounds to even)") << 68 << QColor(255, 180, 0);
    // Band 63 is the last one: 255 − 63 × 2.359375 = 106.36, which gives 106. Both final rows stay
    // in it rather than reaching the end colour 104.
    QTest::newRow("bottom band, first row") << 133 << QColor(255, 106, 0);
    QTest::newRow("bottom band, last row") << 134 << QColor(255, 106, 0);
}

void DrawnLookTest::fadeBoxBandColours() {
    QFETCH(int, row);
    QFETCH(QColor, colour);
    // No fill is needed here: the test above shows that FadeBox writes every row, and the pixel
    // read sits mid-width at column 155.
    QImage surface(311, 135, QImage::Format_RGB32);
    FadeBox(surface, rgb(255, 255, 0), rgb(255, 104, 0));
    QCOMPARE(at(surface, 155, row), colour);
}

void DrawnLookTest::dibujaDrawsFrameAndShadow_data() {
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");
    // A 91 x 53 tile: face inside (0..87, 0..49), shadow in the last three rows and columns.
    QTest::newRow("left edge") << QPoint(0, 20) << QColor(255, 255, 255);
    QTest::newRow("top edge") << QPoint(40, 0) << QColor(255, 255, 255);
    QTest::newRow("bottom edge") << QPoint(40, 49) << QColor(0, 0, 0);
    QTest::newRow("right edge") << QPoint(87, 20) << QColor(0, 0, 0);
    QTest::newRow("face") << QPoint(40, 20) << kTile;
    QTest::newRow("bottom shadow inner") << QPoint(40, 50) << QColor(128, 128, 128);
    QTest::newRow("bottom shadow middle") << QPoint(40, 51) << QColor(160, 160, 160);
    QTest::newRow("bottom shadow outer") << QPoint(40, 52) << QColor(192, 192, 192);
    QTest::newRow("right shadow inner") << QPoint(88, 20) << QColor(128, 128, 128);
    QTest::newRow("right shadow middle") << QPoint(89, 20) << QColor(160, 160, 160);
    QTest::newRow("right shadow outer") << QPoint(90, 20) << QColor(192, 192, 192);
    QTest::newRow("shadow corner") << QPoint(90, 52) << QColor(192, 192, 192);
    // The shadow starts five pixels in from the tile's left and top. The gaps beside it show the
    // colours passed to dibuja: the second below the tile, the first to its right.
    QTest::newRow("below, left of shadow") << QPoint(2, 51) << QColor(255, 184, 0);
    QTest::newRow("last pixel left of shadow") << QPoint(4, 52) << QColor(255, 184, 0);
    QTest::newRow("shadow starts at 5") << QPoint(5, 52) << QColor(192, 192, 192);
    QTest::newRow("right, above shadow") << QPoint(89, 2) << QColor(255, 224, 0);
    QTest::newRow("outer column above shadow") << QPoint(90, 4) << QColor(255, 224, 0);
    QTest::newRow("right shadow starts at 5") << QPoint(90, 5) << QColor(192, 192, 192);
}

void DrawnLookTest::dibujaDrawsFrameAndShadow() {
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    PictureBox tile(kTile);
    tile.resize(91, 53);
    dibuja(tile, rgb(255, 224, 0), rgb(255, 184, 0));
    QCOMPARE(at(tile.surface(), pixel.x(), pixel.y()), colour);
}

// After setUp nothing is framed until Timer_pinta fires. caja1's left edge keeps the face colour,
// then must turn white within five seconds but not before 250 ms, which leaves 50 ms of slack
// below the 300 ms interval.
void DrawnLookTest::framesAppearAbout300msAfterSetUpAndOnlyThen() {
    FrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QElapsedTimer clock;
    frm.setUp();
    clock.start();
    QVERIFY(frm.Timer_pinta->isActive());
    QCOMPARE(frm.Timer_pinta->interval(), 300);
    QCOMPARE(at(frm.caja1->surface(), 0, 20), kTile);

    QVERIFY(QTest::qWaitFor([&] { return at(frm.caja1->surface(), 0, 20) == Qt::white; }, 5000));
    QVERIFY(clock.elapsed() >= 250);
    // The timer is inactive once it has fired, so the frames are drawn a single time rather than
    // every 300 ms.
    QVERIFY(!frm.Timer_pinta->isActive());
    const QList<PictureBox*> framed{frm.caja1, frm.caja2, frm.caja3,
                                    frm.Fra_pegar->pegar, frm.Fra_pegar->b_Xcancelar2,
                                    frm.Fra_cortar->lblInitialize, frm.Fra_cortar->b_Xcancelar,
                                    frm.Fra_destino->btn_select, frm.Fra_destino->cmdHecho};
    // In each framed box, column 0 is the white left edge and column width − 4 is the black right
    // edge. For the 91-wide tile that is 91 − 4 = 87.
    for (PictureBox* box : framed) {
        QCOMPARE(at(box->surface(), 0, 10), QColor(Qt::white));
        QCOMPARE(at(box->surface(), box->width() - 4, 10), QColor(Qt::black));
    }
    // The buttons on the panels sit on the window background; the tiles on the gradient.
    PictureBox* start = frm.Fra_cortar->lblInitialize;
    // Column 2 lies left of where the shadow starts, so the last row shows the background colour
    // given to dibuja for this panel button. caja3's pixel at (2, 23) shows the gradient orange
    // instead.
    QCOMPARE(at(start->surface(), 2, start->height() - 1), QColor(192, 208, 240));
    QCOMPARE(at(frm.caja3->surface(), 2, 23), QColor(255, 144, 0));
}

// Both gap colours are the window background. Every 20 ms the sampler records the left edge and
// the bottom edge, which can only happen while pushbutton keeps handling events.
void DrawnLookTest::pushbuttonShowsLightBlueThenRaisedBorder() {
    PictureBox button(kTile);
    button.resize(116, 26);
    dibuja(button, rgb(192, 208, 240), rgb(192, 208, 240));
    button.show();
    QList<QColor> seenDuring;
    QTimer sampler;
    sampler.setInterval(20);
    connect(&sampler, &QTimer::timeout, [&] {
        seenDuring << at(button.surface(), 0, 10) << at(button.surface(), 50, 22);
    });
    sampler.start();
    pushbutton(button);
    sampler.stop();
    QVERIFY(!seenDuring.isEmpty());
    // Every sample is light blue, so the edges stay covered for the whole press; the raised border
    // returns only after pushbutton ends.
    for (const QColor& colour : seenDuring) QCOMPARE(colour, kLightBlue);
    QCOMPARE(at(button.surface(), 0, 10), QColor(Qt::white));
    QCOMPARE(at(button.surface(), 50, 0), QColor(Qt::white));
    // At 116 × 26 the face spans columns 0..112 and rows 0..22, so row 22 and column 112 are the
    // black edges and row 24 is the middle shadow row.
    QCOMPARE(at(button.surface(), 50, 22), QColor(Qt::black));
    QCOMPARE(at(button.surface(), 112, 10), QColor(Qt::black));
    // The shadow is not part of the animation.
    QCOMPARE(at(button.surface(), 50, 24), QColor(160, 160, 160));
}

// The dotted white line runs inside the raised border while the button has the focus; the
// surface, which the frames and the press animation draw on, never holds it.
void DrawnLookTest::focusMarkIsDrawnOverTheFaceOnly() {
    FrmMain frm;
    frm.show();
    frm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    PictureBox* tile = frm.caja1;
    dibuja(*tile, rgb(255, 224, 0), rgb(255, 184, 0));
    // copy() takes a deep snapshot, so the final comparison cannot see the surface change
    // underneath it.
    const QImage surfaceBefore = tile->surface().copy();
    // Counts white pixels on one row across columns 4 to 79, which lie inside the white left edge;
    // row 3 lies below the white top edge.
    auto whiteOnRow = [](const QImage& shown, int y) {
        int white = 0;
        for (int x = 4; x < 80; ++x) white += QColor(shown.pixel(x, y)) == QColor(Qt::white);
        return white;
    };
    frm.caja2->setFocus();
    QCOMPARE(whiteOnRow(tile->grab().toImage(), 3), 0);
    tile->setFocus();
    const QImage focused = tile->grab().toImage();
    // More than 20 and fewer than 60 of the 76 pixels are white: the mark is present, but with
    // gaps.
    QVERIFY(whiteOnRow(focused, 3) > 20);
    QVERIFY(whiteOnRow(focused, 3) < 60);  // dotted, not solid
    QCOMPARE(at(focused, 40, 5), kTile);
    // The surface equals its snapshot, so the mark exists only in what the widget paints, as grab
    // shows it.
    QCOMPARE(tile->surface(), surfaceBefore);
    frm.caja2->setFocus();
    QCOMPARE(whiteOnRow(tile->grab().toImage(), 3), 0);
}

void DrawnLookTest::pauseWaitsItsTimeWhileHandlingEvents() {
    bool handled = false;
    // A zero-delay timer runs only once the event loop is entered, so handled becomes true only if
    // Pause processes events.
    QTimer::singleShot(0, [&] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    Pause(120);
    QVERIFY(clock.elapsed() >= 120);
    QVERIFY(handled);
}

void DrawnLookTest::pauseOfZeroOrLessReturnsAtOnce() {
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    // Both calls return without entering the event loop, so the zero-delay timer has still not run
    // when the check is made.
    Pause(0);
    Pause(-5);
    QVERIFY(!handled);
}

ZELVO_QT_TEST_MAIN(DrawnLookTest)
#include "test_drawn_look.moc"
