// How DrawProgress looks in the panels' progress boxes: black box, bar of yellow-to-red strips
// to p x 2.71 pixels, the percentage in white up to 4 and in black from 5.
#include "engine/draw_progress.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;

Q_DECLARE_METATYPE(zelvo::ProgressBox)

namespace {

bool isBar(QRgb pixel) { return qRed(pixel) == 255 && qBlue(pixel) == 0; }
bool isBlack(QRgb pixel) { return pixel == qRgb(0, 0, 0); }

// Text pixels: white ones stand out on black (the bar has no blue); dark ones on the bar.
int whiteTextPixels(const QImage& image, int right) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 3; x < right; ++x)
            if (qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) > 200) ++count;
    return count;
}

int darkPixelsOnBar(const QImage& image, int right) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 3; x < right; ++x)
            if (qRed(image.pixel(x, y)) < 100) ++count;
    return count;
}

}  // namespace

class ProgressDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void drawsBarAndText_data();
    void drawsBarAndText();
    void barIsAVerticalGradientFromYellowToRed();
    void eachDrawingStartsFromABlackBox();
    void theShownPercentageIsNotDrawnAgain();
};

void ProgressDrawingTest::drawsBarAndText_data() {
    QTest::addColumn<ProgressBox>("box");
    QTest::addColumn<int>("percentage");
    QTest::addColumn<int>("barEnd");  // first column without bar; 0: no bar
    QTest::addColumn<bool>("whiteText");
    QTest::newRow("0 %") << ProgressBox::split << 0 << 0 << true;
    QTest::newRow("4 %: white text") << ProgressBox::join << 4 << 11 << true;
    QTest::newRow("5 %: black text") << ProgressBox::split << 5 << 14 << false;
    QTest::newRow("50 %") << ProgressBox::join << 50 << 136 << false;
    QTest::newRow("100 % fills the box") << ProgressBox::split << 100 << 270 << false;
    QTest::newRow("150 % drawn as 100") << ProgressBox::join << 150 << 270 << false;
    QTest::newRow("-3 %: no bar") << ProgressBox::split << -3 << 0 << true;
}

void ProgressDrawingTest::drawsBarAndText() {
    QFETCH(ProgressBox, box);
    QFETCH(int, percentage);
    QFETCH(int, barEnd);
    QFETCH(bool, whiteText);
    FrmMain frm;
    DrawProgress(frm.services(), static_cast<std::int16_t>(percentage), box);

    PictureBox* target = box == ProgressBox::split ? frm.Fra_cortar->picProgress
                                                         : frm.Fra_pegar->barra;
    const QImage image = target->surface();
    QCOMPARE(image.size(), QSize(270, 13));  // inside the sunken border
    const int bottom = image.height() - 1;
    if (barEnd > 0) {
        QVERIFY(isBar(image.pixel(0, bottom)));
        QVERIFY(isBar(image.pixel(barEnd - 1, bottom)));
        if (barEnd < image.width()) QVERIFY(isBlack(image.pixel(barEnd, bottom)));
    } else {
        QVERIFY(isBlack(image.pixel(0, bottom)));
        QVERIFY(isBlack(image.pixel(1, 5)));
    }
    const int textRight = 40;
    if (whiteText) {
        QVERIFY(whiteTextPixels(image, textRight) > 0);
    } else {
        QCOMPARE(whiteTextPixels(image, textRight), 0);
        QVERIFY(darkPixelsOnBar(image, std::min(barEnd, textRight)) > 0);
    }
    // Right of the text and of the bar the box stays black.
    if (barEnd < 200) QVERIFY(isBlack(image.pixel(220, 6)));
}

void ProgressDrawingTest::barIsAVerticalGradientFromYellowToRed() {
    FrmMain frm;
    std::int16_t value = 100;
    DrawProgress(frm.services(), value, ProgressBox::split);
    const QImage image = frm.Fra_cortar->picProgress->surface();
    const int column = 260;  // beyond the text
    QVERIFY(qGreen(image.pixel(column, 0)) > 200);
    QCOMPARE(image.pixel(column, image.height() - 1), qRgb(255, 0, 0));
    for (int y = 1; y < image.height(); ++y) {
        QVERIFY(isBar(image.pixel(column, y)));
        QVERIFY(qGreen(image.pixel(column, y)) < qGreen(image.pixel(column, y - 1)));
    }
}

void ProgressDrawingTest::eachDrawingStartsFromABlackBox() {
    FrmMain frm;
    std::int16_t full = 100;
    DrawProgress(frm.services(), full, ProgressBox::join);
    std::int16_t empty = 0;
    DrawProgress(frm.services(), empty, ProgressBox::join);
    const QImage image = frm.Fra_pegar->barra->surface();
    for (int x = 0; x < image.width(); x += 7) QVERIFY(isBlack(image.pixel(x, image.height() - 1)));
}

// The engines report every chunk, many per percent: a percentage the box already shows is not
// drawn again, but a new one is, and so is one that anything else has drawn over since.
void ProgressDrawingTest::theShownPercentageIsNotDrawnAgain() {
    FrmMain frm;
    PictureBox* box = frm.Fra_cortar->picProgress;
    const int bottom = box->surface().height() - 1;
    struct Step { int percentage; bool clearFirst; bool drawn; int barEnd; };
    for (Step step : {Step{40, false, true, 108}, Step{40, false, false, 108}, Step{41, false, true, 111},
                      Step{41, false, false, 111}, Step{41, true, true, 111}, Step{0, false, true, 0}}) {
        if (step.clearFirst) box->clearSurface();
        const qint64 before = box->surface().cacheKey();
        std::int16_t value = static_cast<std::int16_t>(step.percentage);
        DrawProgress(frm.services(), value, ProgressBox::split);
        QCOMPARE(box->surface().cacheKey() != before, step.drawn);
        const QImage image = box->surface();
        if (step.barEnd > 0) QVERIFY(isBar(image.pixel(step.barEnd - 1, bottom)));
        QVERIFY(isBlack(image.pixel(step.barEnd, bottom)));
    }
}

ZELVO_QT_TEST_MAIN(ProgressDrawingTest)
#include "test_progress_drawing.moc"
