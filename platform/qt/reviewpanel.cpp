// SPDX-License-Identifier: GPL-3.0-or-later
// The review's panel: the graph below the board, above the status bar, and its two buttons.
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "graph.h"
#include "language.h"
#include "layer.h"
#include "resources.h"

using layer::client;

namespace {

// The graph: a click moves the board to the position under the pointer, hovering says it.
class GraphView : public QWidget {
public:
    explicit GraphView(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(layer::translated(N_("Graph of the game")));
        setCursor(Qt::PointingHandCursor);
    }
    GraphPicture picture;

    int positionat(int x) const {
        return graphpositionat(graphlayout(rect(), picture, fontMetrics().height()), picture, x);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        paintgraph(p, rect(), picture);
        if (hasFocus()) {
            p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        setFocus(Qt::MouseFocusReason);
        if (e->button() != Qt::LeftButton) return;
        const int position = positionat(e->position().toPoint().x());
        if (position >= 0) ongraphclick(position);
    }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return QWidget::event(e);
        auto* help = static_cast<QHelpEvent*>(e);
        const int position = positionat(help->pos().x());
        const char* text = position >= 0 ? ongraphtooltip(position) : nullptr;
        if (text && *text) QToolTip::showText(help->globalPos(), QString::fromUtf8(text), this);
        else QToolTip::hideText();
        return true;
    }
};

// The summary lines across the whole width on top; below them the graph and its buttons.
class ReviewPanel : public QWidget {
public:
    explicit ReviewPanel(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 2, 4, 2);
        column->setSpacing(2);
        summary = new QLabel(this);
        summary->setWordWrap(true);
        column->addWidget(summary);
        auto* row = new QHBoxLayout;
        column->addLayout(row, 1);
        graph = new GraphView(this);
        row->addWidget(graph, 1);
        auto* buttons = new QVBoxLayout;
        for (const int command : {cmdpractise, cmdsavegraph, cmdreviewclose}) {
            const CommandEntry* c = findcommand(command);
            auto* b = new QPushButton(layer::translated(c ? c->text : ""), this);
            b->setFocusPolicy(Qt::TabFocus);
            QObject::connect(b, &QPushButton::clicked, b, [command] { layer::dispatch(command); });
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        row->addLayout(buttons);
    }
    GraphView* graph = nullptr;
    QLabel* summary = nullptr;
    bool highcontrast = false;  // its colours are High Contrast's
};

ReviewPanel* panel = nullptr;

// The panel's colours under High Contrast, as the graph's: white on black, the buttons a dark grey
// with white words, the focus cyan; every text at 4.5:1 or more against its ground.
QPalette highcontrastpalette() {
    QPalette p(QColor(48, 48, 48), Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        p.setColor(role, Qt::white);
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0, 255, 255));
    p.setColor(QPalette::HighlightedText, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(160, 160, 160));
    return p;
}

}  // namespace

namespace layer {
// The panel's place: the width of the client area, just above the status bar.
void placereviewpanel(int top, int width) {
    if (panel && panel->isVisible()) panel->setGeometry(0, top - reviewpanelheight(), width, reviewpanelheight());
}
}  // namespace layer

int reviewpanelheight() {
    if (!panel || !panel->isVisible()) return 0;
    // Room for the summary, the move numbers and a plot of some height; a quarter of a tall window.
    return std::max(3 * panel->fontMetrics().height() + 78, client->height() / 4);
}

void showreviewpanel(const GraphPicture* graph) {
    if (!client) return;
    const bool wasshown = panel && panel->isVisible();
    if (!graph) {
        if (!wasshown) return;
        panel->hide();
    } else {
        if (!panel) panel = new ReviewPanel(client);
        // The desktop's own colours, or High Contrast's with the board's.
        if (graph->highcontrast != panel->highcontrast) {
            panel->highcontrast = graph->highcontrast;
            panel->setPalette(graph->highcontrast ? highcontrastpalette() : QPalette());
        }
        QStringList lines;
        for (const std::string& line : graph->lines) lines << QString::fromStdString(line);
        panel->summary->setText(lines.join('\n'));
        panel->graph->picture = *graph;
        panel->graph->picture.lines.clear();  // above, in the label
        panel->show();
        panel->graph->update();
        if (wasshown) return;
    }
    // The board's room changed: it is laid out anew once the current event is done.
    client->placechildren();
    QMetaObject::invokeMethod(client, [] { if (client) onsize(client->width(), client->height()); }, Qt::QueuedConnection);
}
