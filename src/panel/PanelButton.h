#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace zuvo {

// A command button in the classic raised look: a caption or, for a
// graphical button, a picture centred on its face colour.
class PanelButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PanelButton(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    void setFaceColour(const QColor& colour);
    QColor faceColour() const { return m_face; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QColor m_face;
};

} // namespace zuvo
