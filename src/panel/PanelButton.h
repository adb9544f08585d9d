#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <functional>

namespace zuvo {

// A command button in the classic raised look: a caption or, for a
// graphical button, a picture centred on its face colour.
class PanelButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PanelButton(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    // A picture drawn for the device pixel ratio it is shown at, so that it
    // stays sharp on a scaled screen; drawn again when the ratio changes.
    void setPicture(std::function<QPixmap(qreal ratio)> draw);
    void setFaceColour(const QColor& colour);
    QColor faceColour() const { return m_face; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    std::function<QPixmap(qreal)> m_drawPicture;
    QColor m_face;
};

} // namespace zuvo
