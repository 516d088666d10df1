#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The button row under a security editor's tabs: some buttons on the left, the others on the
// right after a stretch, each side in the order added.
class SecurityButtonRow : public QWidget {
public:
    explicit SecurityButtonRow(QWidget* parent);
    QPushButton* Left(const QString& caption, const QString& name);
    QPushButton* Right(const QString& caption, const QString& name);

private:
    QPushButton* Button(const QString& caption, const QString& name);

    QHBoxLayout* m_layout;
    int m_left = 0;
};
