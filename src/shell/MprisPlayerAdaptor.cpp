/*
 * Puts the player side of Mpris on the bus: each property getter and each method hands its call
 * straight to the Mpris object given at construction. Nothing is cached or checked here, so a
 * property query is answered by Mpris at the time it is asked.
 */
#include "shell/MprisPlayerAdaptor.h"

#include "shell/Mpris.h"

namespace zuvo {

// QtDBus finds adaptors among the children of the registered object, so mpris must be the parent;
// as parent it also deletes the adaptor.
MprisPlayerAdaptor::MprisPlayerAdaptor(Mpris& mpris)
    : QDBusAbstractAdaptor(&mpris), m_mpris(mpris) {}

QString MprisPlayerAdaptor::PlaybackStatus() const {
    return m_mpris.PlaybackStatus();
}

QVariantMap MprisPlayerAdaptor::Metadata() const {
    return m_mpris.Metadata();
}

double MprisPlayerAdaptor::Volume() const {
    return m_mpris.Volume();
}

void MprisPlayerAdaptor::SetVolume(double volume) {
    m_mpris.SetVolume(volume);
}

qlonglong MprisPlayerAdaptor::Position() const {
    return m_mpris.Position();
}

bool MprisPlayerAdaptor::CanGoNext() const {
    return m_mpris.CanGoNext();
}

bool MprisPlayerAdaptor::CanGoPrevious() const {
    return m_mpris.CanGoPrevious();
}

bool MprisPlayerAdaptor::CanPlay() const {
    return m_mpris.CanPlay();
}

bool MprisPlayerAdaptor::CanPause() const {
    return m_mpris.CanPause();
}

bool MprisPlayerAdaptor::CanSeek() const {
    return m_mpris.CanSeek();
}

void MprisPlayerAdaptor::Play() {
    m_mpris.Play();
}

void MprisPlayerAdaptor::Pause() {
    m_mpris.Pause();
}

void MprisPlayerAdaptor::PlayPause() {
    m_mpris.PlayPause();
}

void MprisPlayerAdaptor::Stop() {
    m_mpris.Stop();
}

void MprisPlayerAdaptor::Next() {
    m_mpris.Next();
}

void MprisPlayerAdaptor::Previous() {
    m_mpris.Previous();
}

// By MPRIS the offset is relative, in microseconds, and negative to go back.
void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    m_mpris.Seek(Offset);
}

// Position is absolute here, unlike the offset of Seek; TrackId names the track the caller meant.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    m_mpris.SetPosition(TrackId, Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    m_mpris.OpenUri(Uri);
}

} // namespace zuvo
