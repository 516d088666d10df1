#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: version, client version, build, debug or normal mode, the web address and
// the buttons for the debug log and the Oracle client window.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* lbVersion;
    QLabel* Label2;
    QLabel* lbOIP;
    QLabel* lbBuild;
    QLabel* lbMode;
    QLabel* Label3;
    QPushButton* cmdViewLog;
    QPushButton* cmdReg;

    // The revision, the fourth field, of a dotted file version ("8.0.0.323" gives "323").
    static QString BuildNumber(const QString& fileVersion);
    // The program's own file version.
    static QString FileVersion();
    // The product's home page and support address: settings, with these values unless set.
    static QString HomepageAddress();
    static QString SupportAddress();
    static void OpenHomepage();
    static void OpenSupport();

    // Brings the texts up to date, as every activation does.
    void Refresh();

protected:
    bool event(QEvent* e) override;
};
