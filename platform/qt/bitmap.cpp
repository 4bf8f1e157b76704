// SPDX-License-Identifier: GPL-3.0-or-later
// The off-screen bitmap: a QImage at the screen's device pixel ratio, so it stays sharp on a
// scaled screen, with the selected brush, fills, outlined ellipses, rings, text, and the block copy
// into the client area while it paints. All coordinates are the front end's (logical) pixels.
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "layer.h"

static QColor qcolour(Colour c) { return QColor(c.red, c.green, c.blue); }

static qreal screenratio() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? std::max<qreal>(1.0, s->devicePixelRatio()) : 1.0;
}

Bitmap* createbitmap(int width, int height) {
    const qreal ratio = screenratio();
    auto* b = new Bitmap{QImage(std::max(1, (int)std::ceil(width * ratio)), std::max(1, (int)std::ceil(height * ratio)),
                                QImage::Format_RGB32),
                         {0, 0, 0}, ratio};
    b->image.setDevicePixelRatio(ratio);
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

void ring(Bitmap* b, const Rect& box, Colour colour, int thickness) {
    const qreal half = thickness / 2.0;
    if (!b || thickness < 1 || box.right - box.left <= thickness || box.bottom - box.top <= thickness) return;
    QPainter p(&b->image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qcolour(colour), thickness));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(box.left + half, box.top + half, box.right - box.left - thickness,
                         box.bottom - box.top - thickness));
}

// The font is sized by its capitals, so that every text of the same box stands equally tall, an
// ellipsis too; a text too wide for the box is made smaller. The capitals are centred.
void drawtext(Bitmap* b, const Rect& box, const char* text, Colour colour) {
    const int width = box.right - box.left, height = box.bottom - box.top;
    if (!b || !text || !*text || width < 2 || height < 2) return;
    const QString s = QString::fromUtf8(text);
    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setPixelSize(100);
    const QFontMetricsF big(font, &b->image);
    const qreal capitals = big.capHeight() > 0 ? big.capHeight() : big.ascent() * 0.7;
    const QRectF ink = big.tightBoundingRect(s);
    const qreal wide = std::max(ink.right(), big.horizontalAdvance(s)) - std::min<qreal>(0, ink.left());
    const qreal scale = std::min(height / capitals, wide > 0 ? width / wide : height / capitals);
    font.setPixelSize(std::max(1, (int)std::floor(100 * scale)));
    const QFontMetricsF fm(font, &b->image);
    const qreal cap = fm.capHeight() > 0 ? fm.capHeight() : fm.ascent() * 0.7;
    const qreal x = box.left + (width - fm.horizontalAdvance(s)) / 2.0;
    const qreal baseline = box.top + (height + cap) / 2.0;
    QPainter p(&b->image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(QRect(box.left, box.top, width, height));
    p.setFont(font);
    p.setPen(qcolour(colour));
    p.drawText(QPointF(x, baseline), s);
}

void blitbitmap(Bitmap* b, int width, int height) {
    if (!b || !layer::paintpainter) return;
    layer::paintpainter->drawImage(QRectF(0, 0, width, height), b->image,
                                   QRectF(0, 0, width * b->ratio, height * b->ratio));
}

