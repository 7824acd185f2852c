/*
 * Draws the program's icons with QPainter at run time. Most toolbar icons go through draw, which
 * runs a painting callable on a 48-pixel transparent pixmap. Shared helpers draw a floppy disk, a
 * lined page and a telephone handset in that 48-unit space, and the icons add arrows or crosses on
 * top. appIconImage scales the painter so that the same floppy drawing renders at any size, and
 * appIcon gathers several sizes. portLamp draws directly at the size it is given.
 */
#include "Icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace icons {
namespace {
// All hard-coded coordinates in this file are in this 48-unit square.
constexpr int kSize = 48; // drawn large, scaled down by QIcon

// Paint is any callable taking a QPainter&; antialiasing is already on when it runs.
template <typename Paint> QIcon draw(Paint paint) {
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return QIcon(pm);
}

// Every measure is a fraction of r, so any rectangle works. The top-right corner is cut by 15% of
// each side, a grey shutter covers the top 32%, and a white label sits in the lower part. For
// example, with r = (4,4,40,40) the cut runs from x 38 to y 10.
void floppy(QPainter& p, const QRectF& r, const QColor& body) {
    p.setPen(QPen(QColor(30, 30, 40), 2));
    p.setBrush(body);
    QPainterPath outline;
    outline.moveTo(r.topLeft());
    outline.lineTo(r.right() - r.width() * 0.15, r.top());
    outline.lineTo(r.right(), r.top() + r.height() * 0.15);
    outline.lineTo(r.bottomRight());
    outline.lineTo(r.bottomLeft());
    outline.closeSubpath();
    p.drawPath(outline);
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.45, r.height() * 0.32));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.55, r.width() * 0.7,
                      r.height() * 0.4));
}

// The page spans x 10–36 and y 5–41, with rules at y 13, 19, 25 and 31; the next step, 37, exceeds
// 33. The log icons draw their marks over its lower right.
void page(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 5, 26, 36));
    p.setPen(QPen(QColor(120, 120, 120), 2));
    for (int y = 13; y <= 33; y += 6)
        p.drawLine(15, y, 31, y);
}

// Rotates about the canvas centre (24,24); save and restore keep the rotation from leaking into
// later drawing.
void handset(QPainter& p, const QColor& colour, double angle) {
    p.save();
    p.translate(24, 24);
    p.rotate(angle);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(-18, -6, 36, 10), 5, 5);
    p.drawRoundedRect(QRectF(-20, -2, 12, 12), 3, 3);
    p.drawRoundedRect(QRectF(8, -2, 12, 12), 3, 3);
    p.restore();
}
} // namespace

QImage appIconImage(int size) {
    // Premultiplied ARGB filled with transparent, so everything outside the floppy stays
    // see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 48-unit drawing onto size pixels. For size 16 the factor is 1/3, so the floppy at
    // (4,4,40,40) lands at about (1.3,1.3,13.3,13.3).
    p.scale(size / double(kSize), size / double(kSize));
    floppy(p, QRectF(4, 4, 40, 40), QColor(40, 90, 170));
    return image;
}

QIcon appIcon() {
    // Drawn at the sizes a window's title bar and task switcher show, so that it stays
    // crisp. Larger ones come from the icon theme: every size here travels to the
    // window system each time a window is shown.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(appIconImage(size)));
    return icon;
}

QIcon openLog() {
    return draw([](QPainter& p) {
        page(p);
        // A green upward arrow over the page's lower right.
        p.setPen(QPen(QColor(0, 140, 0), 4));
        p.drawLine(34, 42, 34, 26);
        p.drawLine(34, 26, 28, 32);
        p.drawLine(34, 26, 40, 32);
    });
}

QIcon closeLog() {
    return draw([](QPainter& p) {
        page(p);
        p.setPen(QPen(QColor(190, 0, 0), 4));
        p.drawLine(28, 28, 42, 42);
        p.drawLine(42, 28, 28, 42);
    });
}

QIcon dial() {
    // Hang-up uses 160 degrees, 180 away from dial's -20, so its handset is the dial handset
    // turned over and in red.
    return draw([](QPainter& p) { handset(p, QColor(0, 130, 0), -20); });
}

QIcon hangUp() {
    return draw([](QPainter& p) { handset(p, QColor(190, 0, 0), 160); });
}

QIcon properties() {
    return draw([](QPainter& p) {
        p.translate(24, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 100));
        // Each tooth is drawn at the top and the painter is then turned 45 degrees; eight turns
        // make 360, so the circles that follow are unaffected.
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-4, -21, 8, 10));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 14, 14);
        p.setBrush(QColor(230, 230, 235));
        p.drawEllipse(QPointF(0, 0), 6, 6);
    });
}

QIcon sendFile() {
    return draw([](QPainter& p) {
        // The disk is shifted left and down to leave the top right free for the arrow.
        floppy(p, QRectF(3, 10, 30, 32), QColor(40, 90, 170));
        p.setPen(QPen(QColor(0, 140, 0), 4));
        p.drawLine(28, 16, 44, 16);
        p.drawLine(44, 16, 38, 10);
        p.drawLine(44, 16, 38, 22);
    });
}

QPixmap portLamp(bool connected, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = connected ? QColor(0, 190, 0) : QColor(210, 0, 0);
    // The highlight centre sits at 35% of size from the top left with a radius of 60%, running
    // from a lighter centre to a darker rim.
    QRadialGradient g(QPointF(size * 0.35, size * 0.35), size * 0.6);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour.darker(120));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(g);
    // The 1.5 inset keeps the 1-pixel outline inside the pixmap; for size 16 the ellipse spans 1.5
    // to 14.5.
    p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    return pm;
}

} // namespace icons
