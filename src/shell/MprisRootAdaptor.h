/*
 * Declares the D-Bus face of the application itself, as opposed to its playback. Most answers are
 * constants fixed here; the MIME types and the two slots go to the Mpris object, which is also the
 * parent and so outlives the reference kept to it.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace zuvo {

class Mpris;

// org.mpris.MediaPlayer2: what the desktop shows of Zuvo and asks of it.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit MprisRootAdaptor(Mpris& mpris);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    // False tells clients not to look for the MPRIS TrackList interface.
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Zuvo"); }
    // By MPRIS, the base name of the .desktop file, without its suffix.
    QString DesktopEntry() const { return QStringLiteral("zuvo"); }
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const;

public slots:
    void Raise();
    void Quit();

private:
    Mpris& m_mpris;
};

} // namespace zuvo
