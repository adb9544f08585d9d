/*
 * Stands in for the media engine with a playlist of entry ids and a log of loads, and emits its
 * signals only when a test asks. loadFile hands out an id and logs the load; reply later reports
 * that id under the caller's token, and started and ended move the current entry. play chains
 * these into one successful start, so its path has to be loaded first.
 */
#include "support/qt/FakeEngine.h"

#include "platform/VideoSurface.h"

#include <QWidget>
#include <algorithm>

namespace zuvo::test {

bool FakeEngine::start() {
    m_running = true;
    return true;
}

void FakeEngine::loadFile(const std::string& path, bool append, uint64_t token) {
    start();
    const int64_t id = m_nextId++;
    loads.push_back(Load{path, append, token, id, false});
    if (!append)
        playlist.clear();
    playlist.push_back(id);
}

void FakeEngine::stop() {
    ++stops;
    playlist.clear();
}

void FakeEngine::clearQueue() {
    ++queueClears;
    // The current entry survives only while it is still listed: with entries 1, 2, 3 and 2
    // current, 2 remains. After stop, which empties the list but leaves m_current set, nothing is
    // put back.
    const bool keep =
        m_current != 0 && std::find(playlist.begin(), playlist.end(), m_current) != playlist.end();
    playlist.clear();
    if (keep)
        playlist.push_back(m_current);
}

int64_t FakeEngine::reply(const std::string& path) {
    int64_t id = 0;
    // Goes by index and reads the size anew each round, so a handler that loads the same path
    // during the emit gets that load answered in this loop too.
    for (size_t i = 0; i < loads.size(); ++i) {
        if (loads[i].path == path && !loads[i].answered) {
            loads[i].answered = true;
            id = loads[i].id;
            // A handler may load again, which moves the vector.
            const Load load = loads[i];
            emit loadReplied(load.token, 0, load.id);
        }
    }
    return id;
}

void FakeEngine::started(int64_t id) {
    m_current = id;
    emit fileStarted(id);
}

void FakeEngine::ended(int64_t id, EndReason reason) {
    if (m_current == id)
        m_current = 0;
    playlist.erase(std::remove(playlist.begin(), playlist.end(), id), playlist.end());
    emit fileEnded(id, reason, 0);
}

int64_t FakeEngine::play(const std::string& path, double seconds) {
    reply(path);
    const int64_t id = idOf(path);
    started(id);
    duration(seconds);
    loaded();
    restarted();
    return id;
}

// The pointer leads into loads, so it must not be kept across a loadFile, which may move the
// vector.
const FakeEngine::Load* FakeEngine::loadOf(int64_t id) const {
    for (const Load& load : loads)
        if (load.id == id)
            return &load;
    return nullptr;
}

int64_t FakeEngine::idOf(const std::string& path) const {
    for (auto it = playlist.rbegin(); it != playlist.rend(); ++it)
        if (const Load* load = loadOf(*it); load && load->path == path)
            return *it;
    return 0;
}

std::string FakeEngine::current() const {
    const Load* load = loadOf(m_current);
    return load ? load->path : std::string();
}

std::vector<std::string> FakeEngine::replacedWith() const {
    std::vector<std::string> paths;
    for (const Load& load : loads)
        if (!load.append)
            paths.push_back(load.path);
    return paths;
}

namespace {

class PlainSurface : public QWidget, public VideoSurface {
public:
    explicit PlainSurface(QWidget* parent) : QWidget(parent) {}
    QWidget* widget() override { return this; }
};

} // namespace

VideoSurface* FakeSurfaceFactory::createSurface(QWidget* parent) {
    return new PlainSurface(parent);
}

} // namespace zuvo::test
