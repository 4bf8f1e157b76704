// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar's images at every size: the hand-drawn 16-pixel art where a button is 16 device
// pixels, and the same pictures drawn as shapes wherever it is larger (a screen scaled by two),
// so no image is ever an enlarged pixel grid.
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QApplication>
#include <QStyleOption>
#include <cmath>

#include "layer.h"

#include "toolbar.xpm"

namespace {

// The pixel art's palette.
const QColor outline(0x1C, 0x28, 0x3A);
const QColor blueshade(0x2B, 0x52, 0x94), blue(0x45, 0x78, 0xC4), bluelit(0x9C, 0xC2, 0xF2);
const QColor ambershade(0xC0, 0x78, 0x0A), amber(0xF2, 0xAE, 0x22), amberlit(0xFF, 0xE2, 0x8A);

// Lit from the top left, as the pixel art is.
QLinearGradient shaded(const QColor& lit, const QColor& mid, const QColor& shade) {
    QLinearGradient g(2, 2, 14, 14);
    g.setColorAt(0, lit);
    g.setColorAt(0.45, mid);
    g.setColorAt(1, shade);
    return g;
}
QBrush bluefill() { return shaded(bluelit, blue, blueshade); }
QBrush amberfill() { return shaded(amberlit, amber, ambershade); }

// A filled shape with its dark outline.
void shape(QPainter& p, const QPainterPath& path, const QBrush& fill) {
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// A line of the given width in fill, edged by the outline.
void stroke(QPainter& p, const QPainterPath& path, qreal width, const QBrush& fill, Qt::PenCapStyle cap) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outline, width + 2.0, Qt::SolidLine, cap, Qt::MiterJoin));
    p.drawPath(path);
    p.setPen(QPen(fill, width, Qt::SolidLine, cap, Qt::MiterJoin));
    p.drawPath(path);
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF centre, qreal radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedbox(const QRectF& box) {
    QPainterPath path;
    path.addRoundedRect(box, 1, 1);
    return path;
}

// The tray that Save and Load share.
void tray(QPainter& p) {
    QPainterPath u;
    u.moveTo(2.5, 9.5);
    u.lineTo(2.5, 13.5);
    u.lineTo(13.5, 13.5);
    u.lineTo(13.5, 9.5);
    stroke(p, u, 2.2, bluefill(), Qt::RoundCap);
}

// Image index of the toolbar strip, in a 16 x 16 square.
void drawimage(QPainter& p, int image) {
    switch (image) {
    case 0: shape(p, polygon({{2.5, 8}, {12.5, 2.5}, {12.5, 13.5}}), bluefill()); break;  // take back
    case 1: shape(p, polygon({{13.5, 8}, {3.5, 2.5}, {3.5, 13.5}}), bluefill()); break;   // forward
    case 2:                                                                               // play: "!"
        shape(p, polygon({{5.8, 1.5}, {10.2, 1.5}, {9, 9.5}, {7, 9.5}}), amberfill());
        shape(p, circle({8, 12.8}, 1.9), amberfill());
        break;
    case 3: {  // new game: the letter N
        QPainterPath n;
        n.moveTo(3.2, 14);
        n.lineTo(3.2, 2.6);
        n.lineTo(12.8, 13.4);
        n.lineTo(12.8, 2);
        stroke(p, n, 2.4, bluefill(), Qt::FlatCap);
        break;
    }
    case 4: {  // help: "?"
        QPainterPath q;
        q.moveTo(4.6, 5.2);
        q.arcTo(QRectF(4.6, 1.6, 7, 7), 180, -250);
        q.quadTo(8, 8.4, 8, 10);
        stroke(p, q, 2.2, bluefill(), Qt::FlatCap);
        shape(p, circle({8, 13.2}, 1.5), bluefill());
        break;
    }
    case 5:  // save: an arrow down into the tray
        tray(p);
        shape(p, polygon({{6.2, 0.8}, {9.8, 0.8}, {9.8, 4.6}, {12.8, 4.6}, {8, 9.6}, {3.2, 4.6}, {6.2, 4.6}}),
              amberfill());
        break;
    case 6:  // load: an arrow up out of the tray
        tray(p);
        shape(p, polygon({{8, 0.6}, {12.8, 5.8}, {9.8, 5.8}, {9.8, 10.6}, {6.2, 10.6}, {6.2, 5.8}, {3.2, 5.8}}),
              amberfill());
        break;
    case 7:  // hint: a light bulb on its screw base
        shape(p, circle({8, 6.4}, 5.4), amberfill());
        shape(p, roundedbox(QRectF(5.4, 10.6, 5.2, 4.2)), bluefill());
        p.setPen(QPen(outline, 0.8));
        p.drawLine(QPointF(5.6, 12.7), QPointF(10.4, 12.7));
        break;
    default: break;
    }
}

class ToolbarIcon : public QIconEngine {
public:
    explicit ToolbarIcon(int image) : image(image) {}
    QIconEngine* clone() const override { return new ToolbarIcon(image); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // size is in device pixels already: QIcon multiplies it by the scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        QPixmap pm = layer::toolbarimage(image, std::min(size.width(), size.height()));
        pm.setDevicePixelRatio(scale);
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &option);
        }
        return pm;
    }

private:
    int image;
};

}  // namespace

QPixmap layer::toolbarimage(int image, int side) {
    if (side == 16) return QPixmap(toolbar_xpm).copy(image * 16, 0, 16, 16);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 16.0, side / 16.0);
    drawimage(p, image);
    return pm;
}

QIcon layer::toolbaricon(int image) { return QIcon(new ToolbarIcon(image)); }
