/*
 * Paints directly into each PictureBox's persistent surface image, with colours carried as 32-bit
 * values that component and colourOf unpack. dibuja draws the raised border, then grey shadow
 * strips along the bottom and right, then paints the two corners the shadow leaves bare in the
 * colours behind the control. The press animation shows the light-blue border with repaint, waits
 * in Pause while events keep being handled, and then restores the raised border with update.
 */
#include "window/DrawnLook.h"

#include <cmath>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace zelvo {
namespace {

constexpr std::int32_t kLightBlue = rgb(145, 182, 255);
constexpr std::int32_t kWhite = rgb(255, 255, 255);
// -1, which colourOf draws as white, so the raised frame's top edge matches its white left edge.
constexpr std::int32_t kTopEdge = -1;
constexpr std::int32_t kBlack = 0;

// The value is read as unsigned before shifting, so sign bits never leak in; component(rgb(145,
// 182, 255), 8) gives 182.
int component(std::int32_t value, int shift) {
    return static_cast<int>((static_cast<std::uint32_t>(value) >> shift) & 255u);
}

// The four lines of the face's border, in the colours given.
void drawBorder(PictureBox& box, std::int32_t left, std::int32_t top, std::int32_t bottom,
                std::int32_t right) {
    QImage& s = box.surface();
    const double w = box.width();
    const double h = box.height();
    // drawLine leaves out the end point, so on a box 53 pixels high the left edge covers rows 0 to
    // 48 and the right edge rows 0 to 49.
    drawLine(s, 0, 0, 0, h - 4, left);
    drawLine(s, 0, 0, w - 4, 0, top);
    drawLine(s, 0, h - 4, w - 4, h - 4, bottom);
    drawLine(s, w - 4, 0, w - 4, h - 3, right);
}

void drawLightBlueBorder(PictureBox& box) {
    drawBorder(box, kLightBlue, kLightBlue, kLightBlue, kLightBlue);
}

void drawRaisedBorder(PictureBox& box) { drawBorder(box, kWhite, kTopEdge, kBlack, kBlack); }

}  // namespace

QColor colourOf(std::int32_t value) {
    if (value == -1) return QColor(255, 255, 255);
    return QColor(component(value, 0), component(value, 8), component(value, 16));
}

QFont arialPixels(int pixels, bool bold) {
    QFont font("Arial");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void drawLine(QImage& surface, double x1, double y1, double x2, double y2, std::int32_t colour) {
    const int ax = static_cast<int>(std::lround(x1));
    const int ay = static_cast<int>(std::lround(y1));
    const int bx = static_cast<int>(std::lround(x2));
    const int by = static_cast<int>(std::lround(y2));
    // dx and dy are each -1, 0 or 1; a line whose two ends round to the same pixel draws nothing.
    const int dx = (bx > ax) - (bx < ax);
    const int dy = (by > ay) - (by < ay);
    const QRgb pixel = colourOf(colour).rgb();
    for (int x = ax, y = ay; x != bx || y != by; x += dx, y += dy) {
        if (surface.rect().contains(x, y)) surface.setPixel(x, y, pixel);
        // A line whose ends differ in both x and y gets only its first pixel.
        if (dx != 0 && dy != 0) break;  // only straight lines are drawn here
    }
}

void FadeBox(QImage& surface, std::int32_t colStart, std::int32_t colEnd) {
    // Single precision and round-half-to-even, so the bands fall where they always have.
    const float height = static_cast<float>(surface.height());
    // lrint rounds to nearest, halves to even. With a height of 135 a band is 2.109375 rows, so
    // band 0 fills rows 0 to 1 and band 1 fills rows 2 to 3.
    const float band = height / 64.0f;
    float current[3];
    float step[3];
    for (int c = 0; c < 3; ++c) {
        current[c] = static_cast<float>(component(colStart, 8 * c));
        // Going from 255 to 104, the step is 151/64 = 2.359375, so band 63 is drawn at 255 - 63 ×
        // 2.359375, which rounds to 106.
        step[c] = (current[c] - static_cast<float>(component(colEnd, 8 * c))) / 64.0f;
    }
    const int right = static_cast<int>(std::lrint(static_cast<float>(surface.width())));
    float sum = 0.0f;
    int top = 0;
    int bottom = static_cast<int>(std::lrint(band));
    for (int k = 0; k < 64; ++k) {
        const QColor colour(static_cast<int>(std::lrint(current[0])),
                            static_cast<int>(std::lrint(current[1])),
                            static_cast<int>(std::lrint(current[2])));
        const QRgb pixel = colour.rgb();
        // Rounded band edges can pass the surface, so rows are clamped to it.
        for (int y = std::max(top, 0); y < std::min(bottom, surface.height()); ++y) {
            for (int x = 0; x < std::min(right, surface.width()); ++x) surface.setPixel(x, y, pixel);
        }
        for (int c = 0; c < 3; ++c) current[c] -= step[c];
        sum += band;
        top = static_cast<int>(std::lrint(sum));
        bottom = static_cast<int>(std::lrint(sum + band));
    }
}

void dibuja(PictureBox& ctl, std::int32_t colorArriba, std::int32_t colorAbajo) {
    QImage& s = ctl.surface();
    const double w = ctl.width();
    const double h = ctl.height();
    drawRaisedBorder(ctl);
    drawLine(s, 5, h - 3, w - 2, h - 3, rgb(128, 128, 128));
    drawLine(s, 5, h - 2, w - 2, h - 2, rgb(160, 160, 160));
    drawLine(s, 5, h - 1, w - 1, h - 1, rgb(192, 192, 192));
    drawLine(s, w - 3, 5, w - 3, h - 3, rgb(128, 128, 128));
    drawLine(s, w - 2, 5, w - 2, h - 1, rgb(160, 160, 160));
    drawLine(s, w - 1, 5, w - 1, h, rgb(192, 192, 192));
    // -20/3 rounds to -7; the three bottom lines run from x = 4 leftward and are clipped at 0, so
    // colorAbajo covers columns 0 to 4 under the shadow, which starts at x = 5.
    const double farLeft = -20.0 / 3.0;
    drawLine(s, 4, h - 3, farLeft, h - 3, colorAbajo);
    drawLine(s, 4, h - 2, farLeft, h - 2, colorAbajo);
    drawLine(s, 4, h - 1, farLeft, h - 1, colorAbajo);
    drawLine(s, w - 3, 0, w - 3, 5, colorArriba);
    drawLine(s, w - 2, 0, w - 2, 5, colorArriba);
    // 16/3 rounds to 5, so all three right columns get colorArriba on rows 0 to 4, above the
    // shadow, which starts at y = 5.
    drawLine(s, w - 1, 0, w - 1, 16.0 / 3.0, colorArriba);
    ctl.update();
}

void push_ini(PictureBox& qcaja) {
    drawLightBlueBorder(qcaja);
    // repaint paints at once, so the light-blue border is on screen for the whole pause.
    qcaja.repaint();
    Pause(200);
}

void push_Fin(PictureBox& qcaja) {
    drawRaisedBorder(qcaja);
    qcaja.update();
}

void pushbutton(PictureBox& qcaja) {
    drawLightBlueBorder(qcaja);
    qcaja.repaint();
    Pause(170);
    push_Fin(qcaja);
}

void Pause(double ms) {
    QElapsedTimer clock;
    clock.start();
    // A timer at the deadline wakes the wait below even when no other event arrives.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    while (static_cast<double>(clock.elapsed()) < ms) {
        if (!deadline.isActive()) {
            const double left = ms - static_cast<double>(clock.elapsed());
            // The timer is restarted only after it has fired. ceil and the 1 ms floor stop it from
            // firing before the deadline.
            deadline.start(std::max(1, static_cast<int>(std::ceil(left))));
        }
        // This waits until an event arrives, and the deadline timer makes sure one does; clicks
        // and other events are handled during the pause.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace zelvo
