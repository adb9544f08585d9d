#include "app/AppState.h"
#include "playback/MediaPlayer1.h"
#include "playback/ScreenHolder.h"
#include "playback/Transport.h"
#include "playback/frmScreen.h"
#include "support/TempDir.h"
#include "support/qt/FakeEngine.h"
#include "support/qt/FakePanel.h"

#include <QCoreApplication>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zuvo::test {
namespace {

using Change = std::pair<int, int>;
using Reason = MediaEngine::EndReason;

// The transport and the video window on the real player component, whose
// engine is scripted: each test gives the events in the order it names,
// including orders that real mpv produces only by chance. The list is
// a, b, c; a plays, with b queued behind it (its load not yet answered).
class Handover : public ::testing::Test {
public:
    Handover()
        : state(AppPaths{}), holder(state, panel,
                                    [this] {
                                        engine = std::make_shared<FakeEngine>();
                                        return std::make_unique<MediaPlayer1>(
                                            engine, std::make_unique<FakeSurfaceFactory>());
                                    }),
          transport(state, panel, holder) {
        panel.onPressPlay = [this] { transport.Play(); };
        QObject::connect(&holder, &ScreenHolder::playerCreated, [this](MediaPlayer* p) {
            QObject::connect(p, &MediaPlayer::PlayStateChange,
                             [this](int32_t from, int32_t to) { changes.emplace_back(from, to); });
        });
        for (const char* name : {"a.mkv", "b.mkv", "c.mkv", "d.mkv"}) {
            writeBytes(dir.file(name), "x");
            paths.push_back(dir.file(name));
        }
        fill({a(), b(), c()});
        transport.Play();
        engine->play(a());
        changes.clear();
    }
    ~Handover() override {
        holder.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::string a() const { return paths[0]; }
    std::string b() const { return paths[1]; }
    std::string c() const { return paths[2]; }
    std::string d() const { return paths[3]; }
    void fill(const std::vector<std::string>& list) {
        state.files().Clear();
        panel.rows.clear();
        for (const std::string& p : list) {
            state.files().Add(p);
            panel.rows << QString::fromStdString(p);
        }
    }
    MediaPlayer& player() { return holder.player(); }
    int64_t idOf(const std::string& path) const { return engine->idOf(path); }
    // The queued calls of the player (its hand-over runs from the loop).
    static void flush() { QCoreApplication::sendPostedEvents(); }
    // The rest of one medium's events once its load was answered.
    void startsAndPlays(const std::string& path) {
        engine->started(idOf(path));
        engine->duration(20.0);
        engine->loaded();
        engine->restarted();
        flush();
    }
    // The entry the list is on, what the engine plays and what the player
    // says.
    void expectPlaying(int16_t row, const std::string& path) {
        EXPECT_EQ(panel.index, row);
        EXPECT_EQ(engine->current(), path);
        EXPECT_EQ(player().PlayState(), MediaPlayer::Playing);
    }
    // The last load asks for the entry after path, behind it.
    void expectQueued(const std::string& path) {
        ASSERT_FALSE(engine->loads.empty());
        EXPECT_EQ(engine->loads.back().path, path);
        EXPECT_TRUE(engine->loads.back().append);
    }

    TempDir dir;
    std::vector<std::string> paths;
    AppState state;
    FakePanel panel;
    std::shared_ptr<FakeEngine> engine;
    ScreenHolder holder;
    Transport transport;
    std::vector<Change> changes;
};

TEST_F(Handover, FreshListPlaysTheFirstEntryAndQueuesTheSecond) {
    expectPlaying(0, a());
    expectQueued(b());
    EXPECT_EQ(engine->replacedWith(), std::vector<std::string>{a()});
}

// Orders of events around the end of a that must all end with b playing,
// taken over from the queue (no second load), with one 2 to 0 and one 0 to 2.
struct Order {
    const char* name;
    std::function<void(Handover&)> script;
    std::vector<double> seeks{}; // what reaches the engine
    bool loadedAfresh = false;   // b is loaded again instead of taken over
};

void PrintTo(const Order& order, std::ostream* os) {
    *os << order.name;
}

class HandoverOrders : public Handover, public ::testing::WithParamInterface<Order> {};

TEST_P(HandoverOrders, EndWithTheNextEntryPlaying) {
    const Order& order = GetParam();
    order.script(*this);
    flush();
    expectPlaying(1, b());
    EXPECT_EQ(changes, (std::vector<Change>{{2, 0}, {0, 2}}));
    EXPECT_EQ(engine->seeks, order.seeks);
    EXPECT_EQ(engine->replacedWith(), order.loadedAfresh ? (std::vector<std::string>{a(), b()})
                                                         : std::vector<std::string>{a()});
    expectQueued(c());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, HandoverOrders,
    ::testing::Values(Order{"InOrder",
                            [](Handover& t) {
                                t.engine->reply(t.b());
                                t.engine->ended(t.idOf(t.a()));
                                t.startsAndPlays(t.b());
                            }},
                      Order{"OldEndAfterNewStart",
                            [](Handover& t) {
                                t.engine->reply(t.b());
                                t.engine->started(t.idOf(t.b()));
                                t.engine->ended(t.idOf(t.a()));
                                t.engine->loaded();
                                t.engine->restarted();
                            }},
                      Order{"OldEndAfterNewLoaded",
                            [](Handover& t) {
                                t.engine->reply(t.b());
                                t.engine->started(t.idOf(t.b()));
                                t.engine->loaded();
                                t.engine->ended(t.idOf(t.a()));
                                Handover::flush();
                                t.engine->restarted();
                            }},
                      Order{"OldEndAfterNewRestarted",
                            [](Handover& t) {
                                t.engine->reply(t.b());
                                t.engine->started(t.idOf(t.b()));
                                t.engine->loaded();
                                t.engine->restarted();
                                t.engine->ended(t.idOf(t.a()));
                            }},
                      Order{"SeekToExactlyTheDuration",
                            [](Handover& t) {
                                t.engine->reply(t.b());
                                t.player().SetCurrentPosition(20.0);
                                t.engine->restarted();
                                t.engine->ended(t.idOf(t.a()));
                                t.startsAndPlays(t.b());
                            },
                            {20.0}},
                      Order{"SeekPastTheDuration",
                            [](Handover& t) {
                                t.engine->reply(t.b());
                                t.player().SetCurrentPosition(25.0);
                                t.engine->ended(t.idOf(t.a()));
                                t.startsAndPlays(t.b());
                            },
                            {25.0}},
                      Order{"EndWhileASeekIsPending",
                            [](Handover& t) {
                                t.engine->reply(t.b());
                                t.player().SetCurrentPosition(10.0);
                                t.engine->ended(t.idOf(t.a()));
                                t.engine->restarted(); // the seek's, after the end
                                t.startsAndPlays(t.b());
                            },
                            {10.0}},
                      // The position bar is still held at its end while b comes: nothing
                      // meant for a reaches b.
                      Order{"SeekDuringTheHandOver",
                            [](Handover& t) {
                                t.engine->reply(t.b());
                                t.engine->ended(t.idOf(t.a()));
                                t.player().SetCurrentPosition(20.0);
                                t.engine->started(t.idOf(t.b()));
                                t.player().SetCurrentPosition(20.0);
                                t.engine->loaded();
                                t.player().SetCurrentPosition(20.0);
                                t.engine->restarted();
                            }},
                      // The engine answered the queued load only after a had ended: it
                      // may be idle with b in its playlist, so b is loaded again.
                      Order{"QueueAnsweredAfterTheEnd",
                            [](Handover& t) {
                                t.engine->ended(t.idOf(t.a()));
                                t.engine->reply(t.b());
                                t.engine->play(t.b());
                            },
                            {},
                            true}),
    [](const ::testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

// The transport acts between the end of a and the start of b (the player is
// at 0 then, opening b).
TEST_F(Handover, NextDuringTheHandOverPlaysTheEntryAfterIt) {
    engine->reply(b());
    engine->ended(idOf(a()));
    transport.Next();
    startsAndPlays(b());
    // b's own start, then the stop Next asked for, and c.
    EXPECT_EQ(changes, (std::vector<Change>{{2, 0}, {0, 2}, {2, 0}}));
    engine->play(c());
    expectPlaying(2, c());
    EXPECT_EQ(changes.back(), Change(0, 2));
}

TEST_F(Handover, PreviousDuringTheHandOverPlaysTheEntryBeforeIt) {
    engine->reply(b());
    engine->ended(idOf(a()));
    transport.Previous();
    startsAndPlays(b());
    engine->play(a());
    expectPlaying(0, a());
    EXPECT_EQ(changes, (std::vector<Change>{{2, 0}, {0, 2}, {2, 0}, {0, 2}}));
}

TEST_F(Handover, NextWhileTheNextEntryIsFailingSkipsOnlyIt) {
    // b went missing: its failure is on its way when Next comes.
    engine->reply(b());
    engine->ended(idOf(b()), Reason::Stop);
    std::filesystem::remove(b());
    engine->ended(idOf(a()));
    transport.Next();
    flush();
    engine->play(c());
    expectPlaying(2, c());
}

TEST_F(Handover, StopDuringTheHandOverClosesTheWindowAndTheEngine) {
    engine->reply(b());
    std::weak_ptr<FakeEngine> watch = engine;
    engine->ended(idOf(a()));
    holder.get().show();
    transport.Stop();
    engine.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(holder.loaded());
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(panel.visible);
}

TEST_F(Handover, AListEditDuringTheHandOverIsQueuedOnceTheNextEntryPlays) {
    engine->reply(b());
    engine->ended(idOf(a()));
    fill({a(), b(), d()});
    transport.requeue();
    startsAndPlays(b());
    expectPlaying(1, b());
    expectQueued(d());
}

TEST_F(Handover, AListEditJustBeforeTheEndPlaysTheNewNextEntry) {
    engine->reply(b());
    fill({a(), d(), c()});
    transport.requeue();
    EXPECT_EQ(engine->queueClears, 1);
    expectQueued(d());
    engine->ended(idOf(a()));
    engine->play(d());
    flush();
    expectPlaying(1, d());
    EXPECT_EQ(changes, (std::vector<Change>{{2, 0}, {0, 2}}));
}

} // namespace
} // namespace zuvo::test
