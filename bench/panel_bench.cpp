// Editing a 30,000-row playlist on the control panel: each command with the
// layout and repaint of the list that it causes, on the offscreen platform
// (or the one QT_QPA_PLATFORM names).
#include "app/AppState.h"
#include "panel/frmControl.h"
#include "shell/core/mdlRegist.h"
#include "support/FakeClassStore.h"
#include "support/TempDir.h"
#include "support/qt/FakeFolderBrowser.h"
#include "support/qt/FakeMediaPlayer.h"
#include "support/qt/FakeMessageBox.h"
#include "support/qt/FakeShellOpener.h"
#include "support/qt/FakeSoundDevice.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace zuvo;

constexpr int kRows = 30000;

// A loaded, shown panel whose services are the tests' doubles.
struct Panel {
    test::TempDir dir;
    test::FakeSoundDevice sound{0xFF00FF00u};
    test::FakeMessageBox messages;
    test::FakeFolderBrowser folders;
    test::FakeShellOpener opener;
    test::FakeClassStore classes;
    std::unique_ptr<AppState> state;
    std::unique_ptr<frmControl> panel;

    Panel() {
        AppPaths p;
        p.exeFolder = p.appFolder = dir.file("app");
        p.exePath = p.appFolder + "/zuvo";
        p.iniPath = p.appFolder + "/Zuvo.ini";
        state = std::make_unique<AppState>(p);
        registerListFiles(classes, p.exePath);
        fill();
        PanelServices services{sound,   messages,
                               folders, opener,
                               classes, [] { return std::make_unique<test::FakeMediaPlayer>(); },
                               [] {}};
        panel = std::make_unique<frmControl>(*state, std::move(services));
        panel->showPanel();
        settle();
    }
    void fill() {
        state->files().Clear();
        for (int i = 0; i < kRows; ++i)
            state->files().Add("/media/music/album " + std::to_string(i / 12) + "/track " +
                                   std::to_string(i) + ".mp3",
                               -1);
    }
    void refill() {
        fill();
        panel->ShowData();
        settle();
    }
    QListView* list() const { return panel->findChild<QListView*>(QStringLiteral("list1")); }
    // What the event loop does after a command: the list's delayed layout,
    // then the repaint of what shows.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        list()->viewport()->repaint();
    }
    void trigger(const char* item) {
        panel->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    }
    void click(const char* button) {
        panel->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    }
};

Panel& shared() {
    static Panel p;
    return p;
}

void BM_ClearAll(benchmark::State& st) {
    Panel& p = shared();
    for (auto _ : st) {
        st.PauseTiming();
        p.refill();
        st.ResumeTiming();
        p.trigger("mnDefAll");
        p.settle();
    }
    p.refill();
}
BENCHMARK(BM_ClearAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Shuffle(benchmark::State& st) {
    Panel& p = shared();
    p.panel->SetListIndex(15000);
    for (auto _ : st) {
        p.trigger("mnShuffleList");
        p.settle();
    }
}
BENCHMARK(BM_Shuffle)->Unit(benchmark::kMillisecond)->UseRealTime();

// A command on the middle row, with that row selected first.
void onMiddleRow(benchmark::State& st, void (*command)(Panel&)) {
    Panel& p = shared();
    for (auto _ : st) {
        st.PauseTiming();
        if (p.panel->ListCount() < kRows)
            p.refill();
        p.panel->SetListIndex(15000);
        p.settle();
        st.ResumeTiming();
        command(p);
        p.settle();
    }
}
void BM_Delete(benchmark::State& st) {
    onMiddleRow(st, [](Panel& p) { p.click("cmdDel"); });
}
void BM_MoveUp(benchmark::State& st) {
    onMiddleRow(st, [](Panel& p) { p.click("cmdUp"); });
}
void BM_MoveDown(benchmark::State& st) {
    onMiddleRow(st, [](Panel& p) { p.click("cmdDown"); });
}
void BM_MoveToTop(benchmark::State& st) {
    onMiddleRow(st, [](Panel& p) { p.trigger("mnMoveToTop"); });
}
void BM_MoveToBottom(benchmark::State& st) {
    onMiddleRow(st, [](Panel& p) { p.trigger("mnMoveToBottom"); });
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveDown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveToTop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveToBottom)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rebuild of every row after a list was loaded.
void BM_ShowData(benchmark::State& st) {
    Panel& p = shared();
    for (auto _ : st) {
        p.panel->ShowData();
        p.settle();
    }
}
BENCHMARK(BM_ShowData)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Nothing of the desktop: a temp home, and the offscreen platform unless
    // QT_QPA_PLATFORM names another (xcb with DISPLAY on a private X server).
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    test::TempDir home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", home.file("cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
