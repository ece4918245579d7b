// The window at a device pixel ratio of 2 (QT_SCALE_FACTOR=2 unless the caller set a scale):
// every caption shows whole, and the progress boxes' sunken frames are painted all round,
// both rings of two device pixels each, with nothing of the background left between them.
#include <cmath>

#include <QFontMetricsF>
#include <QLabel>

#include "engine/draw_progress.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;

Q_DECLARE_METATYPE(zelvo::ProgressBox)

namespace {

// The widget as a screen at its ratio shows it, drawn over white: what it leaves unpainted
// stays white.
QImage renderOverWhite(QWidget& widget, qreal ratio) {
    QImage image(widget.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

bool isNavyInk(QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 60; }

}  // namespace

class DoubleScaleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyCaptionShowsWhole();
    void generarCrcIsNotCutAtItsEdge();
    void progressFrameIsPaintedAllRound_data();
    void progressFrameIsPaintedAllRound();
};

void DoubleScaleTest::initTestCase() {
    FrmMain frm;
    if (frm.devicePixelRatioF() < 2.0) QSKIP("the screen's device pixel ratio is below 2");
}

// Ink of every caption ends inside its label, so none is clipped on the right.
void DoubleScaleTest::everyCaptionShowsWhole() {
    FrmMain frm;
    for (const QLabel* label : frm.findChildren<QLabel*>()) {
        const QString text = label->text().trimmed();
        if (text.isEmpty() || label->wordWrap()) continue;
        const QFontMetricsF metrics(label->font(), label);
        const qreal inkRight = metrics.tightBoundingRect(text).right();
        QVERIFY2(std::ceil(inkRight) <= label->width(),
                 qPrintable(label->objectName() + ": \"" + text + "\" needs " +
                            QString::number(inkRight) + " of " +
                            QString::number(label->width())));
    }
}

// What the screen shows: the last device column of the caption holds no ink of the final "C".
void DoubleScaleTest::generarCrcIsNotCutAtItsEdge() {
    FrmMain frm;
    QLabel* caption = frm.Fra_cortar->Label_7;
    QCOMPARE(caption->text(), QString("Generar CRC"));
    const QImage image = renderOverWhite(*caption, frm.devicePixelRatioF());
    int inkInLastColumns = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() - 2; x < image.width(); ++x)
            if (isNavyInk(image.pixel(x, y))) ++inkInLastColumns;
    QCOMPARE(inkInLastColumns, 0);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isNavyInk(image.pixel(x, y))) ++ink;
    QVERIFY(ink > 100);
}

void DoubleScaleTest::progressFrameIsPaintedAllRound_data() {
    QTest::addColumn<ProgressBox>("box");
    QTest::newRow("split") << ProgressBox::split;
    QTest::newRow("join") << ProgressBox::join;
}

// Each ring of the sunken border (dark over light outside, shadow over midlight inside) covers
// its two device pixels on all four sides, and the full bar inside leaves no white.
void DoubleScaleTest::progressFrameIsPaintedAllRound() {
    QFETCH(ProgressBox, box);
    FrmMain frm;
    DrawProgress(frm.services(), 100, box);
    PictureBox* target =
        box == ProgressBox::split ? frm.Fra_cortar->picProgress : frm.Fra_pegar->barra;
    const qreal ratio = frm.devicePixelRatioF();
    const QImage image = renderOverWhite(*target, ratio);
    const QPalette palette = target->palette();
    const QRgb dark = palette.dark().color().rgb();
    const QRgb light = palette.light().color().rgb();
    const QRgb shadow = palette.shadow().color().rgb();
    const QRgb midlight = palette.midlight().color().rgb();
    const int ring = static_cast<int>(ratio);
    const int w = image.width();
    const int h = image.height();
    for (int d = 0; d < ring; ++d) {
        for (int x = 2 * ring; x < w - 2 * ring; ++x) {
            QCOMPARE(image.pixel(x, d), dark);
            QCOMPARE(image.pixel(x, ring + d), shadow);
            QCOMPARE(image.pixel(x, h - 1 - d), light);
            QCOMPARE(image.pixel(x, h - 1 - ring - d), midlight);
        }
        for (int y = 2 * ring; y < h - 2 * ring; ++y) {
            QCOMPARE(image.pixel(d, y), dark);
            QCOMPARE(image.pixel(ring + d, y), shadow);
            QCOMPARE(image.pixel(w - 1 - d, y), light);
            QCOMPARE(image.pixel(w - 1 - ring - d, y), midlight);
        }
    }
    for (int y = 2 * ring; y < h - 2 * ring; ++y)
        for (int x = 2 * ring; x < w - 2 * ring; ++x)
            QVERIFY2(image.pixel(x, y) != qRgb(255, 255, 255),
                     qPrintable(QString("white at %1,%2").arg(x).arg(y)));
}

int main(int argc, char** argv) {
    zelvo::test::prepareQtTestEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    DoubleScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_double_scale.moc"
