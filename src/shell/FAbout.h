#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace zuvo {

class ShellOpener;

// The About box: product name, version, maker and two links handed to the
// desktop's opener. Shown modal with exec().
class FAbout : public QDialog {
    Q_OBJECT
public:
    FAbout(ShellOpener& opener, QWidget* owner);

    // "Ver. " major "." minor patch, as the version label shows it.
    static QString versionCaption(int major, int minor, int patch);

    QLabel* lblVer() const { return m_lblVer; }
    QLabel* lblURL() const { return m_lblURL; }
    QLabel* lblMail() const { return m_lblMail; }
    QLabel* label1() const { return m_label1; }
    QPushButton* cmdOK() const { return m_cmdOK; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void lblURL_Click();
    void lblMail_Click();

    ShellOpener& m_opener;
    QLabel* m_label2 = nullptr;
    QLabel* m_lblVer = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_lblURL = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_lblMail = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

} // namespace zuvo
