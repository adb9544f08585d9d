// The playing floor of the memory benchmark: the start-up floor's window,
// and libmpv playing a file into a native child window of a second window,
// as Zuvo's player draws into its video window, with the options Zuvo's
// engine gives libmpv. No text, no sound-device volume, no list: the least a
// Qt Widgets program that embeds libmpv holds while it plays.
//
//   zuvo_floor_mpv WIDTHxHEIGHT+X+Y FILE
#include "platform/mpv/MpvStartOptions.h"

#include <QApplication>
#include <QMetaObject>
#include <QPalette>
#include <QWidget>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <mpv/client.h>
#include <string>

namespace names = zuvo::mpvnames;

namespace {

mpv_handle* g_mpv = nullptr;
std::atomic<bool> g_drainQueued{false};

// Events are read on the interface thread, one queued read at a time.
void drain() {
    g_drainQueued.store(false);
    while (mpv_wait_event(g_mpv, 0)->event_id != MPV_EVENT_NONE) {
    }
}

void wakeup(void*) {
    if (!g_drainQueued.exchange(true))
        QMetaObject::invokeMethod(qApp, &drain, Qt::QueuedConnection);
}

} // namespace

int main(int argc, char** argv) {
    int w = 0, h = 0, x = 0, y = 0;
    if (argc != 3 || std::sscanf(argv[1], "%dx%d+%d+%d", &w, &h, &x, &y) != 4 || w < 1 || h < 1) {
        std::fputs("usage: zuvo_floor_mpv WIDTHxHEIGHT+X+Y FILE\n", stderr);
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(199, 283);
    window.show();

    QWidget video;
    video.setGeometry(x, y, w, h);
    QWidget drawing(&video);
    drawing.setAttribute(Qt::WA_DontCreateNativeAncestors);
    drawing.setAttribute(Qt::WA_NativeWindow);
    QPalette black = drawing.palette();
    black.setColor(QPalette::Window, Qt::black);
    drawing.setPalette(black);
    drawing.setAutoFillBackground(true);
    drawing.setGeometry(0, 0, w, h);
    video.show();

    g_mpv = mpv_create();
    if (!g_mpv)
        return 1;
    for (const auto& [name, value] : names::kStartOptions)
        mpv_set_option_string(g_mpv, name, value);
    const std::string outputs =
        std::string(names::kVoGpu) + ',' + names::kVoX11 + ',' + names::kVoNull;
    mpv_set_option_string(g_mpv, names::kVo, outputs.c_str());
    mpv_set_option_string(g_mpv, names::kGpuContext, names::kX11Egl);
    mpv_set_option_string(g_mpv, names::kOpenglSw, names::kYes);
    mpv_set_option_string(g_mpv, names::kWid, std::to_string(drawing.winId()).c_str());
    if (mpv_initialize(g_mpv) < 0)
        return 1;
    mpv_set_wakeup_callback(g_mpv, &wakeup, nullptr);
    // The properties the player sets on a new core: sound on, the picture
    // stretched over the window.
    int off = 0;
    mpv_set_property_async(g_mpv, 0, names::kMute, MPV_FORMAT_FLAG, &off);
    const char* no = names::kNo;
    mpv_set_property_async(g_mpv, 0, names::kKeepAspect, MPV_FORMAT_STRING, &no);
    mpv_set_property_async(g_mpv, 0, names::kVideoUnscaled, MPV_FORMAT_STRING, &no);
    const char* load[] = {names::kLoadfile, argv[2], names::kReplace, nullptr};
    mpv_command_async(g_mpv, 0, load);
    return app.exec();
}
