/*
 * Puts the player on D-Bus through two MPRIS adaptors, carrying out requests by way of the panel's
 * buttons and the current MediaPlayer. Signals from the panel, its list and the player meet in
 * scheduleRefresh, which starts a single-shot timer; refresh then compares new property values
 * with m_announced and sends the differences. The MediaPlayer can be absent, so methods ask
 * player() for it at each call and allow for null. Times are seconds inside and whole microseconds
 * on the bus.
 */
#include "shell/Mpris.h"

#include "app/AppState.h"
#include "panel/ClickLabel.h"
#include "panel/PanelButton.h"
#include "panel/PlaylistModel.h"
#include "panel/frmControl.h"
#include "playback/MediaPlayer.h"
#include "playback/ScreenHolder.h"
#include "playlist/colFiles.h"
#include "shell/MprisPlayerAdaptor.h"
#include "shell/MprisRootAdaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QItemSelectionModel>
#include <QListView>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace zuvo {

namespace {

constexpr double kMicro = 1e6;
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// The id names a row, not an entry: row 3 is /org/zuvo/track/3 whichever file stands there.
QString trackId(int row) {
    return QStringLiteral("/org/zuvo/track/%1").arg(row);
}

} // namespace

Mpris::Mpris(AppState& state, frmControl& panel, QDBusConnection bus, QStringList mimeTypes,
             QObject* parent)
    : QObject(parent), m_state(state), m_panel(panel), m_bus(std::move(bus)),
      m_mimeTypes(std::move(mimeTypes)) {
    // ExportAdaptors publishes the adaptors attached to this object, so both are made before
    // registerObject.
    new MprisRootAdaptor(*this);
    m_player = new MprisPlayerAdaptor(*this);

    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    connect(m_refresh, &QTimer::timeout, this, &Mpris::refresh);

    QAbstractItemModel* rows = m_panel.rows();
    for (auto sig : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rows, sig, this, &Mpris::scheduleRefresh);
    connect(rows, &QAbstractItemModel::dataChanged, this, &Mpris::scheduleRefresh);
    connect(rows, &QAbstractItemModel::modelReset, this, &Mpris::scheduleRefresh);
    connect(rows, &QAbstractItemModel::layoutChanged, this, &Mpris::scheduleRefresh);
    QItemSelectionModel* selection = m_panel.list1()->selectionModel();
    connect(selection, &QItemSelectionModel::currentChanged, this, &Mpris::scheduleRefresh);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &Mpris::scheduleRefresh);
    connect(&m_panel, &frmControl::volumeBarChanged, this, &Mpris::scheduleRefresh);
    connect(&m_panel.screens(), &ScreenHolder::playerCreated, this, &Mpris::watch);
    connect(&m_panel.screens(), &ScreenHolder::unloaded, this, &Mpris::scheduleRefresh);
    // A player made before this object has already sent its playerCreated, so it is picked up
    // here.
    if (MediaPlayer* p = player())
        watch(p);

    // The starting point for refresh: only what differs from these values is sent.
    m_announced = playerProperties();
    if (!m_bus.registerObject(QString::fromLatin1(ObjectPath), this,
                              QDBusConnection::ExportAdaptors))
        return;
    // The plain name goes to the first instance; a second one with process id 1234 gets the name
    // ending in .instance1234. DontQueueService makes a taken name fail at once instead of waiting
    // for it to come free.
    for (const QString& name :
         {QString::fromLatin1(ServiceName),
          QStringLiteral("%1.instance%2").arg(QLatin1String(ServiceName)).arg(::getpid())}) {
        const auto reply =
            m_bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_name = name;
            break;
        }
    }
}

Mpris::~Mpris() {
    if (!m_name.isEmpty())
        m_bus.unregisterService(m_name);
    m_bus.unregisterObject(QString::fromLatin1(ObjectPath));
}

MediaPlayer* Mpris::player() const {
    ScreenHolder& screens = m_panel.screens();
    // The loaded test comes first, so player() of the holder is asked only when there is one to
    // refer to.
    return screens.loaded() ? &screens.player() : nullptr;
}

bool Mpris::hasMedium() const {
    const MediaPlayer* p = player();
    return p && p->PlayState() != MediaPlayer::Closed;
}

void Mpris::watch(MediaPlayer* p) {
    connect(p, &MediaPlayer::PlayStateChange, this, &Mpris::scheduleRefresh);
    // Every seek, whoever made it.
    connect(p, &MediaPlayer::positionSet, this, [this](double seconds) {
        // MPRIS counts in microseconds: a seek to 2.5 seconds is sent as 2500000.
        emit m_player->Seeked(static_cast<qlonglong>(std::llround(seconds * kMicro)));
    });
    scheduleRefresh();
}

// After the handler that changed something has finished, so one
// PropertiesChanged carries all that a click changed.
void Mpris::scheduleRefresh() {
    // A timer already running, be it the zero one or the 250 ms retry from refresh, will cover
    // this change too.
    if (!m_refresh->isActive())
        m_refresh->start(0);
}

// Position is not among them: it moves on throughout playback and would differ at each refresh.
// Clients learn of jumps from Seeked.
QVariantMap Mpris::playerProperties() const {
    return {{QStringLiteral("PlaybackStatus"), PlaybackStatus()},
            {QStringLiteral("Metadata"), Metadata()},
            {QStringLiteral("Volume"), Volume()},
            {QStringLiteral("CanGoNext"), CanGoNext()},
            {QStringLiteral("CanGoPrevious"), CanGoPrevious()},
            {QStringLiteral("CanPlay"), CanPlay()},
            {QStringLiteral("CanPause"), CanPause()},
            {QStringLiteral("CanSeek"), CanSeek()}};
}

void Mpris::refresh() {
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    m_announced = now;
    // The length is known a moment after the medium starts.
    if (hasMedium() &&
        !now.value(QStringLiteral("Metadata")).toMap().contains(QStringLiteral("mpris:length")))
        m_refresh->start(250);
    if (changed.isEmpty() || !Registered())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(ObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The last argument lists properties changed without a value; it is empty because changed
    // carries the values.
    signal << QString::fromLatin1(PlayerInterface) << changed << QStringList();
    m_bus.send(signal);
}

// --- org.mpris.MediaPlayer2

void Mpris::Raise() {
    m_panel.bringToFront();
}

void Mpris::Quit() {
    // The orderly exit ends the process at once, so the reply goes first,
    // and a round trip to the bus makes sure it has left.
    if (calledFromDBus()) {
        // Keeps QtDBus from sending a reply of its own when this method returns, so the caller
        // gets just one.
        setDelayedReply(true);
        m_bus.send(message().createReply());
    }
    QTimer::singleShot(0, &m_panel, [this] {
        // The Ping follows the reply on the same connection, so its answer shows that the reply
        // went out. The limit of 1000 ms keeps a silent bus from holding up the exit.
        m_bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus.Peer"),
                                                  QStringLiteral("Ping")),
                   QDBus::Block, 1000);
        m_panel.QuitApp();
    });
}

// --- org.mpris.MediaPlayer2.Player

void Mpris::Play() {
    m_panel.cmdPlay()->click();
}

void Mpris::Pause() {
    if (MediaPlayer* p = player())
        p->pause();
}

// Play resumes a held medium, as the panel's button does.
void Mpris::PlayPause() {
    const MediaPlayer* p = player();
    if (p && p->PlayState() == MediaPlayer::Playing)
        Pause();
    else
        Play();
}

void Mpris::Stop() {
    m_panel.cmdShuffle()->click();
}

void Mpris::Next() {
    m_panel.cmdForward()->click();
}

void Mpris::Previous() {
    m_panel.cmdReverse()->click();
}

void Mpris::seekTo(double seconds) {
    MediaPlayer* p = player();
    if (!p)
        return;
    p->SetCurrentPosition(seconds);
}

// An offset of -10000000 at 4 seconds stops at 0. At 100 seconds of 120, 30000000 gives 130, past
// the end, and moves to the next entry. CanSeek has made sure of a player, so p needs no test.
void Mpris::Seek(qlonglong offset) {
    if (!CanSeek())
        return;
    const MediaPlayer* p = player();
    const double target =
        std::max(0.0, p->CurrentPosition() + static_cast<double>(offset) / kMicro);
    if (target > p->Duration()) {
        Next();
        return;
    }
    seekTo(target);
}

void Mpris::SetPosition(const QDBusObjectPath& track, qlonglong position) {
    // The id must match the current row, so a request meant for a track that has since changed is
    // dropped. A position out of range is ignored, not clamped as Seek does at 0.
    if (!CanSeek() || track.path() != trackId(m_panel.ListIndex()))
        return;
    const double seconds = static_cast<double>(position) / kMicro;
    if (seconds < 0 || seconds > player()->Duration())
        return;
    seekTo(seconds);
}

void Mpris::OpenUri(const QString& uri) {
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::NotSupported,
                           QStringLiteral("Zuvo opens file URIs only: %1").arg(uri));
        return;
    }
    m_panel.appendFiles({url.toLocalFile().toStdString()}, true);
}

QString Mpris::PlaybackStatus() const {
    const MediaPlayer* p = player();
    if (p && p->PlayState() == MediaPlayer::Playing)
        return QStringLiteral("Playing");
    if (p && p->PlayState() == MediaPlayer::Paused)
        return QStringLiteral("Paused");
    return QStringLiteral("Stopped");
}

QVariantMap Mpris::Metadata() const {
    const int row = m_panel.ListIndex();
    const colFiles* files = m_state.filesIfAny();
    // No current row, no list yet and a position that Item refuses all end as null, answered with
    // the NoTrack path.
    const clsFile* entry = row >= 0 && files ? files->Item(static_cast<int16_t>(row)) : nullptr;
    if (!entry)
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack))}};
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId(row)))},
        {QStringLiteral("xesam:url"),
         QUrl::fromLocalFile(QString::fromStdString(entry->sFile)).toString(QUrl::FullyEncoded)},
        {QStringLiteral("xesam:title"), m_panel.ListText(row)}};
    if (hasMedium()) {
        const double duration = player()->Duration();
        // The key is left out while the duration is not a positive finite number; refresh looks
        // for its absence and tries again.
        if (std::isfinite(duration) && duration > 0)
            map.insert(QStringLiteral("mpris:length"),
                       static_cast<qlonglong>(std::llround(duration * kMicro)));
    }
    return map;
}

qlonglong Mpris::Position() const {
    const MediaPlayer* p = player();
    // Without a player, -1 leads to the 0 answered below.
    const double seconds = p ? p->CurrentPosition() : -1.0;
    if (!hasMedium() || !std::isfinite(seconds) || seconds < 0)
        return 0;
    return static_cast<qlonglong>(std::llround(seconds * kMicro));
}

double Mpris::Volume() const {
    return m_panel.volumeLevel() / 255.0;
}

void Mpris::SetVolume(double volume) {
    // clamp would let a NaN through, and lround has no defined result for it.
    if (std::isnan(volume))
        return;
    // 0.5 becomes 127.5 and rounds to level 128, so Volume then reads about 0.502; 1.7 is held to
    // level 255.
    m_panel.setVolumeLevel(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 255.0)));
}

bool Mpris::CanGoNext() const {
    return m_panel.ListCount() > 0;
}

bool Mpris::CanGoPrevious() const {
    return m_panel.ListCount() > 0;
}

bool Mpris::CanPlay() const {
    return m_panel.ListCount() > 0;
}

bool Mpris::CanPause() const {
    return playing();
}

bool Mpris::CanSeek() const {
    const MediaPlayer* p = player();
    // playing() is tested first and is false for a null player, so p is safe to use after it.
    return playing() && std::isfinite(p->Duration()) && p->Duration() > 0;
}

// A paused medium counts too, which keeps CanPause and CanSeek true while it is held.
bool Mpris::playing() const {
    const MediaPlayer* p = player();
    return p && (p->PlayState() == MediaPlayer::Playing || p->PlayState() == MediaPlayer::Paused);
}

} // namespace zuvo
