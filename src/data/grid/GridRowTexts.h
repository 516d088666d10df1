#pragma once

#include "controls/flexgrid/FlexRowSource.h"

class ucEditFlex;

// The result grid's texts of rows it loaded by their record number: read from the rows the
// dynaset keeps when they are shown, not when they are loaded. The dynaset is left standing
// where it stood; while a worker reads ahead in it, or a record is being changed, it is not
// touched.
class GridRowTexts : public FlexRowSource {
public:
    explicit GridRowTexts(ucEditFlex& grid) : m_grid(grid) {}

    // The grid's rows may be loaded by number: the dynaset keeps the rows it fetched.
    bool CanLoadByKey() const;
    bool Texts(qint64 first, int count, std::vector<std::vector<QString>>& rows) override;

private:
    ucEditFlex& m_grid;
};
