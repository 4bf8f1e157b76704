// The off-screen bitmap: a QImage with the selected brush, fills, outlined ellipses, and the block
// copy into the client area while it paints.
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "layer.h"
#include "testseam.h"

struct Bitmap {
    QImage image;
    Colour brush;
};

static QColor qcolour(Colour c) { return QColor(c.red, c.green, c.blue); }

Bitmap* createbitmap(int width, int height) {
    auto* b = new Bitmap{QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32), {0, 0, 0}};
    b->image.fill(Qt::black);
    return b;
}

void deletebitmap(Bitmap* b) { delete b; }

void selectbrush(Bitmap* b, Colour brush) {
    if (b) b->brush = brush;
}

void patternfill(Bitmap* b, const Rect& r) {
    if (!b) return;
    QPainter p(&b->image);
    p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), qcolour(b->brush));
}

// Antialiased: the one-pixel outline is centred half a pixel inside the box, so the drawing
// stays within it (right and bottom exclusive) and the circles look round at any size.
void ellipse(Bitmap* b, const Rect& box) {
    if (!b || box.right - box.left < 2 || box.bottom - box.top < 2) return;
    QPainter p(&b->image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(qcolour(b->brush));
    p.drawEllipse(QRectF(box.left + 0.5, box.top + 0.5, box.right - box.left - 1, box.bottom - box.top - 1));
}

void blitbitmap(Bitmap* b, int width, int height) {
    if (!b || !layer::paintpainter) return;
    layer::paintpainter->drawImage(QPoint(0, 0), b->image, QRect(0, 0, width, height));
}

Colour bitmappixel(const Bitmap* b, int x, int y) {
    if (!b || !b->image.valid(x, y)) return {0, 0, 0};
    QRgb c = b->image.pixel(x, y);
    return {(std::uint8_t)qRed(c), (std::uint8_t)qGreen(c), (std::uint8_t)qBlue(c)};
}
