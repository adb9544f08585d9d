// Peers of the start-up benchmark's floor (floor_window.cpp): the same
// frameless window, with parts that the panel carries added, to tell what
// each part costs over the floor. The file is built once per part, and once
// with all of them:
//
//   FLOOR_TEXT   the panel's texts (the four red labels, and the captions of
//                the buttons), in the fonts the panel gives them, measured
//                and drawn before the window is shown, then painted on it
//   FLOOR_SOUND  the sound server's default output: its volume asked for,
//                followed and written back, as the volume bar does at start,
//                with Zuvo's own sound device (libpulse loaded on the
//                device's threads once the window is shown)
//   FLOOR_LIST   the list view on an empty model, the seven buttons and the
//                two bars, in their places, without text or pictures
//
// Each part is made as the panel makes it, at the same point of the start.
#include "ui/Twips.h"

#include <QApplication>
#include <QWidget>

#if FLOOR_TEXT
#include "platform/fontconfig/FontConfigWarmUp.h"
#include "ui/Fonts.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#endif

#if FLOOR_SOUND
#include "panel/core/BarScale.h"
#include "platform/pulse/PulseSoundDevice.h"

#include <QTimer>
#endif

#if FLOOR_LIST
#include "panel/BarFrame.h"
#include "panel/PanelButton.h"
#include "panel/PlaylistModel.h"
#include "panel/PlaylistView.h"
#endif

#include <array>

namespace {

// The panel draws its controls inside a one-pixel border.
[[maybe_unused]] QRect placed(int left, int top, int width, int height) {
    return zuvo::Twips::rect(left, top, width, height).translated(1, 1);
}

#if FLOOR_TEXT
struct Text {
    const char* text; // UTF-8
    int left, top, width, height;
    bool label;    // a red label (else a button's caption)
    bool autoSize; // a label that grows to its text from its corner
};

// The panel's texts and where it draws them (twips).
constexpr std::array<Text, 8> kTexts{{
    {"！", 1920, 30, 315, 285, true, true},
    {"?", 2220, 30, 165, 285, true, true},
    {"-", 2460, 90, 180, 195, true, true},
    {"×", 2640, 30, 315, 285, true, false},
    {"■", 420, 3870, 375, 285, false, false},
    {"×", 1620, 3870, 375, 285, false, false},
    {"▽", 1980, 3870, 375, 285, false, false},
    {"△", 2340, 3870, 375, 285, false, false},
}};

// The window with the panel's texts on it.
class TextWindow : public QWidget {
public:
    TextWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        for (size_t i = 0; i < kTexts.size(); ++i) {
            const Text& t = kTexts[i];
            QRect at = placed(t.left, t.top, t.width, t.height);
            if (t.autoSize)
                at = at.united(QRect(at.topLeft(), textSize(QString::fromUtf8(t.text))));
            m_places[i] = at;
        }
    }

    // Draws the texts once, before the window is shown, so that their faces,
    // shapes and glyphs are made by then.
    void drawAhead() {
        QImage scratch(size(), QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        QPainter p(&scratch);
        draw(p);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        draw(p);
    }

private:
    // The size an auto-sized label takes for its text, as a label measures it.
    QSize textSize(const QString& text) const {
        return QFontMetrics(m_labelFont)
            .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, text)
            .size();
    }

    void draw(QPainter& p) const {
        for (size_t i = 0; i < kTexts.size(); ++i) {
            const Text& t = kTexts[i];
            p.setFont(t.label ? m_labelFont : m_buttonFont);
            p.setPen(t.label ? QColor(255, 0, 0) : QColor(0, 0, 0));
            const int align = !t.label     ? Qt::AlignCenter
                              : t.autoSize ? Qt::AlignLeft | Qt::AlignTop
                                           : Qt::AlignLeft | Qt::AlignVCenter;
            p.drawText(m_places[i], align, QString::fromUtf8(t.text));
        }
    }

    const QFont m_labelFont = zuvo::zuvoFont(14.25, true);
    const QFont m_buttonFont = zuvo::zuvoFont(9, false);
    std::array<QRect, kTexts.size()> m_places;
};
using Window = TextWindow;
#else
struct Window : QWidget {
    Window() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}
};
#endif

#if FLOOR_LIST
// The list, the bars and the buttons, as the panel lays them out and colours
// them.
void addControls(QWidget& window) {
    auto* rows = new zuvo::PlaylistModel(&window);
    auto* list = new zuvo::PlaylistView(&window);
    list->setModel(rows);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::green);
    pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    list->setPalette(pal);
    list->setDragDropMode(QAbstractItemView::DropOnly);
    list->viewport()->setAcceptDrops(true);
    list->setGeometry(placed(60, 300, 2655, 3300));

    // The position bar empty, the volume bar at silence until the device
    // answers.
    auto* position = new zuvo::BarFrame(&window);
    position->setGeometry(placed(60, 3660, 2655, 135));
    position->setLabelColour(Qt::blue);
    position->label()->setGeometry(0, 0, 0, zuvo::Twips::length(1035));
    auto* volume = new zuvo::BarFrame(&window);
    volume->setGeometry(placed(2740, 300, 135, 3855));
    volume->setLabelColour(Qt::green);
    volume->label()->setGeometry(zuvo::Twips::rect(0, 3855, 195, 3795));

    const QColor silver(192, 192, 192);
    struct Button {
        int left;
        bool silver;
    };
    for (const Button b :
         {Button{60, true}, Button{420, false}, Button{780, true}, Button{1140, true},
          Button{1620, false}, Button{1980, false}, Button{2340, true}}) {
        auto* button = new zuvo::PanelButton(&window);
        if (b.silver)
            button->setFaceColour(silver);
        button->setGeometry(placed(b.left, 3870, 375, 285));
    }
}
#endif

} // namespace

int main(int argc, char** argv) {
#if FLOOR_TEXT
    // As the panel's program does: the font configuration read while the
    // toolkit starts.
    const zuvo::FontConfigWarmUp fontConfig;
#endif
    QApplication app(argc, argv);
#if FLOOR_SOUND
    zuvo::PulseSoundDevice sound(zuvo::PulseSoundDevice::Timing{},
                                 zuvo::PulseSoundDevice::Begin::OnStart);
    sound.watchServer([](zuvo::PulseSoundDevice::Back) {});
#endif
    Window window;
    window.resize(199, 283);
#if FLOOR_LIST
    addControls(window);
#endif
#if FLOOR_SOUND
    // The volume bar's load: the level read is written back, both channels
    // alike, and the device is followed from then on.
    sound.requestVolume([&sound](uint32_t word) {
        sound.setVolume(zuvo::BarScale::volumeWord(zuvo::BarScale::levelFromWord(word)));
    });
    sound.watchVolume([](uint32_t) {});
#endif
#if FLOOR_TEXT
    window.drawAhead();
#endif
    window.show();
#if FLOOR_SOUND
    QTimer::singleShot(0, [&sound] { sound.start(); });
#endif
    return app.exec();
}
