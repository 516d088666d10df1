#pragma once

#include <QHeaderView>

// The header of a flex grid. The row header is as wide as column 0 is set, so its size
// hint is that width: Qt's own hint measures up to 200 row texts after every block of rows
// that a fetch appends.
class FlexHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit FlexHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

    QSize sizeHint() const override;
};
