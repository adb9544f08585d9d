#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QTimer;

namespace zuvo {

class AppState;
class MediaPlayer;
class MprisPlayerAdaptor;
class frmControl;

// Zuvo as an MPRIS 2 media player on the session bus, for media keys, the
// desktop's media applets and playerctl. Every command goes through the
// panel's own handlers (its buttons, its volume bar, its close label), so a
// remote Next or Previous is exactly a press of the button, the 5-second
// rule of Previous included. The current track is the list's selection, as
// it is for the transport.
//
// Properties are read from the panel and the player when asked; after any
// change of the list, the selection, the volume bar or the play state they
// are compared with what was last announced, and the ones that differ go
// out in one PropertiesChanged.
class Mpris : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    static constexpr const char* ServiceName = "org.mpris.MediaPlayer2.zuvo";
    static constexpr const char* ObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* PlayerInterface = "org.mpris.MediaPlayer2.Player";

    // Registers at once; a second Zuvo (another settings location) takes
    // the name with ".instance" and its process id, as MPRIS allows.
    Mpris(AppState& state, frmControl& panel, QDBusConnection bus, QStringList mimeTypes,
          QObject* parent = nullptr);
    ~Mpris() override;

    bool Registered() const { return !m_name.isEmpty(); }
    QString Name() const { return m_name; }

    // org.mpris.MediaPlayer2
    void Raise();
    void Quit();
    QStringList SupportedMimeTypes() const { return m_mimeTypes; }

    // org.mpris.MediaPlayer2.Player
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& track, qlonglong position);
    void OpenUri(const QString& uri);

    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    qlonglong Position() const;
    double Volume() const;
    void SetVolume(double volume);
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;

private:
    // The player of the video window, or nullptr while none exists; never
    // creates one, so reading a property opens no window.
    MediaPlayer* player() const;
    bool hasMedium() const;
    // A medium plays or is held.
    bool playing() const;
    QVariantMap playerProperties() const;
    void watch(MediaPlayer* player);
    void scheduleRefresh();
    void refresh();
    void seekTo(double seconds);

    AppState& m_state;
    frmControl& m_panel;
    QDBusConnection m_bus;
    QStringList m_mimeTypes;
    QString m_name;
    MprisPlayerAdaptor* m_player = nullptr;
    QTimer* m_refresh = nullptr;
    QVariantMap m_announced; // the Player properties as last announced
};

} // namespace zuvo
