#pragma once

#include <QColor>
#include <QWidget>

namespace zuvo {

// The frame of a bar: a sunken picture box whose inner area holds one
// coloured label, larger than the frame and clipped by it. Presses and drags
// on the frame or its label are reported in twips relative to the inner
// area (the label starts at the inner area's corner, so its own coordinates
// turn into the frame's by adding its offset, which is what this reports).
class BarFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int Border = 2;

    explicit BarFrame(QWidget* parent = nullptr);

    // Places the frame and its inner area at once, shown or not.
    void setGeometry(const QRect& outer);
    QWidget* inner() const { return m_inner; }
    QWidget* label() const { return m_label; }
    void setLabelColour(const QColor& colour);
    QColor labelColour() const;

signals:
    // A press (the pressed button) or a move (the buttons held), as the
    // classic button bits: 1 left, 2 right, 4 middle.
    void mouseDown(int button, float xTwips, float yTwips);
    void mouseMove(int button, float xTwips, float yTwips);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_inner;
    QWidget* m_label;
};

} // namespace zuvo
