/*
 * Presents an Mpris object on D-Bus: Qt's meta-object turns the properties, public slots and
 * signal declared here into the interface's members. State stays in the Mpris it refers to, apart
 * from the constants for rate and control. Property names, slot names and argument types form the
 * wire contract, so renaming one breaks clients.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace zuvo {

class Mpris;

// org.mpris.MediaPlayer2.Player: the transport, the current track and the
// volume. Positions are microseconds. Zuvo plays at its one rate, so Rate
// and its bounds are 1.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    explicit MprisPlayerAdaptor(Mpris& mpris);

    QString PlaybackStatus() const;
    double Rate() const { return 1.0; }
    // Accepts the write and drops it, so after a client sets 2.0, Rate still reads 1.0.
    void SetRate(double) {}
    QVariantMap Metadata() const;
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;
    bool CanControl() const { return true; }

public slots:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    // Offset is relative and signed: -5000000 means five seconds back, whereas SetPosition takes
    // an absolute position.
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
    void OpenUri(const QString& Uri);

signals:
    // Emitting this on the adaptor is enough, as QtDBus relays an adaptor's signals to the bus.
    void Seeked(qlonglong Position);

private:
    Mpris& m_mpris;
};

} // namespace zuvo
